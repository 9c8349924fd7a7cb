// Shared helpers of the D868UV family tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/util/memstream.h"

struct RadioDriver;

namespace d868uv_test {

// Everything a printer writes to a stream, as a string.
using ::printed;

// Empties every table of the image in radio_image (channels, zones, scan lists, contacts,
// group lists, messages) with the family's own erase operations.
void erase_all_tables();

// An image of the given model with every table empty and the other bytes scrambled.
void make_empty_image(const char *header);

// The printed script of the image in radio_image.
std::string print_script(RadioDriver *radio, int verbose);

// Applies script text through the script reader (via a temporary file).
void apply_script(RadioDriver *radio, const std::string &script);

}  // namespace d868uv_test
