// Records of the RD-5R family image, the table erases a script's first rows perform, and the
// scan list append rule.
#include "radios/rd5r/layout.h"

#include <cstring>

#include "frontend/driver/driver.h"
#include "util/encode.h"

// Each byte holds two digits, high nibble first, so 03 10 00 01 runs through 3, 310, 31000 and
// 3100001. Nibbles are not checked: a byte of 0xFF counts as 165.
uint32_t bcd8::get() const {
    uint32_t n = 0;
    for (uint8_t pair : b) n = n * 100 + (pair >> 4) * 10 + (pair & 15);
    return n;
}

// Works from the last byte back, two digits a step: 3100001 stores 01, 00, 10, then 03. Digits
// above the eighth are dropped.
void bcd8::set(uint32_t number) {
    for (int i = 3; i >= 0; i--, number /= 100)
        b[i] = static_cast<uint8_t>((number / 10 % 10) << 4 | number % 10);
}

namespace {

// The bank number is not checked: bank 8 would start at 0x17620, where the RD-5R keeps its scan
// list present bytes.
rd5r_bank *bank_at(int bank) {
    return record_at<rd5r_bank>(radio_image, rd5r_bank_offset(bank));
}

}  // namespace

// Index 300 is slot 44 of bank 2. The index must already be in range.
rd5r_channel *rd5r_channel_record(int index) {
    return &bank_at(index / RD5R_BANK_CHANNELS)->channel[index % RD5R_BANK_CHANNELS];
}

// The range test comes first because the bitmap lookup would read outside the banks for a bad
// index.
rd5r_channel *rd5r_get_channel(int index) {
    if (index < 0 || index >= RD5R_CHANNEL_COUNT) return nullptr;
    if (!bank_at(index / RD5R_BANK_CHANNELS)->present.test(index % RD5R_BANK_CHANNELS))
        return nullptr;
    return rd5r_channel_record(index);
}

// Changes only the bitmap bit; the 56 bytes of the record stay as they are.
void rd5r_set_channel_present(int index, bool on) {
    bank_at(index / RD5R_BANK_CHANNELS)->present.set(index % RD5R_BANK_CHANNELS, on);
}

bool rd5r_have_channels(unsigned mode) {
    for (int i = 0; i < RD5R_CHANNEL_COUNT; i++) {
        const rd5r_channel *ch = rd5r_get_channel(i);
        if (ch && ch->channel_mode.get() == mode) return true;
    }
    return false;
}

bool rd5r_is_valid_frequency(double mhz) {
    return in_dmr_bands(mhz);
}

rd5r_zone_bitmap *rd5r_zone_bitmap_at() {
    return record_at<rd5r_zone_bitmap>(radio_image, RD5R_ZONE_BITMAP);
}

// Numbers start at 1 and are not checked here: n = 0 would give 0x8000, a record overlapping the
// presence bitmap.
rd5r_zone *rd5r_zone_at(int n) {
    return record_at<rd5r_zone>(radio_image, RD5R_ZONE_BASE + (n - 1) * sizeof(rd5r_zone));
}

rd5r_zone *rd5r_get_zone(int n) {
    if (n < 1 || n > RD5R_ZONE_COUNT || !rd5r_zone_bitmap_at()->test(n - 1)) return nullptr;
    return rd5r_zone_at(n);
}

rd5r_scanlist *rd5r_scanlist_at(const rd5r_family &f, int n) {
    return record_at<rd5r_scanlist>(radio_image, f.scanlist_base + (n - 1) * sizeof(rd5r_scanlist));
}

uint8_t *rd5r_scanlist_present_at(const rd5r_family &f, int n) {
    return radio_image + f.scanlist_present + (n - 1);
}

// Any non-zero present byte counts, not just RD5R_SCANLIST_PRESENT.
rd5r_scanlist *rd5r_get_scanlist(const rd5r_family &f, int n) {
    if (n < 1 || n > f.scanlist_count || *rd5r_scanlist_present_at(f, n) == 0) return nullptr;
    return rd5r_scanlist_at(f, n);
}

rd5r_contact *rd5r_contact_at(const rd5r_family &f, int n) {
    return record_at<rd5r_contact>(radio_image, f.contact_base + (n - 1) * sizeof(rd5r_contact));
}

// A contact has no separate presence flag, so writing or clearing the first byte of its name
// creates or removes it.
rd5r_contact *rd5r_get_contact(const rd5r_family &f, int n) {
    if (n < 1 || n > f.contact_count || !rd5r_contact_at(f, n)->in_use()) return nullptr;
    return rd5r_contact_at(f, n);
}

// The record size depends on the family, so the parts are located by offset. RD-5R list 2 has its
// name at 0x1D6D0, its contacts at 0x1D6E0 and its count byte at 0x1D621.
rd5r_grouplist rd5r_grouplist_at(const rd5r_family &f, int n) {
    size_t offset = RD5R_GROUPLIST_BASE + (n - 1) * f.grouplist_size();
    return {
        .name = record_at<ascii_text<16>>(radio_image, offset),
        .contacts = record_at<le16>(radio_image, offset + sizeof(ascii_text<16>)),
        .count = radio_image + RD5R_GROUPLIST_COUNTS + (n - 1),
    };
}

bool rd5r_have_grouplist(const rd5r_family &f, int n) {
    return n >= 1 && n <= f.grouplist_count && radio_image[RD5R_GROUPLIST_COUNTS + (n - 1)] != 0;
}

rd5r_messages *rd5r_messages_at() {
    return record_at<rd5r_messages>(radio_image, RD5R_MESSAGE_AREA);
}

void rd5r_erase_channel(const rd5r_family &f, int index) {
    uint8_t *bytes = reinterpret_cast<uint8_t *>(rd5r_channel_record(index));
    memcpy(bytes, RD5R_CHANNEL_DEFAULT, sizeof(rd5r_channel));
    // Must follow the copy, which fills both bytes with the table's own values.
    bytes[RD5R_CHANNEL_FLAGS_51] = f.channel_default_51;
    bytes[RD5R_CHANNEL_SQUELCH] = f.channel_default_55;
    rd5r_set_channel_present(index, false);
}

void rd5r_erase_channels(const rd5r_family &f) {
    for (int i = 0; i < RD5R_CHANNEL_COUNT; i++) rd5r_erase_channel(f, i);
}

void rd5r_erase_zones() {
    for (int n = 1; n <= RD5R_ZONE_COUNT; n++) {
        memset(rd5r_zone_at(n), 0, sizeof(rd5r_zone));
        rd5r_zone_bitmap_at()->set(n - 1, false);
    }
}

void rd5r_erase_scanlists(const rd5r_family &f) {
    for (int n = 1; n <= f.scanlist_count; n++) {
        memset(rd5r_scanlist_at(f, n), 0xFF, sizeof(rd5r_scanlist));
        *rd5r_scanlist_present_at(f, n) = 0;
    }
}

void rd5r_erase_contacts(const rd5r_family &f) {
    for (int n = 1; n <= f.contact_count; n++) {
        rd5r_contact *c = rd5r_contact_at(f, n);
        memset(c, 0, sizeof *c);
        memset(c->name.b, RD5R_TEXT_FILL, sizeof c->name);
    }
}

void rd5r_erase_grouplists(const rd5r_family &f) {
    // The 128 count bytes end exactly where the records begin, so one fill clears both.
    memset(radio_image + RD5R_GROUPLIST_COUNTS, 0, f.grouplist_area_end() - RD5R_GROUPLIST_COUNTS);
}

void rd5r_erase_messages() {
    memset(rd5r_messages_at(), 0, sizeof(rd5r_messages));
}

void rd5r_setup_scanlist(const rd5r_family &f, int n, uint16_t priority_1, uint16_t priority_2,
                         uint16_t tx_designated) {
    rd5r_scanlist &s = *rd5r_scanlist_at(f, n);
    // Erased records hold 0xFF, but rd5r_scanlist_append takes only 0 as a free slot, so the
    // members must be zeroed before any are added.
    memset(&s, 0, sizeof s);
    memset(s.name.b, RD5R_TEXT_FILL, sizeof s.name);
    s.priority_ch1.set(priority_1);
    s.priority_ch2.set(priority_2);
    s.tx_designated_ch.set(tx_designated);
    s.flags_15.set(RD5R_SCANLIST_FLAGS_15);
    s.reserved_86.set(RD5R_SCANLIST_BYTE_86);
    s.reserved_87.set(RD5R_SCANLIST_BYTE_87);
    *rd5r_scanlist_present_at(f, n) = RD5R_SCANLIST_PRESENT;
}

void rd5r_write_contact(const rd5r_family &f, int n, unsigned type, uint32_t call_id,
                        bool receive_tone) {
    rd5r_contact &c = *rd5r_contact_at(f, n);
    c.call_id.set(call_id);
    c.call_type.set(static_cast<uint8_t>(type));
    c.receive_tone.set(receive_tone ? 1 : 0);
    c.reserved_22.set(0);
    // Derived from the type, so the two fields always agree after a write.
    c.all_call.set(type == rd5r_contact::TYPE_ALL ? 0xFF : 0);
}

void rd5r_set_message(int n, const uint8_t *text, size_t length) {
    rd5r_messages &m = *rd5r_messages_at();
    // The length byte holds the text's length plus one; a text of 255 characters or more
    // would wrap it to 0, which means "no message", or to some small length: it stops at 255.
    m.length[n - 1] = static_cast<uint8_t>(length + 1 < 255 ? length + 1 : 255);
    ascii_text<RD5R_MESSAGE_SIZE> &field = m.text[n - 1];
    // Filling first pads a shorter text and removes what is left of a longer earlier one.
    memset(field.b, RD5R_TEXT_FILL, sizeof field.b);
    memcpy(field.b, text, length < sizeof field.b ? length : sizeof field.b);
    // Recounted from the length bytes, so storing the same message twice does not count it twice.
    // An empty text has length byte 1 and still counts.
    int present = 0;
    for (uint8_t len : m.length)
        if (len != 0) present++;
    m.count.set(static_cast<uint8_t>(present));
}

// Channel 5 is stored as 6. Adding a channel already listed succeeds and changes no channel slot.
bool rd5r_scanlist_append(const rd5r_family &f, int list, int channel) {
    rd5r_scanlist *s = rd5r_get_scanlist(f, list);
    if (!s) return false;
    uint16_t ref = static_cast<uint16_t>(channel + 1);
    // The selected channel comes first as soon as the list has a member.
    if (s->member.get(0) == RD5R_REF_NONE) s->member.set(0, RD5R_REF_SELECTED);
    // Channel 0 gives reference 1, the selected channel, which slot 0 already holds by now.
    if (s->member.get(0) == ref) return true;
    for (int i = 1; i < RD5R_SCANLIST_SLOTS; i++) {
        if (s->member.get(i) == ref) return true;
        // The first empty slot ends the search, so members must stay packed from the front: a
        // duplicate beyond a gap would not be noticed.
        if (s->member.get(i) == RD5R_REF_NONE) {
            s->member.set(i, ref);
            return true;
        }
    }
    return false;
}
