// The script reader with one family's parser, verifier and printer, on the family's fixed
// image: every input is a script, applied as it is and merged into the tables. Refusals
// (Fatal) are the expected end of most inputs; what must never happen is a crash, a sanitizer
// report, a hang or a leak. The family is chosen at build time (WW_FUZZ_SCRIPT_FAMILY, one
// target per family).
#include <cstddef>
#include <cstdint>

#include "frontend/radio.h"
#include "fuzz/fuzz_support.h"
#include "util/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const ww_fuzz::Family &family = ww_fuzz::family(WW_FUZZ_SCRIPT_FAMILY);
    static ww_fuzz::InputFile script;
    script.write(data, size);
    // Each script as it replaces the tables, and merged into them (--merge).
    for (bool merge : {false, true}) {
        ww_fuzz::restore(family);
        try {
            radio_parse_config(script.path(), merge);
            // The verifier reports a broken reference and answers 0; the printer must cope
            // with whatever the parser left, whichever the answer.
            active_driver->verify_config(active_driver);
            radio_print_config(ww_fuzz::null_stream(), 1);
        } catch (const Fatal &) {
        }
    }
    return 0;
}
