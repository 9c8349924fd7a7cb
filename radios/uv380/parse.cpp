// The configuration script parser of the families on the MD-UV380 code.
//
// Rows are checked column by column; the first bad column prints its message on standard error
// and refuses the row (the script reader then reports the line and stops).
#include <strings.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/script.h"
#include "radios/uv380/family.h"
#include "util/encode.h"
#include "util/error.h"
#include "util/member_list.h"
#include "util/text.h"

namespace {

constexpr int MAX_WORDS = 13;  // the channel rows have the most columns

// The blank-separated words of a row; words past MAX_WORDS are ignored.
class Words {
  public:
    explicit Words(const char *line) : text_(line) {
        char *p = text_.data();
        while (count_ < MAX_WORDS) {
            while (*p && isspace(static_cast<unsigned char>(*p))) p++;
            if (!*p) break;
            word_[count_++] = p;
            while (*p && !isspace(static_cast<unsigned char>(*p))) p++;
            if (*p) *p++ = 0;
        }
    }
    int count() const { return count_; }
    const char *operator[](int i) const { return word_[i]; }

  private:
    std::string text_;
    const char *word_[MAX_WORDS] = {};
    int count_ = 0;
};

// The longest decimal prefix of a word, with an optional sign; no digits read as 0.
long decimal(const char *word) {
    return strtol(word, nullptr, 10);
}

bool same_word(const char *word, const char *keyword) {
    return strcasecmp(word, keyword) == 0;
}

// A frequency in MHz; false when the word does not start with a number.
bool read_mhz(const char *word, double *mhz) {
    char *end;
    *mhz = strtod(word, &end);
    return end != word;
}

// The radio's bands: the whole MHz of the frequency lie in 136-174 or 400-480.
bool in_band(double mhz) {
    double whole = std::trunc(mhz);
    return (whole >= 136 && whole <= 174) || (whole >= 400 && whole <= 480);
}

bool refuse(const char *message) {
    fputs(message, stderr);
    return false;
}

// A table number word ("-" and words without digits read as 0).
bool read_index(const char *word, int lo, int hi, int *value) {
    long n = decimal(word);
    if (n < lo || n > hi) return false;
    *value = static_cast<int>(n);
    return true;
}

// A column that is "-" for none (0) or a number lo..hi.
bool read_optional_index(const char *word, int hi, int *value) {
    if (word[0] == '-') {
        *value = 0;
        return true;
    }
    return read_index(word, 1, hi, value);
}

// The channel columns, checked in the order the radio's script has always been checked.
struct ChannelRow {
    int number;
    double rx_mhz, tx_mhz;
    uv380_channel_values v;
};

bool read_power(const uv380_family &f, const char *word, unsigned *power) {
    bool three_levels = f.power == uv380_power_field::byte30_low_mid_high;
    if (same_word(word, "High"))
        *power = three_levels ? 3 : 1;
    else if (three_levels && same_word(word, "Mid"))
        *power = 2;
    else if (same_word(word, "Low"))
        *power = 0;
    else
        return false;
    return true;
}

bool read_squelch(const uv380_family &f, const char *word, unsigned *squelch) {
    if (f.squelch == uv380_squelch_field::byte15_level) {
        // A negative level would land in the byte as garbage: it is refused like 10.
        long level = decimal(word);
        if (level < 0 || level > 9) return false;
        *squelch = static_cast<unsigned>(level);
    } else if (same_word(word, "Normal")) {
        *squelch = 1;
    } else if (same_word(word, "Tight")) {
        *squelch = 0;
    } else {
        return false;
    }
    return true;
}

// Timeout in seconds, a multiple of 15 up to 555 ("-" reads as 0, no timeout). Negative times
// are refused: they would store a huge timeout.
bool read_timeout(const char *word, int *seconds) {
    long t = decimal(word);
    if (t < 0 || t > 555 || t % 15 != 0) return false;
    *seconds = static_cast<int>(t);
    return true;
}

bool read_admit(const char *word, bool digital, unsigned *admit) {
    if (word[0] == '-' || same_word(word, "Always"))
        *admit = 0;
    else if (same_word(word, "Free"))
        *admit = 1;
    else if (digital && same_word(word, "Color"))
        *admit = 3;
    else if (!digital && same_word(word, "Tone"))
        *admit = 2;
    else
        return false;
    return true;
}

bool read_width(const char *word, unsigned *width) {
    if (strcmp(word, "12.5") == 0)
        *width = 0;
    else if (strcmp(word, "20") == 0)
        *width = 1;
    else if (strcmp(word, "25") == 0)
        *width = 2;
    else
        return false;
    return true;
}

bool check_channel_row(const uv380_family &f, const Words &w, bool digital, ChannelRow *row) {
    if (!read_index(w[0], 1, f.channel_count, &row->number)) return refuse("Bad channel number.\n");
    uv380_channel_values &v = row->v;
    v.digital = digital;
    if (!read_mhz(w[2], &row->rx_mhz) || !in_band(row->rx_mhz))
        return refuse("Bad receive frequency.\n");
    bool relative = w[3][0] == '+' || w[3][0] == '-';
    if (!read_mhz(w[3], &row->tx_mhz)) return refuse("Bad transmit frequency.\n");
    if (relative) row->tx_mhz += row->rx_mhz;
    if (!in_band(row->tx_mhz)) return refuse("Bad transmit frequency.\n");
    if (!read_power(f, w[4], &v.power)) return refuse("Bad power level.\n");
    if (!read_optional_index(w[5], UV380_SCANLIST_COUNT, &v.scan_list))
        return refuse("Bad scanlist.\n");
    if (!digital && !read_squelch(f, w[9], &v.squelch)) return refuse("Bad squelch level.\n");
    if (!read_timeout(w[6], &v.timeout)) return refuse("Bad timeout timer.\n");
    if (w[7][0] == '-')
        v.rx_only = 0;
    else if (w[7][0] == '+')
        v.rx_only = 1;
    else
        return refuse("Bad receive only flag.\n");
    if (!read_admit(w[8], digital, &v.admit)) return refuse("Bad admit criteria.\n");

    if (digital) {
        if (!read_index(w[9], 0, 15, &v.color_code)) return refuse("Bad color code.\n");
        if (!read_index(w[10], 1, 2, &v.time_slot)) return refuse("Bad timeslot.\n");
        if (!read_optional_index(w[11], UV380_GROUPLIST_COUNT, &v.group_list))
            return refuse("Bad receive grouplist.\n");
        if (!read_optional_index(w[12], f.contact_count, &v.contact))
            return refuse("Bad transmit contact.\n");
    } else {
        int rx_tone = encode_tone(w[10]);
        if (rx_tone < 0) return refuse("Bad receive tone.\n");
        int tx_tone = encode_tone(w[11]);
        if (tx_tone < 0) return refuse("Bad transmit tone.\n");
        if (!read_width(w[12], &v.width)) return refuse("Bad width.\n");
        v.rx_tone = static_cast<uint16_t>(rx_tone);
        v.tx_tone = static_cast<uint16_t>(tx_tone);
    }
    v.rx_freq = mhz_to_bcd(row->rx_mhz);
    v.tx_freq = mhz_to_bcd(row->tx_mhz);
    return true;
}

int parse_channel(const uv380_family &f, RadioDriver *radio, int first_row, const char *line,
                  bool digital) {
    Words w(line);
    if (w.count() < 13) return 0;
    ChannelRow row{};
    if (!check_channel_row(f, w, digital, &row)) return 0;

    // The first channel row of a script replaces all channels; a digital one also empties the
    // zones and scan lists, whose tables in the script follow and refill them.
    if (first_row && radio->channel_count == 0) {
        uv380_reset_channels(f);
        if (digital) {
            uv380_clear_zones(f);
            uv380_reset_scanlists();
        }
    }

    uv380_channel &ch = *uv380_channel_at(f, row.number);
    uv380_write_channel(f, ch, row.v);
    store_utf16_name(ch.name.bytes(), w[1], 16);
    radio->channel_count++;
    return 1;
}

// A list's slots, in two pieces for a zone's list A, which continues in its extension. Slots
// hold 1-based numbers, 0 is empty.
using SlotRun = ListSlots<le16, 0>;
using Members = MemberList<SlotRun>;

// Texts of one list column's messages: "<what> %d: wrong <item> list '%s'.\n" and so on.
struct ListMessages {
    const char *wrong_list;
    const char *wrong_number;
    const char *too_many;
};

template <typename Add>
bool read_list(const char *word, int owner, int hi, const ListMessages &m, Add add) {
    ListResult r = read_number_list(word, 1, hi, add);
    switch (r.kind) {
        case ListResult::ok:
            return true;
        case ListResult::syntax:
            fprintf(stderr, m.wrong_list, owner, r.rest);
            return false;
        case ListResult::range:
            fprintf(stderr, m.wrong_number, owner, r.number);
            return false;
        case ListResult::full:
            fprintf(stderr, m.too_many, owner);
            return false;
    }
    return false;
}

constexpr ListMessages zone_messages = {
    "Zone %d: wrong channel list '%s'.\n",
    "Zone %d: wrong channel number %d.\n",
    "Zone %d: too many channels.\n",
};

int parse_zone(const uv380_family &f, int first_row, const char *line) {
    Words w(line);
    if (w.count() < 3) return 0;
    char *end;
    long number = strtol(w[0], &end, 10);
    bool list_b = false;
    if (f.has_zone_b()) {
        // "7", "7a" or "7A": list A; "7b" or "7B": list B.
        if (*end == 'b' || *end == 'B') list_b = true;
        bool letter_ok = *end == 0 || ((*end == 'a' || *end == 'A' || list_b) && end[1] == 0);
        if (!letter_ok) number = 0;
    }
    if (number < 1 || number > UV380_ZONE_COUNT) return refuse("Bad zone number.\n");
    int n = static_cast<int>(number);

    if (first_row) uv380_clear_zones(f);
    uv380_zone &zone = *uv380_zone_at(n);
    if (!list_b) store_utf16_name(zone.name.bytes(), w[1], 16);
    if (w[2][0] == '-') return 1;

    uv380_zone_ext *ext = f.has_zone_b() ? uv380_zone_ext_at(f, n) : nullptr;
    SlotRun slots = {zone.member_a.slot, UV380_ZONE_SLOTS};
    if (list_b)
        slots = {ext->member_b.slot, UV380_ZONE_B_SLOTS};
    else if (ext)
        slots = {zone.member_a.slot, UV380_ZONE_SLOTS, ext->ext_a.slot, UV380_ZONE_EXT_SLOTS};
    Members members(slots, static_cast<uint32_t>(f.channel_count) + 1);
    return read_list(w[2], n, f.channel_count, zone_messages,
                     [&members](int c) { return members.add(static_cast<uint32_t>(c)); });
}

// A priority or designated channel column: a keyword for "none", "Sel", or a channel number.
bool read_channel_ref(const uv380_family &f, const char *word, bool dash_is_none, uint16_t *ch) {
    if (dash_is_none ? word[0] == '-' : same_word(word, "Last")) {
        *ch = UV380_CH_NONE;
        return true;
    }
    if (same_word(word, "Sel")) {
        *ch = UV380_CH_SELECTED;
        return true;
    }
    int n;
    if (!read_index(word, 1, f.channel_count, &n)) return false;
    *ch = static_cast<uint16_t>(n);
    return true;
}

int parse_scanlist(const uv380_family &f, int first_row, const char *line) {
    Words w(line);
    if (w.count() < 6) return 0;
    int n;
    if (!read_index(w[0], 1, UV380_SCANLIST_COUNT, &n)) return refuse("Bad scan list number.\n");
    if (first_row) uv380_reset_scanlists();
    uint16_t prio1, prio2, tx;
    if (!read_channel_ref(f, w[2], true, &prio1)) return refuse("Bad priority channel 1.\n");
    if (!read_channel_ref(f, w[3], true, &prio2)) return refuse("Bad priority channel 2.\n");
    if (!read_channel_ref(f, w[4], false, &tx)) return refuse("Bad transmit channel.\n");

    uv380_scanlist &s = *uv380_scanlist_at(n);
    store_utf16_name(s.name.bytes(), w[1], 16);
    s.priority_ch1.set(prio1);
    s.priority_ch2.set(prio2);
    s.tx_designated_ch.set(tx);
    if (w[5][0] == '-') return 1;
    static constexpr ListMessages messages = {
        "Scan list %d: wrong channel list '%s'.\n",
        "Scan list %d: wrong channel number %d.\n",
        "Scan list %d: too many channels.\n",
    };
    Members members({s.member.slot, UV380_SCANLIST_SLOTS},
                    static_cast<uint32_t>(f.channel_count) + 1);
    return read_list(w[5], n, f.channel_count, messages,
                     [&members](int c) { return members.add(static_cast<uint32_t>(c)); });
}

int parse_contact(const uv380_family &f, int first_row, const char *line) {
    Words w(line);
    if (w.count() < 5) return 0;
    int n;
    if (!read_index(w[0], 1, f.contact_count, &n)) return refuse("Bad contact number.\n");
    if (first_row) uv380_erase_contacts(f);

    unsigned type;
    if (same_word(w[2], "Group"))
        type = uv380_contact::TYPE_GROUP;
    else if (same_word(w[2], "Private"))
        type = uv380_contact::TYPE_PRIVATE;
    else if (same_word(w[2], "All"))
        type = uv380_contact::TYPE_ALL;
    else
        return refuse("Bad call type.\n");
    int id;
    if (!read_index(w[3], 1, 0xFFFFFF, &id)) return refuse("Bad call ID.\n");
    unsigned tone;
    if (w[4][0] == '-' || same_word(w[4], "No"))
        tone = 0;
    else if (w[4][0] == '+' || same_word(w[4], "Yes"))
        tone = 1;
    else
        return refuse("Bad receive tone flag.\n");

    uv380_contact &c = *uv380_contact_at(f, n);
    c.call_id.set(static_cast<uint32_t>(id));
    c.set_type_and_tone(type, tone);
    store_utf16_name(c.name.bytes(), w[1], 16);
    return 1;
}

int parse_grouplist(const uv380_family &f, int first_row, const char *line) {
    Words w(line);
    if (w.count() < 3) return 0;
    int n;
    if (!read_index(w[0], 1, UV380_GROUPLIST_COUNT, &n)) return refuse("Bad group list number.\n");
    if (first_row) uv380_clear_grouplists();
    uv380_grouplist &g = *uv380_grouplist_at(n);
    store_utf16_name(g.name.bytes(), w[1], 16);
    if (w[2][0] == '-') return 1;
    static constexpr ListMessages messages = {
        "Group list %d: wrong contact list '%s'.\n",
        "Group list %d: wrong contact number %d.\n",
        "Group list %d: too many contacts.\n",
    };
    Members members({g.member.slot, UV380_GROUPLIST_SLOTS},
                    static_cast<uint32_t>(f.contact_count) + 1);
    return read_list(w[2], n, f.contact_count, messages,
                     [&members](int c) { return members.add(static_cast<uint32_t>(c)); });
}

// A message row is its number and then the text to the end of the line.
int parse_message(int first_row, const char *line) {
    char *text;
    long n = strtol(line, &text, 10);
    if (n < 1 || n > UV380_MESSAGE_COUNT) return refuse("Bad message number.\n");
    if (first_row) uv380_clear_messages();
    while (*text == ' ' || *text == '\t') text++;
    store_utf16_name(uv380_message_at(static_cast<int>(n))->text.bytes(), text,
                     UV380_MESSAGE_UNITS);
    return 1;
}

}  // namespace

void uv380_write_channel(const uv380_family &f, uv380_channel &ch, const uv380_channel_values &v) {
    unsigned squelch = v.squelch;
    if (v.digital) {
        ch.set_mode_and_bandwidth(uv380_channel::MODE_DIGITAL, 0);
        ch.set_time_slot(static_cast<unsigned>(v.time_slot));
        ch.set_color_code(static_cast<unsigned>(v.color_code));
        ch.contact_index.set(static_cast<uint16_t>(v.contact));
        ch.group_list_index.set(static_cast<uint8_t>(v.group_list));
        ch.rx_tone.set(0xFFFF);
        ch.tx_tone.set(0xFFFF);
        // A digital channel holds squelch level 1, or normal squelch.
        squelch = 1;
    } else {
        ch.set_mode_and_bandwidth(uv380_channel::MODE_ANALOG, v.width);
        ch.set_time_slot(1);
        ch.set_color_code(1);
        ch.contact_index.set(0);
        ch.group_list_index.set(0);
        ch.rx_tone.set(v.rx_tone);
        ch.tx_tone.set(v.tx_tone);
    }
    if (f.squelch == uv380_squelch_field::byte15_level)
        ch.squelch.set(static_cast<uint8_t>(squelch));
    else
        ch.set_squelch_normal(squelch);
    if (f.power == uv380_power_field::byte30_low_mid_high)
        ch.set_power(v.power);
    else
        ch.set_power_high(v.power);
    ch.set_rx_only(v.rx_only);
    ch.set_admit_criteria(v.admit);
    ch.set_tot(static_cast<unsigned>(v.timeout / 15));
    ch.scan_list_index.set(static_cast<uint8_t>(v.scan_list));
    ch.rx_freq.set(v.rx_freq);
    ch.tx_freq.set(v.tx_freq);
}

void uv380_parse_parameter(const uv380_family &, RadioDriver *, const char *name,
                           const char *value) {
    if (same_word(name, "Radio")) {
        if (!radio_is_same_family(value)) fatal("Incompatible model: %s\n", value);
    } else if (same_word(name, "Name")) {
        store_utf16_name(radio_image + UV380_RADIO_NAME, value, uv380_radio_name::size);
    } else if (same_word(name, "ID")) {
        le24 *id = record_at<le24>(radio_image, UV380_RADIO_ID);
        id->set(script_radio_id(value, id->get()));
    } else if (same_word(name, "Last Programmed Date") || same_word(name, "CPS Software Version")) {
        // The stamp is rewritten after the script has been read.
    } else if (same_word(name, "Intro Line 1")) {
        store_utf16_name(radio_image + UV380_INTRO_LINE1, value, uv380_intro_line::size);
    } else if (same_word(name, "Intro Line 2")) {
        store_utf16_name(radio_image + UV380_INTRO_LINE2, value, uv380_intro_line::size);
    } else {
        fatal("Unknown parameter: %s = %s\n", name, value);
    }
}

int uv380_parse_header(RadioDriver *, const char *line) {
    return script_table_of_header(line);
}

int uv380_parse_row(const uv380_family &f, RadioDriver *radio, int table, int first_row,
                    const char *line) {
    switch (table) {
        case TABLE_DIGITAL:
            return parse_channel(f, radio, first_row, line, true);
        case TABLE_ANALOG:
            return parse_channel(f, radio, first_row, line, false);
        case TABLE_ZONE:
            return parse_zone(f, first_row, line);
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
