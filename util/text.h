// Name fields, UTF-8, trimming, hex dumps, timestamps and list helpers shared by all families.
#pragma once

#include <cstdint>
#include <cstdio>

// Hex output for traces, to standard output: "91-01" ...
void print_hex_bytes(const uint8_t *data, int n);
// "%08x: " address, 16 bytes as print_hex_bytes, newline; a shorter last line.
void print_hex_dump(unsigned addr, const uint8_t *data, int len);

// Skips leading blanks, cuts to `max` characters, removes trailing blanks and line ends.
char *trim_whitespace(char *text, int max);
// Removes one pair of surrounding double quotes.
char *strip_quotes(char *text);

// One UTF-16 code unit as UTF-8.
void put_utf8_char(uint16_t c, FILE *out);
// Decodes one character and advances the cursor; a sequence cut short by the end of the text
// ends the text (the cursor then points at the terminating zero).
uint16_t next_utf8_char(const char **cursor);

// Name fields: `field` points at n little-endian 16-bit units (2n bytes) or n 8-bit bytes.
// `padded` prints the name as a table column of width n ("_" for blanks, "_" for an empty name).
void print_utf16_name(FILE *out, const uint8_t *field, int n, int padded);
void print_ascii_name(FILE *out, const uint8_t *field, int n, int padded);
// Script text to a name field: "-" is the empty name, "_" stands for a space.
void store_utf16_name(uint8_t *field, const char *text, int n);
void store_ascii_name(uint8_t *field, const char *text, int n, uint8_t fill);
void store_ascii_upper(uint8_t *field, const char *text, int n, uint8_t fill);

// The local time as 14 digits YYYYMMDDhhmmss and a terminating zero.
void make_timestamp(char buffer[15]);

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
