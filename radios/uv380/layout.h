// Codeplug layout of the TYT MD-UV380 family, and the parameters by which the MD-380 family
// (the same records at smaller counts, a few fields elsewhere) shares this family's code.
//
// Every record is declared here once; the printer, the parser, the verifier and the transfer
// code all read these declarations. Offsets are image offsets (the image starts at byte 0 of
// radio_image). Records are numbered from 1; a reference to a record is its number, 0 = none.
#pragma once

#include <cstddef>
#include <cstdint>

#include "util/bytes.h"

// ---------------------------------------------------------------------------------------------
// Text fields and the valid-name test

// A record whose name (or text) starts with a unit of 0x0001-0xFFFE is in use; 0x0000 and
// 0xFFFF (erased flash) mean empty.
template <int N>
bool uv380_text_in_use(const utf16_text<N> &text) {
    uint16_t first = text.get(0);
    return first != 0x0000 && first != 0xFFFF;
}

// ---------------------------------------------------------------------------------------------
// General settings

constexpr size_t UV380_STAMP_DATE = 0x2001;  // 7 BCD bytes YYYYMMDDhhmmss; 0xFF = unstamped
constexpr int UV380_STAMP_DATE_SIZE = 7;
constexpr size_t UV380_STAMP_VERSION = 0x2008;  // 4 bytes, one digit each in the low nibble
constexpr int UV380_STAMP_VERSION_SIZE = 4;
// The programming-software version this program stamps ("V=1.01").
constexpr uint8_t UV380_SOFTWARE_VERSION[UV380_STAMP_VERSION_SIZE] = {0x0D, 0x01, 0x00, 0x01};

constexpr size_t UV380_INTRO_LINE1 = 0x2040;
constexpr size_t UV380_INTRO_LINE2 = 0x2054;
constexpr size_t UV380_RADIO_ID = 0x2084;
// The radio ID of erased flash: a radio whose ID was never set, as 0 is.
constexpr uint32_t UV380_RADIO_ID_ERASED = 0xFFFFFF;
constexpr size_t UV380_RADIO_NAME = 0x20B0;

using uv380_intro_line = utf16_text<10>;
using uv380_radio_name = utf16_text<16>;

static_assert(sizeof(uv380_intro_line) == 20 && sizeof(uv380_radio_name) == 32);
static_assert(sizeof(le24) == 3);

// ---------------------------------------------------------------------------------------------
// Channel: 64 bytes. The MD-380 family uses the same record with power and squelch moved into
// bit 5 of bytes 4 and 0 (bytes 15 and 30 are then not interpreted).

struct uv380_channel {
    u8_field flags_0;  // channel_mode, bandwidth; MD-380: squelch
    u8_field flags_1;  // rx_only, time_slot, color_code
    u8_field reserved_2;
    u8_field reserved_3;
    u8_field flags_4;  // admit_criteria; MD-380: power
    u8_field reserved_5;
    le16 contact_index;  // transmit contact
    u8_field flags_8;    // tot
    u8_field reserved_9[2];
    u8_field scan_list_index;
    u8_field group_list_index;
    u8_field reserved_13[2];
    u8_field squelch;  // level 0-9 (analog); MD-380: not interpreted
    le32 rx_freq;      // BCD
    le32 tx_freq;      // BCD
    le16 rx_tone;      // tone word, 0xFFFF = none
    le16 tx_tone;
    u8_field reserved_28[2];
    u8_field flags_30;  // power; MD-380: not interpreted
    u8_field reserved_31;
    utf16_text<16> name;

    static constexpr unsigned MODE_ANALOG = 1;
    static constexpr unsigned MODE_DIGITAL = 2;

    // Byte 0: bits 0-1 channel mode, bits 2-3 bandwidth (0 12.5 kHz, 1 20 kHz, 2 25 kHz).
    unsigned channel_mode() const { return get_bits(flags_0.v, 0, 2); }
    unsigned bandwidth() const { return get_bits(flags_0.v, 2, 2); }
    void set_mode_and_bandwidth(unsigned mode, unsigned width) {
        flags_0.v = set_bits(set_bits(flags_0.v, 0, 2, mode), 2, 2, width);
    }
    // MD-380 family, byte 0 bit 5: squelch 1 = normal, 0 = tight.
    unsigned squelch_normal() const { return get_bits(flags_0.v, 5, 1); }
    void set_squelch_normal(unsigned on) { flags_0.v = set_bits(flags_0.v, 5, 1, on); }

    // Byte 1: bit 1 receive only, bits 2-3 time slot, bits 4-7 colour code (bit 0 kept).
    unsigned rx_only() const { return get_bits(flags_1.v, 1, 1); }
    unsigned time_slot() const { return get_bits(flags_1.v, 2, 2); }
    unsigned color_code() const { return get_bits(flags_1.v, 4, 4); }
    void set_rx_only(unsigned on) { flags_1.v = set_bits(flags_1.v, 1, 1, on); }
    void set_time_slot(unsigned slot) { flags_1.v = set_bits(flags_1.v, 2, 2, slot); }
    void set_color_code(unsigned cc) { flags_1.v = set_bits(flags_1.v, 4, 4, cc); }

    // Byte 4: bits 6-7 admit criteria (0 always, 1 channel free, 2 tone, 3 colour code).
    unsigned admit_criteria() const { return get_bits(flags_4.v, 6, 2); }
    void set_admit_criteria(unsigned a) { flags_4.v = set_bits(flags_4.v, 6, 2, a); }
    // MD-380 family, byte 4 bit 5: power 1 = high, 0 = low.
    unsigned power_high() const { return get_bits(flags_4.v, 5, 1); }
    void set_power_high(unsigned on) { flags_4.v = set_bits(flags_4.v, 5, 1, on); }

    // Byte 8: bits 0-5 transmit timeout in steps of 15 seconds, 0 = none.
    unsigned tot() const { return get_bits(flags_8.v, 0, 6); }
    void set_tot(unsigned steps) { flags_8.v = set_bits(flags_8.v, 0, 6, steps); }

    // Byte 30: bits 0-1 power (0 low, 2 mid, 3 high; 1 shows as low).
    unsigned power() const { return get_bits(flags_30.v, 0, 2); }
    void set_power(unsigned p) { flags_30.v = set_bits(flags_30.v, 0, 2, p); }

    bool in_use() const { return uv380_text_in_use(name); }
};
static_assert(sizeof(uv380_channel) == 64);
static_assert(offsetof(uv380_channel, contact_index) == 6);
static_assert(offsetof(uv380_channel, scan_list_index) == 11);
static_assert(offsetof(uv380_channel, squelch) == 15);
static_assert(offsetof(uv380_channel, rx_freq) == 16);
static_assert(offsetof(uv380_channel, rx_tone) == 24);
static_assert(offsetof(uv380_channel, flags_30) == 30);
static_assert(offsetof(uv380_channel, name) == 32);

// The reset record of a channel: analog, 12.5 kHz, slot 1, colour code 1, 400 MHz, no tones,
// high power, no name (so it is empty). Byte 15 is the family's reset squelch byte.
constexpr uint8_t UV380_CHANNEL_RESET[sizeof(uv380_channel)] = {
    0x61, 0x14, 0x00, 0xE0, 0x24, 0xC0, 0x00, 0x00, 0x04, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00,
    0x00, 0x40, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF,  // the name, 32 zero bytes, follows
};
constexpr int UV380_CHANNEL_RESET_SQUELCH = 15;  // index of the family-dependent reset byte

// ---------------------------------------------------------------------------------------------
// Zone: 64 bytes, a name and the first 16 slots of list A (MD-380: its only 16 slots).

constexpr int UV380_ZONE_SLOTS = 16;
struct uv380_zone {
    utf16_text<16> name;
    le16_array<UV380_ZONE_SLOTS> member_a;  // channel numbers, 0 = empty slot
    bool in_use() const { return uv380_text_in_use(name); }
};
static_assert(sizeof(uv380_zone) == 64 && offsetof(uv380_zone, member_a) == 32);

// Zone extension: 224 bytes, slots 17-64 of list A and the 64 slots of list B of the zone with
// the same number.
constexpr int UV380_ZONE_EXT_SLOTS = 48;
constexpr int UV380_ZONE_B_SLOTS = 64;
struct uv380_zone_ext {
    le16_array<UV380_ZONE_EXT_SLOTS> ext_a;
    le16_array<UV380_ZONE_B_SLOTS> member_b;
};
static_assert(sizeof(uv380_zone_ext) == 224 && offsetof(uv380_zone_ext, member_b) == 96);

// ---------------------------------------------------------------------------------------------
// Scan list: 104 bytes.

constexpr int UV380_SCANLIST_SLOTS = 31;
constexpr uint16_t UV380_CH_NONE = 0xFFFF;      // priority: none; designated: last active
constexpr uint16_t UV380_CH_SELECTED = 0x0000;  // the selected channel
struct uv380_scanlist {
    utf16_text<16> name;
    le16 priority_ch1;
    le16 priority_ch2;
    le16 tx_designated_ch;
    u8_field reserved_38;
    u8_field reserved_39;
    u8_field reserved_40;
    u8_field reserved_41;
    le16_array<UV380_SCANLIST_SLOTS> member;  // channel numbers, 0 = empty
    bool in_use() const { return uv380_text_in_use(name); }
};
static_assert(sizeof(uv380_scanlist) == 104 && offsetof(uv380_scanlist, member) == 42);
static_assert(offsetof(uv380_scanlist, reserved_38) == 38);

// Reset record: no name, no priority channels, transmit on the last active channel.
constexpr uint8_t UV380_SCANLIST_RESET_HEAD[42] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF1, 0x14, 0x08, 0xFF,
};  // the 31 member slots, 62 zero bytes, follow

// ---------------------------------------------------------------------------------------------
// Contact: 36 bytes. Erased: first four bytes 0xFF, name zero.

struct uv380_contact {
    le24 call_id;
    u8_field flags_3;  // call_type, receive_tone
    utf16_text<16> name;

    static constexpr unsigned TYPE_GROUP = 1;
    static constexpr unsigned TYPE_PRIVATE = 2;
    static constexpr unsigned TYPE_ALL = 3;

    // Byte 3: bits 0-1 call type, bits 2-4 written as 0, bit 5 receive tone, bits 6-7 kept.
    unsigned call_type() const { return get_bits(flags_3.v, 0, 2); }
    unsigned receive_tone() const { return get_bits(flags_3.v, 5, 1); }
    void set_type_and_tone(unsigned type, unsigned tone) {
        flags_3.v = set_bits(set_bits(set_bits(flags_3.v, 0, 2, type), 2, 3, 0), 5, 1, tone);
    }
    // In use: bits 0-4 of byte 3 not all zero, and a valid name.
    bool in_use() const { return get_bits(flags_3.v, 0, 5) != 0 && uv380_text_in_use(name); }
};
static_assert(sizeof(uv380_contact) == 36 && offsetof(uv380_contact, name) == 4);

// ---------------------------------------------------------------------------------------------
// Group list: 96 bytes.

constexpr int UV380_GROUPLIST_SLOTS = 32;
struct uv380_grouplist {
    utf16_text<16> name;
    le16_array<UV380_GROUPLIST_SLOTS> member;  // contact numbers, 0 = empty
    bool in_use() const { return uv380_text_in_use(name); }
};
static_assert(sizeof(uv380_grouplist) == 96);

// ---------------------------------------------------------------------------------------------
// Text message: 288 bytes.

constexpr int UV380_MESSAGE_UNITS = 144;
struct uv380_message {
    utf16_text<UV380_MESSAGE_UNITS> text;
    bool in_use() const { return uv380_text_in_use(text); }
};
static_assert(sizeof(uv380_message) == 288);

// ---------------------------------------------------------------------------------------------
// Tables at the same place in both families

constexpr size_t UV380_MESSAGE_BASE = 0x2180;
constexpr int UV380_MESSAGE_COUNT = 50;
constexpr size_t UV380_GROUPLIST_BASE = 0xEC20;
constexpr int UV380_GROUPLIST_COUNT = 250;
constexpr size_t UV380_ZONE_BASE = 0x149E0;
constexpr int UV380_ZONE_COUNT = 250;
constexpr size_t UV380_SCANLIST_BASE = 0x18860;
constexpr int UV380_SCANLIST_COUNT = 250;

static_assert(UV380_MESSAGE_BASE + UV380_MESSAGE_COUNT * sizeof(uv380_message) == 0x59C0);
static_assert(UV380_GROUPLIST_BASE + UV380_GROUPLIST_COUNT * sizeof(uv380_grouplist) ==
              UV380_ZONE_BASE);
static_assert(UV380_ZONE_BASE + UV380_ZONE_COUNT * sizeof(uv380_zone) == UV380_SCANLIST_BASE);
static_assert(UV380_SCANLIST_BASE + UV380_SCANLIST_COUNT * sizeof(uv380_scanlist) == 0x1EDF0);

// ---------------------------------------------------------------------------------------------
// Family parameters: what tells the MD-UV380 family and the MD-380 family apart.

// Where the transmit power of a channel lives.
enum class uv380_power_field {
    byte30_low_mid_high,  // bits 0-1 of byte 30: Low, Mid, High
    byte4_low_high,       // bit 5 of byte 4: Low, High
};
// Where the squelch of an analog channel lives.
enum class uv380_squelch_field {
    byte15_level,        // byte 15, level 0-9
    byte0_normal_tight,  // bit 5 of byte 0: Normal, Tight
};

// One piece of an image file: `size` bytes at `file_offset` go to image offset `image_offset`.
struct uv380_file_window {
    long file_offset;
    size_t image_offset;
    size_t size;
};

struct uv380_family {
    size_t image_size;  // raw image file
    // The radio makers' container file: its size and the windows it holds.
    long container_size;
    int container_windows;
    uv380_file_window container[2];

    size_t channel_base;
    int channel_count;  // also the range of channel numbers in zones and scan lists
    size_t contact_base;
    int contact_count;  // also the range of contact numbers in channels and group lists

    // Zones: two lists (A: 16 slots in the zone and 48 in its extension, B: 64 slots in the
    // extension) when zone_ext_base is non-zero, else one list of the zone's 16 slots.
    size_t zone_ext_base;

    uv380_power_field power;
    uv380_squelch_field squelch;
    uint8_t reset_squelch_byte;  // byte 15 of the reset channel

    // Printer: width of the digital transmit contact column ("%-5d" / "%-4d").
    int contact_column;

    bool has_zone_b() const { return zone_ext_base != 0; }
};

inline constexpr uv380_family uv380_params = {
    .image_size = 0xD0000,
    .container_size = 852533,
    .container_windows = 2,
    .container = {{549, 0x00000, 0x40000}, {549 + 0x40000 + 16, 0x40000, 0x90000}},
    .channel_base = 0x40000,
    .channel_count = 3000,
    .contact_base = 0x70000,
    .contact_count = 10000,
    .zone_ext_base = 0x31000,
    .power = uv380_power_field::byte30_low_mid_high,
    .squelch = uv380_squelch_field::byte15_level,
    .reset_squelch_byte = 0x01,
    .contact_column = 5,
};
static_assert(uv380_params.channel_base + 3000 * sizeof(uv380_channel) == 0x6EE00);
static_assert(uv380_params.contact_base + 10000 * sizeof(uv380_contact) == 0xC7E40);
static_assert(uv380_params.zone_ext_base + UV380_ZONE_COUNT * sizeof(uv380_zone_ext) == 0x3EAC0);
static_assert(uv380_params.container[1].file_offset + uv380_params.container[1].size ==
              uv380_params.container_size);

// ---------------------------------------------------------------------------------------------
// Records in radio_image, by number (1-based).

uv380_channel *uv380_channel_at(const uv380_family &f, int n);
uv380_contact *uv380_contact_at(const uv380_family &f, int n);
uv380_zone *uv380_zone_at(int n);
uv380_zone_ext *uv380_zone_ext_at(const uv380_family &f, int n);
uv380_scanlist *uv380_scanlist_at(int n);
uv380_grouplist *uv380_grouplist_at(int n);
uv380_message *uv380_message_at(int n);

// Resetting and clearing of whole tables, as the first row of a script table does, and of one
// entry, as a merged row does.
void uv380_reset_channel(const uv380_family &f, uv380_channel *ch);
void uv380_reset_channels(const uv380_family &f);
void uv380_clear_zones(const uv380_family &f);  // zone records and their extensions
// Zone n, record and extension, or only its list B.
void uv380_clear_zone(const uv380_family &f, int n, bool list_b_only);
void uv380_reset_scanlist(int n);
void uv380_reset_scanlists();
void uv380_erase_contact(uv380_contact *c);
void uv380_erase_contacts(const uv380_family &f);
void uv380_clear_grouplists();
void uv380_clear_messages();
