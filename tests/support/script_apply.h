// Helpers of the tests of every family's printer and parser: what code writes to standard
// error, a script or one table row applied as the program applies them, the refusal of a
// parameter, and small image helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct RadioDriver;

namespace script_test {

// What `run` writes to standard error.
std::string stderr_of(const std::function<void()> &run);

// Applies a script through the script reader and the verifier of the active record, as -c
// does: what they wrote after the reader's first line (the warnings; without the verifier's
// totals when it took the script), and when one of them refuses the script, the failure's own
// text after it. "" for a script taken as written.
std::string apply_script(const std::string &script);

// One table row handed to the record's parser: whether it took it, and for a refused row its
// message and what the hint names (the column, from 0, or -1; what the radio takes there).
struct RowResult {
    int accepted;
    std::string message;
    int column = -1;
    std::string allowed;
};
RowResult apply_row(const RadioDriver *radio, int table, const char *row, int first_row = 1);

// The message with which the record's parser ends the run for a parameter line, or "" when it
// takes the line.
std::string parameter_error(const RadioDriver *radio, const char *name, const char *value);

// A BCD frequency word from a number of 10 Hz units (14652000 = 146.52 MHz).
uint32_t bcd_of_10hz(uint32_t units);

// The first `size` bytes of radio_image.
std::vector<uint8_t> image_copy(size_t size);

}  // namespace script_test
