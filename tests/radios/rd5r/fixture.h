// Images and helpers for the tests of the families on the RD-5R code (also used by the GD-77
// tests and the benchmarks).
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "frontend/radio.h"
#include "radios/rd5r/layout.h"
#include "tests/support/script_apply.h"

namespace rd5r_test {

// The record of the family's one model.
const RadioDriver *record_of(const rd5r_family &f);

// An image with the family's header and every table empty as a script's first rows leave it
// (channels with their defaults, scan lists erased, contacts erased), zero elsewhere, and no
// programming stamp.
void blank_image(const rd5r_family &f);

// An image with every table full: 1024 channels (digital and analog alternating, with tones),
// 250 zones of 16 channels, every scan list with 31 channels and priorities, every contact,
// every group list the radio keeps full (the RD-5R's 64 with the 15 contacts a script gives,
// the GD-77's 1-40 with 32, the 40th with 16), 32 messages, names with bytes above 0x7F, and
// pseudo-random bytes wherever nothing is interpreted. Every value is one a printed script
// carries back exactly. `percent` fills that share of every table (100 = full).
void full_image(const rd5r_family &f, uint32_t seed = 1, int percent = 100);

// The bytes (as a bit mask per byte) that applying the printed script of a full image sets;
// every other byte of the image keeps what it held.
std::vector<uint8_t> script_mask(const rd5r_family &f);

// Stores text into an 8-bit field, the tail filled with 0xFF ("_" is not special here).
void set_text(uint8_t *field, int n, const char *text);
template <int N>
void set_text(ascii_text<N> &field, const char *text) {
    set_text(field.b, N, text);
}

// The script the record prints of radio_image.
std::string print_script(const RadioDriver *radio, int verbose);

// What code writes to standard error, a script or a row applied, a refused parameter and BCD
// frequencies (tests/support/script_apply.h).
using script_test::apply_row;
using script_test::apply_script;
using script_test::bcd_of_10hz;
using script_test::parameter_error;
using script_test::RowResult;
using script_test::stderr_of;

// A table row and what the family's parser makes of it: accepted without a message (""),
// refused without a message of its own (REFUSED), or refused with `message`.
struct RowCase {
    int table;
    const char *row;
    std::string message;
};
inline constexpr const char *REFUSED = "(refused without a message)";
void PrintTo(const RowCase &c, std::ostream *out);
// Hands the row, as the first of its table, to the parser of the family's record on a blank
// image, and checks the outcome.
void check_row(const rd5r_family &f, const RowCase &c);

// The cases that are refused with a message of their own.
template <size_t N>
std::vector<RowCase> with_messages(const RowCase (&cases)[N]) {
    std::vector<RowCase> out;
    for (const RowCase &c : cases)
        if (!c.message.empty() && c.message != REFUSED) out.push_back(c);
    return out;
}

// Runs the program on a blank image file of the family with a script holding the row under its
// table's header (-c radio.img script.conf) and checks that it ends with status 255, the
// row's message and the reader's line, and writes no device.img.
void check_program_refuses(const rd5r_family &f, const RowCase &c);
// The same for a whole script, whose run must end with `tail` on standard error.
void check_program_refuses(const rd5r_family &f, const std::string &script,
                           const std::string &tail);

std::vector<uint8_t> image_copy();
// `n` image bytes from `offset` in the form 00-ff-...
std::string image_bytes(size_t offset, size_t n);

}  // namespace rd5r_test
