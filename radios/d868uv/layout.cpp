// Lookups, list members, erasing and building of the D868UV family records.
#include "radios/d868uv/layout.h"

#include <algorithm>
#include <cstring>

#include "frontend/driver/driver.h"
#include "radios/d868uv/d868uv.h"
#include "util/encode.h"
#include "util/text.h"

// Finds, tests, erases and builds the family's records directly inside radio_image, and converts
// the BCD numbers and tones they hold. The functions ending in _at turn a 0-based index into a
// record and do no range or in-use check of their own; the get, in_use and present functions check
// both first. A table is erased before it is filled: the setup functions then write one record
// each and mark it where its table has a bitmap, and the add functions append members afterwards.
// Contacts also have a sorted index that must follow their bitmap.
const int d868uv_ctcss_table[D868UV_CTCSS_TABLE_SIZE] = {
    625,  670,  693,  719,  744,  770,  797,  825,  854,  885,  915,  948,  974,
    1000, 1035, 1072, 1109, 1148, 1188, 1230, 1273, 1318, 1365, 1413, 1462, 1514,
    1567, 1598, 1622, 1655, 1679, 1713, 1738, 1773, 1799, 1835, 1862, 1899, 1928,
    1966, 1995, 2035, 2065, 2107, 2181, 2257, 2291, 2336, 2418, 2503, 2541,
};

// Takes the four bytes as eight decimal digits, most significant first: 0x12 0x34 0x56 0x78 gives
// 12345678. Nibbles above 9 are not rejected but added at their weight, so an erased field of 0xFF
// bytes reads as 166666665.
uint32_t d868uv_bcd_be_to_number(const be32 &field) {
    uint32_t n = 0;
    for (int i = 0; i < 4; i++) n = n * 100 + (field.b[i] >> 4) * 10 + (field.b[i] & 15);
    return n;
}

// The stored digits count units of 10 Hz: 14550000 gives 145500000 Hz.
uint32_t d868uv_bcd_be_to_hz(const be32 &field) {
    return d868uv_bcd_be_to_number(field) * 10;
}

// The inverse of d868uv_bcd_be_to_number: 1234567 is stored as 0x01 0x23 0x45 0x67. Eight digits
// fit; 100000000 makes the top nibble 10, so the first byte becomes 0xA0.
void d868uv_number_to_bcd_be(be32 &field, uint32_t value) {
    // The top digit is stored without reduction modulo 10, as the radio's own software does.
    field.b[0] = static_cast<uint8_t>((value / 10000000) * 16 + (value / 1000000) % 10);
    field.b[1] = static_cast<uint8_t>((value / 100000 % 10) * 16 + (value / 10000) % 10);
    field.b[2] = static_cast<uint8_t>((value / 1000 % 10) * 16 + (value / 100) % 10);
    field.b[3] = static_cast<uint8_t>((value / 10 % 10) * 16 + value % 10);
}

// The index is not checked against the bitmap, because setup needs the record before it counts as
// in use. Readers that want only channels in use go through d868uv_get_channel.
d868uv_channel *d868uv_channel_at(int n) {
    return record_at<d868uv_channel>(radio_image, D868UV_OFFSET_CHANNELS + D868UV_CHANNEL_SIZE * n);
}
// A zone is split over two arrays, its channels here and its name in another, both indexed by the
// same z.
d868uv_zone_list *d868uv_zone_list_at(int z) {
    return record_at<d868uv_zone_list>(radio_image,
                                       D868UV_OFFSET_ZONE_LISTS + D868UV_ZONE_LIST_SIZE * z);
}
d868uv_zone_name *d868uv_zone_name_at(int z) {
    return record_at<d868uv_zone_name>(radio_image,
                                       D868UV_OFFSET_ZONE_NAMES + D868UV_ZONE_NAME_SIZE * z);
}
// The image packs the scan lists one after another, although the radio's own addresses for them
// are 0x200 apart, so one stride reaches them all.
d868uv_scanlist *d868uv_scanlist_at(int s) {
    return record_at<d868uv_scanlist>(radio_image,
                                      D868UV_OFFSET_SCANLISTS + D868UV_SCANLIST_SIZE * s);
}
d868uv_contact *d868uv_contact_at(int c) {
    return record_at<d868uv_contact>(radio_image, D868UV_OFFSET_CONTACTS + D868UV_CONTACT_SIZE * c);
}
d868uv_grouplist *d868uv_grouplist_at(int g) {
    return record_at<d868uv_grouplist>(radio_image,
                                       D868UV_OFFSET_GROUPLISTS + D868UV_GROUPLIST_SIZE * g);
}
d868uv_message *d868uv_message_at(int m) {
    return record_at<d868uv_message>(radio_image, D868UV_OFFSET_MESSAGES + D868UV_MESSAGE_SIZE * m);
}
d868uv_channel_bitmap *d868uv_channel_bitmap_at() {
    return record_at<d868uv_channel_bitmap>(radio_image, D868UV_OFFSET_CHANNEL_BITMAP);
}
d868uv_zone_bitmap *d868uv_zone_bitmap_at() {
    return record_at<d868uv_zone_bitmap>(radio_image, D868UV_OFFSET_ZONE_BITMAP);
}
d868uv_zone_bitmap *d868uv_scanlist_bitmap_at() {
    return record_at<d868uv_zone_bitmap>(radio_image, D868UV_OFFSET_SCANLIST_BITMAP);
}
d868uv_contact_bitmap *d868uv_contact_bitmap_at() {
    return record_at<d868uv_contact_bitmap>(radio_image, D868UV_OFFSET_CONTACT_BITMAP);
}
d868uv_contacts_index *d868uv_contacts_index_at() {
    return record_at<d868uv_contacts_index>(radio_image, D868UV_OFFSET_CONTACTS_INDEX);
}
d868uv_settings *d868uv_settings_at() {
    return record_at<d868uv_settings>(radio_image, D868UV_OFFSET_SETTINGS);
}
d868uv_radio_id *d868uv_radio_id_at() {
    return record_at<d868uv_radio_id>(radio_image, D868UV_OFFSET_RADIO_IDS);
}

// The range test comes first so that the bitmap is not asked for a bit outside the table. A null
// result covers both a bad index and an unused channel.
d868uv_channel *d868uv_get_channel(int n) {
    if (n < 0 || n >= D868UV_CHANNEL_COUNT || !d868uv_channel_bitmap_at()->test(n)) return nullptr;
    return d868uv_channel_at(n);
}

d868uv_scanlist *d868uv_get_scanlist(int s) {
    if (s < 0 || s >= D868UV_SCANLIST_COUNT || !d868uv_scanlist_bitmap_at()->test(s))
        return nullptr;
    return d868uv_scanlist_at(s);
}

// Since a set bit means free here, erasing fills this bitmap with 0xFF and building a contact
// clears its bit.
d868uv_contact *d868uv_get_contact(int c) {
    // The contact bitmap has the inverted sense: a clear bit marks a contact in use.
    if (c < 0 || c >= D868UV_CONTACT_COUNT || d868uv_contact_bitmap_at()->test(c)) return nullptr;
    return d868uv_contact_at(c);
}

// Gives a bool rather than a record, as a zone has no single record to point to.
bool d868uv_zone_in_use(int z) {
    return z >= 0 && z < D868UV_ZONE_COUNT && d868uv_zone_bitmap_at()->test(z);
}

// Group lists have no bitmap, so the record itself tells: it needs a first member and a name. A
// freshly erased list that has only been named therefore does not count as present until a contact
// is added.
bool d868uv_grouplist_present(int g) {
    if (g < 0 || g >= D868UV_GROUPLIST_COUNT) return false;
    const d868uv_grouplist *gl = d868uv_grouplist_at(g);
    return gl->contacts[0].get() != D868UV_NONE_32 && d868uv_text_present(gl->name.b);
}

bool d868uv_message_present(int m) {
    return m >= 0 && m < D868UV_MESSAGE_COUNT && d868uv_text_present(d868uv_message_at(m)->text.b);
}

// Keeps the zone index beside the slot list, because add also updates the settings, which are
// indexed by zone. z must already be in range.
d868uv_zone_members::d868uv_zone_members(int z)
    : zone_(z),
      list_({d868uv_zone_list_at(z)->channels.slot, D868UV_ZONE_SLOTS}, D868UV_CHANNEL_COUNT) {}

bool d868uv_zone_members::add(int n) {
    int slot;
    // When the list refuses the channel, the settings stay untouched; otherwise slot tells which
    // position it took.
    if (!list_.add(static_cast<uint16_t>(n), &slot)) return false;
    // The radio starts a zone on these channels on side A and B.
    d868uv_settings *s = d868uv_settings_at();
    // Adding channel indices 4, 9 and 12 to an empty zone sets A and B to 4, then B to 9, and the
    // third changes neither. A zone with one channel thus has both sides on it.
    if (slot == 0) {
        s->zone_channel_a.set(zone_, static_cast<uint16_t>(n));
        s->zone_channel_b.set(zone_, static_cast<uint16_t>(n));
    } else if (slot == 1) {
        s->zone_channel_b.set(zone_, static_cast<uint16_t>(n));
    }
    return true;
}

d868uv_scanlist_members::d868uv_scanlist_members(int s)
    : d868uv_numbered_members(d868uv_scanlist_at(s)->channels.slot, D868UV_SCANLIST_SLOTS,
                              D868UV_CHANNEL_COUNT) {}

d868uv_grouplist_members::d868uv_grouplist_members(int g)
    : d868uv_numbered_members(d868uv_grouplist_at(g)->contacts, D868UV_GROUPLIST_SLOTS,
                              D868UV_CONTACT_COUNT) {}

// Goes through the member class rather than writing the slot itself, so the zone's start channels
// are kept in step.
bool d868uv_zone_add_channel(int z, int n) {
    return d868uv_zone_members(z).add(n);
}

bool d868uv_scanlist_add_channel(int s, int number) {
    return d868uv_scanlist_members(s).add(number);
}

bool d868uv_grouplist_add_contact(int g, int number) {
    return d868uv_grouplist_members(g).add(number);
}

void d868uv_erase_channels() {
    // Slots 4000 and 4001 after the last channel belong to the radio and stay as they are.
    memset(d868uv_channel_at(0), 0xFF, D868UV_CHANNEL_COUNT * D868UV_CHANNEL_SIZE);
    // Zero bits mark the channels as unused, which is what makes d868uv_get_channel return null
    // for them.
    memset(d868uv_channel_bitmap_at()->bytes, 0, D868UV_CHANNEL_BITMAP_BYTES);
}

// Clears name and members only. The zone's in-use bit is left as it was; d868uv_erase_zones clears
// the bits for the whole table.
void d868uv_erase_zone_list(int z) {
    memset(d868uv_zone_name_at(z)->name.b, 0xFF, sizeof d868uv_zone_name_at(z)->name);
    memset(d868uv_zone_list_at(z)->channels.bytes(), 0xFF, sizeof d868uv_zone_list_at(z)->channels);
}

void d868uv_erase_zones() {
    for (int z = 0; z < D868UV_ZONE_COUNT; z++) d868uv_erase_zone_list(z);
    memset(d868uv_zone_bitmap_at()->bytes, 0, D868UV_ZONE_BITMAP_BYTES);
}

void d868uv_erase_scanlists() {
    memset(d868uv_scanlist_at(0), 0xFF, D868UV_SCANLIST_COUNT * D868UV_SCANLIST_SIZE);
    memset(d868uv_scanlist_bitmap_at()->bytes, 0, D868UV_ZONE_BITMAP_BYTES);
}

void d868uv_erase_contacts() {
    memset(d868uv_contact_at(0), 0xFF, D868UV_CONTACT_COUNT * D868UV_CONTACT_SIZE);
    // An index full of 0xFFFFFFFF is the empty, sorted state that contacts_index_insert relies on.
    memset(d868uv_contacts_index_at(), 0xFF, sizeof(d868uv_contacts_index));
    // Filled with ones, unlike the other bitmaps, because a set bit marks a free contact.
    memset(d868uv_contact_bitmap_at()->bytes, 0xFF, D868UV_CONTACT_BITMAP_BYTES);
}

// Setting the first member to 0xFFFFFFFF is enough to make the list absent, so no bitmap has to be
// updated.
void d868uv_erase_grouplist(int g) {
    memset(d868uv_grouplist_at(g), 0xFF, D868UV_GROUPLIST_SIZE);
}

void d868uv_erase_grouplists() {
    memset(d868uv_grouplist_at(0), 0xFF, D868UV_GROUPLIST_COUNT * D868UV_GROUPLIST_SIZE);
}

void d868uv_erase_messages() {
    memset(d868uv_message_at(0), 0xFF, D868UV_MESSAGE_COUNT * D868UV_MESSAGE_SIZE);
}

// Covers the record tables with their bitmaps and the contacts index. The settings block,
// including the zones' start channels, and the radio IDs keep their contents.
void d868uv_erase_all_tables() {
    d868uv_erase_channels();
    d868uv_erase_zones();
    d868uv_erase_scanlists();
    d868uv_erase_contacts();
    d868uv_erase_grouplists();
    d868uv_erase_messages();
}

// Compares the address, not the contents: a copy of the DMR-6x2 record would not be recognised.
bool d868uv_is_dmr6x2(const RadioDriver *radio) {
    return radio == &radio_dmr6x2;
}

// Returns the byte as stored: a 0-based scan list index, with 0xFF for none.
uint8_t d868uv_channel_scan_list(const RadioDriver *radio, const d868uv_channel &ch) {
    return d868uv_is_dmr6x2(radio) ? ch.scan_list_6x2 : ch.scan_list;
}

namespace {

// Receive or transmit tone of a channel from the signed tone value.
void set_tone(d868uv_channel *ch, int tone, bool transmit) {
    // The sign selects the kind of tone: positive is a DCS code plus one, so that code 0 differs
    // from no tone, and negative is a CTCSS frequency in tenths of a hertz. 20 stores code 19.
    // Zero writes nothing and relies on the caller having cleared the record.
    if (tone > 0) {
        uint16_t code = static_cast<uint16_t>(tone - 1);
        if (transmit) {
            ch->set_tx_dcs_on(true);
            ch->tx_dcs_code.set(code);
        } else {
            ch->set_rx_dcs_on(true);
            ch->rx_dcs_code.set(code);
        }
    } else if (tone < 0) {
        int t = -tone;
        // Stays at the custom index unless the table has the exact frequency: -670 finds entry 1,
        // while -700 finds none and is stored as 700 in the custom field.
        int index = D868UV_CTCSS_CUSTOM_INDEX;
        if (t == d868uv_ctcss_table[0]) {
            index = 0;
        } else {
            for (int i = 1; i < D868UV_CTCSS_TABLE_SIZE; i++) {
                if (d868uv_ctcss_table[i] == t) {
                    index = i;
                    break;
                }
            }
        }
        if (index == D868UV_CTCSS_CUSTOM_INDEX) ch->custom_ctcss.set(static_cast<uint16_t>(t));
        if (transmit) {
            ch->set_tx_ctcss_on(true);
            ch->tx_ctcss_index = static_cast<uint8_t>(index);
        } else {
            ch->set_rx_ctcss_on(true);
            ch->rx_ctcss_index = static_cast<uint8_t>(index);
        }
    }
}

}  // namespace

// Numbers in the setup (contact, group list, scan list) are 1-based with 0 for none, while n is a
// 0-based index that must be in range. The old record is overwritten completely.
void d868uv_setup_channel(const RadioDriver *radio, int n, const d868uv_channel_setup &c) {
    d868uv_channel_bitmap_at()->set(n);
    d868uv_channel *ch = d868uv_channel_at(n);
    // The zero fill also switches all tone flags off; set_tone only ever turns them on.
    memset(ch, 0, sizeof *ch);
    store_8bit_name(ch->name.b, c.name, sizeof ch->name, 0);
    ch->rx_frequency.set(mhz_to_bcd(c.rx_mhz));
    // The radio keeps the transmit frequency as a direction and a positive difference: receive
    // 146.94 and transmit 146.34 give minus and 0.6 MHz. The comparison is exact, so only equal
    // values take the branch without an offset.
    if (c.tx_mhz > c.rx_mhz) {
        ch->set_offset_direction(d868uv_channel::OFFSET_PLUS);
        ch->tx_offset.set(mhz_to_bcd(c.tx_mhz - c.rx_mhz));
    } else if (c.tx_mhz < c.rx_mhz) {
        ch->set_offset_direction(d868uv_channel::OFFSET_MINUS);
        ch->tx_offset.set(mhz_to_bcd(c.rx_mhz - c.tx_mhz));
    } else {
        ch->set_offset_direction(d868uv_channel::OFFSET_NONE);
        ch->tx_offset.set(D868UV_TX_OFFSET_NONE);
    }
    ch->set_channel_mode(static_cast<unsigned>(c.mode));
    ch->set_power(static_cast<unsigned>(c.power));
    ch->set_bandwidth(static_cast<unsigned>(c.bandwidth));
    ch->set_receive_only(c.receive_only);
    ch->set_time_slot(static_cast<unsigned>(c.time_slot));
    ch->color_code = static_cast<uint8_t>(c.color_code);
    ch->set_admit_criteria(static_cast<unsigned>(c.admit));
    ch->tx_contact.set(static_cast<uint16_t>(c.contact - 1));  // 0 (none) gives 0xFFFF
    // List 5 is stored as 4, and 0 wraps to 0xFF, meaning none.
    ch->rx_group_list = static_cast<uint8_t>(c.grouplist - 1);
    // The default must be written before the set_tone calls, which may replace it with a custom
    // frequency.
    ch->custom_ctcss.set(D868UV_CUSTOM_CTCSS_DEFAULT);
    if (d868uv_is_dmr6x2(radio)) {
        ch->scan_list = 0;
        // This model reads its scan list from another byte, so the index goes there, with 0 again
        // wrapping to 0xFF.
        ch->scan_list_6x2 = static_cast<uint8_t>(c.scanlist - 1);
        memset(ch->reserved_55, 0xFF, sizeof ch->reserved_55);
    } else {
        ch->scan_list = static_cast<uint8_t>(c.scanlist - 1);
    }
    set_tone(ch, c.rx_tone, false);
    // A custom transmit tone replaces a custom receive tone: the field is shared.
    set_tone(ch, c.tx_tone, true);
}

namespace {

void contacts_index_insert(uint32_t c) {
    // The index is ascending, each index once, and its empty slots (0xFFFFFFFF, above every
    // index) follow the last one, so the whole table is sorted: the place of c is found by
    // binary search, and the indices from there up to the first empty slot move up by one.
    // When the table is full the last index falls off the end.
    le32 *slot = d868uv_contacts_index_at()->slot;
    auto below = [](const le32 &s, uint32_t v) { return s.get() < v; };
    le32 *place = std::lower_bound(slot, slot + D868UV_CONTACT_COUNT, c, below);
    // Returning when c is already there keeps each index single, so setting up the same contact
    // twice is harmless to the table.
    if (place == slot + D868UV_CONTACT_COUNT || place->get() == c) return;
    // The first empty slot bounds the move. With 2, 5, 9, empty and c = 7, place is at 9 and end
    // at the empty slot, so one entry moves and the result is 2, 5, 7, 9. If place is itself the
    // empty slot, nothing moves.
    le32 *end = std::lower_bound(place, slot + D868UV_CONTACT_COUNT, D868UV_NONE_32, below);
    // In a full table the move must stop one slot earlier, or it would write past the end.
    if (end == slot + D868UV_CONTACT_COUNT) end--;
    memmove(place + 1, place, sizeof *place * static_cast<size_t>(end - place));
    place->set(c);
}

}  // namespace

// Does not touch the contacts index. After a batch of these calls d868uv_rebuild_contacts_index
// must run; for a single contact d868uv_setup_contact does both steps.
void d868uv_build_contact(int c, const char *name, int call_type, uint32_t call_id, int alert) {
    d868uv_contact *ct = d868uv_contact_at(c);
    memset(ct, 0, sizeof *ct);
    store_8bit_name(ct->name.b, name, sizeof ct->name, 0);
    d868uv_number_to_bcd_be(ct->call_id, call_id);
    ct->call_type = static_cast<uint8_t>(call_type);
    ct->call_alert = static_cast<uint8_t>(alert);
    d868uv_contact_bitmap_at()->clear(c);
}

// Walking the contacts in ascending order yields a sorted index without any search: contacts 0 and
// 2 in use give 0, 2, then 0xFFFFFFFF to the end. It reads the bitmap, so that must be final
// before the call.
void d868uv_rebuild_contacts_index() {
    d868uv_contacts_index *index = d868uv_contacts_index_at();
    int slot = 0;
    for (int c = 0; c < D868UV_CONTACT_COUNT; c++)
        if (d868uv_get_contact(c)) index->slot[slot++].set(static_cast<uint32_t>(c));
    while (slot < D868UV_CONTACT_COUNT) index->slot[slot++].set(D868UV_NONE_32);
}

void d868uv_setup_contact(int c, const char *name, int call_type, uint32_t call_id, int alert) {
    d868uv_build_contact(c, name, call_type, call_id, alert);
    contacts_index_insert(static_cast<uint32_t>(c));
}

// Empties the member list as well, so channels are added after this call. A priority is 0xFFFF for
// none, 0 for the current channel, or a channel number.
void d868uv_setup_scanlist(int s, const char *name, uint16_t priority_1, uint16_t priority_2,
                           uint8_t tx_designation) {
    d868uv_scanlist_bitmap_at()->set(s);
    d868uv_scanlist *sl = d868uv_scanlist_at(s);
    memset(sl, 0, sizeof *sl);
    // Empty member slots are 0xFF, unlike the rest of the record, which starts at zero.
    memset(sl->channels.bytes(), 0xFF, sizeof sl->channels);
    store_8bit_name(sl->name.b, name, sizeof sl->name, 0);
    sl->priority_channel_1.set(priority_1);
    sl->priority_channel_2.set(priority_2);
    sl->tx_designation = tx_designation;
    // Bit 0 stands for the first priority channel and bit 1 for the second: 0xFFFF with 5 gives 2,
    // both set give 3. The current channel, 0, counts as set.
    sl->priority_select = static_cast<uint8_t>((priority_1 != D868UV_NONE_16 ? 1 : 0) +
                                               (priority_2 != D868UV_NONE_16 ? 2 : 0));
    // Scan timing the radio's own software writes for a new list.
    sl->reserved_6.set(20);
    sl->reserved_8.set(30);
    sl->reserved_10.set(31);
    sl->reserved_12.set(31);
}

// Leaves the member slots alone, unlike d868uv_setup_scanlist. Reusing a list for new members
// needs d868uv_erase_grouplist first, or the old contacts stay in it.
void d868uv_setup_grouplist(int g, const char *name) {
    d868uv_grouplist *gl = d868uv_grouplist_at(g);
    store_8bit_name(gl->name.b, name, sizeof gl->name, 0);
    memset(gl->reserved_291, 0, sizeof gl->reserved_291);
}
