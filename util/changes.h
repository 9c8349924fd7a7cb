// Comparing an image with the image as it was downloaded, for uploads that send only the units
// of transfer (flash sectors, blocks) that a script changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Bytes of an image that hold when it was last programmed.
struct ByteRange {
    size_t offset;
    size_t length;
};

// The units among `candidates` (unit u is image bytes [u * unit_size, (u + 1) * unit_size))
// whose bytes differ between `image` and `baseline`, in the order given. Empty when nothing
// differs outside `stamp`: the new date that every applied script stamps is no change the radio
// needs written; with any other change it goes along in its own unit.
std::vector<int> changed_units(const uint8_t *image, const uint8_t *baseline, size_t unit_size,
                               const std::vector<int> &candidates, ByteRange stamp);

// The closing line of a dry run on standard error: how many entries (`one`, `many`: "entry",
// "entries") would change, and that nothing was written.
void report_dry_run(size_t changed, const char *one, const char *many);
