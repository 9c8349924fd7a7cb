/*
 * Compares an image with its baseline unit by unit, and prints the closing line of a dry run.
 * changed_units collects the candidates that differ, then drops them all unless differs_outside
 * found a change beyond the stamp in at least one.
 */
#include "util/changes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Does [begin, end) differ, leaving out the bytes of `skip`?
bool differs_outside(const uint8_t *image, const uint8_t *baseline, size_t begin, size_t end,
                     ByteRange skip) {
    // Clamping copes with a stamp anywhere. For unit [4096, 8192) and a stamp of 7 bytes at 4100,
    // [4096, 4100) and [4107, 8192) are compared; a stamp wholly before the unit gives 4096 twice,
    // so the second memcmp covers it all.
    size_t skip_begin = std::clamp(skip.offset, begin, end);
    size_t skip_end = std::clamp(skip.offset + skip.length, begin, end);
    return memcmp(image + begin, baseline + begin, skip_begin - begin) != 0 ||
           memcmp(image + skip_end, baseline + skip_end, end - skip_end) != 0;
}

}  // namespace

std::vector<int> changed_units(const uint8_t *image, const uint8_t *baseline, size_t unit_size,
                               const std::vector<int> &candidates, ByteRange stamp) {
    std::vector<int> changed;
    bool beyond_stamp = false;
    for (int u : candidates) {
        size_t begin = static_cast<size_t>(u) * unit_size, end = begin + unit_size;
        if (memcmp(image + begin, baseline + begin, unit_size) == 0) continue;
        changed.push_back(u);
        beyond_stamp = beyond_stamp || differs_outside(image, baseline, begin, end, stamp);
    }
    if (!beyond_stamp) changed.clear();
    return changed;
}

void report_dry_run(size_t changed, const char *one, const char *many) {
    if (changed == 0)
        fprintf(stderr, "Dry run: no %s would change; nothing written.\n", one);
    else
        fprintf(stderr, "Dry run: %zu %s would change; nothing written.\n", changed,
                changed == 1 ? one : many);
}
