// Lookups, list members, erasing and building of the D868UV family records.
#include "radios/d868uv/records.h"

#include <algorithm>
#include <cstring>

#include "frontend/driver.h"
#include "radios/d868uv/d868uv.h"
#include "util/encode.h"
#include "util/text.h"

const int ctcss_table[CTCSS_TABLE_SIZE] = {
    625,  670,  693,  719,  744,  770,  797,  825,  854,  885,  915,  948,  974,
    1000, 1035, 1072, 1109, 1148, 1188, 1230, 1273, 1318, 1365, 1413, 1462, 1514,
    1567, 1598, 1622, 1655, 1679, 1713, 1738, 1773, 1799, 1835, 1862, 1899, 1928,
    1966, 1995, 2035, 2065, 2107, 2181, 2257, 2291, 2336, 2418, 2503, 2541,
};

uint32_t bcd_be_to_number(const be32 &field) {
    uint32_t n = 0;
    for (int i = 0; i < 4; i++) n = n * 100 + (field.b[i] >> 4) * 10 + (field.b[i] & 15);
    return n;
}

uint32_t bcd_be_to_hz(const be32 &field) {
    return bcd_be_to_number(field) * 10;
}

void number_to_bcd_be(be32 &field, uint32_t value) {
    // The top digit is stored without reduction modulo 10, as the radio's own software does.
    field.b[0] = static_cast<uint8_t>((value / 10000000) * 16 + (value / 1000000) % 10);
    field.b[1] = static_cast<uint8_t>((value / 100000 % 10) * 16 + (value / 10000) % 10);
    field.b[2] = static_cast<uint8_t>((value / 1000 % 10) * 16 + (value / 100) % 10);
    field.b[3] = static_cast<uint8_t>((value / 10 % 10) * 16 + value % 10);
}

d868uv_channel *channel_record(int n) {
    return record_at<d868uv_channel>(radio_image, OFFSET_CHANNELS + CHANNEL_SIZE * n);
}
d868uv_zone_list *zone_list(int z) {
    return record_at<d868uv_zone_list>(radio_image, OFFSET_ZONE_LISTS + ZONE_LIST_SIZE * z);
}
d868uv_zone_name *zone_name(int z) {
    return record_at<d868uv_zone_name>(radio_image, OFFSET_ZONE_NAMES + ZONE_NAME_SIZE * z);
}
d868uv_scanlist *scanlist_record(int s) {
    return record_at<d868uv_scanlist>(radio_image, OFFSET_SCANLISTS + SCANLIST_SIZE * s);
}
d868uv_contact *contact_record(int c) {
    return record_at<d868uv_contact>(radio_image, OFFSET_CONTACTS + CONTACT_SIZE * c);
}
d868uv_grouplist *grouplist_record(int g) {
    return record_at<d868uv_grouplist>(radio_image, OFFSET_GROUPLISTS + GLIST_SIZE * g);
}
d868uv_message *message_record(int m) {
    return record_at<d868uv_message>(radio_image, OFFSET_MESSAGES + MESSAGE_SIZE * m);
}
channel_bitmap_t *channel_bitmap() {
    return record_at<channel_bitmap_t>(radio_image, OFFSET_CHANNEL_BITMAP);
}
zone_bitmap_t *zone_bitmap() {
    return record_at<zone_bitmap_t>(radio_image, OFFSET_ZONE_BITMAP);
}
zone_bitmap_t *scanlist_bitmap() {
    return record_at<zone_bitmap_t>(radio_image, OFFSET_SCANLIST_BITMAP);
}
contact_bitmap_t *contact_bitmap() {
    return record_at<contact_bitmap_t>(radio_image, OFFSET_CONTACT_BITMAP);
}
d868uv_contacts_index *contacts_index() {
    return record_at<d868uv_contacts_index>(radio_image, OFFSET_CONTACTS_INDEX);
}
d868uv_settings *settings_block() {
    return record_at<d868uv_settings>(radio_image, OFFSET_SETTINGS);
}
d868uv_radio_id *radio_id_entry() {
    return record_at<d868uv_radio_id>(radio_image, OFFSET_RADIO_IDS);
}

d868uv_channel *get_channel(int n) {
    if (n < 0 || n >= NCHAN || !channel_bitmap()->test(n)) return nullptr;
    return channel_record(n);
}

d868uv_scanlist *get_scanlist(int s) {
    if (s < 0 || s >= NSCANL || !scanlist_bitmap()->test(s)) return nullptr;
    return scanlist_record(s);
}

d868uv_contact *get_contact(int c) {
    // The contact bitmap has the inverted sense: a clear bit marks a contact in use.
    if (c < 0 || c >= NCONTACTS || contact_bitmap()->test(c)) return nullptr;
    return contact_record(c);
}

bool zone_in_use(int z) {
    return z >= 0 && z < NZONES && zone_bitmap()->test(z);
}

bool grouplist_present(int g) {
    if (g < 0 || g >= NGLISTS) return false;
    const d868uv_grouplist *gl = grouplist_record(g);
    return gl->contacts[0].get() != NONE_32 && text_present(gl->name.b);
}

bool message_present(int m) {
    return m >= 0 && m < NMESSAGES && text_present(message_record(m)->text.b);
}

ZoneMembers::ZoneMembers(int z)
    : zone_(z), list_({zone_list(z)->channels.slot, ZONE_SLOTS}, NCHAN) {}

bool ZoneMembers::add(int n) {
    int slot;
    if (!list_.add(static_cast<uint16_t>(n), &slot)) return false;
    // The radio starts a zone on these channels on side A and B.
    d868uv_settings *s = settings_block();
    if (slot == 0) {
        s->zone_channel_a.set(zone_, static_cast<uint16_t>(n));
        s->zone_channel_b.set(zone_, static_cast<uint16_t>(n));
    } else if (slot == 1) {
        s->zone_channel_b.set(zone_, static_cast<uint16_t>(n));
    }
    return true;
}

ScanlistMembers scanlist_members(int s) {
    return {scanlist_record(s)->channels.slot, SCANLIST_SLOTS, NCHAN};
}

GrouplistMembers grouplist_members(int g) {
    return {grouplist_record(g)->contacts, GLIST_SLOTS, NCONTACTS};
}

bool zone_add_channel(int z, int n) {
    return ZoneMembers(z).add(n);
}

bool scanlist_add_channel(int s, int number) {
    return scanlist_members(s).add(number);
}

bool grouplist_add_contact(int g, int number) {
    return grouplist_members(g).add(number);
}

void erase_channels() {
    // Slots 4000 and 4001 after the last channel belong to the radio and stay as they are.
    memset(channel_record(0), 0xFF, NCHAN * CHANNEL_SIZE);
    memset(channel_bitmap()->bytes, 0, CHANNEL_BITMAP_BYTES);
}

void erase_zone_list(int z) {
    memset(zone_name(z)->name.b, 0xFF, sizeof zone_name(z)->name);
    memset(zone_list(z)->channels.bytes(), 0xFF, sizeof zone_list(z)->channels);
}

void erase_zones() {
    for (int z = 0; z < NZONES; z++) erase_zone_list(z);
    memset(zone_bitmap()->bytes, 0, ZONE_BITMAP_BYTES);
}

void erase_scanlists() {
    memset(scanlist_record(0), 0xFF, NSCANL * SCANLIST_SIZE);
    memset(scanlist_bitmap()->bytes, 0, ZONE_BITMAP_BYTES);
}

void erase_contacts() {
    memset(contact_record(0), 0xFF, NCONTACTS * CONTACT_SIZE);
    memset(contacts_index(), 0xFF, sizeof(d868uv_contacts_index));
    memset(contact_bitmap()->bytes, 0xFF, CONTACT_BITMAP_BYTES);
}

void erase_grouplist(int g) {
    memset(grouplist_record(g), 0xFF, GLIST_SIZE);
}

void erase_grouplists() {
    memset(grouplist_record(0), 0xFF, NGLISTS * GLIST_SIZE);
}

void erase_messages() {
    memset(message_record(0), 0xFF, NMESSAGES * MESSAGE_SIZE);
}

void erase_all_tables() {
    erase_channels();
    erase_zones();
    erase_scanlists();
    erase_contacts();
    erase_grouplists();
    erase_messages();
}

bool is_dmr6x2(const RadioDriver *radio) {
    return radio == &radio_dmr6x2;
}

namespace {

// Receive or transmit tone of a channel from the signed tone value.
void set_tone(d868uv_channel *ch, int tone, bool transmit) {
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
        int index = CTCSS_CUSTOM_INDEX;
        if (t == ctcss_table[0]) {
            index = 0;
        } else {
            for (int i = 1; i < CTCSS_TABLE_SIZE; i++) {
                if (ctcss_table[i] == t) {
                    index = i;
                    break;
                }
            }
        }
        if (index == CTCSS_CUSTOM_INDEX) ch->custom_ctcss.set(static_cast<uint16_t>(t));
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

void setup_channel(const RadioDriver *radio, int n, const channel_setup &c) {
    channel_bitmap()->set(n);
    d868uv_channel *ch = channel_record(n);
    memset(ch, 0, sizeof *ch);
    store_ascii_name(ch->name.b, c.name, sizeof ch->name, 0);
    ch->rx_frequency.set(mhz_to_bcd(c.rx_mhz));
    if (c.tx_mhz > c.rx_mhz) {
        ch->set_offset_direction(OFFSET_PLUS);
        ch->tx_offset.set(mhz_to_bcd(c.tx_mhz - c.rx_mhz));
    } else if (c.tx_mhz < c.rx_mhz) {
        ch->set_offset_direction(OFFSET_MINUS);
        ch->tx_offset.set(mhz_to_bcd(c.rx_mhz - c.tx_mhz));
    } else {
        ch->set_offset_direction(OFFSET_NONE);
        ch->tx_offset.set(TX_OFFSET_NONE);
    }
    ch->set_channel_mode(static_cast<unsigned>(c.mode));
    ch->set_power(static_cast<unsigned>(c.power));
    ch->set_bandwidth(static_cast<unsigned>(c.bandwidth));
    ch->set_receive_only(c.receive_only);
    ch->set_time_slot(static_cast<unsigned>(c.time_slot));
    ch->color_code = static_cast<uint8_t>(c.color_code);
    ch->set_admit_criteria(static_cast<unsigned>(c.admit));
    ch->tx_contact.set(static_cast<uint16_t>(c.contact - 1));  // 0 (none) gives 0xFFFF
    ch->rx_group_list = static_cast<uint8_t>(c.grouplist - 1);
    ch->custom_ctcss.set(CUSTOM_CTCSS_DEFAULT);
    if (is_dmr6x2(radio)) {
        ch->scan_list = 0;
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
    le32 *slot = contacts_index()->slot;
    auto below = [](const le32 &s, uint32_t v) { return s.get() < v; };
    le32 *place = std::lower_bound(slot, slot + NCONTACTS, c, below);
    if (place == slot + NCONTACTS || place->get() == c) return;
    le32 *end = std::lower_bound(place, slot + NCONTACTS, NONE_32, below);
    if (end == slot + NCONTACTS) end--;
    memmove(place + 1, place, sizeof *place * static_cast<size_t>(end - place));
    place->set(c);
}

}  // namespace

void build_contact(int c, const char *name, int call_type, uint32_t call_id, int alert) {
    d868uv_contact *ct = contact_record(c);
    memset(ct, 0, sizeof *ct);
    store_ascii_name(ct->name.b, name, sizeof ct->name, 0);
    number_to_bcd_be(ct->call_id, call_id);
    ct->call_type = static_cast<uint8_t>(call_type);
    ct->call_alert = static_cast<uint8_t>(alert);
    contact_bitmap()->clear(c);
}

void rebuild_contacts_index() {
    d868uv_contacts_index *index = contacts_index();
    int slot = 0;
    for (int c = 0; c < NCONTACTS; c++)
        if (get_contact(c)) index->slot[slot++].set(static_cast<uint32_t>(c));
    while (slot < NCONTACTS) index->slot[slot++].set(NONE_32);
}

void setup_contact(int c, const char *name, int call_type, uint32_t call_id, int alert) {
    build_contact(c, name, call_type, call_id, alert);
    contacts_index_insert(static_cast<uint32_t>(c));
}

void setup_scanlist(int s, const char *name, uint16_t priority_1, uint16_t priority_2,
                    uint8_t tx_designation) {
    scanlist_bitmap()->set(s);
    d868uv_scanlist *sl = scanlist_record(s);
    memset(sl, 0, sizeof *sl);
    memset(sl->channels.bytes(), 0xFF, sizeof sl->channels);
    store_ascii_name(sl->name.b, name, sizeof sl->name, 0);
    sl->priority_channel_1.set(priority_1);
    sl->priority_channel_2.set(priority_2);
    sl->tx_designation = tx_designation;
    sl->priority_select =
        static_cast<uint8_t>((priority_1 != NONE_16 ? 1 : 0) + (priority_2 != NONE_16 ? 2 : 0));
    // Scan timing the radio's own software writes for a new list.
    sl->reserved_6.set(20);
    sl->reserved_8.set(30);
    sl->reserved_10.set(31);
    sl->reserved_12.set(31);
}

void setup_grouplist(int g, const char *name) {
    d868uv_grouplist *gl = grouplist_record(g);
    store_ascii_name(gl->name.b, name, sizeof gl->name, 0);
    memset(gl->reserved_291, 0, sizeof gl->reserved_291);
}
