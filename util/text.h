// Name fields, UTF-8, trimming, hex dumps, timestamps and list helpers shared by all families.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "util/utf8.h"

// Hex output for traces, to standard output: "91-01" ...
void print_hex_bytes(const uint8_t *data, int n);
// "%08x: " address, 16 bytes as print_hex_bytes, newline; a shorter last line.
void print_hex_dump(unsigned addr, const uint8_t *data, int len);

// Skips leading blanks, cuts to `max` characters, removes trailing blanks and line ends.
char *trim_whitespace(char *text, int max);
// Removes one pair of surrounding double quotes.
char *strip_quotes(char *text);

// One UTF-16 code unit as UTF-8 (a unit of a surrogate pair alone is written as its three
// bytes; print_utf16_name joins pairs).
void put_utf8_char(uint16_t c, FILE *out);
// Decodes one character of UTF-8 text and advances the cursor; 0 at the end of the text. A
// character outside the Basic Multilingual Plane, which one unit cannot hold, and bytes that
// are not UTF-8 (each longest piece that could have begun a character) give '?'.
uint16_t next_utf8_char(const char **cursor);

// Why a printed text would not read back from the script as it is stored: TEXT_* bits, 0 when
// the script carries it exactly.
enum TextLoss : unsigned {
    TEXT_CONTROL = 1u << 0,      // a control character, printed as "?"
    TEXT_TAB = 1u << 1,          // a tab, printed as a blank
    TEXT_HASH = 1u << 2,         // "#" starts a comment in the script
    TEXT_UNDERSCORE = 1u << 3,   // "_" reads back as a blank
    TEXT_EDGE_BLANK = 1u << 4,   // the script drops blanks at the start or end of a line's text
    TEXT_DASH = 1u << 5,         // a name of just "-" reads back as no name
    TEXT_BROKEN = 1u << 6,       // half of a UTF-16 surrogate pair, printed as "?"
    TEXT_FF_FIRST = 1u << 7,     // U+00FF first: a padded column shows no name
    TEXT_OUTSIDE_BMP = 1u << 8,  // stored as "?" in an 8-bit field when read back
};

// Name fields: `field` points at n little-endian 16-bit units (2n bytes) or n 8-bit bytes.
// `padded` prints the name as a table column of width n ("_" for blanks, "_" for an empty name);
// otherwise it is printed as the rest of a line (a parameter's value, a message) or inside a
// comment or a message on standard error. Control characters are printed as "?", so that they
// never reach a terminal; the result tells what the script cannot carry (TextLoss bits), for a
// printer to pass to warn_text_loss().
unsigned print_utf16_name(FILE *out, const uint8_t *field, int n, int padded);
unsigned print_8bit_name(FILE *out, const uint8_t *field, int n, int padded);
// Either of the two, for code that prints the names of any family.
using NamePrinter = unsigned (*)(FILE *out, const uint8_t *field, int n, int padded);

// What `print` writes to the stream it is given, as text: for code that only prints to streams,
// such as the name printers. One stream serves every call (a stream per call would cost an
// allocation each), so `print` must not call this function itself.
std::string printed_text(const std::function<void(FILE *)> &print);

// One warning line on standard error naming the entry ("Digital 5", or "Name" when number is 0)
// when `loss` is not 0. Printers call it once the script line holding the text is complete, so
// the warning follows that line.
void warn_text_loss(unsigned loss, const char *entry, int number);

// Script text to a name field: "-" is the empty name, "_" stands for a space. The text is UTF-8:
// in a 16-bit field a character outside the Basic Multilingual Plane takes a surrogate pair of
// units (or ends the text when only one unit is left), and bytes that are not UTF-8 are stored
// as "?" with one warning line. An 8-bit field takes UTF-8 text byte for byte, except that a
// character outside the Basic Multilingual Plane is stored as "?" with one warning line, and a
// character is not cut in two at the end of the field; text that is not UTF-8 (another 8-bit
// character set) is stored byte for byte.
void store_utf16_name(uint8_t *field, const char *text, int n);
void store_8bit_name(uint8_t *field, const char *text, int n, uint8_t fill);
void store_8bit_upper(uint8_t *field, const char *text, int n, uint8_t fill);

// The local time as 14 digits YYYYMMDDhhmmss and a terminating zero.
void make_timestamp(char buffer[15]);
// The local time as the radios keep their programming stamp: `count` bytes (at most 7) of two
// digits each, the first in the high nibble, from the year on: 20 24 01 31 23 59 58.
void make_bcd_timestamp(uint8_t *bytes, int count);

// qsort comparators for lists with empty slots: empty sorts last.
int compare_u16_zero_last(const void *a, const void *b);
int compare_u16_ffff_last(const void *a, const void *b);
int compare_u32_ffffffff_last(const void *a, const void *b);

// The number that starts a table row, in a column of `width` digits followed by `gap` blanks
// ("%5d   " is width 5, gap 3). The script reader takes only lines starting with a blank for
// rows, so a number that fills its whole column moves one place right and gives up a blank of
// the gap (at least one stays when gap is not 0): 10000 prints as " 10000  ", and the columns
// after it stay where they are.
void print_row_number(FILE *out, int n, int width, int gap);

// Prints ascending numbers as runs: 1, 2, 3, 5 -> "1-3,5"; equal numbers print twice ("5,5").
// Prints nothing for count 0.
void print_number_runs(FILE *out, const unsigned *values, int count);
