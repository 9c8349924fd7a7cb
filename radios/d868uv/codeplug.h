// The codeplug adapter of the D868UV family: the neutral model filled from its image and
// written into it, and what its radios can hold.
#pragma once

#include "codeplug/family.h"
#include "radios/d868uv/layout.h"

inline constexpr int d868uv_bandwidths_hz[] = {12500, 25000};

inline constexpr codeplug_features d868uv_codeplug_features = {
    .text = codeplug_text::bytes,
    .channels = {NCHAN, 16, false},
    .zones = {NZONES, 16, false},
    .zone_slots = ZONE_SLOTS,
    .zone_b_slots = 0,
    .scanlists = {NSCANL, 16, false},
    .scanlist_slots = SCANLIST_SLOTS,
    .tx_channel_number = false,
    // The radio finds its contacts by position: the verifier wants them without gaps.
    .contacts = {NCONTACTS, 16, false},
    .contacts_without_gaps = true,
    .grouplists = {NGLISTS, 35, true},
    .grouplist_slots = GLIST_SLOTS,
    .grouplist_last_slots = 0,
    .grouplist_needs_member = true,
    .messages = NMESSAGES,
    .message_width = MESSAGE_TEXT_SIZE,
    .radio_name_width = 16,
    .intro_line_width = INTRO_LINE_SIZE,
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
    .bandwidths_hz = d868uv_bandwidths_hz,
    .bandwidth_count = 2,
    .ctcss = ctcss_table,
    .ctcss_count = CTCSS_TABLE_SIZE,
    .ctcss_custom_max = 9999,
    .dcs = nullptr,
    .dcs_count = 0,
    .alert_online = true,
};

extern const codeplug_family d868uv_codeplug;
