// UTF-8: the one encoder and the one decoder (which validates) that every text field, script
// and database of the program goes through.
#pragma once

#include <cstdint>
#include <string>

// The bytes of code point `c` (at most U+10FFFF) in `out`: 1 to 4, the count returned. A
// surrogate code point takes the three bytes of its value; the model keeps escaped bytes that
// way (codeplug/text.h).
int encode_utf8(uint32_t c, char out[4]);
// The same, appended to `text`.
void append_utf8(std::string &text, uint32_t c);

// The character of UTF-8 at p, before `end`: sets *cp and returns the bytes it takes (0 at
// `end`). Bytes that are no character (a stray byte, a sequence cut short, an overlong form, an
// encoded surrogate, a value above U+10FFFF) set *cp to UTF8_INVALID and take the longest start
// of a sequence that could have been one (at least a byte), as Unicode recommends, so that the
// bytes after it read as characters again. With `surrogates` set, the three bytes of a surrogate
// code point read as that code point.
constexpr uint32_t UTF8_INVALID = 0xffffffff;
int decode_utf8(const unsigned char *p, const unsigned char *end, uint32_t *cp,
                bool surrogates = false);

// True when the `length` bytes at `text` are all characters of UTF-8.
bool is_utf8(const char *text, size_t length);
