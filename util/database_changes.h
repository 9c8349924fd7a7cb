// What a contacts update would change in a radio's database of DMR users (--dry-run of -u):
// the users of the database on the radio and of the one the CSV file gives, compared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A user as a radio's database holds it: the DMR ID, the callsign, and the rest as
// "name,city,state,country,remarks".
struct DatabaseUser {
    uint32_t id;
    std::string callsign;
    std::string details;
};

// Writes on `out` one line per user that differs from `before` (the radio's database) to
// `after` (the new one), by ID (the n-th user of an ID in one with the n-th in the other), in
// ascending ID order:
//   "User 3100001 'DL1ABC': added: details 'Hans Muster,Berlin,,Germany,'.\n"
//   "User 3100002 'DL2XYZ': callsign 'DL2XYZ' -> 'DL2XY'; details 'A,,,,' -> 'B,,,,'.\n"
//   "User 3100003 'DL3ABC': removed.\n"
// Returns how many lines there were.
size_t print_database_differences(FILE *out, const std::vector<DatabaseUser> &before,
                                  const std::vector<DatabaseUser> &after);
