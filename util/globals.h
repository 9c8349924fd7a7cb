// Run-wide settings and counters shared by the front end, the transports and the families.
#pragma once

// Number of -t options: 0 = quiet; 1 = trace every USB or serial exchange and leave out the
// "Read device: " / "Write device: " labels; 2 or more = also dump the data of DFU blocks.
extern int trace_flag;

// Blocks moved in the current transfer; reset by the transfer wrappers.
extern int progress_counter;

// Counts one block moved; every `every` blocks writes one "#" to standard error and flushes it.
void progress_step(int every = 32);

// The progress line on standard error: a label such as "Read device: ", a row of "#" marks and
// " done.\n". A message that comes while the line is open (a failure in the middle of a
// transfer) first ends it, so that it starts a line of its own.
//
// Writes one "#" and flushes; the line is then open.
void progress_mark();
// Writes a label or the end of the line, and flushes; a text that does not end with a newline
// leaves the line open.
void progress_text(const char *text);
// Writes a newline when the progress line is open.
void progress_line_end();
