// The configuration script parser of the families on the RD-5R code.
//
// Rows are checked column by column in the radio's order; the first bad column refuses the row
// with its message and what the radio takes there (the script reader then reports the line and
// stops). Nothing of a refused row is stored.
#include <cstring>
#include <string>

#include "frontend/driver/script_columns.h"
#include "frontend/driver/script_notation.h"
#include "radios/rd5r/family.h"
#include "util/encode.h"
#include "util/error.h"
#include "util/globals.h"
#include "util/member_list.h"
#include "util/text.h"

namespace {

// The words of a row, at most 13 (the channel tables' columns), parted by blanks and tabs.
using Words = RowWords<13>;

// What a channel row says, once every column has passed.
struct ChannelRow {
    // Zero-based: channel 1 of the script is index 0, which is what the erase, write and record
    // functions take.
    int index;
    // Points at the row's text and holds no copy, so that text must outlive this struct. In
    // parse_channel() both are locals.
    const char *name;
    // Kept in MHz beside the BCD values in v, because parse_channel() still compares them with the
    // written columns for its warnings.
    double rx_mhz, tx_mhz;
    rd5r_channel_values v;
};

// Columns 1-8 of both channel tables, with the analog squelch checked after the scan list.
bool check_channel_common(const rd5r_family &f, const Words &w, bool digital, ChannelRow *row) {
    int number;
    // The number is the script's, from 1, while row->index counts from 0: row 1 becomes index 0.
    if (!row_read_number(w[0], 1, RD5R_CHANNEL_COUNT, &number))
        return row_refuse("Bad channel number.\n", 0, format_text("1-%d", RD5R_CHANNEL_COUNT));
    row->index = number - 1;
    row->name = w[1];
    // The validity test runs on the value only when the text was read as a number, since || stops
    // at the first failure.
    if (!row_read_mhz(w[2], &row->rx_mhz) || !rd5r_is_valid_frequency(row->rx_mhz))
        return row_refuse("Bad receive frequency.\n", 2, row_mhz_allowed(w[2], DMR_BANDS));
    // Reading this column needs the receive frequency, so column 2 has to come first. The result
    // is tested for itself: a valid receive frequency does not make the transmit frequency valid.
    if (!row_read_transmit_mhz(w[3], row->rx_mhz, &row->tx_mhz) ||
        !rd5r_is_valid_frequency(row->tx_mhz))
        return row_refuse("Bad transmit frequency.\n", 3,
                          row_mhz_allowed(w[3], TRANSMIT_FREQUENCIES));
    rd5r_channel_values &v = row->v;
    v.digital = digital;
    // Power words are the same for both kinds of row, hence CODE_ANY_ROW. The admit words below
    // depend on the kind.
    if (!read_column_code(rd5r_power_codes, w[4], CODE_ANY_ROW, &v.power_high))
        return row_refuse("Bad power level.\n", 4, column_choices(rd5r_power_codes));
    if (!row_read_reference(w[5], f.scanlist_count, &v.scan_list))
        return row_refuse("Bad scanlist.\n", 5,
                          format_text("- or a scan list 1-%d", f.scanlist_count));
    // The family decides how squelch is stored, and with it what the column takes: a level 0-9, or
    // the words Normal and Tight.
    bool level = f.squelch == rd5r_squelch_field::byte55_level;
    // Column 9 is squelch in analog rows only. In digital rows it is the color code, which
    // check_digital() reads. Because this test comes before columns 6-8, a row with a bad squelch
    // and a bad timeout is refused for the squelch.
    if (!digital && !row_read_squelch(w[9], level, &v.squelch))
        return row_refuse("Bad squelch level.\n", 9, level ? "a level 0-9" : "Normal or Tight");
    int seconds;
    if (!row_read_timeout(w[6], &seconds))
        return row_refuse("Bad timeout timer.\n", 6, TIMEOUT_SECONDS);
    // The record counts the timeout in steps, not seconds. print_channel_base() turns them back
    // with rd5r_timeout.seconds(), so both sides must use the same scale.
    v.tot_steps = static_cast<int>(rd5r_timeout.steps(seconds));
    if (!row_read_flag(w[7], &v.rx_only))
        return row_refuse("Bad receive only flag.\n", 7, "- or +");
    // code_row(digital) goes into both the reading and the list of choices, so the refusal offers
    // the words of this kind of row.
    if (!read_column_code(rd5r_admit_codes, w[8], code_row(digital), &v.admit))
        return row_refuse("Bad admit criteria.\n", 8,
                          column_choices(rd5r_admit_codes, code_row(digital)));
    // Converted to the BCD form of the record once the shared columns have passed. The caller may
    // still refuse the row for a later column.
    v.rx_freq = mhz_to_bcd(row->rx_mhz);
    v.tx_freq = mhz_to_bcd(row->tx_mhz);
    return true;
}

// Checks the shared columns first, then 9-12, and stops at the first failure. It fills just the
// row: the image is not touched here, so a refusal costs nothing.
bool check_digital(const rd5r_family &f, const Words &w, ChannelRow *row) {
    if (!check_channel_common(f, w, true, row)) return false;
    rd5r_channel_values &v = row->v;
    if (!row_read_number(w[9], 0, 15, &v.color_code))
        return row_refuse("Bad color code.\n", 9, "0-15");
    // Kept as the written 1 or 2. rd5r_write_channel() turns it into a single bit, set for slot 2.
    if (!row_read_number(w[10], 1, 2, &v.time_slot))
        return row_refuse("Bad timeslot.\n", 10, "1 or 2");
    if (!row_read_reference(w[11], f.grouplist_count, &v.group_list))
        return row_refuse("Bad receive grouplist.\n", 11,
                          format_text("- or a group list 1-%d", f.grouplist_count));
    if (!row_read_reference(w[12], f.contact_count, &v.contact))
        return row_refuse("Bad transmit contact.\n", 12,
                          format_text("- or a contact 1-%d", f.contact_count));
    return true;
}

// The analog counterpart of check_digital(). Column 9, the squelch, was already read by
// check_channel_common(), so this goes on with the tones at column 10.
bool check_analog(const rd5r_family &f, const Words &w, ChannelRow *row) {
    if (!check_channel_common(f, w, false, row)) return false;
    rd5r_channel_values &v = row->v;
    if (!row_read_tone(w[10], &v.rx_tone))
        return row_refuse("Bad receive tone.\n", 10, row_tone_allowed(w[10]));
    if (!row_read_tone(w[11], &v.tx_tone))
        return row_refuse("Bad transmit tone.\n", 11, row_tone_allowed(w[11]));
    if (!read_column_code(rd5r_bandwidth_codes, w[12], CODE_ANALOG, &v.bandwidth_25))
        return row_refuse("Bad width.\n", 12, column_choices(rd5r_bandwidth_codes, CODE_ANALOG));
    return true;
}

// Handles a row of either channel table in a fixed order: check every column, warn, erase, write.
// A refused first row therefore leaves the old channels in place. Returns 1 when the row is stored
// and 0 when a check fails.
int parse_channel(const rd5r_family &f, int first_row, bool merge, const char *line, bool digital) {
    Words w(line);
    w.expect_columns(digital ? TABLE_DIGITAL : TABLE_ANALOG);
    // Zeroed, so the values that belong to the other kind of channel, such as the tones in a
    // digital row, are 0 and not garbage.
    ChannelRow row{};
    if (!(digital ? check_digital(f, w, &row) : check_analog(f, w, &row))) return 0;
    // Warned about only after all columns have passed, so a refused row gives its refusal without
    // these warnings.
    row_warn_mhz_cut(w[2], row.rx_mhz);
    row_warn_mhz_cut(w[3], row.tx_mhz);

    // The first channel row of the script replaces every channel, and empties the zones and
    // scan lists that refer to channels (their tables follow and refill them).
    if (first_row) {
        // Both channel tables come through here, so first_row must be set for just one row of the
        // two. Set again at the start of the second table, it would wipe the channels of the
        // first.
        rd5r_erase_channels(f);
        rd5r_erase_zones();
        rd5r_erase_scanlists(f);
    }
    // rd5r_write_channel() sets only the fields it names. Without this erase, a merged channel
    // would keep the rest of its old record.
    if (merge) rd5r_erase_channel(f, row.index);
    rd5r_write_channel(f, row.index, row.v);
    // The name is not part of rd5r_channel_values, so it is stored apart, after the other fields.
    rd5r_channel &ch = *rd5r_channel_record(row.index);
    store_8bit_name(ch.name.b, row.name, sizeof ch.name, RD5R_TEXT_FILL);
    return 1;
}

// The slots of a zone's channels or a group list's contacts, filled from the front, 0 empty.
using SlotRun = ListSlots<le16, 0>;
using Members = MemberList<SlotRun>;

// Stores one zone. The number is checked before any erase, so a bad number in the first row leaves
// the zones as they were.
int parse_zone(int first_row, const char *line) {
    Words w(line);
    w.expect_columns(TABLE_ZONE);
    int n;
    if (!row_read_number(w[0], 1, RD5R_ZONE_COUNT, &n))
        return row_refuse("Bad zone number.\n", 0, format_text("1-%d", RD5R_ZONE_COUNT));
    if (first_row) rd5r_erase_zones();
    rd5r_zone &z = *rd5r_zone_at(n);
    store_8bit_name(z.name.b, w[1], sizeof z.name, RD5R_TEXT_FILL);
    // Clears all slots before the list is read. Otherwise a zone that held five channels and now
    // lists two would keep the last three.
    memset(z.channels.bytes(), 0, sizeof z.channels);
    // The bitmap counts from 0: zone 1 is bit 0. It is set before the return below, so a zone
    // without channels still exists.
    rd5r_zone_bitmap_at()->set(n - 1, true);
    if (row_none(w[2])) return 1;
    static constexpr ListMessages messages = {
        "Zone %d: wrong channel list '%s'.\n",
        "Zone %d: wrong channel number %d.\n",
        "Zone %d: too many channels.\n",
    };
    // Channel numbers run from 1 up to and including RD5R_CHANNEL_COUNT, and 0 marks an empty
    // slot, so the bound is one more than the count.
    Members members({z.channels.slot, RD5R_ZONE_SLOTS}, RD5R_CHANNEL_COUNT + 1);
    read_list_column(w[2], n, RD5R_CHANNEL_COUNT, messages, {2, "channels", RD5R_ZONE_SLOTS},
                     [&](int c) { return members.add(static_cast<uint32_t>(c)); });
    return 1;
}

int parse_scanlist(const rd5r_family &f, int first_row, const char *line) {
    Words w(line);
    w.expect_columns(TABLE_SCANLIST);
    int n;
    if (!row_read_number(w[0], 1, f.scanlist_count, &n))
        return row_refuse("Bad scan list number.\n", 0, format_text("1-%d", f.scanlist_count));
    if (first_row) rd5r_erase_scanlists(f);
    const ChannelRefCode &code = rd5r_channel_ref_code;
    uint16_t prio1, prio2, tx;
    std::string priority = format_text("-, Sel or a channel 1-%d", RD5R_CHANNEL_COUNT);
    // The flag tells which word stands for no fixed channel: with true the column takes "-", while
    // the transmit column passes false and takes "Last".
    if (!row_read_channel_ref(w[2], true, code, RD5R_CHANNEL_COUNT, &prio1))
        return row_refuse("Bad priority channel 1.\n", 2, priority);
    if (!row_read_channel_ref(w[3], true, code, RD5R_CHANNEL_COUNT, &prio2))
        return row_refuse("Bad priority channel 2.\n", 3, priority);
    if (!row_read_channel_ref(w[4], false, code, RD5R_CHANNEL_COUNT, &tx))
        return row_refuse("Bad transmit channel.\n", 4,
                          format_text("Last, Sel or a channel 1-%d", RD5R_CHANNEL_COUNT));

    // Lays down the record with its three references first. The name and the members are then
    // added to it, so this call has to stay ahead of them.
    rd5r_setup_scanlist(f, n, prio1, prio2, tx);
    rd5r_scanlist &s = *rd5r_scanlist_at(f, n);
    store_8bit_name(s.name.b, w[1], sizeof s.name, RD5R_TEXT_FILL);

    if (row_none(w[5])) return 1;
    // "Sel" alone is handed on as channel 0, which no listed number can be as they start at 1. The
    // result of the append becomes the result of the row.
    if (is_keyword(w[5], "Sel")) return rd5r_scanlist_append(f, n, 0);
    static constexpr ListMessages messages = {
        "Scan list %d: wrong channel list '%s'.\n",
        "Scan list %d: wrong channel number %d.\n",
        "Scan list %d: too many channels.\n",
    };
    // The limit is one less than the slots of the record, because slot 0 stands for the selected
    // channel and the listed ones start at slot 1.
    read_list_column(w[5], n, RD5R_CHANNEL_COUNT, messages,
                     {5, "channels", RD5R_SCANLIST_SLOTS - 1},
                     [&](int c) { return rd5r_scanlist_append(f, n, c); });
    return 1;
}

int parse_contact(const rd5r_family &f, int first_row, const char *line) {
    Words w(line);
    w.expect_columns(TABLE_CONTACT);
    int n;
    if (!row_read_number(w[0], 1, f.contact_count, &n))
        return row_refuse("Bad contact number.\n", 0, format_text("1-%d", f.contact_count));
    if (first_row) rd5r_erase_contacts(f);
    ContactColumns col;
    // Reads type, ID and receive tone in one call. The two code tables supply the words for the
    // type and tone columns, and print_contacts() prints from the same tables.
    row_read_contact_columns(w[2], w[3], w[4], rd5r_call_codes, tone_flag_codes, &col);

    rd5r_write_contact(f, n, col.type, col.id, col.tone);
    rd5r_contact &c = *rd5r_contact_at(f, n);
    store_8bit_name(c.name.b, w[1], sizeof c.name, RD5R_TEXT_FILL);
    return 1;
}

int parse_grouplist(const rd5r_family &f, int first_row, bool merge, const char *line) {
    Words w(line);
    w.expect_columns(TABLE_GROUPLIST);
    int n;
    // Tested against all lists in the image, while the message names only the kept ones. On the
    // GD-77, 77 is refused here and 41 by the test below, which says why; both tell the user 1-40.
    if (!row_read_number(w[0], 1, f.grouplist_count, &n))
        return row_refuse("Bad group list number.\n", 0, format_text("1-%d", f.kept_grouplists()));
    // The GD-77 keeps 76 group lists in its image, but only the first 40 (the 40th with 16
    // contacts) lie in the memory that is read and written: the rest never reaches the radio.
    int kept = f.kept_grouplists();
    char beyond[160];
    // Builds a format, not a finished text: "%%d" comes out as "%d" for the list number. With 40
    // kept lists it reads "Group list %d: the radio keeps only group lists 1-40, with at most 16
    // contacts in group list 40." The same buffer serves as the message for a full list, so it
    // must live as long as messages does.
    snprintf(beyond, sizeof beyond,
             "Group list %%d: the radio keeps only group lists 1-%d, with at most %d contacts "
             "in group list %d.\n",
             kept, f.kept_slots(kept), kept);
    if (n > kept) row_refuse(format_text(beyond, n).c_str(), 0, format_text("1-%d", kept));
    if (first_row) rd5r_erase_grouplists(f);
    // A set of pointers to the name, count and contacts, returned by value. Writing through them
    // changes the image itself.
    rd5r_grouplist g = rd5r_grouplist_at(f, n);
    // The row fills its slots from the front; merged, it replaces what they held.
    if (merge) memset(g.contacts, 0, sizeof *g.contacts * f.kept_slots(n));
    store_8bit_name(g.name->b, w[1], sizeof *g.name, RD5R_TEXT_FILL);
    *g.count = RD5R_GROUPLIST_EMPTY;
    // The count was set to RD5R_GROUPLIST_EMPTY just before, so "-" leaves a list that exists and
    // has no contacts.
    if (row_none(w[2])) return 1;

    // The RD-5R's parser fills 15 of the 16 slots; the GD-77's all 32, but in group list 40
    // only the 16 that are transferred.
    int room =
        f.kept_slots(n) < f.grouplist_parse_slots ? f.kept_slots(n) : f.grouplist_parse_slots;
    // A full list is told with its reason: the last group list of the GD-77 holds fewer.
    const ListMessages messages = {
        "Group list %d: wrong contact list '%s'.\n",
        "Group list %d: wrong contact number %d.\n",
        room < f.grouplist_parse_slots ? beyond : "Group list %d: too many contacts.\n",
    };
    Members members({g.contacts, room}, static_cast<uint32_t>(f.contact_count) + 1);
    read_list_column(w[2], n, f.contact_count, messages, {2, "contacts", room}, [&](int c) {
        int slot;
        bool added = members.add(static_cast<uint32_t>(c), &slot);
        // Slots count from 0: the third contact lands in slot 2 and makes the count 4. A negative
        // slot means there is no position to count from, and the count stays.
        if (slot >= 0) *g.count = static_cast<uint8_t>(slot + 2);  // contacts plus one
        return added;
    });
    return 1;
}

// Does not split the line into Words, because a message may contain blanks. row_message_text()
// gives the number and a pointer to the text, or null when the number is bad.
int parse_message(int first_row, const char *line) {
    int n;
    const char *text = row_message_text(line, RD5R_MESSAGE_COUNT, &n);
    if (!text)
        return row_refuse("Bad message number.\n", 0, format_text("1-%d", RD5R_MESSAGE_COUNT));
    if (first_row) rd5r_erase_messages();
    size_t length = strlen(text);
    // A message that is too long is no reason to refuse the row: it is warned about and still
    // stored.
    if (length > RD5R_MESSAGE_SIZE)
        warn(
            "Warning: line %d: message %d is stored as its first %d characters (the field holds "
            "%d).\n",
            script_line_number, n, RD5R_MESSAGE_SIZE, RD5R_MESSAGE_SIZE);
    // The length passed on is the full one, not cut here, so rd5r_set_message() has to keep to
    // RD5R_MESSAGE_SIZE itself.
    rd5r_set_message(n, reinterpret_cast<const uint8_t *>(text), length);
    return 1;
}

}  // namespace

void rd5r_parse_parameter(const char *name, const char *value) {
    if (is_keyword(name, "Name")) {
        store_8bit_name(radio_image + RD5R_RADIO_NAME, value, RD5R_RADIO_NAME_SIZE, RD5R_TEXT_FILL);
    } else if (is_keyword(name, "ID")) {
        bcd8 *id = record_at<bcd8>(radio_image, RD5R_RADIO_ID);
        uint32_t current = id->get();
        uint32_t dmr_id = script_radio_id(value, current);
        // Written only when the ID changes, so an equal value leaves the stored bytes exactly as
        // they are.
        if (dmr_id != current) id->set(dmr_id);
    } else if (is_keyword(name, "Intro Line 1")) {
        store_8bit_name(radio_image + RD5R_INTRO_LINE1, value, RD5R_INTRO_LINE_SIZE,
                        RD5R_TEXT_FILL);
    } else if (is_keyword(name, "Intro Line 2")) {
        store_8bit_name(radio_image + RD5R_INTRO_LINE2, value, RD5R_INTRO_LINE_SIZE,
                        RD5R_TEXT_FILL);
    } else {
        // A parameter has no column to point at, hence the -1. The message carries the name and
        // the value instead.
        throw ScriptRefused(format_text("Unknown parameter: %s = %s\n", name, value), -1,
                            SCRIPT_PARAMETERS);
    }
}

int rd5r_parse_header(const RadioDriver *, const char *line) {
    return script_table_of_header(line);
}

// Sends a row to the parser of its table and passes on its result. A table it does not know gives
// 0, the same as a refused row.
int rd5r_parse_row(const rd5r_family &f, const RadioDriver *, int table, int first_row,
                   const char *line) {
    // A merged row clears no table; it replaces its own entry (zone, scan list, contact and
    // message rows write the whole of it anyway).
    bool merge = first_row == ROW_MERGE;
    // The table parsers test first_row for non-zero only, so the merge marker would make them
    // clear the whole table. From here on merge alone carries it.
    if (merge) first_row = 0;
    switch (table) {
        case TABLE_DIGITAL:
            return parse_channel(f, first_row, merge, line, true);
        case TABLE_ANALOG:
            return parse_channel(f, first_row, merge, line, false);
        case TABLE_ZONE:
            return parse_zone(first_row, line);
        case TABLE_SCANLIST:
            return parse_scanlist(f, first_row, line);
        case TABLE_CONTACT:
            return parse_contact(f, first_row, line);
        case TABLE_GROUPLIST:
            return parse_grouplist(f, first_row, merge, line);
        case TABLE_MESSAGE:
            return parse_message(first_row, line);
        default:
            return 0;
    }
}

// Fills the record of a channel from checked values and marks it present. Both branches set the
// same fields, so a record that changes kind keeps no contact, tone or color code of the other.
// The name is left to the caller.
void rd5r_write_channel(const rd5r_family &f, int index, const rd5r_channel_values &v) {
    rd5r_channel &ch = *rd5r_channel_record(index);
    bool level = f.squelch == rd5r_squelch_field::byte55_level;
    unsigned squelch = v.squelch;
    if (v.digital) {
        ch.channel_mode.set(rd5r_channel::MODE_DIGITAL);
        // A digital channel holds squelch level 5, or normal squelch.
        squelch = level ? 5 : 1;
        // Slot 2 sets the bit and slot 1 clears it. print_digital_channels() reads it back the
        // same way.
        ch.set_time_slot_2(v.time_slot == 2);
        ch.color_code.set(static_cast<uint8_t>(v.color_code));
        ch.set_bandwidth_25(0);
        ch.contact_index.set(static_cast<uint16_t>(v.contact));
        ch.group_list_index.set(static_cast<uint8_t>(v.group_list));
        // A digital row has no tone columns, so both tones get this fixed value and not the zeros
        // in v.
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
    // The record holds the color code twice. Copying it after the branches keeps the two equal for
    // both kinds, 0 for analog.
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
