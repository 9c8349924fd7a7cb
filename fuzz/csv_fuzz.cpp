// The contacts CSV reader with the two contacts-database builders: the input's first byte
// chooses the builder (even: the MD-UV380 family's, odd: the Anytone family's), the rest is the
// CSV file. Refusals (Fatal) are the expected end of most inputs; what must never happen is a
// crash, a sanitizer report, a hang or a leak. Nothing here talks to a radio: the builders
// only assemble the database in memory.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "fuzz/fuzz_support.h"
#include "radios/d868uv/transfer.h"
#include "radios/uv380/transfer.h"
#include "util/error.h"
#include "util/file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    // fmemopen of an empty buffer fails; an empty CSV file is one byte of choice alone.
    static char empty[1];
    char *text = size > 1 ? reinterpret_cast<char *>(const_cast<uint8_t *>(data + 1)) : empty;
    OwnedFile csv(fmemopen(text, size > 1 ? size - 1 : 0, "r"));
    if (size > 1 && !csv) return 0;
    if (!csv) csv.reset(fopen("/dev/null", "r"));
    try {
        if (data[0] % 2 == 0) {
            uv380_build_database(csv.get(), ww_fuzz::null_stream());
        } else {
            d868uv_contacts_db db;
            d868uv_assemble_contacts_db(csv.get(), db);
        }
    } catch (const Fatal &) {
    }
    return 0;
}
