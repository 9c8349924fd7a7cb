// What a run would change, what two codeplugs hold differently, and which entry a byte of the
// image belongs to: the entries of the family-neutral model compared (codeplug/difference.h).
#pragma once

#include <cstdint>
#include <string>

#include "codeplug/model.h"

// The codeplug in radio_image, as the active record's codeplug adapter reads it.
codeplug radio_codeplug();

struct RadioDriver;

// Writes on standard output the line of every entry that differs from `before` to `after`,
// codeplugs of the family of `radio` (null: the active record); returns how many there were.
size_t print_codeplug_differences(const codeplug &before, const codeplug &after,
                                  const RadioDriver *radio = nullptr);

// The entry of the codeplug in radio_image that the image byte at `offset` belongs to, as
// "Channel 12 'Hill'": the entry that differs when that byte holds `value` instead. Empty when
// no entry of the script would differ (a byte the script does not show).
std::string radio_entry_at(long offset, uint8_t value);

// --diff A B: the codeplugs of two images or scripts of one family (a script applied to an
// empty image of its radio), every entry that differs on standard output. Returns 0 when they
// hold the same codeplug, 1 when they differ; two families are refused.
int radio_diff(const char *a, const char *b);
