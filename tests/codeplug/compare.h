// Field-by-field comparison of two codeplugs, and whether a reported change explains a
// difference.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "codeplug/convert.h"
#include "codeplug/features.h"
#include "codeplug/model.h"

struct field_difference {
    codeplug_table table;
    int entry;             // its number (0 for the general settings)
    codeplug_field field;  // entry: the entry is in one codeplug only, or its kind differs
};

// The differences of codeplug_differences, one per field, of codeplugs of radios with the
// features `f`. With `bytes_as_latin1`, a text's escaped bytes 0xA0-0xFE (bytes of an 8-bit
// field that are no UTF-8) compare equal to their ISO 8859-1 characters, which is what a 16-bit
// field holds of them; otherwise texts compare exactly.
std::vector<field_difference> field_differences(const codeplug &a, const codeplug &b,
                                                const codeplug_features &f,
                                                bool bytes_as_latin1 = false);

// The reported changes, by the entry they are about (or moved something to).
class ReportedChanges {
  public:
    explicit ReportedChanges(const std::vector<codeplug_change> &changes);
    // True when a change is about this entry and this field (a zone's lists count as one),
    // dropped or renumbered the entry as a whole, or moved something to it.
    bool explain(const field_difference &d) const;

  private:
    std::multimap<std::pair<codeplug_table, int>, std::pair<const codeplug_change *, bool>>
        by_entry_;
};

std::string difference_text(const field_difference &d);
