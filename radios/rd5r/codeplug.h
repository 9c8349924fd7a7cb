// What the Baofeng RD-5R can hold, for moving a codeplug to or from it. The adapter that fills
// the neutral model from its image and writes the model back belongs with the family's driver.
#pragma once

#include "codeplug/features.h"
#include "util/encode.h"

inline constexpr int rd5r_bandwidths_hz[] = {12500, 25000};

inline constexpr codeplug_features rd5r_codeplug_features = {
    .text = codeplug_text::latin1,
    // Channels, zones, scan lists and group lists are marked present apart from their names;
    // a contact exists by its name.
    .channels = {1024, 16, false},
    .zones = {250, 16, false},
    .zone_slots = 16,
    .zone_b_slots = 0,
    .scanlists = {250, 15, false},
    .scanlist_slots = 31,  // the first slot holds the selected channel
    .tx_channel_number = true,
    .contacts = {256, 16, true},
    .contacts_without_gaps = false,
    .grouplists = {64, 16, false},
    .grouplist_slots = 15,
    .grouplist_needs_member = false,
    .messages = 32,
    .message_width = 144,
    .radio_name_width = 8,
    .intro_line_width = 16,
    .intro_upper_case = false,
    .radio_id_max = 0xFFFFFF,
    .bands = codeplug_dmr_bands,
    .band_count = 2,
    .powers = power_bit(codeplug_power::low) | power_bit(codeplug_power::high),
    .squelch = codeplug_squelch_form::level,
    // Level 5 is what the radio gives a new channel.
    .squelch_normal_level = 5,
    .squelch_tight_level = 8,
    .timeout_max = 555,
    .timeout_step = 15,
    .timeout_default = 0,  // an erased channel's: none
    .admit_digital = admit_bit(codeplug_admit::always) | admit_bit(codeplug_admit::channel_free) |
                     admit_bit(codeplug_admit::color_code),
    .admit_analog = admit_bit(codeplug_admit::always) | admit_bit(codeplug_admit::channel_free),
    .bandwidths_hz = rd5r_bandwidths_hz,
    .bandwidth_count = 2,
    .ctcss = ctcss_tones,
    .ctcss_count = 50,
    .ctcss_custom_max = 0,
    .dcs = dcs_codes,
    .dcs_count = 105,
    .alert_online = false,
};
