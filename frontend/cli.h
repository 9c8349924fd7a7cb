// The command line: options, modes and the sequence of operations of each mode.
#pragma once

// Runs one command line; returns the exit status: 0, 255 after any failure, or 128 + the
// signal number when SIGINT, SIGTERM or SIGHUP stopped it (the radio is released first).
int wavewright_main(int argc, char **argv);

// The end of the program after wavewright_main returned `status`: a run stopped by a signal ends
// by that signal; otherwise standard output is closed (a failed close turns status 0 into 255,
// with a message) and the exit status is returned.
int wavewright_finish(int status);
