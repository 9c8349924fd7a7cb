// UTF-8 text folded to the 8-bit ASCII that the radios' contacts databases display.
#pragma once

#include <cstddef>

// Rewrites the `length` bytes at `text` in place and returns the new length, never more than
// `length`. Latin letters with diacritics become their base letters ("Muller", "Sao Paulo",
// "Krakow"); the Latin letters written without one in ASCII get their usual spelling ("ss" for
// "ß", "ae" for "æ", "l" for "ł", "o" for "ø" ...). Every other character outside ASCII becomes
// one "?", as does every byte that is not part of valid UTF-8, DEL (0x7f) and NUL. The other
// ASCII bytes stay as they are.
size_t fold_to_ascii(char *text, size_t length);
// The same from `input` into `output` (which may be `input` itself), which has room for
// `length` bytes.
size_t fold_to_ascii(const char *input, size_t length, char *output);
