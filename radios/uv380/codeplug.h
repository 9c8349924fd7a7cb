// The codeplug adapter of the families on the MD-UV380 code: the neutral model filled from
// their images and written into them, and what the MD-UV380 family's radios can hold.
#pragma once

#include "codeplug/family.h"
#include "radios/uv380/family.h"
#include "radios/uv380/layout.h"
#include "util/encode.h"

void uv380_fill_codeplug(const uv380_family &f, codeplug &out);
void uv380_store_codeplug(const uv380_family &f, const codeplug &in);
// Every table empty as a script's first rows leave it, no programming stamp.
void uv380_blank_image(const uv380_family &f);

// The bandwidths the family's channels have, from its bandwidth column.
inline constexpr auto uv380_bandwidths_hz =
    column_read_values<column_value_count(uv380_bandwidth_codes)>(uv380_bandwidth_codes);

// The radios of both families hold the same tones, names, admit criteria and time-outs; the
// MD-380 family differs in counts, power, squelch and zones (radios/md380/codeplug.h).
inline constexpr codeplug_features uv380_codeplug_features = {
    .text = codeplug_text::utf16,
    .channels = {uv380_params.channel_count, 16, true},
    .zones = {UV380_ZONE_COUNT, 16, true},
    .zone_slots = UV380_ZONE_SLOTS + UV380_ZONE_EXT_SLOTS,
    .zone_b_slots = UV380_ZONE_B_SLOTS,
    .scanlists = {UV380_SCANLIST_COUNT, 16, true},
    .scanlist_slots = UV380_SCANLIST_SLOTS,
    .tx_channel_number = true,
    .contacts = {uv380_params.contact_count, 16, true},
    .contacts_without_gaps = false,
    .grouplists = {UV380_GROUPLIST_COUNT, 16, true},
    .grouplist_slots = UV380_GROUPLIST_SLOTS,
    .grouplist_last_slots = 0,
    .grouplist_needs_member = false,
    .messages = UV380_MESSAGE_COUNT,
    .message_width = UV380_MESSAGE_UNITS,
    .radio_name_width = uv380_radio_name::size,
    .intro_line_width = uv380_intro_line::size,
    .intro_upper_case = false,
    .radio_id_max = 0xFFFFFF,
    .bands = codeplug_dmr_bands,
    .band_count = 2,
    .powers = power_bit(codeplug_power::low) | power_bit(codeplug_power::mid) |
              power_bit(codeplug_power::high),
    .squelch = codeplug_squelch_form::level,
    // Level 1 is what the radio gives a new channel.
    .squelch_normal_level = 1,
    .squelch_tight_level = 5,
    .timeout_max = uv380_timeout.most,
    .timeout_step = uv380_timeout.step,
    .timeout_default = 60,  // the reset channel's
    .admit_digital = admit_bit(codeplug_admit::always) | admit_bit(codeplug_admit::channel_free) |
                     admit_bit(codeplug_admit::color_code),
    .admit_analog = admit_bit(codeplug_admit::always) | admit_bit(codeplug_admit::channel_free) |
                    admit_bit(codeplug_admit::tone),
    .bandwidths_hz = uv380_bandwidths_hz.data(),
    .bandwidth_count = static_cast<int>(uv380_bandwidths_hz.size()),
    .ctcss = ctcss_tones,
    .ctcss_count = 50,
    .ctcss_custom_max = 0,
    .dcs = dcs_codes,
    .dcs_count = 105,
    .alert_online = false,
};

extern const codeplug_family uv380_codeplug;
