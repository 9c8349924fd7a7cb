// Applying a configuration script to a D868UV family image, and checking the result.
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/driver.h"
#include "frontend/script.h"
#include "frontend/script_columns.h"
#include "frontend/verify_report.h"
#include "radios/d868uv/d868uv.h"
#include "radios/d868uv/records.h"
#include "util/encode.h"
#include "util/error.h"
#include "util/text.h"

namespace {

// A table row's words, parted by blanks and tabs; words beyond the 16th are ignored. Rows have
// no length limit (a zone of 250 scattered channels is a long line).
using Words = RowWords<16>;

// A number word is read up to its first non-digit; no digits read as 0. Values too large for
// any field saturate instead of wrapping.
long number_of(const char *word) {
    long n = 0;
    for (const char *p = word; *p >= '0' && *p <= '9'; p++) {
        n = n * 10 + (*p - '0');
        if (n > 0x7FFFFFFF) return 0x7FFFFFFF;
    }
    return n;
}

// "-" (none) or a number lo..hi; false when neither.
bool read_reference(const char *word, int hi, int *number) {
    if (row_none(word)) {
        *number = 0;
        return true;
    }
    long n = number_of(word);
    if (n < 1 || n > hi) return false;
    *number = static_cast<int>(n);
    return true;
}

// Columns 1 to 8 of both channel tables.
struct ChannelCommon {
    int number;
    const char *name;
    double rx_mhz, tx_mhz;
    int power, scanlist, receive_only;
};

int parse_channel_common(const Words &w, ChannelCommon *c) {
    c->number = static_cast<int>(number_of(w[0]));
    if (c->number < 1 || c->number > NCHAN) return row_refuse("Bad channel number.\n");
    c->name = w[1];
    if (!row_read_mhz(w[2], &c->rx_mhz) || !in_supported_band(c->rx_mhz))
        return row_refuse("Bad receive frequency.\n");
    if (!row_read_transmit_mhz(w[3], c->rx_mhz, &c->tx_mhz) || !in_supported_band(c->tx_mhz))
        return row_refuse("Bad transmit frequency.\n");
    if (is_keyword(w[4], "High"))
        c->power = POWER_HIGH;
    else if (is_keyword(w[4], "Low"))
        c->power = POWER_LOW;
    else if (is_keyword(w[4], "Mid"))
        c->power = POWER_MID;
    else if (is_keyword(w[4], "Turbo"))
        c->power = POWER_TURBO;
    else
        return row_refuse("Bad power level.\n");
    if (!read_reference(w[5], NSCANL, &c->scanlist)) return row_refuse("Bad scanlist.\n");
    // Column 7, the transmit timeout, is not kept by this radio's channel record.
    unsigned receive_only;
    if (!row_read_flag(w[7], &receive_only)) return row_refuse("Bad receive only flag.\n");
    c->receive_only = static_cast<int>(receive_only);
    return 1;
}

void erase_for_channel_table(int first_row, bool digital) {
    if (!first_row) return;
    erase_channels();
    if (digital) {
        erase_zones();
        erase_scanlists();
    }
}

// Stores a channel row that passed every check: the first channel row of the script clears
// the channels (a digital one also the zones and scan lists), then the channel is built from
// the common columns and the table's own fields in `s`.
int store_channel(const RadioDriver *radio, int first_row, const ChannelCommon &c,
                  channel_setup s) {
    s.name = c.name;
    s.power = c.power;
    s.scanlist = c.scanlist;
    s.rx_mhz = c.rx_mhz;
    s.tx_mhz = c.tx_mhz;
    s.receive_only = c.receive_only;
    erase_for_channel_table(first_row, s.mode == MODE_DIGITAL);
    setup_channel(radio, c.number - 1, s);
    return 1;
}

int parse_digital(const RadioDriver *radio, int first_row, const Words &w) {
    if (w.count() < 13) return 0;
    ChannelCommon c;
    if (!parse_channel_common(w, &c)) return 0;
    int admit;
    if (row_none(w[8]) || is_keyword(w[8], "Always"))
        admit = ADMIT_ALWAYS;
    else if (is_keyword(w[8], "Free"))
        admit = ADMIT_FREE;
    else if (is_keyword(w[8], "NColor"))
        admit = ADMIT_NCOLOR;
    else if (is_keyword(w[8], "Color"))
        admit = ADMIT_COLOR;
    else
        return row_refuse("Bad admit criteria.\n");
    long color = number_of(w[9]);
    if (color < 0 || color > 15) return row_refuse("Bad color code.\n");
    long slot = number_of(w[10]);
    if (slot < 1 || slot > 2) return row_refuse("Bad timeslot.\n");
    int grouplist, contact;
    if (!read_reference(w[11], NGLISTS, &grouplist)) return row_refuse("Bad receive grouplist.\n");
    if (!read_reference(w[12], NCONTACTS, &contact)) return row_refuse("Bad transmit contact.\n");

    return store_channel(radio, first_row, c,
                         {.mode = MODE_DIGITAL,
                          .admit = admit,
                          .color_code = static_cast<int>(color),
                          .time_slot = static_cast<int>(slot),
                          .grouplist = grouplist,
                          .contact = contact});
}

int parse_analog(const RadioDriver *radio, int first_row, const Words &w) {
    if (w.count() < 13) return 0;
    ChannelCommon c;
    if (!parse_channel_common(w, &c)) return 0;
    int admit;
    if (row_none(w[8]) || is_keyword(w[8], "Always"))
        admit = ADMIT_ALWAYS;
    else if (is_keyword(w[8], "Free"))
        admit = ADMIT_FREE;
    else if (is_keyword(w[8], "Tone"))
        admit = ADMIT_TONE;
    else
        return row_refuse("Bad admit criteria.\n");
    // Column 10, the squelch level, is not kept per channel.
    int rx_tone = parse_tone(w[10]);
    if (rx_tone == -1) return row_refuse("Bad receive tone.\n");
    int tx_tone = parse_tone(w[11]);
    if (tx_tone == -1) return row_refuse("Bad transmit tone.\n");
    int bandwidth;
    if (strcmp(w[12], "12.5") == 0)
        bandwidth = 0;
    else if (strcmp(w[12], "25") == 0)
        bandwidth = 1;
    else
        return row_refuse("Bad width.\n");

    return store_channel(radio, first_row, c,
                         {.mode = MODE_ANALOG,
                          .admit = admit,
                          .time_slot = 1,
                          .rx_tone = rx_tone,
                          .tx_tone = tx_tone,
                          .bandwidth = bandwidth});
}

int parse_zone(int first_row, const Words &w) {
    if (w.count() < 3) return 0;
    long number = number_of(w[0]);
    if (number < 1 || number > NZONES) return row_refuse("Bad zone number.\n");
    if (first_row) erase_zones();
    int z = static_cast<int>(number) - 1;
    zone_bitmap()->set(z);
    store_ascii_name(zone_name(z)->name.b, w[1], sizeof zone_name(z)->name, 0);
    static constexpr ListMessages messages = {
        "Zone %d: wrong channel list '%s'.\n",
        "Zone %d: wrong channel number %d.\n",
        "Zone %d: too many channels.\n",
    };
    ZoneMembers members(z);
    return read_list_column(w[2], z + 1, NCHAN, messages,
                            [&members](int n) { return members.add(n - 1); });
}

// Priority channel: "-" none, "Curr" the current channel, or a channel number as typed.
bool read_priority(const char *word, uint16_t *value) {
    if (row_none(word)) {
        *value = NONE_16;
        return true;
    }
    if (is_keyword(word, "Curr")) {
        *value = PRIORITY_CURRENT;
        return true;
    }
    long n = number_of(word);
    if (n < 1 || n > NCHAN) return false;
    *value = static_cast<uint16_t>(n);
    return true;
}

int parse_scanlist(int first_row, const Words &w) {
    if (w.count() < 6) return 0;
    long number = number_of(w[0]);
    if (number < 1 || number > NSCANL) return row_refuse("Bad scan list number.\n");
    if (first_row) erase_scanlists();
    uint16_t p1, p2;
    if (!read_priority(w[2], &p1)) return row_refuse("Bad priority channel 1.\n");
    if (!read_priority(w[3], &p2)) return row_refuse("Bad priority channel 2.\n");
    uint8_t designation;
    if (is_keyword(w[4], "Last"))
        designation = TXDESIG_LAST;
    else if (is_keyword(w[4], "Sel") || strcmp(w[4], "-") == 0)
        designation = TXDESIG_SELECTED;
    else
        return row_refuse("Bad transmit channel.\n");
    int s = static_cast<int>(number) - 1;
    setup_scanlist(s, w[1], p1, p2, designation);
    static constexpr ListMessages messages = {
        "Scan list %d: wrong channel list '%s'.\n",
        "Scan list %d: wrong channel number %d.\n",
        "Scan list %d: too many channels.\n",
    };
    ScanlistMembers members = scanlist_members(s);
    return read_list_column(w[5], s + 1, NCHAN, messages,
                            [&members](int n) { return members.add(n); });
}

int parse_contact(int first_row, const Words &w) {
    if (w.count() < 5) return 0;
    long number = number_of(w[0]);
    if (number < 1 || number > NCONTACTS) return row_refuse("Bad contact number.\n");
    if (first_row) erase_contacts();
    static constexpr RowKeyword call_types[] = {
        {"Group", CALL_GROUP},
        {"Private", CALL_PRIVATE},
        {"All", CALL_ALL},
    };
    unsigned type;
    if (!row_read_keyword(w[2], call_types, &type)) return row_refuse("Bad call type.\n");
    long id = number_of(w[3]);
    if (id < 1 || id > 0xFFFFFF) return row_refuse("Bad call ID.\n");
    int alert;
    bool ring;
    if (row_read_yes_no(w[4], &ring))
        alert = ring ? ALERT_RING : ALERT_NONE;
    else if (is_keyword(w[4], "Online"))
        alert = ALERT_ONLINE;
    else
        return row_refuse("Bad receive tone flag.\n");
    setup_contact(static_cast<int>(number) - 1, w[1], static_cast<int>(type),
                  static_cast<uint32_t>(id), alert);
    return 1;
}

int parse_grouplist(int first_row, const Words &w) {
    if (w.count() < 3) return 0;
    long number = number_of(w[0]);
    if (number < 1 || number > NGLISTS) return row_refuse("Bad group list number.\n");
    if (first_row) erase_grouplists();
    int g = static_cast<int>(number) - 1;
    setup_grouplist(g, w[1]);
    static constexpr ListMessages messages = {
        "Group list %d: wrong contact list '%s'.\n",
        "Group list %d: wrong contact number %d.\n",
        "Group list %d: too many contacts.\n",
    };
    GrouplistMembers members = grouplist_members(g);
    return read_list_column(w[2], g + 1, NCONTACTS, messages,
                            [&members](int n) { return members.add(n); });
}

int parse_message(int first_row, const char *line) {
    const char *p = line;
    long number = 0;
    bool digits = false;
    for (; *p >= '0' && *p <= '9'; p++) {
        digits = true;
        if (number <= NMESSAGES) number = number * 10 + (*p - '0');
    }
    if (!digits || number < 1 || number > NMESSAGES) return row_refuse("Bad message number.\n");
    if (first_row) erase_messages();
    while (*p == ' ' || *p == '\t') p++;
    store_ascii_name(message_record(static_cast<int>(number) - 1)->text.b, p, MESSAGE_TEXT_SIZE, 0);
    return 1;
}

}  // namespace

bool in_supported_band(double mhz) {
    return in_dmr_bands(mhz);
}

int parse_tone(const char *text) {
    if (text[0] == '-') return 0;
    if (text[0] == 'D' || text[0] == 'd') {
        const char *p = text + 1;
        long code = 0;
        bool digits = false;
        for (; *p >= '0' && *p <= '7'; p++) {
            digits = true;
            code = code * 8 + (*p - '0');
            if (code > 0777) return -1;
        }
        if (!digits) return -1;
        if (*p == 'N' || *p == 'n') return static_cast<int>(code) + 1;
        if (*p == 'I' || *p == 'i') return static_cast<int>(code) + DCS_INVERTED + 1;
        return -1;
    }
    if (text[0] >= '0' && text[0] <= '9') {
        char *end;
        float hz = strtof(text, &end);
        if (end == text) return -1;
        // The custom tone field holds four digits of 0.1 Hz; a larger value would be stored and
        // printed as a different tone.
        if (!(hz >= 0.0f && hz < 1000.0f)) return -1;
        int tenths = static_cast<int>(hz * 10.0f + 0.5f);
        if (tenths > 9999) return -1;
        return -tenths;  // a tone that rounds to 0.1 Hz gives -1, an error
    }
    return -1;
}

void d868uv_parse_parameter(const RadioDriver *, const char *param, const char *value) {
    // "Radio", and the programming stamp that the other radios' scripts show (not kept by this
    // radio).
    if (script_common_parameter(param, value)) return;
    d868uv_radio_id *id = radio_id_entry();
    if (is_keyword(param, "Name")) {
        store_ascii_name(id->name.b, value, sizeof id->name, 0);
        return;
    }
    if (is_keyword(param, "ID")) {
        uint32_t current = bcd_be_to_number(id->dmr_id);
        uint32_t dmr_id = script_radio_id(value, current);
        if (dmr_id != current) number_to_bcd_be(id->dmr_id, dmr_id);
        return;
    }
    d868uv_settings *s = settings_block();
    if (is_keyword(param, "Intro Line 1")) {
        store_ascii_upper(s->intro_line_1.b, value, INTRO_LINE_SIZE, 0);
        s->intro_flag = 1;
        return;
    }
    if (is_keyword(param, "Intro Line 2")) {
        store_ascii_upper(s->intro_line_2.b, value, INTRO_LINE_SIZE, 0);
        s->intro_flag = 1;
        return;
    }
    fatal("Unknown parameter: %s = %s\n", param, value);
}

int d868uv_parse_header(const RadioDriver *, const char *line) {
    return script_table_of_header(line);
}

int d868uv_parse_row(const RadioDriver *radio, int table, int first_row, const char *line) {
    if (table == TABLE_MESSAGE) return parse_message(first_row, line);
    Words w(line);
    switch (table) {
        case TABLE_DIGITAL:
            return parse_digital(radio, first_row, w);
        case TABLE_ANALOG:
            return parse_analog(radio, first_row, w);
        case TABLE_ZONE:
            return parse_zone(first_row, w);
        case TABLE_SCANLIST:
            return parse_scanlist(first_row, w);
        case TABLE_CONTACT:
            return parse_contact(first_row, w);
        case TABLE_GROUPLIST:
            return parse_grouplist(first_row, w);
    }
    return 0;
}

namespace {

// "Channel %d '<name>': <what> %d not found."
void channel_problem(VerifyReport &report, int n, const d868uv_channel *ch, const char *what,
                     int number) {
    report.broken("Channel %d", n + 1, print_ascii_name, ch->name.b, sizeof ch->name, what, number);
}

}  // namespace

int d868uv_verify_config(const RadioDriver *radio) {
    VerifyReport report;
    int nchannels = 0, nzones = 0, nscanlists = 0, ncontacts = 0, nglists = 0;

    for (int n = 0; n < NCHAN; n++) {
        const d868uv_channel *ch = get_channel(n);
        if (!ch) continue;
        nchannels++;
        uint8_t scan = is_dmr6x2(radio) ? ch->scan_list_6x2 : ch->scan_list;
        if (scan != NONE_8 && !get_scanlist(scan))
            channel_problem(report, n, ch, "scanlist", scan + 1);
        uint16_t contact = ch->tx_contact.get();
        if (contact != NONE_16 && !get_contact(contact))
            channel_problem(report, n, ch, "contact", contact + 1);
        if (ch->rx_group_list != NONE_8 && !grouplist_present(ch->rx_group_list))
            channel_problem(report, n, ch, "grouplist", ch->rx_group_list + 1);
    }

    for (int z = 0; z < NZONES; z++) {
        if (!zone_in_use(z)) continue;
        nzones++;
        const d868uv_zone_list *zl = zone_list(z);
        for (int i = 0; i < ZONE_SLOTS; i++) {
            uint16_t n = zl->channels.get(i);
            if (n == NONE_16 || get_channel(n)) continue;
            report.broken("Zone %da", z + 1, print_ascii_name, zone_name(z)->name.b, 16, "channel",
                          n + 1);
        }
    }

    for (int s = 0; s < NSCANL; s++) {
        const d868uv_scanlist *sl = get_scanlist(s);
        if (!sl) continue;
        nscanlists++;
        for (int i = 0; i < SCANLIST_SLOTS; i++) {
            uint16_t n = sl->channels.get(i);
            if (n == NONE_16 || get_channel(n)) continue;
            report.broken("Scanlist %d", s + 1, print_ascii_name, sl->name.b, sizeof sl->name,
                          "channel", n + 1);
        }
    }

    for (int g = 0; g < NGLISTS; g++) {
        if (!grouplist_present(g)) continue;
        nglists++;
        const d868uv_grouplist *gl = grouplist_record(g);
        for (int i = 0; i < GLIST_SLOTS; i++) {
            uint32_t c = gl->contacts[i].get();
            if (c == NONE_32 || (c < static_cast<uint32_t>(NCONTACTS) && get_contact(c))) continue;
            report.broken("Grouplist %d", g + 1, print_ascii_name, gl->name.b, sizeof gl->name,
                          "contact", static_cast<long long>(c) + 1);
        }
    }

    for (int c = 0; c < NCONTACTS; c++)
        if (get_contact(c)) ncontacts++;
    // The radio looks contacts up by position: they must fill 1..count without a gap.
    for (int k = 1; k <= ncontacts; k++) {
        if (!get_contact(k - 1)) {
            report.problem("Contact %d is missing.\nContacts must be continuous for %s.\n", k,
                           radio->name);
            break;
        }
    }

    return report.finish(nchannels, nzones, nscanlists, ncontacts, nglists);
}
