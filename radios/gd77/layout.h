// Codeplug layout of the Radioddity GD-77: the RD-5R records with 1024 contacts, 64 scan lists
// and 76 group lists of 32 contacts, the contacts and scan lists elsewhere, and a squelch of
// Normal or Tight in bit 0 of the channel's byte 51 instead of a level in byte 55. Everything
// not named here is the RD-5R's (radios/rd5r/layout.h).
#pragma once

#include "radios/rd5r/layout.h"

// The RD-5R's parameters, changed where the GD-77 differs.
inline constexpr rd5r_family gd77_params = [] {
    rd5r_family gd77 = rd5r_params;
    gd77.header = "MD-760P";
    gd77.contact_base = 0x17620;
    gd77.contact_count = 1024;
    gd77.scanlist_present = 0x1790;
    gd77.scanlist_base = 0x17D0;
    gd77.scanlist_count = 64;
    gd77.grouplist_count = 76;
    gd77.grouplist_slots = 32;
    gd77.grouplist_parse_slots = 32;
    gd77.squelch = rd5r_squelch_field::byte51_normal_tight;
    gd77.channel_default_51 = 0x83;  // high power, 25 kHz, squelch normal
    gd77.channel_default_55 = 0x00;
    return gd77;
}();
// The scan lists lie where the RD-5R keeps its contacts, the contacts where it keeps its scan
// lists, up to the group lists.
static_assert(gd77_params.scanlist_present + 64 == gd77_params.scanlist_base);
static_assert(gd77_params.scanlist_base + 64 * sizeof(rd5r_scanlist) == 0x2DD0);
static_assert(gd77_params.contact_base == rd5r_bank_offset(7) + sizeof(rd5r_bank));
static_assert(gd77_params.contact_base + 1024 * sizeof(rd5r_contact) == RD5R_GROUPLIST_COUNTS);
static_assert(gd77_params.grouplist_area_end() == 0x1EE60);
// Group lists 41-76, and slots 17-32 of group list 40, lie past the transferred memory.
static_assert(gd77_params.kept_grouplists() == 40 && gd77_params.kept_slots(40) == 16);
