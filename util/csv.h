// Reader of the contacts CSV file (the DMR user database).
//
// The first line names the columns; three layouts are known (csv_layout). After it, every line
// must be a user row, an empty line or a repeated header line: any other line refuses the whole
// file (Fatal, with its line number), so that nothing is lost without a word. Fields are quoted
// the CSV way: a field that starts with a double quote runs to the next lone double quote, and
// may hold commas and doubled quotes ("" for one "). Text is folded to ASCII (util/fold.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// The layouts of the header line. Header names compare ignoring case, with "_" read as a space.
enum CsvLayout : int {
    // "Radio ID,Callsign,..." with at least four columns: columns 1-7 are the seven fields.
    CSV_LAYOUT_ID_FIRST = 0,
    // "<anything>,Radio ID,Callsign,..." with at least four columns: columns 2-8.
    CSV_LAYOUT_ID_SECOND = 1,
    // The published DMR user file:
    // "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY,REMARKS". The name field is the
    // first and the last name joined by one space. A header that stops early (after LAST_NAME
    // at the least) leaves the fields of the missing columns empty; the columns it has after
    // LAST_NAME must be the published ones in their order.
    CSV_LAYOUT_PUBLISHED = 2,
};
extern int csv_layout;

// The seven fields of a user row, as csv_read_row hands them out.
enum CsvField : int {
    CSV_ID,
    CSV_CALLSIGN,
    CSV_NAME,
    CSV_CITY,
    CSV_STATE,
    CSV_COUNTRY,
    CSV_REMARKS,
    CSV_FIELDS
};

// A longer line refuses the file: a file without line ends (or /dev/zero) cannot make the
// reader grow without bound.
constexpr size_t CSV_MAX_LINE = 1024 * 1024;

// Reads the header line (the first line of the file; a UTF-8 byte-order mark before it is
// passed over). 0 when it is recognised (csv_layout set), -1 otherwise, also for an empty file.
int csv_read_header(FILE *csv);

// Refuses the file for the header line that csv_read_header did not recognise:
// "unrecognised header: '<its first eight columns>'".
[[noreturn]] void csv_refuse_header();

// Reads the next user row into the seven fields (see CsvField): 1 when a row was read, 0 at the
// end of the file. Empty lines (nothing but blanks and empty columns) and repeated header lines
// are passed over. A line with too few columns for the layout, a radio ID that is not a
// decimal number or a quote left open refuses the file: the message names the line number, and
// "hint: " lines show the line as it stands in the file and what is expected there. Each field
// loses its quotes and its surrounding blanks and is cut to 100 characters. The fields stay valid
// until the next call. With `length`, the length of each field is put there.
//
// Only the fields in `wanted` (csv_field_bit) are handed out (the ID always); the others are
// null, and length 0, until csv_read_rest. Most rows of a large file are left out for what one
// or two of their fields hold: the others are then never folded.
constexpr unsigned csv_field_bit(CsvField f) {
    return 1u << f;
}
constexpr unsigned CSV_ALL_FIELDS = (1u << CSV_FIELDS) - 1;
int csv_read_row(FILE *csv, char *field[CSV_FIELDS], size_t length[CSV_FIELDS] = nullptr,
                 unsigned wanted = CSV_ALL_FIELDS);
// Hands out every field of the row read last, as csv_read_row would have with all of them
// wanted.
void csv_read_rest(char *field[CSV_FIELDS], size_t length[CSV_FIELDS] = nullptr);

// Line number (from 1, the header) of the line read last.
int csv_line_number();

// The line read last as it stands in the file (before folding, without its line end), for a
// message: cut after 255 bytes (then "..." follows), a zero byte shown as "?".
std::string csv_line_text();

// ---------------------------------------------------------------------------------------------
// Writing: a radio's database read back, in the published layout.

// A user as a radio keeps it.
struct CsvUser {
    uint32_t id;
    std::string_view callsign, name, city, state, country, remarks;
};

// "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY,REMARKS".
void csv_write_published_header(FILE *out);

// One row. A field that holds a comma or a double quote is quoted (the quote doubled); a line
// break or zero byte in a field is written as "?". The radio keeps one name: it is split at a
// blank into the first and the last name when reading the row joins them to the same name
// again (the first blank), else it is all the first name. Reading the row back gives the
// fields as they were.
void csv_write_user(FILE *out, const CsvUser &user);
