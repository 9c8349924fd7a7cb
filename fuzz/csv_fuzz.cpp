// The contacts CSV reader with the two contacts-database builders, and the printers that read
// a built database back as CSV: the input's first byte chooses the builder (bit 0 clear: the
// MD-UV380 family's, set: the Anytone family's) and the choice of users (bit 1: --fill, bit 2:
// --countries germany, bit 3: --ids 26,3100000-3199999), the rest is the CSV file. Refusals
// (Fatal) are the expected end of most inputs; what must never happen is a crash, a sanitizer
// report, a hang or a leak. Nothing here talks to a radio: the builders only assemble the
// database in memory.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "fuzz/fuzz_support.h"
#include "radios/d868uv/transfer.h"
#include "radios/uv380/transfer.h"
#include "util/error.h"
#include "util/file.h"
#include "util/users.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    // fmemopen of an empty buffer fails; an empty CSV file is one byte of choice alone.
    static char empty[1];
    char *text = size > 1 ? reinterpret_cast<char *>(const_cast<uint8_t *>(data + 1)) : empty;
    OwnedFile csv(fmemopen(text, size > 1 ? size - 1 : 0, "r"));
    if (size > 1 && !csv) return 0;
    if (!csv) csv.reset(fopen("/dev/null", "r"));
    try {
        UserSelection users;
        users.fill = (data[0] & 2) != 0;
        if (data[0] & 4) select_countries(users, "germany");
        if (data[0] & 8) select_ids(users, "26,3100000-3199999");
        if (data[0] % 2 == 0) {
            uv380_database db = uv380_build_database(csv.get(), ww_fuzz::null_stream(), users);
            uv380_print_database(db.bytes.data(), db.count, ww_fuzz::null_stream());
        } else {
            d868uv_contacts_db db;
            if (d868uv_assemble_contacts_db(csv.get(), db, users) == d868uv_db_result::ok)
                d868uv_print_contacts_db(db.data.get(), db.data_length,
                                         static_cast<uint32_t>(db.count), ww_fuzz::null_stream());
        }
    } catch (const Fatal &) {
    }
    return 0;
}
