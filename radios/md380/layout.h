// Codeplug layout of the TYT MD-380 family: the MD-UV380 records at smaller counts, with power
// and squelch in other bits and one 16-slot channel list per zone. Everything not named here is
// the MD-UV380 family's (radios/uv380/layout.h).
#pragma once

#include "radios/uv380/layout.h"

// The channel record of the MD-UV380 family; power is bit 5 of byte 4 (High/Low), squelch bit 5
// of byte 0 (Normal/Tight); bytes 15 and 30 are not interpreted.
using md380_channel = uv380_channel;
// The zone record of the MD-UV380 family: a name and its only list, 16 slots (member_a).
using md380_zone = uv380_zone;

inline constexpr uv380_family md380_params = {
    .image_size = 0x40000,
    // 549-byte header, the image, 16 trailing bytes that are not read.
    .container_size = 262709,
    .container_windows = 1,
    .container = {{549, 0x00000, 0x40000}, {0, 0, 0}},
    .channel_base = 0x1EE00,
    .channel_count = 1000,
    .contact_base = 0x5F80,
    .contact_count = 1000,
    .zone_ext_base = 0,  // no zone extensions: one list per zone
    .power = uv380_power_field::byte4_low_high,
    .squelch = uv380_squelch_field::byte0_normal_tight,
    .reset_squelch_byte = 0xFF,
    .contact_column = 4,
};
static_assert(md380_params.contact_base + 1000 * sizeof(uv380_contact) == UV380_GROUPLIST_BASE);
static_assert(md380_params.channel_base + 1000 * sizeof(md380_channel) == 0x2E800);
static_assert(md380_params.channel_base >=
              UV380_SCANLIST_BASE + UV380_SCANLIST_COUNT * sizeof(uv380_scanlist));
static_assert(md380_params.container[0].file_offset + 0x40000 + 16 == md380_params.container_size);
