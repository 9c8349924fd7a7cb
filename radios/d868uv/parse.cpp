// Applying a configuration script to a D868UV family image.
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/driver/driver.h"
#include "frontend/driver/script_columns.h"
#include "frontend/driver/script_notation.h"
#include "radios/d868uv/family.h"
#include "radios/d868uv/layout.h"
#include "util/encode.h"
#include "util/error.h"
#include "util/text.h"

namespace {

// A table row's words, parted by blanks and tabs; words beyond the 16th are ignored. Rows have
// no length limit (a zone of 250 scattered channels is a long line).
using Words = RowWords<16>;

// The admit column depends on the kind of channel: stored value 3 means color on a digital channel
// but tone on an analog one, so its words are looked up by the row's own kind.
uint8_t row_kind(bool digital) {
    return digital ? CODE_DIGITAL : CODE_ANALOG;
}

// Columns 1 to 9 of both channel tables (the transmit time-out, column 7, is not kept by this
// radio's channel record).
struct ChannelCommon {
    // Counted from 1 as typed; store_channel subtracts 1 to get the record index.
    int number;
    // Held as the pointer the row gave, not copied, so the struct is for use only while the row's
    // words live.
    const char *name;
    // Both are absolute frequencies in MHz, although the channel record keeps the transmit side as
    // a distance.
    double rx_mhz, tx_mhz;
    unsigned power;
    int scanlist;
    unsigned receive_only, admit;
};

// Stops at the first bad column, leaving *c partly filled. It writes nothing to the image, so the
// callers can still refuse the row without having changed a channel.
bool parse_channel_common(const Words &w, bool digital, ChannelCommon *c) {
    w.expect_columns(digital ? TABLE_DIGITAL : TABLE_ANALOG);
    if (!row_read_number(w[0], 1, D868UV_CHANNEL_COUNT, &c->number))
        return row_refuse("Bad channel number.\n", 0, format_text("1-%d", D868UV_CHANNEL_COUNT));
    c->name = w[1];
    if (!row_read_mhz(w[2], &c->rx_mhz) || !d868uv_in_supported_band(c->rx_mhz))
        return row_refuse("Bad receive frequency.\n", 2, row_mhz_allowed(w[2], DMR_BANDS));
    // The transmit word is read with the receive frequency at hand, so column 2 must be parsed
    // first. The band check then applies to the resulting transmit frequency.
    if (!row_read_transmit_mhz(w[3], c->rx_mhz, &c->tx_mhz) || !d868uv_in_supported_band(c->tx_mhz))
        return row_refuse("Bad transmit frequency.\n", 3,
                          row_mhz_allowed(w[3], TRANSMIT_FREQUENCIES));
    if (!read_column_code(d868uv_power_codes, w[4], CODE_ANY_ROW, &c->power))
        return row_refuse("Bad power level.\n", 4, column_choices(d868uv_power_codes));
    if (!row_read_reference(w[5], D868UV_SCANLIST_COUNT, &c->scanlist))
        return row_refuse("Bad scanlist.\n", 5,
                          format_text("- or a scan list 1-%d", D868UV_SCANLIST_COUNT));
    // Words count from 0 and table columns from 1: w[6] is column 7, the time-out, and is passed
    // over.
    if (!row_read_flag(w[7], &c->receive_only))
        return row_refuse("Bad receive only flag.\n", 7, "- or +");
    if (!read_column_code(d868uv_admit_codes, w[8], row_kind(digital), &c->admit))
        return row_refuse("Bad admit criteria.\n", 8,
                          column_choices(d868uv_admit_codes, row_kind(digital)));
    return true;
}

// Zones and scan lists hold channel indices, so old ones would point at whatever the new table
// puts in those slots. Later rows and merged rows arrive with first_row 0 and erase nothing.
void erase_for_channel_table(int first_row, bool digital) {
    if (!first_row) return;
    d868uv_erase_channels();
    if (digital) {
        d868uv_erase_zones();
        d868uv_erase_scanlists();
    }
}

// Stores a channel row that passed every check: the first channel row of the script clears
// the channels (a digital one also the zones and scan lists), then the channel is built from
// the common columns and the table's own fields in `s`.
int store_channel(const RadioDriver *radio, int first_row, const ChannelCommon &c,
                  d868uv_channel_setup s) {
    s.name = c.name;
    s.power = static_cast<int>(c.power);
    s.scanlist = c.scanlist;
    s.rx_mhz = c.rx_mhz;
    s.tx_mhz = c.tx_mhz;
    s.receive_only = static_cast<int>(c.receive_only);
    s.admit = static_cast<int>(c.admit);
    // Must come before the channel is built, or the first row would wipe its own channel. It also
    // waits until the row's checks are over, so a refused row does not cost the old table.
    erase_for_channel_table(first_row, s.mode == d868uv_channel::MODE_DIGITAL);
    // Numbers 1-4000 become indices 0-3999, so the carried slots 4000 and 4001 are never written
    // from a script.
    d868uv_setup_channel(radio, c.number - 1, s);
    return 1;
}

// After a channel row passed every check: its frequency words, when finer than the radio keeps.
void warn_frequencies_cut(const Words &w, const ChannelCommon &c) {
    row_warn_mhz_cut(w[2], c.rx_mhz);
    row_warn_mhz_cut(w[3], c.tx_mhz);
}

// Each refusal returns 0 ahead of store_channel, the one step here that changes the image.
int parse_digital(const RadioDriver *radio, int first_row, const Words &w) {
    ChannelCommon c;
    if (!parse_channel_common(w, true, &c)) return 0;
    int color, slot, grouplist, contact;
    if (!row_read_number(w[9], 0, 15, &color)) return row_refuse("Bad color code.\n", 9, "0-15");
    if (!row_read_number(w[10], 1, 2, &slot)) return row_refuse("Bad timeslot.\n", 10, "1 or 2");
    if (!row_read_reference(w[11], D868UV_GROUPLIST_COUNT, &grouplist))
        return row_refuse("Bad receive grouplist.\n", 11,
                          format_text("- or a group list 1-%d", D868UV_GROUPLIST_COUNT));
    if (!row_read_reference(w[12], D868UV_CONTACT_COUNT, &contact))
        return row_refuse("Bad transmit contact.\n", 12,
                          format_text("- or a contact 1-%d", D868UV_CONTACT_COUNT));
    // Placed after the last check so that a row refused for a later column does not also warn
    // about its frequencies.
    warn_frequencies_cut(w, c);

    return store_channel(radio, first_row, c,
                         {.mode = d868uv_channel::MODE_DIGITAL,
                          .color_code = color,
                          .time_slot = slot,
                          .grouplist = grouplist,
                          .contact = contact});
}

// A tone column, the whole word in this radio's own forms (d868uv_parse_tone): any tone in
// tenths of Hz, or a DCS code.
bool read_tone(const char *word, int *tone) {
    int decimals;
    // The form of the word is checked first because d868uv_parse_tone ignores trailing text: alone
    // it would take "D023Nx" as D023N and "-5" as no tone.
    if (!row_tone_word(word, &decimals)) return false;
    *tone = d868uv_parse_tone(word);
    if (*tone == -1) return false;
    // Only CTCSS tones are negative here: 67.0 Hz arrives as -670 and is handed on as 670 tenths.
    // DCS codes are positive and have no decimals to lose.
    if (*tone < 0) row_warn_tone_cut(word, decimals, -*tone);
    return true;
}

// What this radio's tone column takes.
constexpr char TONES[] =
    "- for none, a tone in Hz (67.0, 123.4: any in tenths of Hz) or a DCS code (D023N, D754I)";

std::string tone_allowed(const char *word) {
    return row_mhz_allowed(word, TONES);
}

int parse_analog(const RadioDriver *radio, int first_row, const Words &w) {
    ChannelCommon c;
    if (!parse_channel_common(w, false, &c)) return 0;
    // Column 10, the squelch level, is not kept per channel.
    int rx_tone, tx_tone;
    if (!read_tone(w[10], &rx_tone))
        return row_refuse("Bad receive tone.\n", 10, tone_allowed(w[10]));
    if (!read_tone(w[11], &tx_tone))
        return row_refuse("Bad transmit tone.\n", 11, tone_allowed(w[11]));
    unsigned bandwidth;
    if (!read_column_code(d868uv_bandwidth_codes, w[12], CODE_ANY_ROW, &bandwidth))
        return row_refuse("Bad width.\n", 12, column_choices(d868uv_bandwidth_codes));
    warn_frequencies_cut(w, c);

    // The slot is given as 1 because the setup's default of 0 is not a slot number. Group list and
    // contact keep their default 0, which means none.
    return store_channel(radio, first_row, c,
                         {.mode = d868uv_channel::MODE_ANALOG,
                          .time_slot = 1,
                          .rx_tone = rx_tone,
                          .tx_tone = tx_tone,
                          .bandwidth = static_cast<int>(bandwidth)});
}

// Members are added to whatever the zone holds. Unless the row is merged, a second row for the
// same zone therefore renames it and extends its list instead of replacing it.
int parse_zone(int first_row, bool merge, const Words &w) {
    w.expect_columns(TABLE_ZONE);
    int number;
    if (!row_read_number(w[0], 1, D868UV_ZONE_COUNT, &number))
        return row_refuse("Bad zone number.\n", 0, format_text("1-%d", D868UV_ZONE_COUNT));
    if (first_row) d868uv_erase_zones();
    int z = number - 1;
    if (merge) d868uv_erase_zone_list(z);
    // Needed for a merged row too, since it may name a zone that was not in use. Zone 10 has z =
    // 9, which is bit 1 of byte 1.
    d868uv_zone_bitmap_at()->set(z);
    store_8bit_name(d868uv_zone_name_at(z)->name.b, w[1], sizeof d868uv_zone_name_at(z)->name, 0);
    static constexpr ListMessages messages = {
        "Zone %d: wrong channel list '%s'.\n",
        "Zone %d: wrong channel number %d.\n",
        "Zone %d: too many channels.\n",
    };
    // Made only after the erasing above: the object reads the list once when constructed, and
    // would otherwise go on working from the old members.
    d868uv_zone_members members(z);
    // The messages get the number as typed, not z. The n - 1 is needed because the zone adder
    // takes 0-based indices, unlike the scan-list and group-list adders. A channel already in the
    // list takes no second slot and succeeds even when the list is full.
    read_list_column(w[2], number, D868UV_CHANNEL_COUNT, messages,
                     {2, "channels", D868UV_ZONE_SLOTS},
                     [&members](int n) { return members.add(n - 1); });
    return 1;
}

int parse_scanlist(int first_row, const Words &w) {
    w.expect_columns(TABLE_SCANLIST);
    int number;
    if (!row_read_number(w[0], 1, D868UV_SCANLIST_COUNT, &number))
        return row_refuse("Bad scan list number.\n", 0, format_text("1-%d", D868UV_SCANLIST_COUNT));
    if (first_row) d868uv_erase_scanlists();
    // Priority channels are stored as typed, counted from 1.
    const ChannelRefCode &code = d868uv_priority_code;
    uint16_t p1, p2;
    std::string priority = format_text("-, Curr or a channel 1-%d", D868UV_CHANNEL_COUNT);
    // Priority words are not shifted down like list members: channel 5 is stored here as 5 but in
    // the member list as 4, because 0 stands for the current channel.
    if (!row_read_channel_ref(w[2], true, code, D868UV_CHANNEL_COUNT, &p1))
        return row_refuse("Bad priority channel 1.\n", 2, priority);
    if (!row_read_channel_ref(w[3], true, code, D868UV_CHANNEL_COUNT, &p2))
        return row_refuse("Bad priority channel 2.\n", 3, priority);
    unsigned designation;
    if (!read_column_code(d868uv_tx_channel_codes, w[4], CODE_ANY_ROW, &designation))
        return row_refuse("Bad transmit channel.\n", 4, column_choices(d868uv_tx_channel_codes));
    int s = number - 1;
    // This builds the record with an empty channel list, so it must precede the members object. It
    // is also why a repeated or merged row replaces the scan list without a separate erase.
    d868uv_setup_scanlist(s, w[1], p1, p2, static_cast<uint8_t>(designation));
    static constexpr ListMessages messages = {
        "Scan list %d: wrong channel list '%s'.\n",
        "Scan list %d: wrong channel number %d.\n",
        "Scan list %d: too many channels.\n",
    };
    d868uv_scanlist_members members(s);
    read_list_column(w[5], number, D868UV_CHANNEL_COUNT, messages,
                     {5, "channels", D868UV_SCANLIST_SLOTS},
                     [&members](int n) { return members.add(n); });
    return 1;
}

int parse_contact(int first_row, const Words &w) {
    w.expect_columns(TABLE_CONTACT);
    int number;
    if (!row_read_number(w[0], 1, D868UV_CONTACT_COUNT, &number))
        return row_refuse("Bad contact number.\n", 0, format_text("1-%d", D868UV_CONTACT_COUNT));
    // Besides emptying the table, this leaves contacts_index in the ordered form that
    // d868uv_setup_contact relies on.
    if (first_row) d868uv_erase_contacts();
    ContactColumns col;
    row_read_contact_columns(w[2], w[3], w[4], d868uv_call_codes, d868uv_alert_codes, &col);
    // Rows come one at a time, so this uses the builder that also places the contact in
    // contacts_index; d868uv_build_contact would leave the index to be rebuilt afterwards.
    d868uv_setup_contact(number - 1, w[1], static_cast<int>(col.type), col.id,
                         static_cast<int>(col.tone));
    return 1;
}

int parse_grouplist(int first_row, bool merge, const Words &w) {
    w.expect_columns(TABLE_GROUPLIST);
    int number;
    if (!row_read_number(w[0], 1, D868UV_GROUPLIST_COUNT, &number))
        return row_refuse("Bad group list number.\n", 0,
                          format_text("1-%d", D868UV_GROUPLIST_COUNT));
    if (first_row) d868uv_erase_grouplists();
    int g = number - 1;
    // d868uv_setup_grouplist sets only the name, so without this a merged row would add its
    // contacts to the old ones.
    if (merge) d868uv_erase_grouplist(g);
    d868uv_setup_grouplist(g, w[1]);
    static constexpr ListMessages messages = {
        "Group list %d: wrong contact list '%s'.\n",
        "Group list %d: wrong contact number %d.\n",
        "Group list %d: too many contacts.\n",
    };
    d868uv_grouplist_members members(g);
    // Numbers go in as typed; the adder stores number - 1, so contact 1 is kept as 0. A 65th
    // different contact finds no slot and is reported as too many.
    read_list_column(w[2], number, D868UV_CONTACT_COUNT, messages,
                     {2, "contacts", D868UV_GROUPLIST_SLOTS},
                     [&members](int n) { return members.add(n); });
    return 1;
}

// A message row is its number and then the text to the end of the line, spaces included.
int parse_message(int first_row, const char *line) {
    int number;
    const char *text = row_message_text(line, D868UV_MESSAGE_COUNT, &number);
    if (!text)
        return row_refuse("Bad message number.\n", 0, format_text("1-%d", D868UV_MESSAGE_COUNT));
    if (first_row) d868uv_erase_messages();
    // Messages have no bitmap to update: one counts as present when its first byte is neither 0
    // nor 0xFF. The reserved bytes after the 200 of text are left as they were.
    store_8bit_name(d868uv_message_at(number - 1)->text.b, text, D868UV_MESSAGE_TEXT_SIZE, 0);
    return 1;
}

}  // namespace

bool d868uv_in_supported_band(double mhz) {
    return in_dmr_bands(mhz);
}

// Packs three cases into one int: 0 for none, code word + 1 for DCS, minus tenths of Hz for CTCSS,
// with -1 kept for errors. D023N is octal 23 = 19 and gives 20; D754I is 492 + 512 + 1 = 1005;
// 67.0 gives -670.
int d868uv_parse_tone(const char *text) {
    if (text[0] == '-') return 0;
    if (text[0] == 'D' || text[0] == 'd') {
        const char *p = text + 1;
        long code = 0;
        bool digits = false;
        // The digits are octal, so an 8 or 9 ends the loop and is then refused for being neither N
        // nor I.
        for (; *p >= '0' && *p <= '7'; p++) {
            digits = true;
            code = code * 8 + (*p - '0');
            // Checked at each digit, which keeps a long run of digits from overflowing and holds
            // the code to bits 0-8, leaving bit 9 free for the polarity.
            if (code > 0777) return -1;
        }
        if (!digits) return -1;
        // The + 1 keeps D000N, which gives 1, apart from 0 for no tone.
        if (*p == 'N' || *p == 'n') return static_cast<int>(code) + 1;
        if (*p == 'I' || *p == 'i') return static_cast<int>(code) + D868UV_DCS_INVERTED + 1;
        return -1;
    }
    // Requiring a leading digit keeps out signs, "inf" and "nan", which strtof would accept.
    if (text[0] >= '0' && text[0] <= '9') {
        char *end;
        float hz = strtof(text, &end);
        if (end == text) return -1;
        // The custom tone field holds four digits of 0.1 Hz; a larger value would be stored and
        // printed as a different tone.
        if (!(hz >= 0.0f && hz < 1000.0f)) return -1;
        // Adding 0.5 before the cut rounds to the nearest tenth: 67.06 gives 671, 67.04 gives 670.
        int tenths = static_cast<int>(hz * 10.0f + 0.5f);
        // Still needed after the range check: 999.96 is below 1000 but rounds to 10000 tenths,
        // five digits.
        if (tenths > 9999) return -1;
        return -tenths;  // a tone that rounds to 0.1 Hz gives -1, an error
    }
    return -1;
}

void d868uv_parse_parameter(const RadioDriver *, const char *param, const char *value) {
    d868uv_radio_id *id = d868uv_radio_id_at();
    if (is_keyword(param, "Name")) {
        store_8bit_name(id->name.b, value, sizeof id->name, 0);
        return;
    }
    if (is_keyword(param, "ID")) {
        uint32_t current = d868uv_bcd_be_to_number(id->dmr_id);
        uint32_t dmr_id = script_radio_id(value, current);
        // When the ID does not change, the stored bytes are left untouched rather than encoded
        // again.
        if (dmr_id != current) d868uv_number_to_bcd_be(id->dmr_id, dmr_id);
        return;
    }
    d868uv_settings *s = d868uv_settings_at();
    if (is_keyword(param, "Intro Line 1")) {
        store_8bit_upper(s->intro_line_1.b, value, D868UV_INTRO_LINE_SIZE, 0);
        // Both intro lines share this flag, so setting either one is enough; an empty value sets
        // it as well.
        s->intro_flag = 1;
        return;
    }
    if (is_keyword(param, "Intro Line 2")) {
        store_8bit_upper(s->intro_line_2.b, value, D868UV_INTRO_LINE_SIZE, 0);
        s->intro_flag = 1;
        return;
    }
    // Each known parameter has returned by now, so only an unrecognised name gets here.
    throw ScriptRefused(format_text("Unknown parameter: %s = %s\n", param, value), -1,
                        SCRIPT_PARAMETERS);
}

int d868uv_parse_header(const RadioDriver *, const char *line) {
    return script_table_of_header(line);
}

int d868uv_parse_row(const RadioDriver *radio, int table, int first_row, const char *line) {
    // A merged row clears no table; it replaces its own entry (the builders of channels, scan
    // lists and contacts, and a message row, write the whole record anyway).
    bool merge = first_row == ROW_MERGE;
    // The row parsers erase their table on any non-zero first_row, so the merge marker must not
    // reach them; zones and group lists get it as a separate flag.
    if (merge) first_row = 0;
    // Taken before the line is split, because a message keeps its spaces and may run past 16
    // words.
    if (table == TABLE_MESSAGE) return parse_message(first_row, line);
    Words w(line);
    switch (table) {
        case TABLE_DIGITAL:
            return parse_digital(radio, first_row, w);
        case TABLE_ANALOG:
            return parse_analog(radio, first_row, w);
        case TABLE_ZONE:
            return parse_zone(first_row, merge, w);
        case TABLE_SCANLIST:
            return parse_scanlist(first_row, w);
        case TABLE_CONTACT:
            return parse_contact(first_row, w);
        case TABLE_GROUPLIST:
            return parse_grouplist(first_row, merge, w);
    }
    // A table number with no parser gives the same 0 as a refused row.
    return 0;
}
