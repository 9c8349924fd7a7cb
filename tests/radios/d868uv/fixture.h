// Shared helpers of the D868UV family tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/util/memstream.h"

struct RadioDriver;
struct d868uv_channel_setup;

namespace d868uv_test {

// Everything a printer writes to a stream, as a string.
using ::printed;

// An image of the given model with every table empty and the other bytes scrambled.
void make_empty_image(const char *header);

// Fills radio_image with a radio of the given model whose tables hold `percent` % of their
// records (every table full at 100), lists `percent` % of their members, every reference to a
// record in use, and every byte outside the records random. The same seed gives the same image.
void full_image(const RadioDriver *radio, const char *header, unsigned seed, int percent = 100);

// A plain digital channel (low power, colour code 1, slot 1, contact 1) for test radios.
d868uv_channel_setup digital_channel(const char *name, double rx_mhz, double tx_mhz);

// Sets the chunks of unused records to 0xFF throughout, as a download leaves them.
void clear_unused_chunks();

// The emulator's --load option texts ("ADDR:FILE:OFFSET:LEN") putting every region of the image
// file `path` (a copy of radio_image) at its radio address; regions that are all 0xFF are left
// out, since the emulated radio's memory reads 0xFF where nothing was loaded.
std::vector<std::string> region_loads(const std::string &path);

// The printed script of the image in radio_image.
std::string print_script(const RadioDriver *radio, int verbose);

// Applies script text through the script reader (via a temporary file).
void apply_script(const RadioDriver *radio, const std::string &script);

}  // namespace d868uv_test
