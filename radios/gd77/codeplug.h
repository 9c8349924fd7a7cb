// What the Radioddity GD-77 can hold: the RD-5R's features with its own counts (group lists
// 1-40 only, the 40th with at most 16 contacts: the rest never reaches the radio) and its
// Normal/Tight squelch. The adapter is the RD-5R's with this radio's parameters.
#pragma once

#include "radios/gd77/layout.h"
#include "radios/rd5r/codeplug.h"

inline constexpr codeplug_features gd77_codeplug_features = [] {
    codeplug_features f = rd5r_counted_features(rd5r_codeplug_features, gd77_params);
    f.squelch = codeplug_squelch_form::normal_tight;
    return f;
}();
static_assert(gd77_codeplug_features.scanlists.count == 64 &&
              gd77_codeplug_features.contacts.count == 1024);
static_assert(gd77_codeplug_features.grouplists.count == 40 &&
              gd77_codeplug_features.grouplist_slots == 32 &&
              gd77_codeplug_features.grouplist_last_slots == 16);

extern const codeplug_family gd77_codeplug;
