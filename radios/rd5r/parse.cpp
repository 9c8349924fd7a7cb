// The configuration script parser of the families on the RD-5R code.
//
// Rows are checked column by column in the radio's order; the first bad column prints its
// message on standard error and refuses the row (the script reader then reports the line and
// stops). Nothing of a refused row is stored.
#include <cstring>

#include "frontend/script.h"
#include "frontend/script_columns.h"
#include "radios/rd5r/family.h"
#include "util/encode.h"
#include "util/error.h"
#include "util/member_list.h"
#include "util/text.h"

namespace {

// The words of a row, at most 13 (the channel tables' columns), parted by blanks and tabs.
using Words = RowWords<13>;

// What a channel row says, once every column has passed.
struct ChannelRow {
    int index;
    const char *name;
    double rx_mhz, tx_mhz;
    rd5r_channel_values v;
};

// Columns 1-8 of both channel tables, with the analog squelch checked after the scan list.
bool check_channel_common(const rd5r_family &f, const Words &w, bool digital, ChannelRow *row) {
    int number;
    if (!row_read_number(w[0], 1, RD5R_CHANNEL_COUNT, &number))
        return row_refuse("Bad channel number.\n");
    row->index = number - 1;
    row->name = w[1];
    if (!row_read_mhz(w[2], &row->rx_mhz) || !rd5r_is_valid_frequency(row->rx_mhz))
        return row_refuse("Bad receive frequency.\n");
    if (!row_read_transmit_mhz(w[3], row->rx_mhz, &row->tx_mhz) ||
        !rd5r_is_valid_frequency(row->tx_mhz))
        return row_refuse("Bad transmit frequency.\n");
    rd5r_channel_values &v = row->v;
    v.digital = digital;
    if (is_keyword(w[4], "High"))
        v.power_high = 1;
    else if (is_keyword(w[4], "Low"))
        v.power_high = 0;
    else
        return row_refuse("Bad power level.\n");
    if (!row_read_reference(w[5], f.scanlist_count, &v.scan_list))
        return row_refuse("Bad scanlist.\n");
    bool level = f.squelch == rd5r_squelch_field::byte55_level;
    if (!digital && !row_read_squelch(w[9], level, &v.squelch))
        return row_refuse("Bad squelch level.\n");
    int seconds;
    if (!row_read_timeout(w[6], &seconds)) return row_refuse("Bad timeout timer.\n");
    v.tot_steps = seconds / 15;
    if (!row_read_flag(w[7], &v.rx_only)) return row_refuse("Bad receive only flag.\n");
    if (row_none(w[8]) || is_keyword(w[8], "Always"))
        v.admit = 0;
    else if (is_keyword(w[8], "Free"))
        v.admit = 1;
    else if (digital && is_keyword(w[8], "Color"))
        v.admit = 2;
    else
        return row_refuse("Bad admit criteria.\n");
    v.rx_freq = mhz_to_bcd(row->rx_mhz);
    v.tx_freq = mhz_to_bcd(row->tx_mhz);
    return true;
}

bool check_digital(const rd5r_family &f, const Words &w, ChannelRow *row) {
    if (!check_channel_common(f, w, true, row)) return false;
    rd5r_channel_values &v = row->v;
    if (!row_read_number(w[9], 0, 15, &v.color_code)) return row_refuse("Bad color code.\n");
    if (!row_read_number(w[10], 1, 2, &v.time_slot)) return row_refuse("Bad timeslot.\n");
    if (!row_read_reference(w[11], f.grouplist_count, &v.group_list))
        return row_refuse("Bad receive grouplist.\n");
    if (!row_read_reference(w[12], f.contact_count, &v.contact))
        return row_refuse("Bad transmit contact.\n");
    return true;
}

bool check_analog(const rd5r_family &f, const Words &w, ChannelRow *row) {
    if (!check_channel_common(f, w, false, row)) return false;
    rd5r_channel_values &v = row->v;
    if (!row_read_tone(w[10], &v.rx_tone)) return row_refuse("Bad receive tone.\n");
    if (!row_read_tone(w[11], &v.tx_tone)) return row_refuse("Bad transmit tone.\n");
    if (strcmp(w[12], "12.5") == 0)
        v.bandwidth_25 = 0;
    else if (strcmp(w[12], "25") == 0)
        v.bandwidth_25 = 1;
    else
        return row_refuse("Bad width.\n");
    return true;
}

int parse_channel(const rd5r_family &f, const RadioDriver *, int first_row, const char *line,
                  bool digital) {
    Words w(line);
    if (w.count() < 13) return 0;
    ChannelRow row{};
    if (!(digital ? check_digital(f, w, &row) : check_analog(f, w, &row))) return 0;

    // The first channel row of the script replaces every channel, and empties the zones and
    // scan lists that refer to channels (their tables follow and refill them).
    if (first_row) {
        rd5r_erase_channels(f);
        rd5r_erase_zones();
        rd5r_erase_scanlists(f);
    }
    rd5r_write_channel(f, row.index, row.v);
    rd5r_channel &ch = *rd5r_channel_record(row.index);
    store_ascii_name(ch.name.b, row.name, sizeof ch.name, RD5R_TEXT_FILL);
    return 1;
}

// The slots of a zone's channels or a group list's contacts, filled from the front, 0 empty.
using SlotRun = ListSlots<le16, 0>;
using Members = MemberList<SlotRun>;

int parse_zone(int first_row, const char *line) {
    Words w(line);
    if (w.count() < 3) return 0;
    int n;
    if (!row_read_number(w[0], 1, RD5R_ZONE_COUNT, &n)) return row_refuse("Bad zone number.\n");
    if (first_row) rd5r_erase_zones();
    rd5r_zone &z = *rd5r_zone_at(n);
    store_ascii_name(z.name.b, w[1], sizeof z.name, RD5R_TEXT_FILL);
    memset(z.channels.bytes(), 0, sizeof z.channels);
    rd5r_zone_bitmap_at()->set(n - 1, true);
    if (row_none(w[2])) return 1;
    static constexpr ListMessages messages = {
        "Zone %d: wrong channel list '%s'.\n",
        "Zone %d: wrong channel number %d.\n",
        "Zone %d: too many channels.\n",
    };
    Members members({z.channels.slot, RD5R_ZONE_SLOTS}, RD5R_CHANNEL_COUNT + 1);
    return read_list_column(w[2], n, RD5R_CHANNEL_COUNT, messages,
                            [&](int c) { return members.add(static_cast<uint32_t>(c)); });
}

int parse_scanlist(const rd5r_family &f, int first_row, const char *line) {
    Words w(line);
    if (w.count() < 6) return 0;
    int n;
    if (!row_read_number(w[0], 1, f.scanlist_count, &n))
        return row_refuse("Bad scan list number.\n");
    if (first_row) rd5r_erase_scanlists(f);
    const ChannelRefCode &code = rd5r_channel_ref_code;
    uint16_t prio1, prio2, tx;
    if (!row_read_channel_ref(w[2], true, code, RD5R_CHANNEL_COUNT, &prio1))
        return row_refuse("Bad priority channel 1.\n");
    if (!row_read_channel_ref(w[3], true, code, RD5R_CHANNEL_COUNT, &prio2))
        return row_refuse("Bad priority channel 2.\n");
    if (!row_read_channel_ref(w[4], false, code, RD5R_CHANNEL_COUNT, &tx))
        return row_refuse("Bad transmit channel.\n");

    rd5r_setup_scanlist(f, n, prio1, prio2, tx);
    rd5r_scanlist &s = *rd5r_scanlist_at(f, n);
    store_ascii_name(s.name.b, w[1], sizeof s.name, RD5R_TEXT_FILL);

    if (row_none(w[5])) return 1;
    if (is_keyword(w[5], "Sel")) return rd5r_scanlist_append(f, n, 0);
    static constexpr ListMessages messages = {
        "Scan list %d: wrong channel list '%s'.\n",
        "Scan list %d: wrong channel number %d.\n",
        "Scan list %d: too many channels.\n",
    };
    return read_list_column(w[5], n, RD5R_CHANNEL_COUNT, messages,
                            [&](int c) { return rd5r_scanlist_append(f, n, c); });
}

int parse_contact(const rd5r_family &f, int first_row, const char *line) {
    Words w(line);
    if (w.count() < 5) return 0;
    int n;
    if (!row_read_number(w[0], 1, f.contact_count, &n)) return row_refuse("Bad contact number.\n");
    if (first_row) rd5r_erase_contacts(f);
    static constexpr unsigned call_types[] = {rd5r_contact::TYPE_GROUP, rd5r_contact::TYPE_PRIVATE,
                                              rd5r_contact::TYPE_ALL};
    ContactColumns col;
    if (!row_read_contact_columns(w[2], w[3], w[4], call_types, &col)) return 0;

    rd5r_write_contact(f, n, col.type, col.id, col.tone);
    rd5r_contact &c = *rd5r_contact_at(f, n);
    store_ascii_name(c.name.b, w[1], sizeof c.name, RD5R_TEXT_FILL);
    return 1;
}

int parse_grouplist(const rd5r_family &f, int first_row, const char *line) {
    Words w(line);
    if (w.count() < 3) return 0;
    int n;
    if (!row_read_number(w[0], 1, f.grouplist_count, &n))
        return row_refuse("Bad group list number.\n");
    // The GD-77 keeps 76 group lists in its image, but only the first 40 (the 40th with 16
    // contacts) lie in the memory that is read and written: the rest never reaches the radio.
    int kept = f.kept_grouplists();
    char beyond[160];
    snprintf(beyond, sizeof beyond,
             "Group list %%d: the radio keeps only group lists 1-%d, with at most %d contacts "
             "in group list %d.\n",
             kept, f.kept_slots(kept), kept);
    if (n > kept) {
        fprintf(stderr, beyond, n);
        return 0;
    }
    if (first_row) rd5r_erase_grouplists(f);
    rd5r_grouplist g = rd5r_grouplist_at(f, n);
    store_ascii_name(g.name->b, w[1], sizeof *g.name, RD5R_TEXT_FILL);
    *g.count = RD5R_GROUPLIST_EMPTY;
    if (row_none(w[2])) return 1;

    // The RD-5R's parser fills 15 of the 16 slots; the GD-77's all 32, but in group list 40
    // only the 16 that are transferred.
    int room =
        f.kept_slots(n) < f.grouplist_parse_slots ? f.kept_slots(n) : f.grouplist_parse_slots;
    bool full = false;
    static constexpr ListMessages messages = {
        "Group list %d: wrong contact list '%s'.\n", "Group list %d: wrong contact number %d.\n",
        nullptr,  // told below, with the reason
    };
    Members members({g.contacts, room}, static_cast<uint32_t>(f.contact_count) + 1);
    bool ok = read_list_column(w[2], n, f.contact_count, messages, [&](int c) {
        int slot;
        full = !members.add(static_cast<uint32_t>(c), &slot);
        if (slot >= 0) *g.count = static_cast<uint8_t>(slot + 2);  // contacts plus one
        return !full;
    });
    if (full) {
        if (room < f.grouplist_parse_slots)
            fprintf(stderr, beyond, n);
        else
            fprintf(stderr, "Group list %d: too many contacts.\n", n);
    }
    return ok;
}

int parse_message(int first_row, const char *line) {
    int n;
    const char *text = row_message_text(line, RD5R_MESSAGE_COUNT, &n);
    if (!text) return row_refuse("Bad message number.\n");
    if (first_row) rd5r_erase_messages();
    rd5r_set_message(n, reinterpret_cast<const uint8_t *>(text), strlen(text));
    return 1;
}

}  // namespace

void rd5r_parse_parameter(const char *name, const char *value) {
    if (script_common_parameter(name, value)) {
        // "Radio" and the programming stamp.
    } else if (is_keyword(name, "Name")) {
        store_ascii_name(radio_image + RD5R_RADIO_NAME, value, RD5R_RADIO_NAME_SIZE,
                         RD5R_TEXT_FILL);
    } else if (is_keyword(name, "ID")) {
        bcd8 *id = record_at<bcd8>(radio_image, RD5R_RADIO_ID);
        uint32_t current = id->get();
        uint32_t dmr_id = script_radio_id(value, current);
        if (dmr_id != current) id->set(dmr_id);
    } else if (is_keyword(name, "Intro Line 1")) {
        store_ascii_name(radio_image + RD5R_INTRO_LINE1, value, RD5R_INTRO_LINE_SIZE,
                         RD5R_TEXT_FILL);
    } else if (is_keyword(name, "Intro Line 2")) {
        store_ascii_name(radio_image + RD5R_INTRO_LINE2, value, RD5R_INTRO_LINE_SIZE,
                         RD5R_TEXT_FILL);
    } else {
        fatal("Unknown parameter: %s = %s\n", name, value);
    }
}

int rd5r_parse_header(const RadioDriver *, const char *line) {
    return script_table_of_header(line);
}

int rd5r_parse_row(const rd5r_family &f, const RadioDriver *radio, int table, int first_row,
                   const char *line) {
    switch (table) {
        case TABLE_DIGITAL:
            return parse_channel(f, radio, first_row, line, true);
        case TABLE_ANALOG:
            return parse_channel(f, radio, first_row, line, false);
        case TABLE_ZONE:
            return parse_zone(first_row, line);
        case TABLE_SCANLIST:
            return parse_scanlist(f, first_row, line);
        case TABLE_CONTACT:
            return parse_contact(f, first_row, line);
        case TABLE_GROUPLIST:
            return parse_grouplist(f, first_row, line);
        case TABLE_MESSAGE:
            return parse_message(first_row, line);
        default:
            return 0;
    }
}

void rd5r_write_channel(const rd5r_family &f, int index, const rd5r_channel_values &v) {
    rd5r_channel &ch = *rd5r_channel_record(index);
    bool level = f.squelch == rd5r_squelch_field::byte55_level;
    unsigned squelch = v.squelch;
    if (v.digital) {
        ch.channel_mode.set(rd5r_channel::MODE_DIGITAL);
        // A digital channel holds squelch level 5, or normal squelch.
        squelch = level ? 5 : 1;
        ch.set_time_slot_2(v.time_slot == 2);
        ch.color_code.set(static_cast<uint8_t>(v.color_code));
        ch.set_bandwidth_25(0);
        ch.contact_index.set(static_cast<uint16_t>(v.contact));
        ch.group_list_index.set(static_cast<uint8_t>(v.group_list));
        ch.rx_tone.set(0xFFFF);
        ch.tx_tone.set(0xFFFF);
    } else {
        ch.channel_mode.set(rd5r_channel::MODE_ANALOG);
        ch.set_time_slot_2(0);
        ch.color_code.set(0);
        ch.set_bandwidth_25(v.bandwidth_25);
        ch.contact_index.set(0);
        ch.group_list_index.set(0);
        ch.rx_tone.set(v.rx_tone);
        ch.tx_tone.set(v.tx_tone);
    }
    ch.color_code_2.set(ch.color_code.get());
    if (level)
        ch.squelch.set(static_cast<uint8_t>(squelch));
    else
        ch.set_squelch_normal(squelch);
    ch.set_power_high(v.power_high);
    ch.set_rx_only(v.rx_only);
    ch.admit_criteria.set(static_cast<uint8_t>(v.admit));
    ch.tot.set(static_cast<uint8_t>(v.tot_steps));
    ch.scan_list_index.set(static_cast<uint8_t>(v.scan_list));
    ch.rx_freq.set(v.rx_freq);
    ch.tx_freq.set(v.tx_freq);
    rd5r_set_channel_present(index, true);
}
