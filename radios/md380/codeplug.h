// What the MD-380 family's radios can hold: the MD-UV380 family's features with this
// family's counts, power levels, squelch and one 16-slot list per zone.
#pragma once

#include "codeplug/family.h"
#include "radios/md380/layout.h"
#include "radios/uv380/codeplug.h"

inline constexpr codeplug_features md380_codeplug_features = [] {
    codeplug_features f = uv380_codeplug_features;
    f.channels.count = md380_params.channel_count;
    f.contacts.count = md380_params.contact_count;
    f.zone_slots = UV380_ZONE_SLOTS;
    f.zone_b_slots = 0;
    f.powers = power_bit(codeplug_power::low) | power_bit(codeplug_power::high);
    f.squelch = codeplug_squelch_form::normal_tight;
    return f;
}();

extern const codeplug_family md380_codeplug;
