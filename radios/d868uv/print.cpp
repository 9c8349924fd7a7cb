// The configuration script of a D868UV family image.
//
// Row numbers are printed right-aligned in five columns after one blank, so that a five-digit
// number (contact 10000) still starts its row with a blank and is read back as a row. Every
// column ends in at least one blank for the same reason.
#include <algorithm>
#include <cstring>

#include "frontend/driver/script_columns.h"
#include "frontend/driver/script_notation.h"
#include "radios/d868uv/family.h"
#include "radios/d868uv/layout.h"
#include "util/encode.h"
#include "util/text.h"

namespace {

// Every row number of this family sits in a "%5d   " column.
void print_row_number(FILE *out, int number) {
    ::print_row_number(out, number, 5, 3);
}

// Receive frequency, always nine characters: 446.00625, "446.0065 ", "446.000  ".
void print_rx_frequency(FILE *out, const be32 &f) {
    // The four bytes hold eight decimal digits, two to a byte with the higher digit in the upper
    // half. Bytes 44 60 06 25 in hexadecimal print as 446.00625: three digits before the point,
    // five after.
    const uint8_t *b = f.b;
    // The last byte holds the fourth and fifth decimals, and trailing zeros among them become
    // blanks so that the width stays nine. 00 drops both, 50 prints "5" and one blank, 05 prints
    // both digits. The zero test has to come first, because 00 also passes for a byte whose low
    // digit is zero.
    if (b[3] == 0)
        fprintf(out, "%d%d%d.%d%d%d  ", b[0] >> 4, b[0] & 15, b[1] >> 4, b[1] & 15, b[2] >> 4,
                b[2] & 15);
    else if (b[3] & 15)
        fprintf(out, "%d%d%d.%d%d%d%d%d", b[0] >> 4, b[0] & 15, b[1] >> 4, b[1] & 15, b[2] >> 4,
                b[2] & 15, b[3] >> 4, b[3] & 15);
    else
        fprintf(out, "%d%d%d.%d%d%d%d ", b[0] >> 4, b[0] & 15, b[1] >> 4, b[1] & 15, b[2] >> 4,
                b[2] & 15, b[3] >> 4);
}

// The transmit column: "+0" when transmit equals receive, otherwise a sign and the distance in
// MHz, left-aligned in eight columns. A distance that fills all eight (31.70151) gets a blank of
// its own, or the power column would run into it and the row could not be read back.
void transmit_column(char (&text)[32], const d868uv_channel *ch) {
    // A value of the field other than plus or minus counts as no offset, and tx_offset is then not
    // read at all.
    unsigned direction = ch->offset_direction();
    if (direction != d868uv_channel::OFFSET_PLUS && direction != d868uv_channel::OFFSET_MINUS) {
        snprintf(text, sizeof text, "+0       ");
        return;
    }
    text[0] = direction == d868uv_channel::OFFSET_PLUS ? '+' : '-';
    // The distance is written after the sign, so text[len] is its last character, not its
    // terminator. The size passed is two short of the buffer, one for the sign and one for the
    // blank that may be appended.
    int len = mhz_text(text + 1, sizeof text - 2, d868uv_bcd_be_to_hz(ch->tx_offset));
    if (len < 0) len = 0;
    // For 31.70151 the length is 8 and text[8] is the digit 1, so the blank goes to text[9] and
    // the terminator to text[10]. A shorter distance already ends in padding and stays as it is.
    // With no distance text at all, the column becomes the sign and one blank.
    if (len == 0 || text[len] != ' ') {
        text[len + 1] = ' ';
        text[len + 2] = 0;
    }
}

// Columns 1 to 8, shared by both channel tables; returns what the script cannot carry of the
// name (TextLoss bits). The columns after the frequencies go out in one printf: the script has
// a line per channel, and the stream's cost is per call.
unsigned print_channel_common(const RadioDriver *radio, FILE *out, int n,
                              const d868uv_channel *ch) {
    print_row_number(out, n + 1);
    // The loss is only collected here. The caller reports it once the row is complete, because
    // only the caller knows whether the table is "Digital" or "Analog".
    unsigned loss = print_8bit_name(out, ch->name.b, sizeof ch->name, 1);
    fputc(' ', out);
    print_rx_frequency(out, ch->rx_frequency);
    char transmit[32];
    transmit_column(transmit, ch);
    const char *power = column_word(d868uv_power_codes, ch->power());
    // The scan list is a 0-based index, or D868UV_NONE_8 for none. It is printed plus one to match
    // the row numbers of the scan list table, so index 0 appears as 1.
    uint8_t scan = d868uv_channel_scan_list(radio, *ch);
    char receive_only = ch->receive_only() ? '+' : '-';
    // The transmit timeout column is always "-".
    if (scan == D868UV_NONE_8)
        fprintf(out, " %s%-5s -    -   %c  ", transmit, power, receive_only);
    else
        fprintf(out, " %s%-5s %-4d -   %c  ", transmit, power, scan + 1, receive_only);
    return loss;
}

// Adds columns 9 to 13 to the shared ones and ends the row. The pointer must not be null;
// print_channels ensures this by calling only for channels its `present` test accepted.
void print_digital_channel(const RadioDriver *radio, FILE *out, int n, const d868uv_channel *ch) {
    unsigned loss = print_channel_common(radio, out, n, ch);
    // The admit codes are one table for both kinds of channel, and CODE_DIGITAL or CODE_ANALOG
    // selects the words that apply.
    const char *admit = column_word(d868uv_admit_codes, ch->admit_criteria(), CODE_DIGITAL);
    if (ch->rx_group_list == D868UV_NONE_8)
        fprintf(out, "%-6s %-5d %-3d  -    ", admit, ch->color_code, ch->time_slot());
    else
        fprintf(out, "%-6s %-5d %-3d  %-4d ", admit, ch->color_code, ch->time_slot(),
                ch->rx_group_list + 1);
    // Three outcomes: no contact prints "-", a contact that can be looked up prints its number and
    // name, and an index without a record prints the number alone, so the reference is still
    // visible in the script.
    uint16_t contact = ch->tx_contact.get();
    if (contact == D868UV_NONE_16) {
        fputs("-\n", out);
    } else if (const d868uv_contact *ct = d868uv_get_contact(contact)) {
        // Index 4 gives "5    # " and then the name. The number is what refers to the contact
        // table. The loss result for this name is not used here, since print_contact reports it
        // under the contact's own row.
        fprintf(out, "%-4d # ", contact + 1);
        print_8bit_name(out, ct->name.b, sizeof ct->name, 0);
        fputc('\n', out);
    } else {
        fprintf(out, "%-4d\n", contact + 1);
    }
    warn_text_loss(loss, "Digital", n + 1);
}

// CTCSS wins when both flags are set. Each outcome fills five columns ("67.0 ", "100.0", "D023N"
// or "-" with four blanks), which keeps the columns after it aligned.
void print_channel_tone(FILE *out, bool ctcss, unsigned index, bool dcs, unsigned code,
                        unsigned custom) {
    if (ctcss)
        d868uv_print_ctcss(out, index, custom);
    else if (dcs)
        d868uv_print_dcs(out, code);
    else
        fputs("-    ", out);
}

void print_analog_channel(const RadioDriver *radio, FILE *out, int n, const d868uv_channel *ch) {
    unsigned loss = print_channel_common(radio, out, n, ch);
    // The squelch column is always "Normal".
    fprintf(out, "%-6s %-7s ", column_word(d868uv_admit_codes, ch->admit_criteria(), CODE_ANALOG),
            "Normal");
    // A channel has one custom CTCSS value, used for receive and transmit alike. It shows up only
    // where the tone index lies outside the table.
    unsigned custom = ch->custom_ctcss.get();
    print_channel_tone(out, ch->rx_ctcss_on(), ch->rx_ctcss_index, ch->rx_dcs_on(),
                       ch->rx_dcs_code.get(), custom);
    fputs("  ", out);
    print_channel_tone(out, ch->tx_ctcss_on(), ch->tx_ctcss_index, ch->tx_dcs_on(),
                       ch->tx_dcs_code.get(), custom);
    fprintf(out, "  %s\n", column_word(d868uv_bandwidth_codes, ch->bandwidth()));
    warn_text_loss(loss, "Analog", n + 1);
}

// The value to compare with is the byte of an unused bitmap: 0 for zones and scan lists, 0xFF for
// contacts, where a cleared bit marks a record in use.
template <int N>
bool any_byte_not(const uint8_t (&bytes)[N], uint8_t value) {
    for (uint8_t b : bytes)
        if (b != value) return true;
    return false;
}

// The Anytone comment blocks (print_comment_lines); the zone block is every family's.
const char *const digital_comments[] = {
    "# Table of digital channels.\n",
    "# 1) Channel number: 1-%d\n",
    "# 2) Name: up to 16 characters, use '_' instead of space\n",
    "# 3) Receive frequency in MHz\n",
    "# 4) Transmit frequency or +/- offset in MHz\n",
    "# 5) Transmit power: High, Mid, Low, Turbo\n",
    "# 6) Scan list: - or index in Scanlist table\n",
    "# 7) Transmit timeout timer: (unused)\n",
    "# 8) Receive only: -, +\n",
    "# 9) Admit criteria: -, Free, Color, NColor\n",
    "# 10) Color code: 0, 1, 2, 3... 15\n",
    "# 11) Time slot: 1 or 2\n",
    "# 12) Receive group list: - or index in Grouplist table\n",
    "# 13) Contact for transmit: - or index in Contacts table\n",
    "#\n",
    nullptr,
};
// The closing nullptr is needed, as print_table hands over the array without its length. The count
// it does pass is for the "%d" in the line on the channel number.
const char *const analog_comments[] = {
    "# Table of analog channels.\n",
    "# 1) Channel number: 1-%d\n",
    "# 2) Name: up to 16 characters, use '_' instead of space\n",
    "# 3) Receive frequency in MHz\n",
    "# 4) Transmit frequency or +/- offset in MHz\n",
    "# 5) Transmit power: High, Mid, Low, Turbo\n",
    "# 6) Scan list: - or index\n",
    "# 7) Transmit timeout timer: (unused)\n",
    "# 8) Receive only: -, +\n",
    "# 9) Admit criteria: -, Free, Tone\n",
    "# 10) Squelch level: Normal (unused)\n",
    "# 11) Guard tone for receive, or '-' to disable\n",
    "# 12) Guard tone for transmit, or '-' to disable\n",
    "# 13) Bandwidth in kHz: 12.5, 25\n",
    "#\n",
    nullptr,
};
// The numbered lines follow the column order of print_scanlist, so a change to that row has to be
// made here and in the table header too.
const char *const scanlist_comments[] = {
    "# Table of scan lists.\n",
    "# 1) Scan list number: 1-%d\n",
    "# 2) Name: up to 16 characters, use '_' instead of space\n",
    "# 3) Priority channel 1: -, Curr or index\n",
    "# 4) Priority channel 2: -, Curr or index\n",
    "# 5) Designated transmit channel: Sel or Last\n",
    "# 6) List of channels: numbers and ranges (N-M) separated by comma\n",
    "#\n",
    nullptr,
};
const char *const contact_comments[] = {
    "# Table of contacts.\n",
    "# 1) Contact number: 1-%d\n",
    "# 2) Name: up to 16 characters, use '_' instead of space\n",
    "# 3) Call type: Group, Private, All\n",
    "# 4) Call ID: 1...16777215\n",
    "# 5) Incoming call alert: -, +, Online\n",
    "#\n",
    nullptr,
};
const char *const grouplist_comments[] = {
    "# Table of group lists.\n",
    "# 1) Group list number: 1-%d\n",
    "# 2) Name: up to 35 characters, use '_' instead of space\n",
    "# 3) List of contacts: numbers and ranges (N-M) separated by comma\n",
    "#\n",
    nullptr,
};
const char *const message_comments[] = {
    "# Table of text messages.\n",
    "# 1) Message number: 1-%d\n",
    "# 2) Text: up to 200 characters\n",
    "#\n",
    nullptr,
};

// One table of `count` records, left out when `any` is false: the empty line, the comments when
// verbose, the header, then a row for every record `present` tells.
struct Table {
    const char *const *comments;
    // Serves both as the limit of the row loop and as the highest number named in the comments.
    int count;
    const char *header;
};
// `row` is called only with an index that `present` accepted, and the row printers rely on this
// when they use a looked-up record without a null test. `any` is decided separately by the caller,
// so it does not by itself promise a row.
template <typename Present, typename Row>
void print_table(FILE *out, int verbose, const Table &t, bool any, Present present, Row row) {
    if (!any) return;
    fprintf(out, "\n");
    if (verbose) print_comment_lines(out, t.comments, t.count);
    fprintf(out, "%s\n", t.header);
    for (int i = 0; i < t.count; i++)
        if (present(i)) row(i);
}
// Whether any of `count` records is present.
template <typename Present>
bool any_record(int count, Present present) {
    // Stops at the first hit. print_table then asks `present` again for each index, so the test
    // must give the same answer both times and have no side effects.
    for (int i = 0; i < count; i++)
        if (present(i)) return true;
    return false;
}

// 1-based numbers and ranges of sorted 0-based values, up to `count` of them.
template <typename T>
void print_runs(FILE *out, const T *sorted, int count, T empty) {
    // True while a run's first number is printed and its end is still pending. Values 0, 1, 2, 5
    // print "1", then nothing for 1 and 2, then "-3,6", which gives "1-3,6".
    bool open_run = false;
    long previous = -2;
    // The first empty value ends the list, so the input must be sorted with the empty slots last.
    // An empty first slot prints nothing.
    for (int i = 0; i < count && sorted[i] != empty; i++) {
        long value = static_cast<long>(sorted[i]);
        // A duplicate does not extend a run and is printed again: 4, 4 gives "5,5".
        if (i > 0 && value == previous + 1) {
            open_run = true;
        } else {
            if (open_run)
                fprintf(out, "-%ld,%ld", previous + 1, value + 1);
            else
                fprintf(out, i > 0 ? ",%ld" : "%ld", value + 1);
            open_run = false;
        }
        previous = value;
    }
    // A run that reaches the end of the list has no following value to close it, so its end is
    // written here: 0, 1 gives "1-2".
    if (open_run) fprintf(out, "-%ld", previous + 1);
}

// "Name: value" with the text, or "-" when there is none.
void print_parameter_text(FILE *out, const char *name, const uint8_t *text, int size) {
    print_text_parameter(out, name, print_8bit_name, text, size, d868uv_text_present(text));
}

void print_grouplist_members(FILE *out, const d868uv_grouplist *gl) {
    // Sorting a copy leaves the image as it was. The script therefore shows the members by number,
    // not in slot order.
    uint32_t sorted[D868UV_GROUPLIST_SLOTS];
    for (int i = 0; i < D868UV_GROUPLIST_SLOTS; i++) sorted[i] = gl->contacts[i].get();
    // Ascending puts the empty slots (0xFFFFFFFF) last, as compare_u32_ffffffff_last does.
    std::sort(sorted, sorted + D868UV_GROUPLIST_SLOTS);
    print_runs(out, sorted, D868UV_GROUPLIST_SLOTS, D868UV_NONE_32);
}

}  // namespace

// Accepts the slots in any order, with 0xFFFF for an empty one, and writes no line end. If all are
// empty it prints nothing, so a caller that wants "-" must write it itself.
void d868uv_print_channel_list(FILE *out, const uint16_t *list, int count) {
    uint16_t sorted[D868UV_ZONE_SLOTS];
    // Keeps the copy within the local array; slots past D868UV_ZONE_SLOTS are not printed.
    if (count > D868UV_ZONE_SLOTS) count = D868UV_ZONE_SLOTS;
    memcpy(sorted, list, sizeof(uint16_t) * count);
    // Ascending puts the empty slots (0xFFFF) last, as compare_u16_ffff_last does.
    std::sort(sorted, sorted + count);
    print_runs(out, sorted, count, D868UV_NONE_16);
}

// The tone is in tenths of a hertz: 1000 prints as "100.0" and 670 as "67.0 ", both five columns
// wide. An index past the table selects the channel's custom value.
void d868uv_print_ctcss(FILE *out, unsigned index, unsigned custom) {
    unsigned t =
        index < D868UV_CTCSS_TABLE_SIZE ? static_cast<unsigned>(d868uv_ctcss_table[index]) : custom;
    if (t / 1000)
        fprintf(out, "%d%d%d.%d", t / 1000 % 10, t / 100 % 10, t / 10 % 10, t % 10);
    else
        fprintf(out, "%d%d.%d ", t / 100 % 10, t / 10 % 10, t % 10);
}

// The low nine bits are three octal digits: 19 is 023 in octal and prints as "D023N". The inverted
// flag changes only the last letter, to "I".
void d868uv_print_dcs(FILE *out, unsigned code) {
    fprintf(out, "D%d%d%d%c", code >> 6 & 7, code >> 3 & 7, code & 7,
            (code & D868UV_DCS_INVERTED) ? 'I' : 'N');
}

// Deliberately prints nothing; the driver records still need a function for this entry.
void d868uv_print_version(const RadioDriver *, FILE *) {}

namespace {

template <bool DIGITAL>
void print_channels(const RadioDriver *radio, FILE *out, int verbose) {
    static constexpr Table digital = {
        digital_comments, D868UV_CHANNEL_COUNT,
        "Digital Name             Receive   Transmit Power Scan TOT RO Admit  Color Slot RxGL "
        "TxContact"};
    static constexpr Table analog = {
        analog_comments, D868UV_CHANNEL_COUNT,
        "Analog  Name             Receive   Transmit Power Scan TOT RO Admit  Squelch RxTone "
        "TxTone Width"};
    // Both kinds share one numbering, and each existing channel passes this test in just one of
    // the two tables. A channel keeps its own number, so the numbers in a table can have gaps.
    auto present = [](int n) {
        const d868uv_channel *ch = d868uv_get_channel(n);
        return ch && ch->is_digital() == DIGITAL;
    };
    print_table(out, verbose, DIGITAL ? digital : analog, any_record(D868UV_CHANNEL_COUNT, present),
                present, [&](int n) {
                    if (DIGITAL)
                        print_digital_channel(radio, out, n, d868uv_get_channel(n));
                    else
                        print_analog_channel(radio, out, n, d868uv_get_channel(n));
                });
}

// A list column of 0-based channel indices: "-" when the first slot is empty.
template <int N>
void print_channel_slots(FILE *out, const le16_array<N> &slots) {
    // The first slot alone decides, so a list that starts with an empty slot prints "-" whatever
    // follows.
    if (slots.get(0) == D868UV_NONE_16) {
        fputc('-', out);
        return;
    }
    uint16_t list[N];
    for (int i = 0; i < N; i++) list[i] = slots.get(i);
    d868uv_print_channel_list(out, list, N);
}

// A zone's name and its channel list are separate records joined by the same index.
void print_zone(FILE *out, int z) {
    print_row_number(out, z + 1);
    unsigned loss = print_8bit_name(out, d868uv_zone_name_at(z)->name.b, 16, 1);
    fputc(' ', out);
    print_channel_slots(out, d868uv_zone_list_at(z)->channels);
    fputc('\n', out);
    warn_text_loss(loss, "Zone", z + 1);
}

void print_scanlist(FILE *out, int s) {
    const d868uv_scanlist *sl = d868uv_get_scanlist(s);
    print_row_number(out, s + 1);
    unsigned loss = print_8bit_name(out, sl->name.b, sizeof sl->name, 1);
    // A priority channel counts only when its bit in priority_select is set.
    const ChannelRefCode &code = d868uv_priority_code;
    // A priority that is switched off is treated as an empty reference, even if a channel number
    // is still stored in the record.
    uint16_t p1 = sl->priority_1_on() ? sl->priority_channel_1.get() : D868UV_NONE_16;
    uint16_t p2 = sl->priority_2_on() ? sl->priority_channel_2.get() : D868UV_NONE_16;
    // The three forms of a column are equally wide. Those of the first column also begin with a
    // blank, which separates it from the name.
    print_channel_ref(out, p1, code, " -    ", " Curr ", " %-4d ");
    print_channel_ref(out, p2, code, "-    ", "Curr ", "%-4d ");
    fprintf(out, "%-5s", column_word(d868uv_tx_channel_codes, sl->tx_designation));
    print_channel_slots(out, sl->channels);
    fputc('\n', out);
    warn_text_loss(loss, "Scanlist", s + 1);
}

void print_contact(FILE *out, int c) {
    const d868uv_contact *ct = d868uv_get_contact(c);
    print_row_number(out, c + 1);
    unsigned loss = print_8bit_name(out, ct->name.b, sizeof ct->name, 1);
    // Only the low two bits of the type and alert bytes pick a word. The call ID is stored as
    // decimal digits and has to be converted before printing.
    fprintf(out, " %-7s %-8d %s\n", column_word(d868uv_call_codes, ct->call_type & 3u),
            static_cast<int>(d868uv_bcd_be_to_number(ct->call_id)),
            column_word(d868uv_alert_codes, ct->call_alert & 3u));
    warn_text_loss(loss, "Contact", c + 1);
}

void print_grouplist(FILE *out, int g) {
    const d868uv_grouplist *gl = d868uv_grouplist_at(g);
    print_row_number(out, g + 1);
    unsigned loss = print_8bit_name(out, gl->name.b, sizeof gl->name, 1);
    fputc(' ', out);
    print_grouplist_members(out, gl);
    fputc('\n', out);
    warn_text_loss(loss, "Grouplist", g + 1);
}

void print_message(FILE *out, int m) {
    print_row_number(out, m + 1);
    // The text is the last thing in its row and passes 0, as the contact name after "#" does;
    // names followed by another column pass 1.
    unsigned loss = print_8bit_name(out, d868uv_message_at(m)->text.b, D868UV_MESSAGE_TEXT_SIZE, 0);
    fputc('\n', out);
    warn_text_loss(loss, "Message", m + 1);
}

// Zones, scan lists and contacts are in the script when their bitmaps say any is in use.
void print_zones(FILE *out, int verbose) {
    print_table(out, verbose,
                {zone_table_comment, D868UV_ZONE_COUNT, "Zone    Name             Channels"},
                any_byte_not(d868uv_zone_bitmap_at()->bytes, 0), d868uv_zone_in_use,
                [out](int z) { print_zone(out, z); });
}

void print_scanlists(FILE *out, int verbose) {
    print_table(
        out, verbose,
        {scanlist_comments, D868UV_SCANLIST_COUNT,
         "Scanlist Name            PCh1 PCh2 TxCh Channels"},
        any_byte_not(d868uv_scanlist_bitmap_at()->bytes, 0),
        [](int s) { return d868uv_get_scanlist(s) != nullptr; },
        [out](int s) { print_scanlist(out, s); });
}

// The bitmap is compared with 0xFF, unlike those of zones and scan lists. Comparing with 0 would
// print the header even with no contact in use.
void print_contacts(FILE *out, int verbose) {
    print_table(
        out, verbose,
        {contact_comments, D868UV_CONTACT_COUNT,
         "Contact Name             Type    ID       RxTone"},
        any_byte_not(d868uv_contact_bitmap_at()->bytes, 0xFF),
        [](int c) { return d868uv_get_contact(c) != nullptr; },
        [out](int c) { print_contact(out, c); });
}

// The same test decides on the table and on its rows, so the header never appears without a row.
void print_grouplists(FILE *out, int verbose) {
    print_table(out, verbose,
                {grouplist_comments, D868UV_GROUPLIST_COUNT,
                 "Grouplist Name                              Contacts"},
                any_record(D868UV_GROUPLIST_COUNT, d868uv_grouplist_present),
                d868uv_grouplist_present, [out](int g) { print_grouplist(out, g); });
}

void print_messages(FILE *out, int verbose) {
    print_table(out, verbose, {message_comments, D868UV_MESSAGE_COUNT, "Message Text"},
                any_record(D868UV_MESSAGE_COUNT, d868uv_message_present), d868uv_message_present,
                [out](int m) { print_message(out, m); });
}

// The radio's DMR ID and name, and the intro lines.
void print_identity(FILE *out, int verbose) {
    const d868uv_radio_id *id = d868uv_radio_id_at();
    // There is no line end here because the ID line begins with one. Without verbose, that same
    // line end makes the empty line before "ID:".
    if (verbose) fprintf(out, "\n# Unique DMR ID and name of this radio.");
    fprintf(out, "\nID: %u\n", d868uv_bcd_be_to_number(id->dmr_id));
    warn_unless_radio_id(d868uv_bcd_be_to_number(id->dmr_id));
    print_parameter_text(out, "Name", id->name.b, sizeof id->name);

    const d868uv_settings *s = d868uv_settings_at();
    if (verbose) fprintf(out, "\n# Text displayed when the radio powers up.\n");
    print_parameter_text(out, "Intro Line 1", s->intro_line_1.b, D868UV_INTRO_LINE_SIZE);
    print_parameter_text(out, "Intro Line 2", s->intro_line_2.b, D868UV_INTRO_LINE_SIZE);
}

}  // namespace

// The record lookups take an index but no image, so the image must be in memory before this is
// called. Tables without records are left out, while the radio line and the identity are printed
// in any case.
void d868uv_print_config(const RadioDriver *radio, FILE *out, int verbose) {
    fprintf(out, "Radio: %s\n", radio->name);
    print_channels<true>(radio, out, verbose);
    print_channels<false>(radio, out, verbose);
    print_zones(out, verbose);
    print_scanlists(out, verbose);
    print_contacts(out, verbose);
    print_grouplists(out, verbose);
    print_messages(out, verbose);
    print_identity(out, verbose);
}
