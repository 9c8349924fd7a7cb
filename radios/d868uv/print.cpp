// The configuration script of a D868UV family image.
//
// Row numbers are printed right-aligned in five columns after one blank, so that a five-digit
// number (contact 10000) still starts its row with a blank and is read back as a row. Every
// column ends in at least one blank for the same reason.
#include <algorithm>
#include <cstring>

#include "frontend/script.h"
#include "frontend/script_columns.h"
#include "radios/d868uv/d868uv.h"
#include "radios/d868uv/records.h"
#include "util/encode.h"
#include "util/text.h"

namespace {

const char *const power_names[] = {"Low", "Mid", "High", "Turbo"};
const char *const digital_admit_names[] = {"-", "Free", "NColor", "Color"};
const char *const analog_admit_names[] = {"-", "Free", "Tone", "Tone"};
const char *const call_type_names[] = {"Private", "Group", "All", "Unknown"};
const char *const alert_names[] = {"-", "+", "Online", "Unknown"};

// Every row number of this family sits in a "%5d   " column.
void print_row_number(FILE *out, int number) {
    ::print_row_number(out, number, 5, 3);
}

// Receive frequency, always nine characters: 446.00625, "446.0065 ", "446.000  ".
void print_rx_frequency(FILE *out, const be32 &f) {
    const uint8_t *b = f.b;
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

uint8_t channel_scanlist(const RadioDriver *radio, const d868uv_channel *ch) {
    return is_dmr6x2(radio) ? ch->scan_list_6x2 : ch->scan_list;
}

// The transmit column: "+0" when transmit equals receive, otherwise a sign and the distance in
// MHz, left-aligned in eight columns. A distance that fills all eight (31.70151) gets a blank of
// its own, or the power column would run into it and the row could not be read back.
void transmit_column(char (&text)[32], const d868uv_channel *ch) {
    unsigned direction = ch->offset_direction();
    if (direction != OFFSET_PLUS && direction != OFFSET_MINUS) {
        snprintf(text, sizeof text, "+0       ");
        return;
    }
    text[0] = direction == OFFSET_PLUS ? '+' : '-';
    int len = mhz_text(text + 1, sizeof text - 2, bcd_be_to_hz(ch->tx_offset));
    if (len < 0) len = 0;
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
    unsigned loss = print_ascii_name(out, ch->name.b, sizeof ch->name, 1);
    fputc(' ', out);
    print_rx_frequency(out, ch->rx_frequency);
    char transmit[32];
    transmit_column(transmit, ch);
    const char *power = power_names[ch->power()];
    uint8_t scan = channel_scanlist(radio, ch);
    char receive_only = ch->receive_only() ? '+' : '-';
    // The transmit timeout column is always "-".
    if (scan == NONE_8)
        fprintf(out, " %s%-5s -    -   %c  ", transmit, power, receive_only);
    else
        fprintf(out, " %s%-5s %-4d -   %c  ", transmit, power, scan + 1, receive_only);
    return loss;
}

void print_digital_channel(const RadioDriver *radio, FILE *out, int n, const d868uv_channel *ch) {
    unsigned loss = print_channel_common(radio, out, n, ch);
    const char *admit = digital_admit_names[ch->admit_criteria()];
    if (ch->rx_group_list == NONE_8)
        fprintf(out, "%-6s %-5d %-3d  -    ", admit, ch->color_code, ch->time_slot());
    else
        fprintf(out, "%-6s %-5d %-3d  %-4d ", admit, ch->color_code, ch->time_slot(),
                ch->rx_group_list + 1);
    uint16_t contact = ch->tx_contact.get();
    if (contact == NONE_16) {
        fputs("-\n", out);
    } else if (const d868uv_contact *ct = get_contact(contact)) {
        fprintf(out, "%-4d # ", contact + 1);
        print_ascii_name(out, ct->name.b, sizeof ct->name, 0);
        fputc('\n', out);
    } else {
        fprintf(out, "%-4d\n", contact + 1);
    }
    warn_text_loss(loss, "Digital", n + 1);
}

void print_channel_tone(FILE *out, bool ctcss, unsigned index, bool dcs, unsigned code,
                        unsigned custom) {
    if (ctcss)
        print_ctcss(out, index, custom);
    else if (dcs)
        print_dcs(out, code);
    else
        fputs("-    ", out);
}

void print_analog_channel(const RadioDriver *radio, FILE *out, int n, const d868uv_channel *ch) {
    unsigned loss = print_channel_common(radio, out, n, ch);
    // The squelch column is always "Normal".
    fprintf(out, "%-6s %-7s ", analog_admit_names[ch->admit_criteria()], "Normal");
    unsigned custom = ch->custom_ctcss.get();
    print_channel_tone(out, ch->rx_ctcss_on(), ch->rx_ctcss_index, ch->rx_dcs_on(),
                       ch->rx_dcs_code.get(), custom);
    fputs("  ", out);
    print_channel_tone(out, ch->tx_ctcss_on(), ch->tx_ctcss_index, ch->tx_dcs_on(),
                       ch->tx_dcs_code.get(), custom);
    fputs(ch->bandwidth() ? "  25\n" : "  12.5\n", out);
    warn_text_loss(loss, "Analog", n + 1);
}

bool any_channel(bool digital) {
    for (int n = 0; n < NCHAN; n++) {
        const d868uv_channel *ch = get_channel(n);
        if (ch && ch->is_digital() == digital) return true;
    }
    return false;
}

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

// Opens a table: the empty line, the comments when verbose, the header.
void begin_table(FILE *out, int verbose, const char *const *comments, int count,
                 const char *header) {
    fprintf(out, "\n");
    if (verbose) print_comment_lines(out, comments, count);
    fprintf(out, "%s\n", header);
}

// 1-based numbers and ranges of sorted 0-based values, up to `count` of them.
template <typename T>
void print_runs(FILE *out, const T *sorted, int count, T empty) {
    bool open_run = false;
    long previous = -2;
    for (int i = 0; i < count && sorted[i] != empty; i++) {
        long value = static_cast<long>(sorted[i]);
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
    if (open_run) fprintf(out, "-%ld", previous + 1);
}

// "Name: value" with the text, or "-" when there is none.
void print_parameter_text(FILE *out, const char *name, const uint8_t *text, int size) {
    print_text_parameter(out, name, print_ascii_name, text, size, text_present(text));
}

void print_grouplist_members(FILE *out, const d868uv_grouplist *gl) {
    uint32_t sorted[GLIST_SLOTS];
    for (int i = 0; i < GLIST_SLOTS; i++) sorted[i] = gl->contacts[i].get();
    // Ascending puts the empty slots (0xFFFFFFFF) last, as compare_u32_ffffffff_last does.
    std::sort(sorted, sorted + GLIST_SLOTS);
    print_runs(out, sorted, GLIST_SLOTS, NONE_32);
}

}  // namespace

void print_channel_list(FILE *out, const uint16_t *list, int count) {
    uint16_t sorted[ZONE_SLOTS];
    if (count > ZONE_SLOTS) count = ZONE_SLOTS;
    memcpy(sorted, list, sizeof(uint16_t) * count);
    // Ascending puts the empty slots (0xFFFF) last, as compare_u16_ffff_last does.
    std::sort(sorted, sorted + count);
    print_runs(out, sorted, count, NONE_16);
}

void print_ctcss(FILE *out, unsigned index, unsigned custom) {
    unsigned t = index < CTCSS_TABLE_SIZE ? static_cast<unsigned>(ctcss_table[index]) : custom;
    if (t / 1000)
        fprintf(out, "%d%d%d.%d", t / 1000 % 10, t / 100 % 10, t / 10 % 10, t % 10);
    else
        fprintf(out, "%d%d.%d ", t / 100 % 10, t / 10 % 10, t % 10);
}

void print_dcs(FILE *out, unsigned code) {
    fprintf(out, "D%d%d%d%c", code >> 6 & 7, code >> 3 & 7, code & 7,
            (code & DCS_INVERTED) ? 'I' : 'N');
}

void d868uv_print_version(const RadioDriver *, FILE *) {}

void d868uv_print_config(const RadioDriver *radio, FILE *out, int verbose) {
    fprintf(out, "Radio: %s\n", radio->name);

    if (any_channel(true)) {
        begin_table(out, verbose, digital_comments, NCHAN,
                    "Digital Name             Receive   Transmit Power Scan TOT RO Admit  Color "
                    "Slot RxGL TxContact");
        for (int n = 0; n < NCHAN; n++) {
            const d868uv_channel *ch = get_channel(n);
            if (ch && ch->is_digital()) print_digital_channel(radio, out, n, ch);
        }
    }

    if (any_channel(false)) {
        begin_table(out, verbose, analog_comments, NCHAN,
                    "Analog  Name             Receive   Transmit Power Scan TOT RO Admit  Squelch "
                    "RxTone TxTone Width");
        for (int n = 0; n < NCHAN; n++) {
            const d868uv_channel *ch = get_channel(n);
            if (ch && !ch->is_digital()) print_analog_channel(radio, out, n, ch);
        }
    }

    if (any_byte_not(zone_bitmap()->bytes, 0)) {
        begin_table(out, verbose, zone_table_comment, NZONES, "Zone    Name             Channels");
        for (int z = 0; z < NZONES; z++) {
            if (!zone_in_use(z)) continue;
            print_row_number(out, z + 1);
            unsigned loss = print_ascii_name(out, zone_name(z)->name.b, 16, 1);
            fprintf(out, " ");
            const d868uv_zone_list *zl = zone_list(z);
            if (zl->channels.get(0) == NONE_16) {
                fprintf(out, "-");
            } else {
                uint16_t list[ZONE_SLOTS];
                for (int i = 0; i < ZONE_SLOTS; i++) list[i] = zl->channels.get(i);
                print_channel_list(out, list, ZONE_SLOTS);
            }
            fprintf(out, "\n");
            warn_text_loss(loss, "Zone", z + 1);
        }
    }

    if (any_byte_not(scanlist_bitmap()->bytes, 0)) {
        begin_table(out, verbose, scanlist_comments, NSCANL,
                    "Scanlist Name            PCh1 PCh2 TxCh Channels");
        for (int s = 0; s < NSCANL; s++) {
            const d868uv_scanlist *sl = get_scanlist(s);
            if (!sl) continue;
            print_row_number(out, s + 1);
            unsigned loss = print_ascii_name(out, sl->name.b, sizeof sl->name, 1);
            uint16_t p1 = sl->priority_channel_1.get();
            uint16_t p2 = sl->priority_channel_2.get();
            if (sl->priority_1_on() && p1 != NONE_16) {
                if (p1 == PRIORITY_CURRENT)
                    fprintf(out, " Curr ");
                else
                    fprintf(out, " %-4d ", p1);
            } else {
                fprintf(out, " -    ");
            }
            if (sl->priority_2_on() && p2 != NONE_16) {
                if (p2 == PRIORITY_CURRENT)
                    fprintf(out, "Curr ");
                else
                    fprintf(out, "%-4d ", p2);
            } else {
                fprintf(out, "-    ");
            }
            fprintf(out, "%s", sl->tx_designation == TXDESIG_LAST ? "Last " : "Sel  ");
            if (sl->channels.get(0) == NONE_16) {
                fprintf(out, "-");
            } else {
                uint16_t list[SCANLIST_SLOTS];
                for (int i = 0; i < SCANLIST_SLOTS; i++) list[i] = sl->channels.get(i);
                print_channel_list(out, list, SCANLIST_SLOTS);
            }
            fprintf(out, "\n");
            warn_text_loss(loss, "Scanlist", s + 1);
        }
    }

    if (any_byte_not(contact_bitmap()->bytes, 0xFF)) {
        begin_table(out, verbose, contact_comments, NCONTACTS,
                    "Contact Name             Type    ID       RxTone");
        for (int c = 0; c < NCONTACTS; c++) {
            const d868uv_contact *ct = get_contact(c);
            if (!ct) continue;
            print_row_number(out, c + 1);
            unsigned loss = print_ascii_name(out, ct->name.b, sizeof ct->name, 1);
            fprintf(out, " %-7s %-8d %s\n", call_type_names[ct->call_type & 3],
                    static_cast<int>(bcd_be_to_number(ct->call_id)),
                    alert_names[ct->call_alert & 3]);
            warn_text_loss(loss, "Contact", c + 1);
        }
    }

    bool any_grouplist = false;
    for (int g = 0; g < NGLISTS; g++) any_grouplist |= grouplist_present(g);
    if (any_grouplist) {
        begin_table(out, verbose, grouplist_comments, NGLISTS,
                    "Grouplist Name                              Contacts");
        for (int g = 0; g < NGLISTS; g++) {
            if (!grouplist_present(g)) continue;
            const d868uv_grouplist *gl = grouplist_record(g);
            print_row_number(out, g + 1);
            unsigned loss = print_ascii_name(out, gl->name.b, sizeof gl->name, 1);
            fprintf(out, " ");
            print_grouplist_members(out, gl);
            fprintf(out, "\n");
            warn_text_loss(loss, "Grouplist", g + 1);
        }
    }

    bool any_message = false;
    for (int m = 0; m < NMESSAGES; m++) any_message |= message_present(m);
    if (any_message) {
        begin_table(out, verbose, message_comments, NMESSAGES, "Message Text");
        for (int m = 0; m < NMESSAGES; m++) {
            if (!message_present(m)) continue;
            print_row_number(out, m + 1);
            unsigned loss = print_ascii_name(out, message_record(m)->text.b, MESSAGE_TEXT_SIZE, 0);
            fprintf(out, "\n");
            warn_text_loss(loss, "Message", m + 1);
        }
    }

    const d868uv_radio_id *id = radio_id_entry();
    if (verbose) fprintf(out, "\n# Unique DMR ID and name of this radio.");
    fprintf(out, "\nID: %u\n", bcd_be_to_number(id->dmr_id));
    warn_unless_radio_id(bcd_be_to_number(id->dmr_id));
    print_parameter_text(out, "Name", id->name.b, sizeof id->name);

    const d868uv_settings *s = settings_block();
    if (verbose) fprintf(out, "\n# Text displayed when the radio powers up.\n");
    print_parameter_text(out, "Intro Line 1", s->intro_line_1.b, INTRO_LINE_SIZE);
    print_parameter_text(out, "Intro Line 2", s->intro_line_2.b, INTRO_LINE_SIZE);
}
