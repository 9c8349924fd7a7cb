// Contacts CSV files shared by the families' -u tests: a file in the published layout with the
// fields a radio must end up holding, and files that every family refuses.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace ww_test {

// A user as the radio must store it: the fields of its row after folding to ASCII, before any
// cut a family's record makes.
struct ContactRow {
    uint32_t id;
    std::string callsign, name, city, state, country, remarks;
};

// The published layout as a user has it: a byte-order mark, CRLF line ends, names with and
// without a last name, non-ASCII letters of several languages, quoted fields with a comma and
// with doubled quotes, empty remarks, rows out of ID order, an empty line at the end.
extern const std::string published_users_csv;
// Its rows in file order, as stored.
extern const std::vector<ContactRow> published_users;

// A file in the published layout as large as the published user file: `rows` users in
// ascending ID order (generated_user_id), each of the country generated_country(i): a twentieth
// of them "Germany", as many "Österreich", the rest of other countries. With `texts` the rows also
// hold names and cities with non-ASCII letters, a quoted city with a comma in every tenth row
// and remarks; without, only the ID, the callsign "C" and the country (a radio filled from it
// takes the least time to write).
std::string generated_users_csv(int rows, bool texts = true);
uint32_t generated_user_id(int i);
const char *generated_country(int i);

// A file that -u refuses before anything is erased, with the message: `csv` is written to
// users.csv, and -u is given `path`.
struct RefusedFile {
    std::string name;
    std::string csv;
    std::string message;
    std::string path = "users.csv";
};
// The files every family refuses alike.
std::vector<RefusedFile> refused_contacts_files();
// The test name of a case.
inline std::string refused_file_name(const testing::TestParamInfo<RefusedFile> &info) {
    return info.param.name;
}
inline void PrintTo(const RefusedFile &f, std::ostream *out) {
    *out << f.name;
}

}  // namespace ww_test
