// Applying a configuration script to a D868UV family image, and checking the result.
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/driver.h"
#include "frontend/script.h"
#include "radios/d868uv/d868uv.h"
#include "radios/d868uv/records.h"
#include "util/error.h"
#include "util/text.h"

namespace {

constexpr int MAX_WORDS = 16;

// A table row split at blanks; words beyond MAX_WORDS are ignored. Rows have no length limit
// (a zone of 250 scattered channels is a long line).
struct RowWords {
    std::string text;
    const char *word[MAX_WORDS];
    int count = 0;

    explicit RowWords(const char *line) : text(line) {
        char *save = nullptr;
        for (char *w = strtok_r(text.data(), " \t", &save); w && count < MAX_WORDS;
             w = strtok_r(nullptr, " \t", &save))
            word[count++] = w;
    }
};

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

bool is_dash(const char *word) {
    return word[0] == '-';
}
bool is_plus(const char *word) {
    return word[0] == '+';
}
bool is_word(const char *word, const char *keyword) {
    return strcasecmp(word, keyword) == 0;
}

// Reads a floating-point word; false when it holds no number.
bool read_mhz(const char *word, double *mhz) {
    char *end;
    *mhz = strtod(word, &end);
    return end != word;
}

// Reports a rejected row's own message; the reader then reports the line.
int reject(const char *message) {
    fputs(message, stderr);
    return 0;
}

// "-" (none) or a number lo..hi; false when neither.
bool read_reference(const char *word, int hi, int *number) {
    if (is_dash(word)) {
        *number = 0;
        return true;
    }
    long n = number_of(word);
    if (n < 1 || n > hi) return false;
    *number = static_cast<int>(n);
    return true;
}

// Adds the members of a list word; prints the table's message and returns 0 on an error.
template <typename Add>
int read_members(const char *word, int row, int hi, const char *what, const char *member,
                 const char *full, Add add) {
    ListResult r = read_number_list(word, 1, hi, add);
    switch (r.kind) {
        case ListResult::ok:
            return 1;
        case ListResult::syntax:
            fprintf(stderr, "%s %d: wrong %s list '%s'.\n", what, row, member, r.rest);
            return 0;
        case ListResult::range:
            fprintf(stderr, "%s %d: wrong %s number %d.\n", what, row, member, r.number);
            return 0;
        case ListResult::full:
            fprintf(stderr, "%s %d: too many %s.\n", what, row, full);
            return 0;
    }
    return 0;
}

// Columns 1 to 8 of both channel tables.
struct ChannelCommon {
    int number;
    const char *name;
    double rx_mhz, tx_mhz;
    int power, scanlist, receive_only;
};

int parse_channel_common(const RowWords &w, ChannelCommon *c) {
    c->number = static_cast<int>(number_of(w.word[0]));
    if (c->number < 1 || c->number > NCHAN) return reject("Bad channel number.\n");
    c->name = w.word[1];
    if (!read_mhz(w.word[2], &c->rx_mhz) || !in_supported_band(c->rx_mhz))
        return reject("Bad receive frequency.\n");
    double tx;
    if (!read_mhz(w.word[3], &tx)) return reject("Bad transmit frequency.\n");
    if (w.word[3][0] == '+' || w.word[3][0] == '-') tx += c->rx_mhz;
    if (!in_supported_band(tx)) return reject("Bad transmit frequency.\n");
    c->tx_mhz = tx;
    if (is_word(w.word[4], "High"))
        c->power = POWER_HIGH;
    else if (is_word(w.word[4], "Low"))
        c->power = POWER_LOW;
    else if (is_word(w.word[4], "Mid"))
        c->power = POWER_MID;
    else if (is_word(w.word[4], "Turbo"))
        c->power = POWER_TURBO;
    else
        return reject("Bad power level.\n");
    if (!read_reference(w.word[5], NSCANL, &c->scanlist)) return reject("Bad scanlist.\n");
    // Column 7, the transmit timeout, is not kept by this radio's channel record.
    if (is_dash(w.word[7]))
        c->receive_only = 0;
    else if (is_plus(w.word[7]))
        c->receive_only = 1;
    else
        return reject("Bad receive only flag.\n");
    return 1;
}

void erase_for_channel_table(RadioDriver *radio, int first_row, bool digital) {
    if (!first_row || radio->channel_count != 0) return;
    erase_channels();
    if (digital) {
        erase_zones();
        erase_scanlists();
    }
}

// Stores a channel row that passed every check: the first channel row of the script clears
// the channels (a digital one also the zones and scan lists), then the channel is built from
// the common columns and the table's own fields in `s`.
int store_channel(RadioDriver *radio, int first_row, const ChannelCommon &c, channel_setup s) {
    s.name = c.name;
    s.power = c.power;
    s.scanlist = c.scanlist;
    s.rx_mhz = c.rx_mhz;
    s.tx_mhz = c.tx_mhz;
    s.receive_only = c.receive_only;
    erase_for_channel_table(radio, first_row, s.mode == MODE_DIGITAL);
    setup_channel(radio, c.number - 1, s);
    radio->channel_count++;
    return 1;
}

int parse_digital(RadioDriver *radio, int first_row, const RowWords &w) {
    if (w.count < 13) return 0;
    ChannelCommon c;
    if (!parse_channel_common(w, &c)) return 0;
    int admit;
    if (is_dash(w.word[8]) || is_word(w.word[8], "Always"))
        admit = ADMIT_ALWAYS;
    else if (is_word(w.word[8], "Free"))
        admit = ADMIT_FREE;
    else if (is_word(w.word[8], "NColor"))
        admit = ADMIT_NCOLOR;
    else if (is_word(w.word[8], "Color"))
        admit = ADMIT_COLOR;
    else
        return reject("Bad admit criteria.\n");
    long color = number_of(w.word[9]);
    if (color < 0 || color > 15) return reject("Bad color code.\n");
    long slot = number_of(w.word[10]);
    if (slot < 1 || slot > 2) return reject("Bad timeslot.\n");
    int grouplist, contact;
    if (!read_reference(w.word[11], NGLISTS, &grouplist)) return reject("Bad receive grouplist.\n");
    if (!read_reference(w.word[12], NCONTACTS, &contact)) return reject("Bad transmit contact.\n");

    return store_channel(radio, first_row, c,
                         {.mode = MODE_DIGITAL,
                          .admit = admit,
                          .color_code = static_cast<int>(color),
                          .time_slot = static_cast<int>(slot),
                          .grouplist = grouplist,
                          .contact = contact});
}

int parse_analog(RadioDriver *radio, int first_row, const RowWords &w) {
    if (w.count < 13) return 0;
    ChannelCommon c;
    if (!parse_channel_common(w, &c)) return 0;
    int admit;
    if (is_dash(w.word[8]) || is_word(w.word[8], "Always"))
        admit = ADMIT_ALWAYS;
    else if (is_word(w.word[8], "Free"))
        admit = ADMIT_FREE;
    else if (is_word(w.word[8], "Tone"))
        admit = ADMIT_TONE;
    else
        return reject("Bad admit criteria.\n");
    // Column 10, the squelch level, is not kept per channel.
    int rx_tone = parse_tone(w.word[10]);
    if (rx_tone == -1) return reject("Bad receive tone.\n");
    int tx_tone = parse_tone(w.word[11]);
    if (tx_tone == -1) return reject("Bad transmit tone.\n");
    int bandwidth;
    if (strcmp(w.word[12], "12.5") == 0)
        bandwidth = 0;
    else if (strcmp(w.word[12], "25") == 0)
        bandwidth = 1;
    else
        return reject("Bad width.\n");

    return store_channel(radio, first_row, c,
                         {.mode = MODE_ANALOG,
                          .admit = admit,
                          .time_slot = 1,
                          .rx_tone = rx_tone,
                          .tx_tone = tx_tone,
                          .bandwidth = bandwidth});
}

int parse_zone(int first_row, const RowWords &w) {
    if (w.count < 3) return 0;
    long number = number_of(w.word[0]);
    if (number < 1 || number > NZONES) return reject("Bad zone number.\n");
    if (first_row) erase_zones();
    int z = static_cast<int>(number) - 1;
    zone_bitmap()->set(z);
    store_ascii_name(zone_name(z)->name.b, w.word[1], sizeof zone_name(z)->name, 0);
    ZoneMembers members(z);
    return read_members(w.word[2], z + 1, NCHAN, "Zone", "channel", "channels",
                        [&members](int n) { return members.add(n - 1); });
}

// Priority channel: "-" none, "Curr" the current channel, or a channel number as typed.
bool read_priority(const char *word, uint16_t *value) {
    if (is_dash(word)) {
        *value = NONE_16;
        return true;
    }
    if (is_word(word, "Curr")) {
        *value = PRIORITY_CURRENT;
        return true;
    }
    long n = number_of(word);
    if (n < 1 || n > NCHAN) return false;
    *value = static_cast<uint16_t>(n);
    return true;
}

int parse_scanlist(int first_row, const RowWords &w) {
    if (w.count < 6) return 0;
    long number = number_of(w.word[0]);
    if (number < 1 || number > NSCANL) return reject("Bad scan list number.\n");
    if (first_row) erase_scanlists();
    uint16_t p1, p2;
    if (!read_priority(w.word[2], &p1)) return reject("Bad priority channel 1.\n");
    if (!read_priority(w.word[3], &p2)) return reject("Bad priority channel 2.\n");
    uint8_t designation;
    if (is_word(w.word[4], "Last"))
        designation = TXDESIG_LAST;
    else if (is_word(w.word[4], "Sel") || strcmp(w.word[4], "-") == 0)
        designation = TXDESIG_SELECTED;
    else
        return reject("Bad transmit channel.\n");
    int s = static_cast<int>(number) - 1;
    setup_scanlist(s, w.word[1], p1, p2, designation);
    ScanlistMembers members = scanlist_members(s);
    return read_members(w.word[5], s + 1, NCHAN, "Scan list", "channel", "channels",
                        [&members](int n) { return members.add(n); });
}

int parse_contact(int first_row, const RowWords &w) {
    if (w.count < 5) return 0;
    long number = number_of(w.word[0]);
    if (number < 1 || number > NCONTACTS) return reject("Bad contact number.\n");
    if (first_row) erase_contacts();
    int type;
    if (is_word(w.word[2], "Group"))
        type = CALL_GROUP;
    else if (is_word(w.word[2], "Private"))
        type = CALL_PRIVATE;
    else if (is_word(w.word[2], "All"))
        type = CALL_ALL;
    else
        return reject("Bad call type.\n");
    long id = number_of(w.word[3]);
    if (id < 1 || id > 0xFFFFFF) return reject("Bad call ID.\n");
    int alert;
    if (is_dash(w.word[4]) || is_word(w.word[4], "No"))
        alert = ALERT_NONE;
    else if (is_plus(w.word[4]) || is_word(w.word[4], "Yes"))
        alert = ALERT_RING;
    else if (is_word(w.word[4], "Online"))
        alert = ALERT_ONLINE;
    else
        return reject("Bad receive tone flag.\n");
    setup_contact(static_cast<int>(number) - 1, w.word[1], type, static_cast<uint32_t>(id), alert);
    return 1;
}

int parse_grouplist(int first_row, const RowWords &w) {
    if (w.count < 3) return 0;
    long number = number_of(w.word[0]);
    if (number < 1 || number > NGLISTS) return reject("Bad group list number.\n");
    if (first_row) erase_grouplists();
    int g = static_cast<int>(number) - 1;
    setup_grouplist(g, w.word[1]);
    GrouplistMembers members = grouplist_members(g);
    return read_members(w.word[2], g + 1, NCONTACTS, "Group list", "contact", "contacts",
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
    if (!digits || number < 1 || number > NMESSAGES) return reject("Bad message number.\n");
    if (first_row) erase_messages();
    while (*p == ' ' || *p == '\t') p++;
    store_ascii_name(message_record(static_cast<int>(number) - 1)->text.b, p, MESSAGE_TEXT_SIZE, 0);
    return 1;
}

}  // namespace

bool in_supported_band(double mhz) {
    // Also refuses nan, which no comparison lets through, before it is cut to whole MHz.
    if (!(mhz >= 0 && mhz <= 1e6)) return false;
    long whole = static_cast<long>(mhz);
    return (whole >= 136 && whole <= 174) || (whole >= 400 && whole <= 480);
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

void d868uv_parse_parameter(RadioDriver *, const char *param, const char *value) {
    if (strcasecmp(param, "Radio") == 0) {
        if (!radio_is_same_family(value)) fatal("Incompatible model: %s\n", value);
        return;
    }
    // The programming stamp that the other radios' scripts show: not kept by this radio.
    if (strcasecmp(param, "Last Programmed Date") == 0 ||
        strcasecmp(param, "CPS Software Version") == 0)
        return;
    d868uv_radio_id *id = radio_id_entry();
    if (strcasecmp(param, "Name") == 0) {
        store_ascii_name(id->name.b, value, sizeof id->name, 0);
        return;
    }
    if (strcasecmp(param, "ID") == 0) {
        uint32_t current = bcd_be_to_number(id->dmr_id);
        uint32_t dmr_id = script_radio_id(value, current);
        if (dmr_id != current) number_to_bcd_be(id->dmr_id, dmr_id);
        return;
    }
    d868uv_settings *s = settings_block();
    if (strcasecmp(param, "Intro Line 1") == 0) {
        store_ascii_upper(s->intro_line_1.b, value, INTRO_LINE_SIZE, 0);
        s->intro_flag = 1;
        return;
    }
    if (strcasecmp(param, "Intro Line 2") == 0) {
        store_ascii_upper(s->intro_line_2.b, value, INTRO_LINE_SIZE, 0);
        s->intro_flag = 1;
        return;
    }
    fatal("Unknown parameter: %s = %s\n", param, value);
}

int d868uv_parse_header(RadioDriver *, const char *line) {
    return script_table_of_header(line);
}

int d868uv_parse_row(RadioDriver *radio, int table, int first_row, const char *line) {
    if (table == TABLE_MESSAGE) return parse_message(first_row, line);
    RowWords w(line);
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

void print_channel_problem(int n, const d868uv_channel *ch, const char *what, int number) {
    fprintf(stderr, "Channel %d '", n + 1);
    print_ascii_name(stderr, ch->name.b, sizeof ch->name, 0);
    fprintf(stderr, "': %s %d not found.\n", what, number);
}

}  // namespace

int d868uv_verify_config(RadioDriver *radio) {
    int errors = 0, nchannels = 0, nzones = 0, nscanlists = 0, ncontacts = 0, nglists = 0;

    for (int n = 0; n < NCHAN; n++) {
        const d868uv_channel *ch = get_channel(n);
        if (!ch) continue;
        nchannels++;
        uint8_t scan = is_dmr6x2(radio) ? ch->scan_list_6x2 : ch->scan_list;
        if (scan != NONE_8 && !get_scanlist(scan)) {
            print_channel_problem(n, ch, "scanlist", scan + 1);
            errors++;
        }
        uint16_t contact = ch->tx_contact.get();
        if (contact != NONE_16 && !get_contact(contact)) {
            print_channel_problem(n, ch, "contact", contact + 1);
            errors++;
        }
        if (ch->rx_group_list != NONE_8 && !grouplist_present(ch->rx_group_list)) {
            print_channel_problem(n, ch, "grouplist", ch->rx_group_list + 1);
            errors++;
        }
    }

    for (int z = 0; z < NZONES; z++) {
        if (!zone_in_use(z)) continue;
        nzones++;
        const d868uv_zone_list *zl = zone_list(z);
        for (int i = 0; i < ZONE_SLOTS; i++) {
            uint16_t n = zl->channels.get(i);
            if (n == NONE_16 || get_channel(n)) continue;
            fprintf(stderr, "Zone %da '", z + 1);
            print_ascii_name(stderr, zone_name(z)->name.b, 16, 0);
            fprintf(stderr, "': channel %d not found.\n", n + 1);
            errors++;
        }
    }

    for (int s = 0; s < NSCANL; s++) {
        const d868uv_scanlist *sl = get_scanlist(s);
        if (!sl) continue;
        nscanlists++;
        for (int i = 0; i < SCANLIST_SLOTS; i++) {
            uint16_t n = sl->channels.get(i);
            if (n == NONE_16 || get_channel(n)) continue;
            fprintf(stderr, "Scanlist %d '", s + 1);
            print_ascii_name(stderr, sl->name.b, sizeof sl->name, 0);
            fprintf(stderr, "': channel %d not found.\n", n + 1);
            errors++;
        }
    }

    for (int g = 0; g < NGLISTS; g++) {
        if (!grouplist_present(g)) continue;
        nglists++;
        const d868uv_grouplist *gl = grouplist_record(g);
        for (int i = 0; i < GLIST_SLOTS; i++) {
            uint32_t c = gl->contacts[i].get();
            if (c == NONE_32 || (c < static_cast<uint32_t>(NCONTACTS) && get_contact(c))) continue;
            fprintf(stderr, "Grouplist %d '", g + 1);
            print_ascii_name(stderr, gl->name.b, sizeof gl->name, 0);
            fprintf(stderr, "': contact %u not found.\n", c + 1);
            errors++;
        }
    }

    for (int c = 0; c < NCONTACTS; c++)
        if (get_contact(c)) ncontacts++;
    // The radio looks contacts up by position: they must fill 1..count without a gap.
    for (int k = 1; k <= ncontacts; k++) {
        if (!get_contact(k - 1)) {
            fprintf(stderr, "Contact %d is missing.\n", k);
            fprintf(stderr, "Contacts must be continuous for %s.\n", radio->name);
            errors++;
            break;
        }
    }

    if (errors) {
        fprintf(stderr, "Total %d errors.\n", errors);
        return 0;
    }
    fprintf(stderr, "Total %d channels, %d zones, %d scanlists, %d contacts, %d grouplists.\n",
            nchannels, nzones, nscanlists, ncontacts, nglists);
    return 1;
}
