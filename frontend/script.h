// The configuration script as the program reads it, and the header of every script it writes.
#pragma once

#include <cstdio>
#include <string>

// The whole script file `path`, which may be a pipe, read once, with the script reader's
// bound on a line and its messages; a script longer than 64 MiB ends the run.
std::string script_read_text(const char *path);

// The value of the first "Radio" parameter line of a script read from `path` (the model it was
// written for), read as the script reader reads parameter lines. False when it has none.
bool script_radio_model(const char *path, const std::string &text, std::string *model);

// The generated-by header of a script.
void print_generated_by(FILE *out);
