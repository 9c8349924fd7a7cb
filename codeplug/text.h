// Text of the neutral model (UTF-8) and the radios' text fields.
//
// The TYT radios keep 16-bit units: UTF-16, a character outside the Basic Multilingual Plane as
// a surrogate pair. The other radios keep bytes: their scripts store UTF-8 there, byte for
// byte, but the radio makers' software may have left text of another 8-bit character set
// (ISO 8859-1 and the like) in them. Read from an 8-bit field, bytes that form valid UTF-8 are
// those characters, and every other byte is kept in the model's text as an escaped byte: the
// code point U+DC00 + byte (U+DC80-U+DCFE), which no valid text holds, written as its three
// bytes. So nothing of a field is lost, and a field moved between two 8-bit radios keeps its
// bytes exactly.
//
// A unit of a 16-bit field that is half of no surrogate pair is kept as its code point too, so
// that the field is written back as it was: in text read from a 16-bit field no code point is an
// escaped byte. Which family a text comes from tells which it is (codeplug_text).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codeplug/features.h"
#include "util/utf8.h"

// The escaped byte b (0x80-0xFF) of an 8-bit field, and back.
constexpr uint32_t escaped_byte(uint8_t b) {
    return 0xDC00 + b;
}
constexpr bool is_escaped_byte(uint32_t c) {
    return c >= 0xDC80 && c <= 0xDCFF;
}
constexpr bool is_surrogate(uint32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// The character of the model's text at `pos`, which moves past it. The text is UTF-8, with
// surrogate code points (escaped bytes, halves of no pair) in their three-byte form; a byte that
// starts no sequence (a model made by hand) is taken as that byte escaped, so no text is lost
// whatever it holds. Call only while pos < text.size().
uint32_t next_text_character(const std::string &text, size_t &pos);

// The units (16-bit fields) or bytes (8-bit fields) character `c` takes in a field of `kind`.
int text_width(uint32_t c, codeplug_text kind);

// A field of `units` 16-bit little-endian units, ended early by a zero unit.
std::string text_of_utf16(const uint8_t *field, int units);
// Writes the text (at most `units`; a character outside the Basic Multilingual Plane as a
// surrogate pair, which is not cut in two) and zero units after it.
void store_utf16_text(uint8_t *field, int units, const std::string &text);

// A field of `n` bytes, ended early by a byte 0x00 or 0xFF.
std::string text_of_bytes(const uint8_t *field, int n);
// Writes the text (characters as their UTF-8 bytes, an escaped byte as that byte; at most `n`
// bytes, a character not cut in two) and `fill` bytes after it. Code points that no byte
// sequence of a field can hold (U+0000, a surrogate that is no escaped byte, U+DCFF) are written
// as '?'.
void store_bytes_text(uint8_t *field, int n, const std::string &text, uint8_t fill);

// Text of a family with text fields of `kind`, as a line on a terminal shows it: an escaped
// byte as its ISO 8859-1 character, and a control character, a control byte 0x80-0x9F and a
// surrogate that is no character as '?'.
std::string shown_text(const std::string &text, codeplug_text kind);

// A list of numbers as the script writes it: sorted, runs as ranges ("1-3,5"); "-" when empty.
std::string number_list_text(const std::vector<int> &numbers);
