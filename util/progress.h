// Progress of a transfer on standard error.
//
// Into a file or a pipe (and whenever -t traces), a step is its label, one "#" per so many
// blocks moved, and its closing text: "Read device: ########## done.". On a terminal the same
// step is one line that redraws itself, with a bar, the percentage, the bytes moved of the
// total and the time left; when the step ends, that line is replaced by the plain one above.
//
// A transfer announces its total with progress_expect() (any total: a transfer that skips
// blocks announces only those it sends), then calls progress_step() once per block moved.
#pragma once

// Starts a step: "Read device: ", "Write device: ", "Erase: ", "Write: ". Resets
// progress_counter. Without a terminal the label is written at once, unless tracing.
void progress_begin(const char *label);

// Ends the step with `tail` (" done.\n", "# done.\n"), which is not written when tracing.
void progress_end(const char *tail);

// A failure ends the run in the middle of a step: the line so far gets its line break (on a
// terminal the bar first gives way to the plain line), so that the messages that follow stand on
// lines of their own.
void progress_cancel();

// The step (or its next phase) will move `units` units (blocks, chunks) of `unit_bytes` bytes;
// each progress_step() is one of them. Counts units, bytes and time again from zero (also
// progress_counter, so the "#" come every so many units of this transfer).
void progress_expect(long units, long unit_bytes);

// Names the part of the step that follows on the bar ("erasing", "writing"); none at first.
void progress_phase(const char *phase);

// The step turns out to move `units` more units than announced (a transfer that learns what
// it skips only on the way).
void progress_more(long units);

// Counts one unit moved; every `every` units writes one "#" to standard error and flushes it.
void progress_step(int every = 32);

// Bytes moved in pieces that are not the announced units (the bar only).
void progress_add(long bytes);

// One "#" that no unit count produces (a block erased, a bank of the contacts database).
void progress_mark();
