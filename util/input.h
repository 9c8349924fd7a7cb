// Opening and reading the files a user names: scripts, contacts CSV files and images.
//
// Input is bounded: no line is read into memory past its limit, an image is only ever a regular
// file, and a named pipe that nobody writes to is not waited for without end.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

// Opens a file to read text. It may be a pipe: scripts and CSV files are often given as
// <(command), which is read as it comes, however slowly. A named pipe (mkfifo) with no writer is
// waited for five seconds at most; then the run ends with "%s: No writer on this pipe after 5
// seconds.\n" (Fatal). Returns null with errno set when the file cannot be opened.
FILE *open_text_input(const char *path);

// Opens an image file to read. Only a regular file is taken: a device such as /dev/zero, a
// directory or a pipe ends the run with "%s: Not a regular file.\n" (Fatal). Sets *size to the
// file's size. Returns null with errno set when the file cannot be opened.
FILE *open_image_input(const char *path, off_t *size);

enum class LineRead {
    line,      // a line was read (without its newline)
    end,       // end of file (or a read error: see ferror) before any byte of a line
    too_long,  // the line has more than `max` bytes; what was read of it is dropped
};

// Reads the next line into `line`, at most `max` bytes of it, never more.
LineRead read_bounded_line(FILE *in, std::string &line, size_t max);
