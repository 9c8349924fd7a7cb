// The configuration script printer of the families on the MD-UV380 code.
#include <string>

#include "frontend/driver/script_columns.h"
#include "frontend/driver/script_notation.h"
#include "radios/uv380/family.h"
#include "util/encode.h"
#include "util/text.h"

namespace {

// Returns what the script cannot carry of the name (TextLoss bits), for warn_text_loss().
unsigned print_name(FILE *out, const utf16_text<16> &name, int padded) {
    // The 16 counts UTF-16 units, not bytes. Callers pass 1 for padded where another column
    // follows the name, and 0 where the name ends the line.
    return print_utf16_name(out, name.bytes(), 16, padded);
}

// The transmit power words of the channel tables' comment: "High, Mid, Low".
std::string power_words(const uv380_family &f) {
    return column_words(uv380_power_table(f));
}

// Number, name, frequencies, power, scan list, timeout, receive only and admit criteria;
// returns what the script cannot carry of the name.
unsigned print_channel_common(const uv380_family &f, FILE *out, int n, const uv380_channel &ch) {
    // The 5 and 3 add up to the eight characters of "Digital " and "Analog  " in the headings,
    // which puts the name under its title.
    print_row_number(out, n, 5, 3);
    unsigned loss = print_name(out, ch.name, 1);
    fputc(' ', out);
    print_freq_bcd(out, ch.rx_freq.get());
    // The columns after the frequencies go out in one printf: the script has a line per
    // channel, and the stream's cost is per call. A scan list or time-out of 0 prints "-".
    char transmit[32];
    // The formats below put nothing between this text and the power word, so it has to bring its
    // own separating blank.
    transmit_column_text(transmit, ch.rx_freq.get(), ch.tx_freq.get());
    const char *power = column_word(uv380_power_table(f), uv380_power_code(f, ch));
    int scan = ch.scan_list_index.get();
    int timeout = uv380_timeout.seconds(ch.tot());
    char rx_only = ch.rx_only() ? '+' : '-';
    const char *admit = column_word(uv380_admit_codes, ch.admit_criteria());
    // All four variants keep the same widths: the dash for a scan list fills five characters like
    // "%-4d ", the one for a time-out four like "%-3d ". Scan list 12 with time-out 60 gives "12
    // 60  ", and two zeros give "-    -   ".
    if (scan == 0 && timeout == 0)
        fprintf(out, " %s%-4s  -    -   %c  %-6s ", transmit, power, rx_only, admit);
    else if (scan == 0)
        fprintf(out, " %s%-4s  -    %-3d %c  %-6s ", transmit, power, timeout, rx_only, admit);
    else if (timeout == 0)
        fprintf(out, " %s%-4s  %-4d -   %c  %-6s ", transmit, power, scan, rx_only, admit);
    else
        fprintf(out, " %s%-4s  %-4d %-3d %c  %-6s ", transmit, power, scan, timeout, rx_only,
                admit);
    // The caller issues the warning, because it knows the table's title and still has the rest of
    // the row to print.
    return loss;
}

// The range tests must stay ahead of the lookup: && stops at the first false one, so an index of 0
// or above contact_count never reaches uv380_contact_at().
bool contact_in_use(const uv380_family &f, int n) {
    return n >= 1 && n <= f.contact_count && uv380_contact_at(f, n)->in_use();
}

void print_digital_channels(const uv380_family &f, FILE *out, int verbose) {
    bool any = false;
    // Stops at the first match. Without one the function returns before the heading, so an image
    // with no digital channel gets no empty table. The other tables open with the same scan.
    for (int n = 1; n <= f.channel_count && !any; n++) {
        const uv380_channel *ch = uv380_channel_at(f, n);
        any = ch->in_use() && ch->channel_mode() == uv380_channel::MODE_DIGITAL;
    }
    if (!any) return;

    fprintf(out, "\n");
    if (verbose) print_digital_channels_comment(out, f.channel_count, power_words(f).c_str());
    fprintf(out,
            "Digital Name             Receive   Transmit Power Scan TOT RO Admit  Color Slot RxGL "
            "TxContact\n");
    // The row number is the channel's place in the image, so unused and analog channels leave gaps
    // in the numbering.
    for (int n = 1; n <= f.channel_count; n++) {
        const uv380_channel &ch = *uv380_channel_at(f, n);
        if (!ch.in_use() || ch.channel_mode() != uv380_channel::MODE_DIGITAL) continue;
        unsigned loss = print_channel_common(f, out, n, ch);
        int grouplist = ch.group_list_index.get();
        // Group list 0 means none. Its "-    " is as wide as "%-4d ", which keeps TxContact in its
        // column.
        if (grouplist == 0)
            fprintf(out, "%-5d %-3d  -    ", ch.color_code(), ch.time_slot());
        else
            fprintf(out, "%-5d %-3d  %-4d ", ch.color_code(), ch.time_slot(), grouplist);
        int contact = ch.contact_index.get();
        if (contact == 0) {
            fputs("-\n", out);
        } else if (contact_in_use(f, contact)) {
            // Only contacts inside the table are looked up: the slot can hold any number.
            fprintf(out, "%-*d # ", f.contact_column, contact);
            // The name closes the line, so it is not padded. Its text loss is dropped here because
            // the contact is in use and print_contacts() warns about it in its own row.
            print_name(out, uv380_contact_at(f, contact)->name, 0);
            fputc('\n', out);
        } else {
            // An index outside the table or of an unused contact is still printed as a bare
            // number, so the script keeps what the channel stores.
            fprintf(out, "%-*d\n", f.contact_column, contact);
        }
        // Comes after the row's newline, so the row is complete before any warning is given.
        warn_text_loss(loss, "Digital", n);
    }
}

void print_analog_channels(const uv380_family &f, FILE *out, int verbose) {
    bool any = false;
    for (int n = 1; n <= f.channel_count && !any; n++) {
        const uv380_channel *ch = uv380_channel_at(f, n);
        any = ch->in_use() && ch->channel_mode() == uv380_channel::MODE_ANALOG;
    }
    if (!any) return;

    // Chooses the form of the squelch column for the whole table: a numeric level under "Sq", or a
    // word under "Squelch". The verbose comment, the heading and the rows must all follow this one
    // flag.
    bool level = f.squelch == uv380_squelch_field::byte15_level;
    fprintf(out, "\n");
    if (verbose) print_analog_channels_comment(out, f.channel_count, power_words(f).c_str(), level);
    fprintf(out,
            "Analog  Name             Receive   Transmit Power Scan TOT RO Admit  %s RxTone "
            "TxTone Width\n",
            level ? "Sq" : "Squelch");
    for (int n = 1; n <= f.channel_count; n++) {
        const uv380_channel &ch = *uv380_channel_at(f, n);
        if (!ch.in_use() || ch.channel_mode() != uv380_channel::MODE_ANALOG) continue;
        unsigned loss = print_channel_common(f, out, n, ch);
        // Each form matches its heading: "%1d  " fills three characters like "Sq ", "%-7s " eight
        // like "Squelch ".
        if (level)
            fprintf(out, "%1d  ", uv380_squelch_levels.level(ch.squelch.get()));
        else
            fprintf(out, "%-7s ", column_word(squelch_bit_codes, ch.squelch_normal()));
        print_tone(out, ch.rx_tone.get());
        fprintf(out, "  ");
        print_tone(out, ch.tx_tone.get());
        fprintf(out, "  %s\n", column_word(uv380_bandwidth_codes, ch.bandwidth()));
        warn_text_loss(loss, "Analog", n);
    }
}

void print_zones(const uv380_family &f, FILE *out, int verbose) {
    bool any = false;
    for (int n = 1; n <= UV380_ZONE_COUNT && !any; n++) any = uv380_zone_at(n)->in_use();
    if (!any) return;

    fprintf(out, "\n");
    if (verbose) print_comment_lines(out, zone_table_comment, UV380_ZONE_COUNT);
    fprintf(out, "Zone    Name             Channels\n");
    for (int n = 1; n <= UV380_ZONE_COUNT; n++) {
        const uv380_zone &z = *uv380_zone_at(n);
        if (!z.in_use()) continue;
        // The number takes four characters here, and the "    ", "a   " or "b   " after it fills
        // the other four of "Zone    ".
        print_row_number(out, n, 4, 0);
        // Families without a second list get one row per zone and never touch the extension
        // records. The others get two rows with the same number, a and b.
        if (!f.has_zone_b()) {
            fprintf(out, "    ");
            unsigned loss = print_name(out, z.name, 1);
            fprintf(out, " ");
            print_number_list_or_dash(out, z.member_a.slot, UV380_ZONE_SLOTS);
            fprintf(out, "\n");
            warn_text_loss(loss, "Zone", n);
            continue;
        }
        // List A: the zone's 16 slots, then the 48 of its extension, each piece sorted.
        const uv380_zone_ext &ext = *uv380_zone_ext_at(f, n);
        fprintf(out, "a   ");
        unsigned loss = print_name(out, z.name, 1);
        fprintf(out, " ");
        print_number_list_or_dash(out, z.member_a.slot, UV380_ZONE_SLOTS);
        // The comma joins two lists, so both need a first member. With 3 in the zone and 20 in the
        // extension the row reads "3,20". An empty zone list has already printed "-", and an empty
        // extension would leave a comma at the end.
        if (z.member_a.get(0) != 0 && ext.ext_a.get(0) != 0) {
            fprintf(out, ",");
            print_number_list(out, ext.ext_a.slot, UV380_ZONE_EXT_SLOTS);
        }
        fprintf(out, "\n");
        print_row_number(out, n, 4, 0);
        // The name stands only in row a. This dash and its 16 blanks fill the 16 name characters
        // and the separator, so both lists start in the same column.
        fprintf(out, "b   -                ");
        print_number_list_or_dash(out, ext.member_b.slot, UV380_ZONE_B_SLOTS);
        fprintf(out, "\n");
        warn_text_loss(loss, "Zone", n);
    }
}

// Takes no family, unlike the channel, zone and contact tables: the number of scan lists and their
// slots are constants here. Group lists and messages work the same way.
void print_scanlists(FILE *out, int verbose) {
    bool any = false;
    for (int n = 1; n <= UV380_SCANLIST_COUNT && !any; n++) any = uv380_scanlist_at(n)->in_use();
    if (!any) return;

    fprintf(out, "\n");
    if (verbose) print_comment_lines(out, scanlist_table_comment, UV380_SCANLIST_COUNT);
    fprintf(out, "Scanlist Name             PCh1 PCh2 TxCh ");
    fprintf(out, "Channels\n");
    for (int n = 1; n <= UV380_SCANLIST_COUNT; n++) {
        const uv380_scanlist &s = *uv380_scanlist_at(n);
        if (!s.in_use()) continue;
        print_row_number(out, n, 5, 4);
        unsigned loss = print_name(out, s.name, 1);
        const ChannelRefCode &code = uv380_channel_ref_code;
        // The last text is the format for a channel number, the other two are fixed words of equal
        // width. Only this first column starts with a blank, to separate it from the padded name:
        // channel 12 gives " 12   ".
        print_channel_ref(out, s.priority_ch1.get(), code, " -    ", " Sel  ", " %-4d ");
        print_channel_ref(out, s.priority_ch2.get(), code, "-    ", "Sel  ", "%-4d ");
        // The transmit channel has "Last" where the priority channels have a dash.
        print_channel_ref(out, s.tx_designated_ch.get(), code, "Last ", "Sel  ", "%-4d ");
        print_number_list_or_dash(out, s.member.slot, UV380_SCANLIST_SLOTS);
        fprintf(out, "\n");
        warn_text_loss(loss, "Scanlist", n);
    }
}

void print_contacts(const uv380_family &f, FILE *out, int verbose) {
    bool any = false;
    // The table's size comes from the family, the same contact_count that limits the lookups in
    // contact_in_use().
    for (int n = 1; n <= f.contact_count && !any; n++) any = uv380_contact_at(f, n)->in_use();
    if (!any) return;

    fprintf(out, "\n");
    if (verbose) print_comment_lines(out, contact_table_comment, f.contact_count);
    fprintf(out, "Contact Name             Type    ID       RxTone\n");
    for (int n = 1; n <= f.contact_count; n++) {
        const uv380_contact &c = *uv380_contact_at(f, n);
        if (!c.in_use()) continue;
        print_row_number(out, n, 5, 3);
        unsigned loss = print_name(out, c.name, 1);
        fprintf(out, " %-7s %-8d %s\n", column_word(uv380_call_codes, c.call_type()),
                c.call_id.get(), column_word(tone_flag_codes, c.receive_tone()));
        warn_text_loss(loss, "Contact", n);
    }
}

void print_grouplists(FILE *out, int verbose) {
    bool any = false;
    for (int n = 1; n <= UV380_GROUPLIST_COUNT && !any; n++) any = uv380_grouplist_at(n)->in_use();
    if (!any) return;

    fprintf(out, "\n");
    if (verbose) print_comment_lines(out, grouplist_table_comment, UV380_GROUPLIST_COUNT);
    fprintf(out, "Grouplist Name             Contacts\n");
    for (int n = 1; n <= UV380_GROUPLIST_COUNT; n++) {
        const uv380_grouplist &g = *uv380_grouplist_at(n);
        if (!g.in_use()) continue;
        print_row_number(out, n, 5, 5);
        unsigned loss = print_name(out, g.name, 1);
        fprintf(out, " ");
        print_number_list_or_dash(out, g.member.slot, UV380_GROUPLIST_SLOTS);
        fprintf(out, "\n");
        warn_text_loss(loss, "Grouplist", n);
    }
}

void print_messages(FILE *out, int verbose) {
    bool any = false;
    for (int n = 1; n <= UV380_MESSAGE_COUNT && !any; n++) any = uv380_message_at(n)->in_use();
    if (!any) return;

    fprintf(out, "\n");
    if (verbose) print_messages_comment(out, UV380_MESSAGE_COUNT, UV380_MESSAGE_UNITS);
    fprintf(out, "Message Text\n");
    for (int n = 1; n <= UV380_MESSAGE_COUNT; n++) {
        const uv380_message &m = *uv380_message_at(n);
        if (!m.in_use()) continue;
        print_row_number(out, n, 5, 3);
        // Calls print_utf16_name() directly because print_name() is fixed at 16 units. The text is
        // the last column and needs no padding.
        unsigned loss = print_utf16_name(out, m.text.bytes(), UV380_MESSAGE_UNITS, 0);
        fprintf(out, "\n");
        warn_text_loss(loss, "Message", n);
    }
}

// A name parameter line ("Name: ...").
template <int N>
void print_parameter_text(FILE *out, const char *name, size_t offset) {
    // N sets both the type laid over the image at this offset and the unit limit passed on below,
    // so it must be the field's real size.
    const utf16_text<N> &text = *record_at<utf16_text<N>>(radio_image, offset);
    print_text_parameter(out, name, print_utf16_name, text.bytes(), N, uv380_text_in_use(text));
}

void print_identity(FILE *out, int verbose) {
    // Has no newline at its end because the ID format starts with one. Without verbose, that
    // newline makes the blank line after the last table.
    if (verbose) fprintf(out, "\n# Unique DMR ID and name of this radio.");
    uint32_t id = record_at<le24>(radio_image, UV380_RADIO_ID)->get();
    fprintf(out, "\nID: %u\n", id);
    // The ID is printed as stored before it is checked, so an unusual one still reaches the
    // script.
    warn_unless_radio_id(id);
    print_parameter_text<uv380_radio_name::size>(out, "Name", UV380_RADIO_NAME);
    if (verbose) fprintf(out, "\n# Text displayed when the radio powers up.\n");
    print_parameter_text<uv380_intro_line::size>(out, "Intro Line 1", UV380_INTRO_LINE1);
    print_parameter_text<uv380_intro_line::size>(out, "Intro Line 2", UV380_INTRO_LINE2);
}

}  // namespace

void uv380_print_version(FILE *out) {
    const uint8_t *date = radio_image + UV380_STAMP_DATE;
    // A first byte of 0xFF counts as no stamp, and the version line is then left out as well.
    if (date[0] == 0xFF) return;
    // Each nibble is one decimal digit, high one first, and the year takes two bytes: 20 24 01 31
    // prints as 2024-01-31.
    fprintf(out, "Last Programmed Date: %d%d%d%d-%d%d-%d%d", date[0] >> 4, date[0] & 15,
            date[1] >> 4, date[1] & 15, date[2] >> 4, date[2] & 15, date[3] >> 4, date[3] & 15);
    fprintf(out, " %d%d:%d%d:%d%d\n", date[4] >> 4, date[4] & 15, date[5] >> 4, date[5] & 15,
            date[6] >> 4, date[6] & 15);
    // Sixteen characters cover every value of a low nibble, so the masked index stays inside the
    // table. The mask also makes byte 0x31 and byte 0x01 both print "1".
    static const char digits[] = "0123456789:;<=>?";
    const uint8_t *version = radio_image + UV380_STAMP_VERSION;
    // One byte per character: low nibbles 0, 1, 3 and 4 give "V01.34".
    fprintf(out, "CPS Software Version: V%c%c.%c%c\n", digits[version[0] & 15],
            digits[version[1] & 15], digits[version[2] & 15], digits[version[3] & 15]);
}

// Everything but the radio's name is read from radio_image, so the image must be loaded first. The
// family decides table sizes and columns, the driver only the name in the first line.
void uv380_print_config(const uv380_family &f, const RadioDriver *radio, FILE *out, int verbose) {
    fprintf(out, "Radio: %s\n", radio->name);
    if (verbose) uv380_print_version(out);
    print_digital_channels(f, out, verbose);
    print_analog_channels(f, out, verbose);
    print_zones(f, out, verbose);
    print_scanlists(out, verbose);
    print_contacts(f, out, verbose);
    print_grouplists(out, verbose);
    print_messages(out, verbose);
    print_identity(out, verbose);
}
