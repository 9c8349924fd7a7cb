// Run-wide settings and counters shared by the front end, the transports and the families.
#pragma once

#include "util/progress.h"

// Number of -t options: 0 = quiet; 1 = trace every USB or serial exchange and leave out the
// "Read device: " / "Write device: " labels; 2 or more = also dump the data of DFU blocks.
extern int trace_flag;

// --dry-run of the contacts update: the database is built from the file and checked as for
// the write, then compared with the radio's database (util/database_changes.h) instead of
// written.
extern bool dry_run_flag;

// Blocks moved in the current transfer; reset when a step begins (progress.h).
extern int progress_counter;

// The line of the script being read (counted from 1), for the warnings of the name fields; 0
// when no script is being read.
extern int script_line_number;
