// Text of the neutral model (UTF-8) and the radios' text fields.
//
// The TYT radios keep 16-bit units (every character up to U+FFFF); the others keep 8-bit
// characters, taken here as ISO 8859-1, so that every byte 0x01-0xFE stands for one character
// and a codeplug moved between two 8-bit radios keeps its bytes exactly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The character of UTF-8 text at `pos`, which moves past it. A byte that starts no valid
// sequence stands for itself as a character of ISO 8859-1, so no text is lost whatever it
// holds. Call only while pos < text.size().
uint32_t next_text_character(const std::string &utf8, size_t &pos);
void append_utf8(std::string &text, uint32_t c);

// A field of `units` 16-bit little-endian units, ended early by a zero unit.
std::string text_of_utf16(const uint8_t *field, int units);
// Writes the text (characters up to U+FFFF, at most `units`) and zero units after it.
void store_utf16_text(uint8_t *field, int units, const std::string &text);

// A field of `n` 8-bit characters, ended early by a byte 0x00 or 0xFF.
std::string text_of_latin1(const uint8_t *field, int n);
// Writes the text (characters up to U+00FE, at most `n`) and `fill` bytes after it.
void store_latin1_text(uint8_t *field, int n, const std::string &text, uint8_t fill);

// A list of numbers as the script writes it: sorted, runs as ranges ("1-3,5"); "-" when empty.
std::string number_list_text(const std::vector<int> &numbers);
