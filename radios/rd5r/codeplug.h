// The codeplug adapter of the families on the RD-5R code (the Baofeng RD-5R and the Radioddity
// GD-77): the neutral model filled from their images and written into them, and what the
// RD-5R's radios can hold.
#pragma once

#include "codeplug/family.h"
#include "radios/rd5r/family.h"
#include "radios/rd5r/layout.h"
#include "util/encode.h"

void rd5r_fill_codeplug(const rd5r_family &f, codeplug &out);
void rd5r_store_codeplug(const rd5r_family &f, const codeplug &in);
// The family's header, every table empty as a script's first rows leave it, no programming
// stamp.
void rd5r_blank_image(const rd5r_family &f);

// The counts that a family's parameters give: its scan lists and contacts, and of its group
// lists those that reach the radio, with the contacts a script gives them (the transferred
// memory may end inside the last one).
constexpr codeplug_features rd5r_counted_features(codeplug_features features,
                                                  const rd5r_family &f) {
    features.scanlists.count = f.scanlist_count;
    features.contacts.count = f.contact_count;
    const int kept = f.kept_grouplists();
    features.grouplists.count = kept;
    features.grouplist_slots = f.grouplist_parse_slots;
    const int last = f.kept_slots(kept);
    features.grouplist_last_slots = last < f.grouplist_parse_slots ? last : 0;
    return features;
}

// The bandwidths the family's channels have, from its bandwidth column.
inline constexpr auto rd5r_bandwidths_hz =
    column_read_values<column_value_count(rd5r_bandwidth_codes)>(rd5r_bandwidth_codes);

// The GD-77 differs in its counts and its squelch (radios/gd77/codeplug.h).
inline constexpr codeplug_features rd5r_codeplug_features = rd5r_counted_features(
    {
        .text = codeplug_text::bytes,
        // Channels, zones, scan lists and group lists are marked present apart from their
        // names; a contact exists by its name.
        .channels = {RD5R_CHANNEL_COUNT, decltype(rd5r_channel::name)::size, false},
        .zones = {RD5R_ZONE_COUNT, decltype(rd5r_zone::name)::size, false},
        .zone_slots = RD5R_ZONE_SLOTS,
        .zone_b_slots = 0,
        .scanlists = {0, decltype(rd5r_scanlist::name)::size, false},
        .scanlist_slots = RD5R_SCANLIST_SLOTS - 1,  // the first slot holds the selected channel
        .tx_channel_number = true,
        .contacts = {0, decltype(rd5r_contact::name)::size, true},
        .contacts_without_gaps = false,
        .grouplists = {0, decltype(rd5r_grouplist_record<16>::name)::size, false},
        .grouplist_slots = 0,
        .grouplist_last_slots = 0,
        .grouplist_needs_member = false,
        .messages = RD5R_MESSAGE_COUNT,
        .message_width = RD5R_MESSAGE_SIZE,
        .radio_name_width = RD5R_RADIO_NAME_SIZE,
        .intro_line_width = RD5R_INTRO_LINE_SIZE,
        .intro_upper_case = false,
        .radio_id_max = 0xFFFFFF,
        .bands = codeplug_dmr_bands,
        .band_count = 2,
        .powers = power_bit(codeplug_power::low) | power_bit(codeplug_power::high),
        .squelch = codeplug_squelch_form::level,
        // Level 5 is what the radio gives a new channel.
        .squelch_normal_level = 5,
        .squelch_tight_level = 8,
        .timeout_max = rd5r_timeout.most,
        .timeout_step = rd5r_timeout.step,
        .timeout_default = 0,  // an erased channel's: none
        .admit_digital = admit_bit(codeplug_admit::always) |
                         admit_bit(codeplug_admit::channel_free) |
                         admit_bit(codeplug_admit::color_code),
        .admit_analog = admit_bit(codeplug_admit::always) | admit_bit(codeplug_admit::channel_free),
        .bandwidths_hz = rd5r_bandwidths_hz.data(),
        .bandwidth_count = static_cast<int>(rd5r_bandwidths_hz.size()),
        .ctcss = ctcss_tones,
        .ctcss_count = 50,
        .ctcss_custom_max = 0,
        .dcs = dcs_codes,
        .dcs_count = 105,
        .alert_online = false,
    },
    rd5r_params);
static_assert(rd5r_codeplug_features.scanlists.count == 250 &&
              rd5r_codeplug_features.contacts.count == 256);
static_assert(rd5r_codeplug_features.grouplists.count == 64 &&
              rd5r_codeplug_features.grouplist_slots == 15);

extern const codeplug_family rd5r_codeplug;
