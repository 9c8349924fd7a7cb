// Reader of the contacts CSV file (the DMR user database).
#pragma once

#include <cstdio>

// Layout of the file found by csv_read_header: 0 = "Radio ID,Callsign,..." ,
// 1 = "<anything>,Radio ID,Callsign,...". Header names compare ignoring case, with "_" read as a
// space, so "RADIO_ID,CALLSIGN,..." is layout 0.
extern int csv_layout;

// Reads the header line (at least three commas are needed). 0 when it is recognised
// (csv_layout set), -1 otherwise, also at the end of the file.
int csv_read_header(FILE *csv);

// Column i (0, 1 or 2) of the last header line read, without its quotes, for a diagnostic when
// it was refused; "" for a column the line does not have.
const char *csv_header_field(int i);

// Reads the next user row into seven fields (radio ID, callsign, name, city, state, country,
// remarks). Lines of any length are read whole; every byte above 0x7e reads as "?"; each field
// loses one pair of quotes and its surrounding blanks and is cut to 100 characters. Lines whose
// radio ID does not begin with a digit 1-9 are skipped. 1 when a row was read, 0 at the end of
// the file or at a line with too few fields. The fields stay valid until the next call.
int csv_read_row(FILE *csv, char *field[7]);
