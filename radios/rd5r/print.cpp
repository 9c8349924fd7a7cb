// The configuration script printer of the families on the RD-5R code.
#include <string>

#include "frontend/driver/script_columns.h"
#include "frontend/driver/script_notation.h"
#include "radios/rd5r/family.h"
#include "util/encode.h"
#include "util/text.h"

namespace {

// The transmit power words of the channel tables' comment: "High, Low".
std::string power_words() {
    return column_words(rd5r_power_codes);
}

// Returns what the script cannot carry of the name (TextLoss bits), for warn_text_loss().
template <int N>
unsigned print_name(FILE *out, const ascii_text<N> &name, int padded) {
    // The size N comes from the type of the field, so a name that fills its whole field needs no
    // terminator. Tables pass padded as 1 to keep the following columns aligned.
    return print_8bit_name(out, name.b, N, padded);
}

// "Name: value" with the text, or "-" when it is empty, and the warning about the text.
template <int N>
void print_parameter_text(FILE *out, const char *name, const ascii_text<N> &text) {
    // rd5r_text_in_use() decides between the text and "-".
    print_text_parameter(out, name, print_8bit_name, text.b, N, rd5r_text_in_use(text));
}

// The columns that digital and analog rows share: number, name, frequencies, power, scan list,
// time-out, receive only and admit criteria. Returns what the script cannot carry of the name.
unsigned print_channel_base(FILE *out, const rd5r_channel &ch, int number) {
    // The number is the script's, from 1, so callers pass their index plus one.
    fprintf(out, "%5d   ", number);
    unsigned loss = print_name(out, ch.name, 1);
    fputc(' ', out);
    print_freq_bcd(out, ch.rx_freq.get());
    fputc(' ', out);
    // Takes both frequencies, as row_read_transmit_mhz() does when the column is read back.
    print_transmit_column(out, ch.rx_freq.get(), ch.tx_freq.get());
    // Each width here includes the blanks that part the columns, so a "-" and a number take the
    // same room: "-    " and "%-4d " are both five characters.
    fprintf(out, "%-4s  ", column_word(rd5r_power_codes, ch.power_high()));
    if (ch.scan_list_index.get() == 0)
        fprintf(out, "-    ");
    else
        fprintf(out, "%-4d ", ch.scan_list_index.get());
    if (ch.tot.get() == 0)
        fprintf(out, "-   ");
    else
        fprintf(out, "%-3d ", rd5r_timeout.seconds(ch.tot.get()));
    fprintf(out, "%c  ", ch.rx_only() ? '+' : '-');
    // Needed for the admit column, whose words depend on the kind of channel, as in
    // check_channel_common().
    bool digital = ch.channel_mode.get() == rd5r_channel::MODE_DIGITAL;
    fprintf(out, "%-6s ",
            column_word(rd5r_admit_codes, rd5r_admit_code(ch, digital), code_row(digital)));
    // Handed back and not warned about here, because the row is unfinished and only the caller
    // knows which table it belongs to.
    return loss;
}

void print_digital_channels(const rd5r_family &f, FILE *out, int verbose) {
    // Without a digital channel the whole table is left out, header included.
    if (!rd5r_have_channels(rd5r_channel::MODE_DIGITAL)) return;
    fprintf(out, "\n");
    // The string from power_words() is a temporary. It lives until the call returns, which is long
    // enough for its c_str().
    if (verbose) print_digital_channels_comment(out, RD5R_CHANNEL_COUNT, power_words().c_str());
    fprintf(out,
            "Digital Name             Receive   Transmit Power Scan TOT RO Admit  Color Slot RxGL "
            "TxContact\n");
    // Goes through all channels and skips empty ones and those of the other kind. The numbers may
    // therefore have gaps: with channel 2 analog, this table runs 1, 3.
    for (int i = 0; i < RD5R_CHANNEL_COUNT; i++) {
        const rd5r_channel *ch = rd5r_get_channel(i);
        if (!ch || ch->channel_mode.get() != rd5r_channel::MODE_DIGITAL) continue;
        unsigned loss = print_channel_base(out, *ch, i + 1);
        fprintf(out, "%-5d %-3d  ", ch->color_code.get(), ch->time_slot_2() ? 2 : 1);
        if (ch->group_list_index.get() == 0)
            fprintf(out, "-    ");
        else
            fprintf(out, "%-4d ", ch->group_list_index.get());
        // The last column, so "-" needs no padding. The number is printed even when no such
        // contact exists; only the name behind "#" is then missing.
        int contact = ch->contact_index.get();
        if (contact == 0) {
            fprintf(out, "-");
        } else {
            fprintf(out, "%-4d", contact);
            if (const rd5r_contact *c = rd5r_get_contact(f, contact)) {
                fprintf(out, " # ");
                print_name(out, c->name, 0);  // a comment: whatever it holds does no harm
            }
        }
        fprintf(out, "\n");
        // Only the name of the channel counts here: print_name() for the contact has its result
        // dropped. The warning waits until the line is complete.
        warn_text_loss(loss, "Digital", i + 1);
    }
}

void print_analog_channels(const rd5r_family &f, FILE *out, int verbose) {
    if (!rd5r_have_channels(rd5r_channel::MODE_ANALOG)) return;
    // Chooses the form of the squelch column, and of the comment above the table, by the same test
    // as check_channel_common(), so the printed words can be read back.
    bool level = f.squelch == rd5r_squelch_field::byte55_level;
    fprintf(out, "\n");
    if (verbose)
        print_analog_channels_comment(out, RD5R_CHANNEL_COUNT, power_words().c_str(), level);
    fprintf(out,
            "Analog  Name             Receive   Transmit Power Scan TOT RO Admit  Squelch RxTone "
            "TxTone Width\n");
    for (int i = 0; i < RD5R_CHANNEL_COUNT; i++) {
        const rd5r_channel *ch = rd5r_get_channel(i);
        if (!ch || ch->channel_mode.get() != rd5r_channel::MODE_ANALOG) continue;
        unsigned loss = print_channel_base(out, *ch, i + 1);
        if (level)
            fprintf(out, "%-7d ", rd5r_squelch_levels.level(ch->squelch.get()));
        else
            fprintf(out, "%-7s ", column_word(squelch_bit_codes, ch->squelch_normal()));
        print_tone(out, ch->rx_tone.get());
        fprintf(out, "  ");
        print_tone(out, ch->tx_tone.get());
        fprintf(out, "  %s\n", column_word(rd5r_bandwidth_codes, ch->bandwidth_25()));
        warn_text_loss(loss, "Analog", i + 1);
    }
}

// Tells whether a table has any entry at all, from its bitmap, presence bytes or counts. It stops
// at the first non-zero byte and gives false for a count of 0.
bool any_byte_set(const uint8_t *bytes, int count) {
    for (int i = 0; i < count; i++)
        if (bytes[i] != 0) return true;
    return false;
}

void print_zones(FILE *out, int verbose) {
    const rd5r_zone_bitmap &bitmap = *rd5r_zone_bitmap_at();
    if (!any_byte_set(bitmap.bytes, sizeof bitmap.bytes)) return;
    fprintf(out, "\n");
    if (verbose) print_comment_lines(out, zone_table_comment, RD5R_ZONE_COUNT);
    fprintf(out, "Zone    Name             Channels\n");
    // Zones count from 1 here, and rd5r_get_zone() gives null for one that is not present.
    for (int n = 1; n <= RD5R_ZONE_COUNT; n++) {
        const rd5r_zone *z = rd5r_get_zone(n);
        if (!z) continue;
        fprintf(out, "%4d    ", n);
        unsigned loss = print_name(out, z->name, 1);
        fprintf(out, " ");
        // A zone without channels prints "-", which parse_zone() takes as an existing, empty zone.
        print_number_list_or_dash(out, z->channels.slot, RD5R_ZONE_SLOTS);
        fprintf(out, "\n");
        warn_text_loss(loss, "Zone", n);
    }
}

void print_scanlists(const rd5r_family &f, FILE *out, int verbose) {
    // Starts at the presence byte of list 1 and reads one byte per list, so these bytes must lie
    // side by side.
    if (!any_byte_set(rd5r_scanlist_present_at(f, 1), f.scanlist_count)) return;
    fprintf(out, "\n");
    if (verbose) print_comment_lines(out, scanlist_table_comment, f.scanlist_count);
    fprintf(out, "Scanlist Name            PCh1 PCh2 TxCh ");
    fprintf(out, "Channels\n");
    for (int n = 1; n <= f.scanlist_count; n++) {
        const rd5r_scanlist *s = rd5r_get_scanlist(f, n);
        if (!s) continue;
        fprintf(out, "%5d    ", n);
        unsigned loss = print_name(out, s->name, 1);
        const ChannelRefCode &code = rd5r_channel_ref_code;
        // The three formats are for no channel, the selected channel and a number, in that order,
        // all of one width. This first column also carries the blank after the name, so its
        // formats are one character longer than those of the second.
        print_channel_ref(out, s->priority_ch1.get(), code, " -    ", " Sel  ", " %-4d ");
        print_channel_ref(out, s->priority_ch2.get(), code, "-    ", "Sel  ", "%-4d ");
        // Here the first format is "Last", not "-", matching the words parse_scanlist() takes for
        // the transmit channel.
        print_channel_ref(out, s->tx_designated_ch.get(), code, "Last ", "Sel  ", "%-4d ");
        // Slot 0 holds the selected channel; the listed channels follow it.
        if (s->member.get(1) != 0)
            print_number_list(out, s->member.slot + 1, RD5R_SCANLIST_SLOTS - 1, true);
        else
            fprintf(out, "Sel");
        fprintf(out, "\n");
        warn_text_loss(loss, "Scanlist", n);
    }
}

void print_contacts(const rd5r_family &f, FILE *out, int verbose) {
    bool any = false;
    // Looks for the first existing contact and stops there, so that an empty table prints no
    // header.
    for (int n = 1; n <= f.contact_count && !any; n++) any = rd5r_get_contact(f, n) != nullptr;
    if (!any) return;
    fprintf(out, "\n");
    if (verbose) print_comment_lines(out, contact_table_comment, f.contact_count);
    fprintf(out, "Contact Name             Type    ID       RxTone\n");
    for (int n = 1; n <= f.contact_count; n++) {
        const rd5r_contact *c = rd5r_get_contact(f, n);
        if (!c) continue;
        fprintf(out, "%5d   ", n);
        unsigned loss = print_name(out, c->name, 1);
        // A receive tone other than 0 counts as set, whatever its value, so the script carries a
        // flag and not the stored number.
        fprintf(out, " %-7s %-8u %s\n", column_word(rd5r_call_codes, c->type()), c->call_id.get(),
                column_word(tone_flag_codes, c->receive_tone.get() != 0));
        warn_text_loss(loss, "Contact", n);
    }
}

void print_grouplists(const rd5r_family &f, FILE *out, int verbose) {
    // A used list has a non-zero count even when it has no contacts, as the count is contacts plus
    // one. All zeros thus means no list exists.
    if (!any_byte_set(radio_image + RD5R_GROUPLIST_COUNTS, f.grouplist_count)) return;
    fprintf(out, "\n");
    if (verbose) print_comment_lines(out, grouplist_table_comment, f.grouplist_count);
    fprintf(out, "Grouplist Name             Contacts\n");
    for (int n = 1; n <= f.grouplist_count; n++) {
        if (!rd5r_have_grouplist(f, n)) continue;
        rd5r_grouplist g = rd5r_grouplist_at(f, n);
        fprintf(out, "%5d     ", n);
        unsigned loss = print_name(out, *g.name, 1);
        fprintf(out, " ");
        print_number_list_or_dash(out, g.contacts, f.grouplist_slots);
        fprintf(out, "\n");
        warn_text_loss(loss, "Grouplist", n);
    }
}

void print_messages(FILE *out, int verbose) {
    const rd5r_messages &m = *rd5r_messages_at();
    // The stored total decides whether the table appears. Each row then depends on its own length,
    // so an empty message is skipped while the others keep their numbers.
    if (m.count.get() == 0) return;
    fprintf(out, "\n");
    if (verbose) print_messages_comment(out, RD5R_MESSAGE_COUNT, RD5R_MESSAGE_SIZE);
    fprintf(out, "Message Text\n");
    for (int n = 1; n <= RD5R_MESSAGE_COUNT; n++) {
        if (m.length[n - 1] == 0) continue;
        fprintf(out, "%5d   ", n);
        unsigned loss = print_name(out, m.text[n - 1], 0);
        fprintf(out, "\n");
        // A message row's text is taken as it stands: "_" stays "_".
        warn_text_loss(loss & ~TEXT_UNDERSCORE, "Message", n);
    }
}

void print_identity(FILE *out, int verbose) {
    // Ends without a newline on purpose: the ID line below begins with one. With the comment it
    // ends that line, without it it leaves a blank line before the ID.
    if (verbose) fprintf(out, "\n# Unique DMR ID and name of this radio.");
    uint32_t id = record_at<bcd8>(radio_image, RD5R_RADIO_ID)->get();
    fprintf(out, "\nID: %u\n", id);
    warn_unless_radio_id(id);
    print_parameter_text(
        out, "Name", *record_at<ascii_text<RD5R_RADIO_NAME_SIZE>>(radio_image, RD5R_RADIO_NAME));
    if (verbose) fprintf(out, "\n# Text displayed when the radio powers up.\n");
    using intro_line = ascii_text<RD5R_INTRO_LINE_SIZE>;
    print_parameter_text(out, "Intro Line 1",
                         *record_at<intro_line>(radio_image, RD5R_INTRO_LINE1));
    print_parameter_text(out, "Intro Line 2",
                         *record_at<intro_line>(radio_image, RD5R_INTRO_LINE2));
}

}  // namespace

// Prints the programming stamp, or nothing when its first byte says there is none.
void rd5r_print_version(FILE *out) {
    const uint8_t *d = radio_image + RD5R_STAMP;
    if (d[0] == RD5R_STAMP_NONE) return;
    // Each byte holds two decimal digits, the high nibble first. The bytes 20 18 06 21 14 05 print
    // as 2018-06-21 14:05.
    fprintf(out, "Last Programmed Date: %d%d%d%d-%d%d-%d%d", d[0] >> 4, d[0] & 15, d[1] >> 4,
            d[1] & 15, d[2] >> 4, d[2] & 15, d[3] >> 4, d[3] & 15);
    fprintf(out, " %d%d:%d%d\n", d[4] >> 4, d[4] & 15, d[5] >> 4, d[5] & 15);
}

// Prints the whole configuration as a script. The channels must come before the zones and scan
// lists: when the script is read back, its first channel row empties both, and their own tables
// then fill them again.
void rd5r_print_config(const rd5r_family &f, const RadioDriver *radio, FILE *out, int verbose) {
    fprintf(out, "Radio: %s\n", radio->name);
    if (verbose) rd5r_print_version(out);
    print_digital_channels(f, out, verbose);
    print_analog_channels(f, out, verbose);
    print_zones(out, verbose);
    print_scanlists(f, out, verbose);
    print_contacts(f, out, verbose);
    print_grouplists(f, out, verbose);
    print_messages(out, verbose);
    print_identity(out, verbose);
}
