// The codeplug adapter of the D868UV family: the neutral model filled from its image and
// written into it, and what its radios can hold.
#pragma once

#include "codeplug/family.h"
#include "radios/d868uv/family.h"
#include "radios/d868uv/layout.h"

// The bandwidths the family's channels have, from its bandwidth column.
inline constexpr auto d868uv_bandwidths_hz =
    column_read_values<column_value_count(d868uv_bandwidth_codes)>(d868uv_bandwidth_codes);

inline constexpr codeplug_features d868uv_codeplug_features = {
    .text = codeplug_text::bytes,
    .channels = {D868UV_CHANNEL_COUNT, 16, false},
    .zones = {D868UV_ZONE_COUNT, 16, false},
    .zone_slots = D868UV_ZONE_SLOTS,
    .zone_b_slots = 0,
    .scanlists = {D868UV_SCANLIST_COUNT, 16, false},
    .scanlist_slots = D868UV_SCANLIST_SLOTS,
    .tx_channel_number = false,
    // The radio finds its contacts by position: the verifier wants them without gaps.
    .contacts = {D868UV_CONTACT_COUNT, 16, false},
    .contacts_without_gaps = true,
    .grouplists = {D868UV_GROUPLIST_COUNT, 35, true},
    .grouplist_slots = D868UV_GROUPLIST_SLOTS,
    .grouplist_last_slots = 0,
    .grouplist_needs_member = true,
    .messages = D868UV_MESSAGE_COUNT,
    .message_width = D868UV_MESSAGE_TEXT_SIZE,
    .radio_name_width = 16,
    .intro_line_width = D868UV_INTRO_LINE_SIZE,
    .intro_upper_case = true,
    .radio_id_max = 0xFFFFFF,
    .bands = codeplug_dmr_bands,
    .band_count = 2,
    .powers = power_bit(codeplug_power::low) | power_bit(codeplug_power::mid) |
              power_bit(codeplug_power::high) | power_bit(codeplug_power::turbo),
    // Squelch and time-out are general settings of this radio, not kept per channel.
    .squelch = codeplug_squelch_form::none,
    .squelch_normal_level = 0,
    .squelch_tight_level = 0,
    .timeout_max = 0,
    .timeout_step = 15,
    .timeout_default = 0,
    .admit_digital = admit_bit(codeplug_admit::always) | admit_bit(codeplug_admit::channel_free) |
                     admit_bit(codeplug_admit::other_color_code) |
                     admit_bit(codeplug_admit::color_code),
    .admit_analog = admit_bit(codeplug_admit::always) | admit_bit(codeplug_admit::channel_free) |
                    admit_bit(codeplug_admit::tone),
    .bandwidths_hz = d868uv_bandwidths_hz.data(),
    .bandwidth_count = static_cast<int>(d868uv_bandwidths_hz.size()),
    .ctcss = d868uv_ctcss_table,
    .ctcss_count = D868UV_CTCSS_TABLE_SIZE,
    .ctcss_custom_max = 9999,
    .dcs = nullptr,
    .dcs_count = 0,
    .alert_online = true,
};

extern const codeplug_family d868uv_codeplug;
