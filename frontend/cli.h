// The command line: options, modes and the sequence of operations of each mode.
#pragma once

// Runs one command line; returns the exit status (0, or 255 after any failure).
int wavewright_main(int argc, char **argv);
