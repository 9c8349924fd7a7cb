// Codeplug layout of the Baofeng RD-5R, and the parameters by which the Radioddity GD-77 (the
// same records, with more contacts and group list slots, fewer scan lists, some tables
// elsewhere and another squelch) shares this family's code.
//
// Every record is declared here once; the printer, the parser, the verifier and the transfer
// code all read these declarations. An image offset is the radio's own memory address. Records
// are numbered from 1; a reference to a record is its number, 0 = none. Text is 8-bit
// characters padded with 0xFF; a name whose first byte is 0x00 or 0xFF is empty.
#pragma once

#include <cstddef>
#include <cstdint>

#include "util/bytes.h"

// ---------------------------------------------------------------------------------------------
// General settings

constexpr size_t RD5R_IMAGE_SIZE = 0x20000;
constexpr uint8_t RD5R_TEXT_FILL = 0xFF;

// Date and time of the last programming: six BCD bytes, century, year, month, day, hour,
// minute; a first byte of 0xFF means never stamped.
constexpr size_t RD5R_STAMP = 0x88;
constexpr int RD5R_STAMP_SIZE = 6;
constexpr uint8_t RD5R_STAMP_NONE = 0xFF;

constexpr size_t RD5R_RADIO_NAME = 0xE0;
constexpr int RD5R_RADIO_NAME_SIZE = 8;
constexpr size_t RD5R_RADIO_ID = 0xE8;  // eight BCD digits, the most significant pair first
constexpr size_t RD5R_INTRO_LINE1 = 0x7540;
constexpr size_t RD5R_INTRO_LINE2 = 0x7550;
constexpr int RD5R_INTRO_LINE_SIZE = 16;

// Eight BCD digits, most significant pair first (a DMR ID): 3100001 is 03 10 00 01.
struct bcd8 {
    uint8_t b[4];
    uint32_t get() const;  // the digits read as one decimal number
    void set(uint32_t number);
};
static_assert(sizeof(bcd8) == 4);

// A presence bitmap: bit k is bit (k mod 8) of byte k / 8.
template <int NBYTES>
struct rd5r_bitmap {
    uint8_t bytes[NBYTES];
    static constexpr int bits = 8 * NBYTES;
    bool test(int k) const { return get_bits(bytes[k / 8], k % 8, 1); }
    void set(int k, bool on) { bytes[k / 8] = set_bits(bytes[k / 8], k % 8, 1, on); }
};

// A name field that holds text when its first byte is neither 0x00 nor 0xFF.
template <int N>
bool rd5r_text_in_use(const ascii_text<N> &text) {
    return text.b[0] != 0x00 && text.b[0] != 0xFF;
}

// ---------------------------------------------------------------------------------------------
// Channel: 56 bytes, in eight banks of 128 behind a presence bitmap.

struct rd5r_channel {
    ascii_text<16> name;
    le32 rx_freq;  // BCD in units of 10 Hz, as mhz_to_bcd gives it
    le32 tx_freq;
    u8_field channel_mode;  // MODE_ANALOG, MODE_DIGITAL
    u8_field reserved_25;
    u8_field reserved_26;
    u8_field tot;  // transmit time-out in steps of 15 seconds, 0 = none
    u8_field reserved_28;
    u8_field admit_criteria;  // 0 always, 1 channel free, 2 colour code
    u8_field reserved_30;
    u8_field scan_list_index;  // scan list number, 0 = none
    le16 rx_tone;              // tone word, 0xFFFF = none
    le16 tx_tone;
    u8_field reserved_36[4];
    u8_field reserved_40;
    u8_field reserved_41;
    u8_field color_code;
    u8_field group_list_index;  // receive group list number, 0 = none
    u8_field color_code_2;      // always written equal to color_code
    u8_field reserved_45;
    le16 contact_index;  // transmit contact number, 0 = none
    u8_field reserved_48;
    u8_field flags_49;  // time_slot
    u8_field reserved_50;
    u8_field flags_51;  // power, rx_only, bandwidth; GD-77: squelch
    u8_field reserved_52[3];
    u8_field squelch;  // RD-5R: analog squelch level 0-9; GD-77: not interpreted

    static constexpr unsigned MODE_ANALOG = 0;
    static constexpr unsigned MODE_DIGITAL = 1;

    // Byte 49 bit 6: time slot, 0 = slot 1, 1 = slot 2.
    unsigned time_slot_2() const { return get_bits(flags_49.v, 6, 1); }
    void set_time_slot_2(unsigned on) { flags_49.v = set_bits(flags_49.v, 6, 1, on); }

    // Byte 51: bit 7 power (1 high), bit 2 receive only, bit 1 bandwidth (1 = 25 kHz), and on
    // the GD-77 bit 0 squelch (1 normal, 0 tight). The other bits are kept.
    unsigned power_high() const { return get_bits(flags_51.v, 7, 1); }
    unsigned rx_only() const { return get_bits(flags_51.v, 2, 1); }
    unsigned bandwidth_25() const { return get_bits(flags_51.v, 1, 1); }
    unsigned squelch_normal() const { return get_bits(flags_51.v, 0, 1); }
    void set_power_high(unsigned on) { flags_51.v = set_bits(flags_51.v, 7, 1, on); }
    void set_rx_only(unsigned on) { flags_51.v = set_bits(flags_51.v, 2, 1, on); }
    void set_bandwidth_25(unsigned on) { flags_51.v = set_bits(flags_51.v, 1, 1, on); }
    void set_squelch_normal(unsigned on) { flags_51.v = set_bits(flags_51.v, 0, 1, on); }
};
static_assert(sizeof(rd5r_channel) == 56);
static_assert(offsetof(rd5r_channel, rx_freq) == 16 && offsetof(rd5r_channel, channel_mode) == 24);
static_assert(offsetof(rd5r_channel, tot) == 27 && offsetof(rd5r_channel, admit_criteria) == 29);
static_assert(offsetof(rd5r_channel, scan_list_index) == 31);
static_assert(offsetof(rd5r_channel, rx_tone) == 32 && offsetof(rd5r_channel, color_code) == 42);
static_assert(offsetof(rd5r_channel, contact_index) == 46 &&
              offsetof(rd5r_channel, flags_49) == 49);
static_assert(offsetof(rd5r_channel, flags_51) == 51 && offsetof(rd5r_channel, squelch) == 55);

// What an erased channel holds: analog, 400 MHz, no tones, colour code 1. Bytes 51 and 55
// differ between the radios (the family's channel_default_51 and channel_default_55).
constexpr uint8_t RD5R_CHANNEL_DEFAULT[sizeof(rd5r_channel)] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00,
    0x05, 0x00, 0x50, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x16, 0x00,
    0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x82, 0x00, 0x00, 0x00, 0x05,
};
constexpr int RD5R_CHANNEL_FLAGS_51 = offsetof(rd5r_channel, flags_51);
constexpr int RD5R_CHANNEL_SQUELCH = offsetof(rd5r_channel, squelch);

constexpr int RD5R_CHANNEL_COUNT = 1024;
constexpr int RD5R_BANK_CHANNELS = 128;
constexpr int RD5R_BANK_COUNT = RD5R_CHANNEL_COUNT / RD5R_BANK_CHANNELS;

struct rd5r_bank {
    rd5r_bitmap<RD5R_BANK_CHANNELS / 8> present;
    rd5r_channel channel[RD5R_BANK_CHANNELS];
};
static_assert(sizeof(rd5r_bank) == 7184);

// Bank 0 lies alone; banks 1-7 follow each other from 0xB1B0.
constexpr size_t RD5R_BANK0 = 0x3780;
constexpr size_t RD5R_BANK1 = 0xB1B0;
constexpr size_t rd5r_bank_offset(int bank) {
    return bank == 0 ? RD5R_BANK0 : RD5R_BANK1 + (bank - 1) * sizeof(rd5r_bank);
}
static_assert(rd5r_bank_offset(7) == 0x15A10);
static_assert(rd5r_bank_offset(7) + sizeof(rd5r_bank) == 0x17620);

// ---------------------------------------------------------------------------------------------
// Zone: 48 bytes, behind a presence bitmap of 256 bits (zones 1-250 used).

constexpr int RD5R_ZONE_COUNT = 250;
constexpr int RD5R_ZONE_SLOTS = 16;
struct rd5r_zone {
    ascii_text<16> name;
    le16_array<RD5R_ZONE_SLOTS> channels;  // channel numbers from the front, 0 = empty slot
};
static_assert(sizeof(rd5r_zone) == 48);

constexpr size_t RD5R_ZONE_BITMAP = 0x8010;
using rd5r_zone_bitmap = rd5r_bitmap<32>;
constexpr size_t RD5R_ZONE_BASE = 0x8030;
static_assert(RD5R_ZONE_BITMAP + sizeof(rd5r_zone_bitmap) == RD5R_ZONE_BASE);
static_assert(RD5R_ZONE_BASE + RD5R_ZONE_COUNT * sizeof(rd5r_zone) == 0xAF10);

// ---------------------------------------------------------------------------------------------
// Scan list: 88 bytes, present when its present byte is non-zero.
//
// Every channel reference of a scan list uses one code: 0 none, 1 the selected channel ("Sel"),
// N + 1 channel N. Slot 0 holds the selected channel as soon as the list has a member; listed
// channels follow from slot 1, so a list holds at most 31 of them.

constexpr int RD5R_SCANLIST_SLOTS = 32;
constexpr uint16_t RD5R_REF_NONE = 0;      // priority: none; designated: the last active
constexpr uint16_t RD5R_REF_SELECTED = 1;  // the selected channel
struct rd5r_scanlist {
    ascii_text<15> name;
    u8_field flags_15;
    le16_array<RD5R_SCANLIST_SLOTS> member;
    le16 priority_ch1;
    le16 priority_ch2;
    le16 tx_designated_ch;
    u8_field reserved_86;
    u8_field reserved_87;
};
static_assert(sizeof(rd5r_scanlist) == 88 && offsetof(rd5r_scanlist, member) == 16);
static_assert(offsetof(rd5r_scanlist, priority_ch1) == 80);
// What the parser writes into the bytes it does not interpret.
constexpr uint8_t RD5R_SCANLIST_FLAGS_15 = 0xF0;
constexpr uint8_t RD5R_SCANLIST_BYTE_86 = 0x28;
constexpr uint8_t RD5R_SCANLIST_BYTE_87 = 0x08;
constexpr uint8_t RD5R_SCANLIST_PRESENT = 1;

// ---------------------------------------------------------------------------------------------
// Contact: 24 bytes, present when its name is not empty.

struct rd5r_contact {
    ascii_text<16> name;
    bcd8 call_id;
    u8_field call_type;     // low two bits: TYPE_GROUP, TYPE_PRIVATE, TYPE_ALL (3 is unknown)
    u8_field receive_tone;  // 1 on, 0 off
    u8_field reserved_22;   // written 0
    u8_field all_call;      // written 0xFF for an all call, 0 otherwise

    static constexpr unsigned TYPE_GROUP = 0;
    static constexpr unsigned TYPE_PRIVATE = 1;
    static constexpr unsigned TYPE_ALL = 2;
    unsigned type() const { return get_bits(call_type.v, 0, 2); }
    bool in_use() const { return rd5r_text_in_use(name); }
};
static_assert(sizeof(rd5r_contact) == 24 && offsetof(rd5r_contact, call_type) == 20);

// ---------------------------------------------------------------------------------------------
// Group list: a name and 16 contact slots (the GD-77: 32), with a member-count byte each:
// 0 absent, 1 present and empty, n + 1 holding n contacts.

template <int SLOTS>
struct rd5r_grouplist_record {
    ascii_text<16> name;
    le16_array<SLOTS> contacts;  // contact numbers from the front, 0 = empty slot
};
static_assert(sizeof(rd5r_grouplist_record<16>) == 48 && sizeof(rd5r_grouplist_record<32>) == 80);

// A group list in the image, whatever its number of slots.
struct rd5r_grouplist {
    ascii_text<16> *name;
    le16 *contacts;
    uint8_t *count;  // the member-count byte
};

constexpr size_t RD5R_GROUPLIST_COUNTS = 0x1D620;  // 128 member-count bytes
constexpr size_t RD5R_GROUPLIST_BASE = 0x1D6A0;
constexpr uint8_t RD5R_GROUPLIST_EMPTY = 1;

// ---------------------------------------------------------------------------------------------
// Text messages: the count of present messages, a length byte per message (0 absent, else the
// length of the text as written plus one) and 32 texts of 144 bytes.

constexpr int RD5R_MESSAGE_COUNT = 32;
constexpr int RD5R_MESSAGE_SIZE = 144;
struct rd5r_messages {
    u8_field count;
    u8_field reserved_1[7];
    uint8_t length[RD5R_MESSAGE_COUNT];
    u8_field reserved_40[32];
    ascii_text<RD5R_MESSAGE_SIZE> text[RD5R_MESSAGE_COUNT];
};
constexpr size_t RD5R_MESSAGE_AREA = 0x128;
static_assert(offsetof(rd5r_messages, length) == 0x130 - RD5R_MESSAGE_AREA);
static_assert(offsetof(rd5r_messages, text) == 0x170 - RD5R_MESSAGE_AREA);
static_assert(RD5R_MESSAGE_AREA + sizeof(rd5r_messages) == 0x1370);

// ---------------------------------------------------------------------------------------------
// Transfer: 128-byte blocks 1-965 without 248-255 (0x7C00-0x7FFF); block 0, the image header,
// and everything from 0x1E300 stay in the image only.

constexpr int RD5R_BLOCK_SIZE = 128;
struct rd5r_block_range {
    int first, last;
};
constexpr rd5r_block_range RD5R_TRANSFER_BLOCKS[] = {{1, 247}, {256, 965}};
constexpr size_t RD5R_TRANSFER_END = (965 + 1) * RD5R_BLOCK_SIZE;  // 0x1E300
static_assert(RD5R_TRANSFER_END == 0x1E300);
constexpr int RD5R_BLOCKS_PER_MARK = 32;

// Image ranges a download fills with 0xFF, the header's after its identifier.
struct rd5r_range {
    size_t start, end;  // end exclusive
};
constexpr size_t RD5R_HEADER_END = RD5R_BLOCK_SIZE;
constexpr rd5r_range RD5R_UNTRANSFERRED[] = {{0x7C00, 0x8000},
                                             {RD5R_TRANSFER_END, RD5R_IMAGE_SIZE}};

// ---------------------------------------------------------------------------------------------
// Family parameters: what tells the RD-5R and the GD-77 apart.

enum class rd5r_squelch_field {
    byte55_level,        // byte 55, level 0-9
    byte51_normal_tight  // bit 0 of byte 51: Normal, Tight
};

struct rd5r_family {
    const char *header;  // image bytes 0..: the identifier the radio reports

    size_t contact_base;
    int contact_count;  // also the range of contact numbers in channels and group lists

    size_t scanlist_present;  // one byte per scan list
    size_t scanlist_base;
    int scanlist_count;

    int grouplist_count;
    int grouplist_slots;        // contact slots of a group list record
    int grouplist_parse_slots;  // slots a script fills (the RD-5R's parser leaves the 16th)

    rd5r_squelch_field squelch;
    uint8_t channel_default_51;  // byte 51 of an erased channel
    uint8_t channel_default_55;  // byte 55 of an erased channel

    constexpr size_t grouplist_size() const { return sizeof(ascii_text<16>) + 2 * grouplist_slots; }
    // One past the group list area (the member-count bytes and the records).
    constexpr size_t grouplist_area_end() const {
        return RD5R_GROUPLIST_BASE + grouplist_count * grouplist_size();
    }
    // Group lists 1..kept_grouplists() have their name in the transferred memory, and list
    // number kept_grouplists() its first kept_slots() contact slots; what lies beyond never
    // reaches the radio.
    constexpr int kept_grouplists() const {
        int kept =
            static_cast<int>((RD5R_TRANSFER_END - RD5R_GROUPLIST_BASE - 16) / grouplist_size()) + 1;
        return kept < grouplist_count ? kept : grouplist_count;
    }
    constexpr int kept_slots(int grouplist) const {
        size_t slots = RD5R_GROUPLIST_BASE + (grouplist - 1) * grouplist_size() + 16;
        if (slots >= RD5R_TRANSFER_END) return 0;
        int room = static_cast<int>((RD5R_TRANSFER_END - slots) / 2);
        return room < grouplist_slots ? room : grouplist_slots;
    }
};

inline constexpr rd5r_family rd5r_params = {
    .header = "BF-5R",
    .contact_base = 0x1788,
    .contact_count = 256,
    .scanlist_present = 0x17620,
    .scanlist_base = 0x17720,
    .scanlist_count = 250,
    .grouplist_count = 64,
    .grouplist_slots = 16,
    .grouplist_parse_slots = 15,
    .squelch = rd5r_squelch_field::byte55_level,
    .channel_default_51 = 0x82,
    .channel_default_55 = 0x05,
};
static_assert(rd5r_params.contact_base + 256 * sizeof(rd5r_contact) == 0x2F88);
static_assert(rd5r_params.scanlist_base + 250 * sizeof(rd5r_scanlist) == 0x1CD10);
static_assert(rd5r_params.grouplist_area_end() == 0x1E2A0);
static_assert(rd5r_params.kept_grouplists() == 64 && rd5r_params.kept_slots(64) == 16);

// ---------------------------------------------------------------------------------------------
// Records in radio_image. Channels by index 0-1023, everything else by number from 1.

// The channel record of index 0-1023, present or not.
rd5r_channel *rd5r_channel_record(int index);
// The channel of index 0-1023 when its bitmap bit is set; null otherwise, and for any other
// index.
rd5r_channel *rd5r_get_channel(int index);
// True when some present channel has this channel_mode.
bool rd5r_have_channels(unsigned mode);
// The radio's bands: the whole MHz of the frequency lie in 136-174 or 400-480.
bool rd5r_is_valid_frequency(double mhz);
void rd5r_set_channel_present(int index, bool on);

rd5r_zone_bitmap *rd5r_zone_bitmap_at();
rd5r_zone *rd5r_zone_at(int n);
// The zone, when n is 1-250 and its bitmap bit is set; null otherwise.
rd5r_zone *rd5r_get_zone(int n);

rd5r_scanlist *rd5r_scanlist_at(const rd5r_family &f, int n);
uint8_t *rd5r_scanlist_present_at(const rd5r_family &f, int n);
// The scan list, when n is in range and its present byte is non-zero; null otherwise.
rd5r_scanlist *rd5r_get_scanlist(const rd5r_family &f, int n);

rd5r_contact *rd5r_contact_at(const rd5r_family &f, int n);
// The contact, when n is in range and its name is not empty; null otherwise.
rd5r_contact *rd5r_get_contact(const rd5r_family &f, int n);

rd5r_grouplist rd5r_grouplist_at(const rd5r_family &f, int n);
// True when n is in range and its member-count byte is non-zero.
bool rd5r_have_grouplist(const rd5r_family &f, int n);

rd5r_messages *rd5r_messages_at();

// Erasing, as a script's first rows do.
void rd5r_erase_channel(const rd5r_family &f, int index);  // the defaults, bitmap bit cleared
void rd5r_erase_channels(const rd5r_family &f);            // all 1024 of them
void rd5r_erase_zones();                                   // records zero, bitmap bits cleared
void rd5r_erase_scanlists(const rd5r_family &f);           // records 0xFF, present bytes 0
void rd5r_erase_contacts(const rd5r_family &f);            // names 0xFF, the rest 0
void rd5r_erase_grouplists(const rd5r_family &f);          // the whole area zero
void rd5r_erase_messages();                                // the whole area zero

// Makes scan list n present with these channel references (RD5R_REF_* or channel N + 1) and no
// members, the bytes it does not interpret as a new list has them, its name empty.
void rd5r_setup_scanlist(const rd5r_family &f, int n, uint16_t priority_1, uint16_t priority_2,
                         uint16_t tx_designated);

// Writes contact n but for its name (which makes it exist): call type (TYPE_*), call ID (1 to
// 16777215) and call receive tone.
void rd5r_write_contact(const rd5r_family &f, int n, unsigned type, uint32_t call_id,
                        bool receive_tone);

// Stores text message n (`length` bytes of text, the first 144 kept) and counts the messages
// present.
void rd5r_set_message(int n, const uint8_t *text, size_t length);

// Adds a channel reference to a present scan list: `channel` is a channel number, or 0 for the
// selected channel. False when the list is absent or its 31 channel slots hold others.
bool rd5r_scanlist_append(const rd5r_family &f, int list, int channel);
