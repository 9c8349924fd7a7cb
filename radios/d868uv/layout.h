// Records of the D868UV family image, declared once for the printer, the parser and the
// transfers, with the operations that keep them consistent.
//
// Records are numbered from 1 in the script and from 0 in memory; references between records
// hold the 0-based index, with 0xFF / 0xFFFF / 0xFFFFFFFF for none. Frequencies and DMR IDs
// are eight BCD digits, the most significant pair first. Text is 8-bit, padded with 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "radios/d868uv/map.h"
#include "util/bytes.h"
#include "util/member_list.h"

struct RadioDriver;

// Record counts.
constexpr int D868UV_CHANNEL_COUNT = 4000;
constexpr int D868UV_ZONE_COUNT = 250;
constexpr int D868UV_SCANLIST_COUNT = 250;
constexpr int D868UV_CONTACT_COUNT = 10000;
constexpr int D868UV_GROUPLIST_COUNT = 250;
constexpr int D868UV_MESSAGE_COUNT = 100;
constexpr int D868UV_ZONE_SLOTS = 250;
constexpr int D868UV_SCANLIST_SLOTS = 50;
constexpr int D868UV_GROUPLIST_SLOTS = 64;

// Empty list slots and "none" references.
constexpr uint8_t D868UV_NONE_8 = 0xFF;
constexpr uint16_t D868UV_NONE_16 = 0xFFFF;
constexpr uint32_t D868UV_NONE_32 = 0xFFFFFFFF;

// Radio addresses of the record areas.
constexpr uint32_t D868UV_ADDR_CHANNELS = 0x800000;  // 128 channels per 256 KiB bank
constexpr uint32_t D868UV_ADDR_CHANNELS_END = 0x1000000;
constexpr uint32_t D868UV_ADDR_ZONE_LISTS = 0x1000000;
constexpr uint32_t D868UV_ADDR_ZONE_LISTS_END = 0x1080000;
constexpr uint32_t D868UV_ADDR_SCANLISTS = 0x1080000;  // 16 scan lists per bank
constexpr uint32_t D868UV_ADDR_SCANLISTS_END = 0x1640000;
constexpr uint32_t D868UV_ADDR_MESSAGES = 0x2140000;  // 8 messages per bank
constexpr uint32_t D868UV_ADDR_ZONE_BITMAP = 0x24C1300;
constexpr uint32_t D868UV_ADDR_SCANLIST_BITMAP = 0x24C1340;
constexpr uint32_t D868UV_ADDR_CHANNEL_BITMAP = 0x24C1500;
constexpr uint32_t D868UV_ADDR_SETTINGS = 0x2500000;
constexpr uint32_t D868UV_ADDR_ZONE_NAMES = 0x2540000;
constexpr uint32_t D868UV_ADDR_RADIO_IDS = 0x2580000;
constexpr uint32_t D868UV_ADDR_CONTACTS_INDEX = 0x2600000;
constexpr uint32_t D868UV_ADDR_CONTACT_BITMAP = 0x2640000;
constexpr uint32_t D868UV_ADDR_CONTACTS = 0x2680000;
constexpr uint32_t D868UV_ADDR_CONTACTS_END = 0x2900000;
constexpr uint32_t D868UV_ADDR_GROUPLISTS = 0x2980000;
constexpr uint32_t D868UV_BANK_STEP = 0x40000;
constexpr uint32_t D868UV_CHANNELS_PER_BANK = 128;
constexpr uint32_t D868UV_SCANLISTS_PER_BANK = 16;
constexpr uint32_t D868UV_MESSAGES_PER_BANK = 8;

// Record sizes.
constexpr size_t D868UV_CHANNEL_SIZE = 64;
constexpr size_t D868UV_ZONE_LIST_SIZE = 512;
constexpr size_t D868UV_ZONE_NAME_SIZE = 32;
constexpr size_t D868UV_SCANLIST_SIZE = 192;
constexpr size_t D868UV_CONTACT_SIZE = 100;
constexpr size_t D868UV_GROUPLIST_SIZE = 320;
constexpr size_t D868UV_MESSAGE_SIZE = 256;
constexpr size_t D868UV_RADIO_ID_SIZE = 32;
constexpr uint32_t D868UV_ZONE_LIST_STRIDE = 512;  // radio address step of zone lists
constexpr uint32_t D868UV_SCANLIST_STRIDE = 0x200;
constexpr uint32_t D868UV_GROUPLIST_STRIDE = 0x200;
constexpr uint32_t D868UV_MESSAGE_STRIDE = 256;

// Image offsets, from the map.
constexpr size_t D868UV_OFFSET_HEADER = 0;
constexpr size_t D868UV_OFFSET_CHANNELS = d868uv_image_offset_of(D868UV_ADDR_CHANNELS);
constexpr size_t D868UV_OFFSET_ZONE_LISTS = d868uv_image_offset_of(D868UV_ADDR_ZONE_LISTS);
constexpr size_t D868UV_OFFSET_SCANLISTS = d868uv_image_offset_of(D868UV_ADDR_SCANLISTS);
constexpr size_t D868UV_OFFSET_MESSAGES = d868uv_image_offset_of(D868UV_ADDR_MESSAGES);
constexpr size_t D868UV_OFFSET_ZONE_BITMAP = d868uv_image_offset_of(D868UV_ADDR_ZONE_BITMAP);
constexpr size_t D868UV_OFFSET_SCANLIST_BITMAP =
    d868uv_image_offset_of(D868UV_ADDR_SCANLIST_BITMAP);
constexpr size_t D868UV_OFFSET_CHANNEL_BITMAP = d868uv_image_offset_of(D868UV_ADDR_CHANNEL_BITMAP);
constexpr size_t D868UV_OFFSET_SETTINGS = d868uv_image_offset_of(D868UV_ADDR_SETTINGS);
constexpr size_t D868UV_OFFSET_ZONE_NAMES = d868uv_image_offset_of(D868UV_ADDR_ZONE_NAMES);
constexpr size_t D868UV_OFFSET_RADIO_IDS = d868uv_image_offset_of(D868UV_ADDR_RADIO_IDS);
constexpr size_t D868UV_OFFSET_CONTACTS_INDEX = d868uv_image_offset_of(D868UV_ADDR_CONTACTS_INDEX);
constexpr size_t D868UV_OFFSET_CONTACT_BITMAP = d868uv_image_offset_of(D868UV_ADDR_CONTACT_BITMAP);
constexpr size_t D868UV_OFFSET_CONTACTS = d868uv_image_offset_of(D868UV_ADDR_CONTACTS);
constexpr size_t D868UV_OFFSET_GROUPLISTS = d868uv_image_offset_of(D868UV_ADDR_GROUPLISTS);

static_assert(D868UV_OFFSET_CHANNELS == 64 && D868UV_OFFSET_ZONE_LISTS == 256192 &&
              D868UV_OFFSET_SCANLISTS == 384192);
static_assert(D868UV_OFFSET_MESSAGES == 433984 && D868UV_OFFSET_ZONE_BITMAP == 461120);
static_assert(D868UV_OFFSET_SCANLIST_BITMAP == 461184 && D868UV_OFFSET_CHANNEL_BITMAP == 461376);
static_assert(D868UV_OFFSET_SETTINGS == 464384 && D868UV_OFFSET_ZONE_NAMES == 466368);
static_assert(D868UV_OFFSET_RADIO_IDS == 474368 && D868UV_OFFSET_CONTACTS_INDEX == 484608);
static_assert(D868UV_OFFSET_CONTACT_BITMAP == 524608 && D868UV_OFFSET_CONTACTS == 525888);
static_assert(D868UV_OFFSET_GROUPLISTS == 1526528);
// Channel slots 4000 and 4001 follow channel 3999 and are carried, never interpreted.
static_assert(D868UV_OFFSET_CHANNELS + (D868UV_CHANNEL_COUNT + 2) * D868UV_CHANNEL_SIZE ==
              D868UV_OFFSET_ZONE_LISTS);

// Radio address of record `n` (0-based) of a banked table: `per_bank` records of `stride`
// bytes a bank, the banks D868UV_BANK_STEP apart.
constexpr uint32_t d868uv_banked_address(uint32_t base, int n, int per_bank, uint32_t stride) {
    return base + static_cast<uint32_t>(n / per_bank) * D868UV_BANK_STEP +
           static_cast<uint32_t>(n % per_bank) * stride;
}

// Radio address of a record (0-based index), as the radio banks them.
constexpr uint32_t d868uv_channel_address(int n) {
    return d868uv_banked_address(D868UV_ADDR_CHANNELS, n, D868UV_CHANNELS_PER_BANK, 64);
}
constexpr uint32_t d868uv_zone_list_address(int z) {
    return D868UV_ADDR_ZONE_LISTS + D868UV_ZONE_LIST_STRIDE * z;
}
constexpr uint32_t d868uv_scanlist_address(int s) {
    return d868uv_banked_address(D868UV_ADDR_SCANLISTS, s, D868UV_SCANLISTS_PER_BANK,
                                 D868UV_SCANLIST_STRIDE);
}
constexpr uint32_t d868uv_message_address(int m) {
    return d868uv_banked_address(D868UV_ADDR_MESSAGES, m, D868UV_MESSAGES_PER_BANK, 256);
}
constexpr uint32_t d868uv_zone_name_address(int z) {
    return D868UV_ADDR_ZONE_NAMES + D868UV_ZONE_NAME_SIZE * z;
}
constexpr uint32_t d868uv_radio_id_address(int r) {
    return D868UV_ADDR_RADIO_IDS + D868UV_RADIO_ID_SIZE * r;
}
constexpr uint32_t d868uv_contact_address(int c) {
    return D868UV_ADDR_CONTACTS + D868UV_CONTACT_SIZE * c;
}
constexpr uint32_t d868uv_grouplist_address(int g) {
    return D868UV_ADDR_GROUPLISTS + D868UV_GROUPLIST_STRIDE * g;
}

// Eight BCD digits, most significant pair first: frequencies in 10 Hz units and DMR IDs.
uint32_t d868uv_bcd_be_to_hz(const be32 &field);
uint32_t d868uv_bcd_be_to_number(const be32 &field);
void d868uv_number_to_bcd_be(be32 &field, uint32_t value);

// A validity bitmap: bit k is bit (k mod 8) of byte (k div 8).
template <int NBYTES>
struct d868uv_bitmap {
    uint8_t bytes[NBYTES];
    bool test(int k) const { return bytes[k / 8] >> (k % 8) & 1; }
    void set(int k) { bytes[k / 8] |= static_cast<uint8_t>(1u << (k % 8)); }
    void clear(int k) { bytes[k / 8] &= static_cast<uint8_t>(~(1u << (k % 8))); }
};

// The channel bitmap's region has 576 bytes: bytes 500-575 are not interpreted. The zone and
// scan-list bitmaps leave bits 250-255 unused. In the contact bitmap (a region of 1280 bytes)
// a set bit means unused.
constexpr int D868UV_CHANNEL_BITMAP_BYTES = 500;
constexpr int D868UV_ZONE_BITMAP_BYTES = 32;
constexpr int D868UV_CONTACT_BITMAP_BYTES = 1250;
using d868uv_channel_bitmap = d868uv_bitmap<D868UV_CHANNEL_BITMAP_BYTES>;
using d868uv_zone_bitmap = d868uv_bitmap<D868UV_ZONE_BITMAP_BYTES>;
using d868uv_contact_bitmap = d868uv_bitmap<D868UV_CONTACT_BITMAP_BYTES>;

// One channel, 64 bytes.
struct d868uv_channel {
    be32 rx_frequency;       // 0-3: BCD, 10 Hz units
    be32 tx_offset;          // 4-7: BCD distance to the transmit frequency
    uint8_t mode_flags;      // 8: channel_mode 0-1, power 2-3, bandwidth 4, offset_direction 6-7
    uint8_t tone_flags;      // 9: rx ctcss 0, rx dcs 1, tx ctcss 2, tx dcs 3, receive only 5
    uint8_t tx_ctcss_index;  // 10: index into d868uv_ctcss_table; 51 and more: custom_ctcss
    uint8_t rx_ctcss_index;  // 11
    le16 tx_dcs_code;        // 12-13: octal digits in bits 0-8, bit 9 inverted
    le16 rx_dcs_code;        // 14-15
    le16 custom_ctcss;       // 16-17: 0.1 Hz, shared by receive and transmit
    uint8_t reserved_18[2];
    le16 tx_contact;  // 20-21: contact index, 0xFFFF none
    uint8_t reserved_22[4];
    uint8_t admit_flags;    // 26: admit_criteria in bits 0-1
    uint8_t scan_list;      // 27: scan list index, 0xFF none (0 on the DMR-6x2)
    uint8_t rx_group_list;  // 28: group list index, 0xFF none
    uint8_t reserved_29[3];
    uint8_t color_code;  // 32: 0-15
    uint8_t slot_flags;  // 33: time slot in bit 0 (0 = slot 1)
    uint8_t reserved_34;
    ascii_text<16> name;  // 35-50
    uint8_t reserved_51[3];
    uint8_t scan_list_6x2;   // 54: the DMR-6x2 keeps the scan list index here
    uint8_t reserved_55[7];  // 55-61: 0xFF on the DMR-6x2, 0 on the others
    uint8_t reserved_62[2];

    // Channel modes, power levels, admit criteria and offset directions as the radio stores
    // them.
    enum : unsigned { MODE_ANALOG = 0, MODE_DIGITAL = 1 };
    enum : unsigned { POWER_LOW = 0, POWER_MID = 1, POWER_HIGH = 2, POWER_TURBO = 3 };
    enum : unsigned { ADMIT_ALWAYS = 0, ADMIT_FREE = 1, ADMIT_NCOLOR = 2, ADMIT_COLOR = 3 };
    static constexpr unsigned ADMIT_TONE = 3;  // analog channels; 2 also reads as Tone
    enum : unsigned { OFFSET_NONE = 0, OFFSET_PLUS = 1, OFFSET_MINUS = 2 };

    unsigned channel_mode() const { return get_bits(mode_flags, 0, 2); }
    bool is_digital() const { return mode_flags & 1; }  // modes 1 and 3
    unsigned power() const { return get_bits(mode_flags, 2, 2); }
    unsigned bandwidth() const { return get_bits(mode_flags, 4, 1); }
    unsigned offset_direction() const { return get_bits(mode_flags, 6, 2); }
    bool rx_ctcss_on() const { return get_bits(tone_flags, 0, 1); }
    bool rx_dcs_on() const { return get_bits(tone_flags, 1, 1); }
    bool tx_ctcss_on() const { return get_bits(tone_flags, 2, 1); }
    bool tx_dcs_on() const { return get_bits(tone_flags, 3, 1); }
    bool receive_only() const { return get_bits(tone_flags, 5, 1); }
    unsigned admit_criteria() const { return get_bits(admit_flags, 0, 2); }
    unsigned time_slot() const { return get_bits(slot_flags, 0, 1) + 1; }  // 1 or 2

    void set_channel_mode(unsigned v) { mode_flags = set_bits(mode_flags, 0, 2, v); }
    void set_power(unsigned v) { mode_flags = set_bits(mode_flags, 2, 2, v); }
    void set_bandwidth(unsigned v) { mode_flags = set_bits(mode_flags, 4, 1, v); }
    void set_offset_direction(unsigned v) { mode_flags = set_bits(mode_flags, 6, 2, v); }
    void set_rx_ctcss_on(bool v) { tone_flags = set_bits(tone_flags, 0, 1, v); }
    void set_rx_dcs_on(bool v) { tone_flags = set_bits(tone_flags, 1, 1, v); }
    void set_tx_ctcss_on(bool v) { tone_flags = set_bits(tone_flags, 2, 1, v); }
    void set_tx_dcs_on(bool v) { tone_flags = set_bits(tone_flags, 3, 1, v); }
    void set_receive_only(bool v) { tone_flags = set_bits(tone_flags, 5, 1, v); }
    void set_admit_criteria(unsigned v) { admit_flags = set_bits(admit_flags, 0, 2, v); }
    void set_time_slot(unsigned slot) { slot_flags = set_bits(slot_flags, 0, 1, slot == 2); }
};
static_assert(sizeof(d868uv_channel) == D868UV_CHANNEL_SIZE);
static_assert(offsetof(d868uv_channel, custom_ctcss) == 16);
static_assert(offsetof(d868uv_channel, tx_contact) == 20);
static_assert(offsetof(d868uv_channel, admit_flags) == 26);
static_assert(offsetof(d868uv_channel, color_code) == 32);
static_assert(offsetof(d868uv_channel, name) == 35);
static_assert(offsetof(d868uv_channel, scan_list_6x2) == 54);

// The channel's stored tx_offset when transmit equals receive: 0.1 MHz.
constexpr uint32_t D868UV_TX_OFFSET_NONE = 0x00010000;
// custom_ctcss of a channel without a custom tone: 251.1 Hz.
constexpr uint16_t D868UV_CUSTOM_CTCSS_DEFAULT = 2511;
// ctcss index that selects the custom tone.
constexpr int D868UV_CTCSS_CUSTOM_INDEX = 51;
constexpr int D868UV_CTCSS_TABLE_SIZE = 51;
extern const int d868uv_ctcss_table[D868UV_CTCSS_TABLE_SIZE];
// DCS code word: bit 9 inverted polarity.
constexpr uint16_t D868UV_DCS_INVERTED = 0x200;

// The channel list of one zone, 512 bytes.
struct d868uv_zone_list {
    le16_array<D868UV_ZONE_SLOTS> channels;  // 0-based channel indices, 0xFFFF empty
    uint8_t reserved_500[12];
};
static_assert(sizeof(d868uv_zone_list) == D868UV_ZONE_LIST_SIZE);

// The name of one zone, 32 bytes.
struct d868uv_zone_name {
    ascii_text<16> name;
    uint8_t reserved_16[16];
};
static_assert(sizeof(d868uv_zone_name) == D868UV_ZONE_NAME_SIZE);

// One scan list, 192 bytes.
struct d868uv_scanlist {
    uint8_t reserved_0;
    uint8_t priority_select;  // 1: priority channel 1 in use; 2: channel 2; 3: both
    le16 priority_channel_1;  // 0 current, 1-4000 channel number, 0xFFFF none
    le16 priority_channel_2;
    le16 reserved_6;         // written 20
    le16 reserved_8;         // written 30
    le16 reserved_10;        // written 31
    le16 reserved_12;        // written 31
    uint8_t tx_designation;  // 4 last, 0 selected
    ascii_text<16> name;     // 15-30
    uint8_t reserved_31;
    le16_array<D868UV_SCANLIST_SLOTS> channels;  // 32-131: 0-based channel indices, 0xFFFF empty
    uint8_t reserved_132[60];

    // Designated transmit channel.
    static constexpr uint8_t TXDESIG_LAST = 4;
    static constexpr uint8_t TXDESIG_SELECTED = 0;
    // Priority channel words: 0 the current channel, 1-4000 a channel number counted from 1.
    static constexpr uint16_t PRIORITY_CURRENT = 0;

    // The radio's software writes only 0-3 here; any other value marks neither channel.
    bool priority_1_on() const { return priority_select == 1 || priority_select == 3; }
    bool priority_2_on() const { return priority_select == 2 || priority_select == 3; }
};
static_assert(sizeof(d868uv_scanlist) == D868UV_SCANLIST_SIZE);
static_assert(offsetof(d868uv_scanlist, name) == 15);
static_assert(offsetof(d868uv_scanlist, channels) == 32);

// One contact, 100 bytes.
struct d868uv_contact {
    uint8_t call_type;  // 0 private, 1 group, 2 all
    ascii_text<16> name;
    uint8_t reserved_17[18];
    be32 call_id;        // 35-38: BCD DMR ID
    uint8_t call_alert;  // 0 none, 1 ring, 2 online
    uint8_t reserved_40[60];

    enum : uint8_t { CALL_PRIVATE = 0, CALL_GROUP = 1, CALL_ALL = 2 };
    enum : uint8_t { ALERT_NONE = 0, ALERT_RING = 1, ALERT_ONLINE = 2 };
};
static_assert(sizeof(d868uv_contact) == D868UV_CONTACT_SIZE);
static_assert(offsetof(d868uv_contact, call_id) == 35);

// The indices of all contacts in use, ascending, then 0xFFFFFFFF.
struct d868uv_contacts_index {
    le32 slot[D868UV_CONTACT_COUNT];
};
static_assert(sizeof(d868uv_contacts_index) == 40000);

// One receive group list, 320 bytes.
struct d868uv_grouplist {
    le32 contacts[D868UV_GROUPLIST_SLOTS];  // 0-based contact indices, 0xFFFFFFFF empty
    ascii_text<35> name;
    uint8_t reserved_291[29];
};
static_assert(sizeof(d868uv_grouplist) == D868UV_GROUPLIST_SIZE);
static_assert(offsetof(d868uv_grouplist, name) == 256);

// One text message, 256 bytes.
constexpr int D868UV_MESSAGE_TEXT_SIZE = 200;
struct d868uv_message {
    ascii_text<D868UV_MESSAGE_TEXT_SIZE> text;
    uint8_t reserved_200[56];
};
static_assert(sizeof(d868uv_message) == D868UV_MESSAGE_SIZE);

// The settings block, 1600 bytes: only the intro lines and the per-zone channels are used.
constexpr int D868UV_INTRO_LINE_SIZE = 14;
struct d868uv_settings {
    uint8_t reserved_0[6];
    uint8_t intro_flag;  // 1 once an intro line has been set
    uint8_t reserved_7[0x100 - 7];
    le16_array<D868UV_ZONE_COUNT> zone_channel_a;  // first channel of each zone
    uint8_t reserved_2f4[0x300 - 0x2F4];
    le16_array<D868UV_ZONE_COUNT> zone_channel_b;  // second channel, or the first when it is alone
    uint8_t reserved_4f4[0x600 - 0x4F4];
    ascii_text<D868UV_INTRO_LINE_SIZE> intro_line_1;
    uint8_t reserved_60e[2];
    ascii_text<D868UV_INTRO_LINE_SIZE> intro_line_2;
    uint8_t reserved_61e[1600 - 0x61E];
};
static_assert(sizeof(d868uv_settings) == 1600);
static_assert(offsetof(d868uv_settings, zone_channel_a) == 0x100);
static_assert(offsetof(d868uv_settings, zone_channel_b) == 0x300);
static_assert(offsetof(d868uv_settings, intro_line_1) == 0x600);
static_assert(offsetof(d868uv_settings, intro_line_2) == 0x610);

// One entry of the radio ID list, 32 bytes; the driver uses only the first of the 250.
struct d868uv_radio_id {
    be32 dmr_id;  // BCD
    uint8_t reserved_4;
    ascii_text<16> name;
    uint8_t reserved_21[11];
};
static_assert(sizeof(d868uv_radio_id) == D868UV_RADIO_ID_SIZE);

// Record views of radio_image.
d868uv_channel *d868uv_channel_at(int n);  // n 0-4001
d868uv_zone_list *d868uv_zone_list_at(int z);
d868uv_zone_name *d868uv_zone_name_at(int z);
d868uv_scanlist *d868uv_scanlist_at(int s);
d868uv_contact *d868uv_contact_at(int c);
d868uv_grouplist *d868uv_grouplist_at(int g);
d868uv_message *d868uv_message_at(int m);
d868uv_channel_bitmap *d868uv_channel_bitmap_at();
d868uv_zone_bitmap *d868uv_zone_bitmap_at();
d868uv_zone_bitmap *d868uv_scanlist_bitmap_at();
d868uv_contact_bitmap *d868uv_contact_bitmap_at();
d868uv_contacts_index *d868uv_contacts_index_at();
d868uv_settings *d868uv_settings_at();
d868uv_radio_id *d868uv_radio_id_at();

// Lookups: the record when it is in use, otherwise null (also for an index out of range).
d868uv_channel *d868uv_get_channel(int n);
d868uv_scanlist *d868uv_get_scanlist(int s);
d868uv_contact *d868uv_get_contact(int c);
bool d868uv_zone_in_use(int z);
bool d868uv_grouplist_present(int g);
bool d868uv_message_present(int m);
// A text field counts as present when its first byte is neither 0 nor 0xFF.
inline bool d868uv_text_present(const uint8_t *field) {
    return field[0] != 0 && field[0] != 0xFF;
}

// List members: false only when the list is full and does not hold the value already.
bool d868uv_zone_add_channel(int z, int n);            // n is a 0-based channel index
bool d868uv_scanlist_add_channel(int s, int number);   // number counts from 1
bool d868uv_grouplist_add_contact(int g, int number);  // number counts from 1

// The same adds for a script row that puts many members into one list: the list is read once
// when the object is made, then every add costs O(1) with the result of the functions above.
class d868uv_zone_members {
  public:
    explicit d868uv_zone_members(int z);
    bool add(int n);  // n is a 0-based channel index

  private:
    int zone_;
    MemberList<ListSlots<le16, D868UV_NONE_16>> list_;
};

// Members counted from 1 of a list that stores number - 1: scan-list channels, group-list
// contacts.
template <typename Word, uint32_t Empty>
class d868uv_numbered_members {
  public:
    d868uv_numbered_members(Word *slots, int count, uint32_t limit)
        : list_({slots, count}, limit) {}
    bool add(int number) { return list_.add(static_cast<decltype(Word{}.get())>(number - 1)); }

  private:
    MemberList<ListSlots<Word, Empty>> list_;
};
// The channels of scan list s and the contacts of group list g.
struct d868uv_scanlist_members : d868uv_numbered_members<le16, D868UV_NONE_16> {
    explicit d868uv_scanlist_members(int s);
};
struct d868uv_grouplist_members : d868uv_numbered_members<le32, D868UV_NONE_32> {
    explicit d868uv_grouplist_members(int g);
};

// Emptying a whole table before the script's table replaces it, and one entry before a merged
// row replaces it.
void d868uv_erase_channels();
void d868uv_erase_zone_list(int z);  // name and channels; the zone stays in use
void d868uv_erase_zones();
void d868uv_erase_scanlists();
void d868uv_erase_contacts();
void d868uv_erase_grouplist(int g);
void d868uv_erase_grouplists();
void d868uv_erase_messages();
// All six.
void d868uv_erase_all_tables();

// The model whose channel records keep the scan list in byte 54.
bool d868uv_is_dmr6x2(const RadioDriver *radio);
// A channel's scan list index (0xFF none), from the byte the active model keeps it in.
uint8_t d868uv_channel_scan_list(const RadioDriver *radio, const d868uv_channel &ch);

// Signed tone value: 0 none, DCS code word + 1, or minus the CTCSS tone in 0.1 Hz.
// What a channel row or a test sets; fields left out are 0 (none, off).
struct d868uv_channel_setup {
    int mode = 0;  // d868uv_channel::MODE_DIGITAL or d868uv_channel::MODE_ANALOG
    const char *name = nullptr;
    int power = 0;
    int scanlist = 0;  // 1-based, 0 none
    double rx_mhz = 0;
    double tx_mhz = 0;
    int receive_only = 0;
    int admit = 0;
    int color_code = 0;
    int time_slot = 0;  // 1 or 2
    int grouplist = 0;  // 1-based, 0 none
    int contact = 0;    // 1-based, 0 none
    int rx_tone = 0;
    int tx_tone = 0;
    int bandwidth = 0;  // 0 12.5 kHz, 1 25 kHz
};
// Builds channel n (0-based) from scratch, with every default the radio expects.
void d868uv_setup_channel(const RadioDriver *radio, int n, const d868uv_channel_setup &c);
// Builds contact c (0-based): record, bitmap, and its place in contacts_index, which must be as
// d868uv_erase_contacts and this builder leave it (the indices in use ascending, then empty slots).
void d868uv_setup_contact(int c, const char *name, int call_type, uint32_t call_id, int alert);
// The record and bitmap of contact c only; for a whole table written at once, which then
// rebuilds contacts_index in one pass.
void d868uv_build_contact(int c, const char *name, int call_type, uint32_t call_id, int alert);
// contacts_index from contact_bitmap: every contact in use, ascending, then 0xFFFFFFFF.
void d868uv_rebuild_contacts_index();
// Builds scan list s (0-based) with an empty channel list.
void d868uv_setup_scanlist(int s, const char *name, uint16_t priority_1, uint16_t priority_2,
                           uint8_t tx_designation);
// Sets the name of group list g; members are added separately.
void d868uv_setup_grouplist(int g, const char *name);
