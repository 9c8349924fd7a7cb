// What the Radioddity GD-77 can hold: the RD-5R's features with its own counts, its group
// lists of 32 contacts and its Normal/Tight squelch. The adapter belongs with the driver.
#pragma once

#include "radios/rd5r/codeplug.h"

inline constexpr codeplug_features gd77_codeplug_features = [] {
    codeplug_features f = rd5r_codeplug_features;
    f.scanlists.count = 64;
    f.contacts.count = 1024;
    f.grouplists.count = 76;
    f.grouplist_slots = 32;
    f.squelch = codeplug_squelch_form::normal_tight;
    return f;
}();
