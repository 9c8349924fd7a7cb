// The users of a contacts CSV file that go into a radio's database.
//
// The published DMR user file has far more rows than any radio holds. The owner chooses the
// users while the file is read (by country, by ID prefix or range, by callsign prefix), and may
// let the radio be filled to its last record with the first rows of the file. A row whose ID an
// earlier row already gave is left out: the radio looks users up by ID and would show one of
// the two at random. Everything left out is counted, and one line says so.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "util/csv.h"

// Which users go into the radio. Several kinds of choice together keep a row that matches any
// of them; none keeps every row.
struct UserSelection {
    std::vector<std::string> countries;  // folded to ASCII, lower case
    struct IdRange {
        uint32_t first, last;  // inclusive
    };
    std::vector<IdRange> ids;            // ascending, not overlapping
    std::vector<std::string> callsigns;  // prefixes, upper case
    // Keep the first rows (after the choice) that the radio has room for, instead of refusing
    // a file larger than the radio.
    bool fill = false;

    bool chooses() const { return !countries.empty() || !ids.empty() || !callsigns.empty(); }
    // Whether a row with these fields (as the CSV reader hands them out) is chosen.
    bool keeps(uint32_t id, const char *callsign, const char *country) const;
};

// Add the items of an option's comma-separated list (blanks around an item are passed over):
// country names (--countries germany,Österreich); digit prefixes of IDs and ranges of IDs
// (--ids 262,263,3100000-3199999); callsign prefixes (--callsigns DL,DB0). A list with an
// empty or bad item is refused (Fatal, with a hint) before anything is read.
void select_countries(UserSelection &selection, const char *list);
void select_ids(UserSelection &selection, const char *list);
void select_callsigns(UserSelection &selection, const char *list);

// The selection the front end passes to the families' write_csv for this run.
extern UserSelection user_selection;

constexpr uint32_t DMR_ID_MAX = 0xFFFFFF;  // 16777215

// What became of the user rows of a file.
struct UserCount {
    int rows = 0;          // user rows of the file
    int kept = 0;          // handed out for the radio
    int full = 0;          // left out: the radio was full
    int duplicates = 0;    // left out: an earlier row gave the same ID
    int not_selected = 0;  // left out by the selection
};

// Reads the user rows of a contacts file, one at a time, leaving out those not chosen and those
// whose ID was given before. Every row's ID is checked, also of rows left out: a file with a
// bad ID is refused whole ("Bad id: %d", the line, a hint naming its line number).
class UserRows {
  public:
    // A row that is handed out before the selection and the check for an ID given twice look
    // at it (the Anytone radios' diagnostic row): a row with the ID `id` whose fields `test`
    // accepts.
    struct SpecialRow {
        uint32_t id;  // 0: none
        bool (*test)(char *const field[CSV_FIELDS]);
    };

    // Reads the header line; an unrecognised one refuses the file.
    UserRows(FILE *csv, const UserSelection &selection, SpecialRow special = {0, nullptr});

    // Reads on to the next row for the radio; false at the end of the file. Its ID and fields
    // (as csv_read_row hands them out) are then in id, field and length, valid until the next
    // call.
    bool next();
    uint32_t id = 0;
    char *field[CSV_FIELDS] = {};
    size_t length[CSV_FIELDS] = {};  // of each field
    // The row handed out last is a special one.
    bool special() const { return special_row_; }

    // The radio has no room for the row handed out last. With --fill that row and every later
    // one are left out, counted as such, and the result is true; without it the result is false
    // and the caller refuses the file (rows keep coming, to be counted).
    bool full();

    const UserCount &count() const { return count_; }

    // After the family's totals: "Kept N of M users: ..." when anything was left out or chosen,
    // and a warning when no user is left to store (the radio's database is then emptied).
    void report(FILE *out) const;
    // The hint that ends the refusal of a file larger than the radio: --fill would keep the
    // first `rows` rows (0: as many as fit).
    static std::string too_many_hint(int rows);

  private:
    // The IDs of the rows kept so far. A published file lists its users in ascending ID order:
    // while the IDs ascend, a row can only repeat the last one, and each is kept as its distance
    // from the one before (a byte or two). The first ID out of order turns them into one bit per
    // DMR ID (2 MiB, zero-filled on demand: only the pages of IDs given take memory).
    class KeptIds {
      public:
        bool contains(uint32_t id);
        // An ID that contains() has just not found.
        void add(uint32_t id);
        // Takes back the ID added last.
        void remove_last(uint32_t id);

      private:
        void to_bits();
        uint32_t last_ = 0, previous_ = 0;
        size_t last_step_bytes_ = 0;
        std::vector<uint8_t> steps_;  // while ascending: 7 bits a byte, the top bit for "more"
        struct FreeDeleter {
            void operator()(uint64_t *p) const;
        };
        std::unique_ptr<uint64_t[], FreeDeleter> bits_;
    };

    FILE *csv_;
    const UserSelection &selection_;
    unsigned wanted_;  // the fields the choice of a row needs
    SpecialRow special_;
    bool special_row_ = false;
    bool full_ = false;
    UserCount count_;
    KeptIds kept_;
};
