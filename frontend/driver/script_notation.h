// The notation of the configuration script that every family's printer and parser share: the
// tables' header words, the radio's own ID, text parameters and number lists.
#pragma once

#include <cstdint>
#include <cstdio>

#include "util/text.h"

// Table id of a header line by its keyword ("Digital", "Analog", "Zone", "Scanlist", "Contact",
// "Grouplist", "Message", compared with the start of the line ignoring case), or 0.
int script_table_of_header(const char *line);
// The keyword of a table id ("Zone"), "?" for none.
const char *script_table_word(int table);

// The value of a script's "ID" parameter, the radio's own DMR ID: a number in C notation
// (decimal, 0x hexadecimal or 0 octal) from 1 to 16777215, the range of a DMR ID (24 bits, and
// at most eight decimal digits for the radios that keep it in BCD). Anything else ends the run
// with a message naming the value; nothing is stored. The number the image holds already
// (`current`) is taken back as it is even when it is no DMR ID: that line changes nothing, and
// a script printed from a radio whose ID was never set (ID: 0) reads back.
uint32_t script_radio_id(const char *value, uint32_t current);

// For the printers, after the "ID" line: a warning line when the ID printed is no DMR ID (0 in a
// radio whose ID was never set), which script_radio_id() takes back only unchanged.
void warn_unless_radio_id(uint32_t id);

// A text parameter of a printed script: "<name>: " and the text as `print` writes it unpadded,
// or "-" when the field holds none (`in_use` false), then the line end; then the warning about
// what the script cannot carry of the text.
void print_text_parameter(FILE *out, const char *name, NamePrinter print, const uint8_t *field,
                          int n, bool in_use);

// Result of reading a list column such as "5,1-3".
struct ListResult {
    enum Kind {
        ok,
        syntax,  // no number where one is needed, a stray character or a range that runs
                 // backwards: see `rest`
        range,   // a number outside lo..hi: see `number`
        full,    // add() refused a number: the list has no free slot
    } kind;
    int number;        // the offending number (range, full)
    const char *rest;  // the rest of the text from the offending character (syntax)
};

// Reads a list of numbers and N-M ranges separated by commas, the whole word ("1-4,10,12-13");
// a lone "-" is the empty list. A range whose end is below its start is refused. `add` is called
// for every number in order; it returns false when the list is full.
template <typename Add>
ListResult read_number_list(const char *text, int lo, int hi, Add add);

// The messages of one list column, each with the row's number first: the wrong list with the
// rest of the text from the bad character ("Zone %d: wrong channel list '%s'.\n"), the wrong
// number with the number ("Zone %d: wrong channel number %d.\n"), and the full list ("Zone
// %d: too many channels.\n"; null when the caller tells it itself).
struct ListMessages {
    const char *wrong_list;
    const char *wrong_number;
    const char *too_many;
};

// Where a list column stands in its row and what it holds, for the hint of a refusal: the
// column (a word of the row, from 0), what its members are ("channels") and how many the list
// holds at most.
struct ListColumn {
    int column;
    const char *members;
    int most;
};

// read_number_list of the numbers 1..hi for the row numbered `owner`; when it fails, the row is
// refused with its message (ScriptRefused).
template <typename Add>
void read_list_column(const char *text, int owner, int hi, const ListMessages &messages,
                      const ListColumn &where, Add add);

#include "frontend/driver/script_list.inl"
