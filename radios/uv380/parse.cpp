// The configuration script parser of the families on the MD-UV380 code.
//
// Rows are checked column by column; the first bad column refuses the row with its message and
// what the radio takes there (the script reader then reports the line and stops).
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/driver/script_columns.h"
#include "frontend/driver/script_notation.h"
#include "radios/uv380/family.h"
#include "util/encode.h"
#include "util/error.h"
#include "util/member_list.h"
#include "util/text.h"

namespace {

// Turns script rows and parameters into records of radio_image. uv380_parse_row picks the function
// for the table, which splits the row into words, checks the entry number, clears the whole table
// on a first row or just that entry on a merged one, and stores the values. A function returns 1
// once its row is stored. Channel rows take a longer path: their columns are first gathered in a
// ChannelRow, and uv380_write_channel then puts them in the places the family uses for power and
// squelch. Later rows of a table rely on the clearing done by its first row.
constexpr int MAX_WORDS = 13;  // the channel rows have the most columns

// This family's rows are parted at any white space.
struct Words : RowWords<MAX_WORDS> {
    explicit Words(const char *row) : RowWords(row, ROW_WHITE_SPACE) {}
};

// The channel columns, checked in the order the radio's script has always been checked.
struct ChannelRow {
    int number;
    // Kept in MHz until every column has passed, because the transmit column is read with the
    // receive frequency at hand and the warnings need both values.
    double rx_mhz, tx_mhz;
    uv380_channel_values v;
};

// Fills row without touching the image. Columns 2 to 8 are common to both kinds of channel, while
// 9 to 12 depend on digital: column 9, for example, is a colour code on a digital row and a
// squelch on an analog one. The name in column 1 is not checked here.
bool check_channel_row(const uv380_family &f, const Words &w, bool digital, ChannelRow *row) {
    if (!row_read_number(w[0], 1, f.channel_count, &row->number))
        return row_refuse("Bad channel number.\n", 0, format_text("1-%d", f.channel_count));
    uv380_channel_values &v = row->v;
    v.digital = digital;
    if (!row_read_mhz(w[2], &row->rx_mhz) || !in_dmr_bands(row->rx_mhz))
        return row_refuse("Bad receive frequency.\n", 2, row_mhz_allowed(w[2], DMR_BANDS));
    // Reading this column takes the receive frequency, so column 2 has to be read first.
    if (!row_read_transmit_mhz(w[3], row->rx_mhz, &row->tx_mhz) || !in_dmr_bands(row->tx_mhz))
        return row_refuse("Bad transmit frequency.\n", 3,
                          row_mhz_allowed(w[3], TRANSMIT_FREQUENCIES));
    // The table comes from the family, so v.power holds a code that fits that family's power field
    // and no other.
    if (!read_column_code(uv380_power_table(f), w[4], CODE_ANY_ROW, &v.power))
        return row_refuse("Bad power level.\n", 4, column_choices(uv380_power_table(f)));
    if (!row_read_reference(w[5], UV380_SCANLIST_COUNT, &v.scan_list))
        return row_refuse("Bad scanlist.\n", 5,
                          format_text("- or a scan list 1-%d", UV380_SCANLIST_COUNT));
    bool level = f.squelch == uv380_squelch_field::byte15_level;
    // Column 9 is tested ahead of column 6, so a row with both wrong is refused for its squelch.
    // Digital rows skip the test and leave v.squelch unset.
    if (!digital && !row_read_squelch(w[9], level, &v.squelch))
        return row_refuse("Bad squelch level.\n", 9, level ? "a level 0-9" : "Normal or Tight");
    if (!row_read_timeout(w[6], &v.timeout))
        return row_refuse("Bad timeout timer.\n", 6, TIMEOUT_SECONDS);
    if (!row_read_flag(w[7], &v.rx_only))
        return row_refuse("Bad receive only flag.\n", 7, "- or +");
    // The criteria accepted depend on the kind of channel, and the list of choices in the refusal
    // is narrowed the same way.
    if (!read_column_code(uv380_admit_codes, w[8], code_row(digital), &v.admit))
        return row_refuse("Bad admit criteria.\n", 8,
                          column_choices(uv380_admit_codes, code_row(digital)));

    if (digital) {
        if (!row_read_number(w[9], 0, 15, &v.color_code))
            return row_refuse("Bad color code.\n", 9, "0-15");
        if (!row_read_number(w[10], 1, 2, &v.time_slot))
            return row_refuse("Bad timeslot.\n", 10, "1 or 2");
        if (!row_read_reference(w[11], UV380_GROUPLIST_COUNT, &v.group_list))
            return row_refuse("Bad receive grouplist.\n", 11,
                              format_text("- or a group list 1-%d", UV380_GROUPLIST_COUNT));
        if (!row_read_reference(w[12], f.contact_count, &v.contact))
            return row_refuse("Bad transmit contact.\n", 12,
                              format_text("- or a contact 1-%d", f.contact_count));
    } else {
        if (!row_read_tone(w[10], &v.rx_tone))
            return row_refuse("Bad receive tone.\n", 10, row_tone_allowed(w[10]));
        if (!row_read_tone(w[11], &v.tx_tone))
            return row_refuse("Bad transmit tone.\n", 11, row_tone_allowed(w[11]));
        if (!read_column_code(uv380_bandwidth_codes, w[12], CODE_ANALOG, &v.width))
            return row_refuse("Bad width.\n", 12,
                              column_choices(uv380_bandwidth_codes, CODE_ANALOG));
    }
    // Left until the last check has passed, so a refused row gives no warning about a shortened
    // frequency.
    row_warn_mhz_cut(w[2], row->rx_mhz);
    row_warn_mhz_cut(w[3], row->tx_mhz);
    v.rx_freq = mhz_to_bcd(row->rx_mhz);
    v.tx_freq = mhz_to_bcd(row->tx_mhz);
    return true;
}

// Nothing in the image changes until the row has passed its checks, so a bad first row leaves the
// old channels, zones and scan lists in place.
int parse_channel(const uv380_family &f, int first_row, bool merge, const char *line,
                  bool digital) {
    Words w(line);
    w.expect_columns(digital ? TABLE_DIGITAL : TABLE_ANALOG);
    // The braces matter: a digital row never fills the squelch, tones or width, an analog row
    // never fills the contact, group list, slot or colour code, and uv380_write_channel copies
    // v.squelch for both kinds.
    ChannelRow row{};
    if (!check_channel_row(f, w, digital, &row)) return 0;

    // The first channel row of a script replaces all channels; a digital one also empties the
    // zones and scan lists, whose tables in the script follow and refill them.
    if (first_row) {
        uv380_reset_channels(f);
        if (digital) {
            uv380_clear_zones(f);
            uv380_reset_scanlists();
        }
    }

    uv380_channel &ch = *uv380_channel_at(f, row.number);
    // uv380_write_channel sets only the bits it knows, so without this reset a merged channel
    // would keep the old entry's reserved bits.
    if (merge) uv380_reset_channel(f, &ch);
    uv380_write_channel(f, ch, row.v);
    store_utf16_name(ch.name.bytes(), w[1], 16);
    return 1;
}

// A list's slots, in two pieces for a zone's list A, which continues in its extension. Slots
// hold 1-based numbers, 0 is empty.
using SlotRun = ListSlots<le16, 0>;
using Members = MemberList<SlotRun>;

constexpr ListMessages zone_messages = {
    "Zone %d: wrong channel list '%s'.\n",
    "Zone %d: wrong channel number %d.\n",
    "Zone %d: too many channels.\n",
};

int parse_zone(const uv380_family &f, int first_row, bool merge, const char *line) {
    Words w(line);
    w.expect_columns(TABLE_ZONE);
    // "7", "7a" or "7A": list A; "7b" or "7B": list B. A radio with one list per zone reads
    // "7a" as zone 7, as an MD-UV380 script writes it; its "7b" would replace that zone with the
    // other list, so it is refused.
    std::string word = w[0];
    bool list_b = false;
    // The length test keeps a lone letter whole, so it goes on to the number check instead of
    // becoming an empty word.
    if (word.size() > 1 && strchr("aAbB", word.back())) {
        list_b = word.back() == 'b' || word.back() == 'B';
        // With two lists "7b" becomes "7" with list_b set. With one list "7a" still becomes "7",
        // but "7b" keeps its letter and fails the number check below.
        if (!list_b || f.has_zone_b()) word.pop_back();
    }
    int n;
    if (!row_read_number(word.c_str(), 1, UV380_ZONE_COUNT, &n))
        return row_refuse(
            "Bad zone number.\n", 0,
            f.has_zone_b()
                ? format_text("1-%d, with a or b for the zone's list A or B (7b)", UV380_ZONE_COUNT)
                : format_text("1-%d (this radio has one channel list per zone: a "
                              "script of two lists moves over with --convert)",
                              UV380_ZONE_COUNT));

    if (first_row) uv380_clear_zones(f);
    // Merged, a row of list A (or of the one list) replaces the whole zone, a row of list B
    // (which follows it in a printed script) only that list.
    if (merge) uv380_clear_zone(f, n, list_b);
    uv380_zone &zone = *uv380_zone_at(n);
    // The name column of a list B row is not stored; the zone keeps the name its list A row gave
    // it.
    if (!list_b) store_utf16_name(zone.name.bytes(), w[1], 16);
    // A row without a list ends here and leaves the slots as they are, which is empty after a
    // clear.
    if (row_none(w[2])) return 1;

    // Null stands for a family with one list. The list B branch below can use ext without a test,
    // because such a family has already refused the b suffix.
    uv380_zone_ext *ext = f.has_zone_b() ? uv380_zone_ext_at(f, n) : nullptr;
    // Start with the zone's own 16 slots, which is all a one-list family has. List B replaces them
    // with its 64; list A with an extension joins 16 and 48 into one run, so its 17th channel goes
    // to ext_a slot 0.
    SlotRun slots = {zone.member_a.slot, UV380_ZONE_SLOTS};
    if (list_b)
        slots = {ext->member_b.slot, UV380_ZONE_B_SLOTS};
    else if (ext)
        slots = {zone.member_a.slot, UV380_ZONE_SLOTS, ext->ext_a.slot, UV380_ZONE_EXT_SLOTS};
    // Channel numbers start at 1, so the limit is one above the count: 3001 for 3000 channels.
    Members members(slots, static_cast<uint32_t>(f.channel_count) + 1);
    // Comes to 64 for either list when there is an extension, and to 16 without one.
    int most = list_b ? UV380_ZONE_B_SLOTS : UV380_ZONE_SLOTS + (ext ? UV380_ZONE_EXT_SLOTS : 0);
    read_list_column(w[2], n, f.channel_count, zone_messages, {2, "channels", most},
                     [&members](int c) { return members.add(static_cast<uint32_t>(c)); });
    return 1;
}

int parse_scanlist(const uv380_family &f, int first_row, bool merge, const char *line) {
    Words w(line);
    w.expect_columns(TABLE_SCANLIST);
    int n;
    if (!row_read_number(w[0], 1, UV380_SCANLIST_COUNT, &n))
        return row_refuse("Bad scan list number.\n", 0, format_text("1-%d", UV380_SCANLIST_COUNT));
    if (first_row) uv380_reset_scanlists();
    if (merge) uv380_reset_scanlist(n);
    const ChannelRefCode &code = uv380_channel_ref_code;
    uint16_t prio1, prio2, tx;
    std::string priority = format_text("-, Sel or a channel 1-%d", f.channel_count);
    // The flag parts the priority columns from the transmit column, which differ in their word for
    // the record value 0xFFFF: a dash means no priority channel, while Last means transmit on the
    // last active one.
    if (!row_read_channel_ref(w[2], true, code, f.channel_count, &prio1))
        return row_refuse("Bad priority channel 1.\n", 2, priority);
    if (!row_read_channel_ref(w[3], true, code, f.channel_count, &prio2))
        return row_refuse("Bad priority channel 2.\n", 3, priority);
    if (!row_read_channel_ref(w[4], false, code, f.channel_count, &tx))
        return row_refuse("Bad transmit channel.\n", 4,
                          format_text("Last, Sel or a channel 1-%d", f.channel_count));

    // The three references are stored together, after the last of them has been accepted.
    uv380_scanlist &s = *uv380_scanlist_at(n);
    store_utf16_name(s.name.bytes(), w[1], 16);
    s.priority_ch1.set(prio1);
    s.priority_ch2.set(prio2);
    s.tx_designated_ch.set(tx);
    if (row_none(w[5])) return 1;
    static constexpr ListMessages messages = {
        "Scan list %d: wrong channel list '%s'.\n",
        "Scan list %d: wrong channel number %d.\n",
        "Scan list %d: too many channels.\n",
    };
    // A scan list has a single run of 31 slots, with no extension to continue in.
    Members members({s.member.slot, UV380_SCANLIST_SLOTS},
                    static_cast<uint32_t>(f.channel_count) + 1);
    read_list_column(w[5], n, f.channel_count, messages, {5, "channels", UV380_SCANLIST_SLOTS},
                     [&members](int c) { return members.add(static_cast<uint32_t>(c)); });
    return 1;
}

int parse_contact(const uv380_family &f, int first_row, bool merge, const char *line) {
    Words w(line);
    w.expect_columns(TABLE_CONTACT);
    int n;
    if (!row_read_number(w[0], 1, f.contact_count, &n))
        return row_refuse("Bad contact number.\n", 0, format_text("1-%d", f.contact_count));
    if (first_row) uv380_erase_contacts(f);
    // Erasing sets byte 3 to 0xFF, which decides the bits that the write below keeps.
    if (merge) uv380_erase_contact(uv380_contact_at(f, n));

    ContactColumns col;
    row_read_contact_columns(w[2], w[3], w[4], uv380_call_codes, tone_flag_codes, &col);

    uv380_contact &c = *uv380_contact_at(f, n);
    c.call_id.set(col.id);
    // Bits 6-7 survive from the erased byte. A group call without receive tone turns 0xFF into
    // 0xC1, and one with the tone gives 0xE1.
    c.set_type_and_tone(col.type, col.tone);
    store_utf16_name(c.name.bytes(), w[1], 16);
    return 1;
}

int parse_grouplist(const uv380_family &f, int first_row, bool merge, const char *line) {
    Words w(line);
    w.expect_columns(TABLE_GROUPLIST);
    int n;
    if (!row_read_number(w[0], 1, UV380_GROUPLIST_COUNT, &n))
        return row_refuse("Bad group list number.\n", 0,
                          format_text("1-%d", UV380_GROUPLIST_COUNT));
    if (first_row) uv380_clear_grouplists();
    uv380_grouplist &g = *uv380_grouplist_at(n);
    // Zeroing the record drops the old members too, so a merged row with a shorter list, or none,
    // leaves no contacts behind.
    if (merge) memset(&g, 0, sizeof g);
    store_utf16_name(g.name.bytes(), w[1], 16);
    if (row_none(w[2])) return 1;
    static constexpr ListMessages messages = {
        "Group list %d: wrong contact list '%s'.\n",
        "Group list %d: wrong contact number %d.\n",
        "Group list %d: too many contacts.\n",
    };
    // The slots hold contact numbers, not channel numbers, so the limit comes from contact_count.
    Members members({g.member.slot, UV380_GROUPLIST_SLOTS},
                    static_cast<uint32_t>(f.contact_count) + 1);
    read_list_column(w[2], n, f.contact_count, messages, {2, "contacts", UV380_GROUPLIST_SLOTS},
                     [&members](int c) { return members.add(static_cast<uint32_t>(c)); });
    return 1;
}

// A message row is its number and then the text to the end of the line.
int parse_message(int first_row, const char *line) {
    int n;
    // The line is not split into Words, since the message may itself contain spaces. A bad number
    // gives null, and the row is refused before any message is cleared.
    const char *text = row_message_text(line, UV380_MESSAGE_COUNT, &n);
    if (!text)
        return row_refuse("Bad message number.\n", 0, format_text("1-%d", UV380_MESSAGE_COUNT));
    if (first_row) uv380_clear_messages();
    store_utf16_name(uv380_message_at(n)->text.bytes(), text, UV380_MESSAGE_UNITS);
    return 1;
}

}  // namespace

// Writes the values of a checked row over an existing record. Reserved bytes and bits keep what
// they held, so a caller wanting a fresh channel resets it first. Each kind also writes the fields
// that only the other kind uses, so a channel changed from digital to analog keeps no contact or
// group list, and one changed the other way keeps no tones. The name is left to the caller.
void uv380_write_channel(const uv380_family &f, uv380_channel &ch, const uv380_channel_values &v) {
    unsigned squelch = v.squelch;
    if (v.digital) {
        // Width 0 is 12.5 kHz, the only one a digital channel gets.
        ch.set_mode_and_bandwidth(uv380_channel::MODE_DIGITAL, 0);
        // Slot and colour code share byte 1 with the receive-only bit. From the reset value 0x14,
        // slot 2 gives 0x18 and colour code 5 then gives 0x58.
        ch.set_time_slot(static_cast<unsigned>(v.time_slot));
        ch.set_color_code(static_cast<unsigned>(v.color_code));
        ch.contact_index.set(static_cast<uint16_t>(v.contact));
        // Group list numbers stop at 250, so the cast to eight bits loses nothing.
        ch.group_list_index.set(static_cast<uint8_t>(v.group_list));
        ch.rx_tone.set(0xFFFF);
        ch.tx_tone.set(0xFFFF);
        // A digital channel holds squelch level 1, or normal squelch.
        squelch = 1;
    } else {
        ch.set_mode_and_bandwidth(uv380_channel::MODE_ANALOG, v.width);
        // Slot 1 and colour code 1 are also what the reset record holds, so an analog channel
        // looks the same in byte 1 whether it was just reset or was digital before.
        ch.set_time_slot(1);
        ch.set_color_code(1);
        ch.contact_index.set(0);
        ch.group_list_index.set(0);
        ch.rx_tone.set(v.rx_tone);
        ch.tx_tone.set(v.tx_tone);
    }
    // Just one of the two squelch places is written. Where the squelch is a single bit, byte 15
    // keeps the family's reset value.
    if (f.squelch == uv380_squelch_field::byte15_level)
        ch.squelch.set(static_cast<uint8_t>(squelch));
    else
        ch.set_squelch_normal(squelch);
    // The code goes in unchanged, so v.power must come from the table of this same family: byte 30
    // takes 0, 2 or 3, byte 4 only 0 or 1.
    if (f.power == uv380_power_field::byte30_low_mid_high)
        ch.set_power(v.power);
    else
        ch.set_power_high(v.power);
    ch.set_rx_only(v.rx_only);
    ch.set_admit_criteria(v.admit);
    // The row gives seconds but the record counts steps of 15, so 60 seconds is stored as 4.
    ch.set_tot(uv380_timeout.steps(v.timeout));
    ch.scan_list_index.set(static_cast<uint8_t>(v.scan_list));
    ch.rx_freq.set(v.rx_freq);
    ch.tx_freq.set(v.tx_freq);
}

// Each parameter goes straight to its fixed place in the image, which does not depend on the
// family. Text is limited to the size of its field: 16 units for the name and 10 for an intro
// line.
void uv380_parse_parameter(const uv380_family &, const RadioDriver *, const char *name,
                           const char *value) {
    if (is_keyword(name, "Name")) {
        store_utf16_name(radio_image + UV380_RADIO_NAME, value, uv380_radio_name::size);
    } else if (is_keyword(name, "ID")) {
        le24 *id = record_at<le24>(radio_image, UV380_RADIO_ID);
        // The present ID is handed over along with the text, so it has to be read before set()
        // replaces it.
        id->set(script_radio_id(value, id->get()));
    } else if (is_keyword(name, "Intro Line 1")) {
        store_utf16_name(radio_image + UV380_INTRO_LINE1, value, uv380_intro_line::size);
    } else if (is_keyword(name, "Intro Line 2")) {
        store_utf16_name(radio_image + UV380_INTRO_LINE2, value, uv380_intro_line::size);
    } else {
        // There is no return value to report a failure with, so an unknown name is refused by
        // throwing.
        throw ScriptRefused(format_text("Unknown parameter: %s = %s\n", name, value), -1,
                            SCRIPT_PARAMETERS);
    }
}

int uv380_parse_header(const RadioDriver *, const char *line) {
    return script_table_of_header(line);
}

// The entry point for table rows. It settles the row's mode once, so that the table functions see
// either a first row, a merged row or a plain following row, never first and merged together.
int uv380_parse_row(const uv380_family &f, const RadioDriver *, int table, int first_row,
                    const char *line) {
    // A merged row clears no table; it replaces its own entry (a message row writes the whole
    // text field anyway).
    bool merge = first_row == ROW_MERGE;
    // The table functions clear everything on a non-zero first_row, so the merge marker must
    // become 0 once merge has recorded it.
    if (merge) first_row = 0;
    switch (table) {
        case TABLE_DIGITAL:
            return parse_channel(f, first_row, merge, line, true);
        case TABLE_ANALOG:
            return parse_channel(f, first_row, merge, line, false);
        case TABLE_ZONE:
            return parse_zone(f, first_row, merge, line);
        case TABLE_SCANLIST:
            return parse_scanlist(f, first_row, merge, line);
        case TABLE_CONTACT:
            return parse_contact(f, first_row, merge, line);
        case TABLE_GROUPLIST:
            return parse_grouplist(f, first_row, merge, line);
        case TABLE_MESSAGE:
            return parse_message(first_row, line);
        default:
            // An unknown table number stores nothing and leaves the image untouched.
            return 0;
    }
}
