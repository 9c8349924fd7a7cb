// Images and helpers for the tests of the families on the MD-UV380 code (also used by the
// MD-380 tests and the benchmarks).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frontend/radio.h"
#include "radios/uv380/layout.h"
#include "tests/support/script_apply.h"

namespace uv380_test {

// An image with every table empty as a script's first rows leave it (channels and scan lists
// reset, contacts erased, the rest zero) and no programming stamp.
void blank_image(const uv380_family &f);

// An image with every table full: all channels (digital and analog alternating), 250 zones
// (two lists each where the family has them), 250 scan lists, all contacts, 250 group lists,
// 50 messages, names with non-ASCII letters, and pseudo-random bytes wherever the family
// interprets nothing. Every value is one a printed script carries back exactly. With `percent`
// below 100 each table holds that share of its records and each list that share of its
// members, and every reference names a record in use.
void full_image(const uv380_family &f, uint32_t seed = 1, int percent = 100);

// Stores UTF-8 text into a 16-bit name field of n units ("_" is not special here).
void set_text(uint8_t *field, int n, const char *utf8);
template <int N>
void set_text(utf16_text<N> &field, const char *utf8) {
    set_text(field.bytes(), N, utf8);
}

// What a function writes to a FILE*.
std::string print_to_string(const std::function<void(FILE *)> &print);

// What code writes to standard error, a script or a row applied, a refused parameter, BCD
// frequencies and copies of the image (tests/support/script_apply.h).
using script_test::apply_row;
using script_test::apply_script;
using script_test::bcd_of_10hz;
using script_test::image_copy;
using script_test::parameter_error;
using script_test::RowResult;
using script_test::stderr_of;

// A file that is removed when the object goes.
class TempFile {
  public:
    explicit TempFile(const std::string &contents);
    explicit TempFile(const std::vector<uint8_t> &contents);
    ~TempFile();
    const std::string &path() const { return path_; }

  private:
    std::string path_;
};

std::vector<uint8_t> read_bytes(const std::string &path);

}  // namespace uv380_test
