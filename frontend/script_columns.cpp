// The table columns the families read and print alike.
#include "frontend/script_columns.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "util/encode.h"
#include "util/text.h"

// The result is always false, so a caller can print and fail in one return statement. No newline
// is added: the message must bring its own.
bool row_refuse(const char *message) {
    fputs(message, stderr);
    return false;
}

bool is_keyword(const char *word, const char *keyword) {
    return strcasecmp(word, keyword) == 0;
}

long row_decimal(const char *word) {
    return strtol(word, nullptr, 10);
}

// The range is tested on the long, before the cast, so a number too big for an int is refused and
// not wrapped into range. On refusal *value keeps what it held.
bool row_read_number(const char *word, int lo, int hi, int *value) {
    long n = row_decimal(word);
    if (n < lo || n > hi) return false;
    *value = static_cast<int>(n);
    return true;
}

// A written number starts at 1, which leaves 0 in *value to mean no reference.
bool row_read_reference(const char *word, int hi, int *value) {
    if (row_none(word)) {
        *value = 0;
        return true;
    }
    return row_read_number(word, 1, hi, value);
}

bool row_read_mhz(const char *word, double *mhz) {
    char *end;
    *mhz = strtod(word, &end);
    // strtod leaves end at the start of the word when it could convert nothing.
    return end != word;
}

// A leading sign makes the word an offset from the receive frequency: with rx_mhz 146.94, "-0.6"
// gives 146.34, while "146.34" is taken as it stands. The receive column must therefore be read
// first.
bool row_read_transmit_mhz(const char *word, double rx_mhz, double *tx_mhz) {
    if (!row_read_mhz(word, tx_mhz)) return false;
    if (word[0] == '+' || word[0] == '-') *tx_mhz += rx_mhz;
    return true;
}

bool row_read_timeout(const char *word, int *seconds) {
    long t = row_decimal(word);
    // Beyond the bounds, the value must be a whole number of steps: with a step of 15, 45 passes
    // and 50 is refused, as 5 is left over.
    if (t < 0 || t > timeout_15s.most || t % timeout_15s.step != 0) return false;
    *seconds = static_cast<int>(t);
    return true;
}

// The caller chooses between the two spellings of the column: a digit when level is set, otherwise
// a word looked up in squelch_bit_codes.
bool row_read_squelch(const char *word, bool level, unsigned *squelch) {
    if (level) {
        // A negative level would land in the byte as garbage: it is refused like 10.
        int n;
        if (!row_read_number(word, 0, 9, &n)) return false;
        *squelch = static_cast<unsigned>(n);
    } else if (!read_column_code(squelch_bit_codes, word, CODE_ANY_ROW, squelch)) {
        return false;
    }
    return true;
}

bool row_read_tone(const char *word, uint16_t *tone) {
    int t = encode_tone(word);
    // The sign is tested while the code is still an int; once cast to 16 bits, -1 would look like
    // the tone code 65535.
    if (t < 0) return false;
    *tone = static_cast<uint16_t>(t);
    return true;
}

// The first character alone decides, and *on is left alone when it is neither sign.
bool row_read_flag(const char *word, unsigned *on) {
    if (word[0] == '-')
        *on = 0;
    else if (word[0] == '+')
        *on = 1;
    else
        return false;
    return true;
}

// The columns are checked from left to right and the first bad one ends the reading, so a row
// gives at most one message. On false, columns may be partly filled and should not be used.
bool row_read_contact_columns(const char *type, const char *id, const char *tone,
                              std::span<const column_code<codeplug_call>> types,
                              std::span<const column_code<codeplug_alert>> tones,
                              ContactColumns *columns) {
    if (!read_column_code(types, type, CODE_ANY_ROW, &columns->type))
        return row_refuse("Bad call type.\n");
    int call_id;
    // The upper bound is the largest 24-bit number, 16777215, the same limit that the contact
    // table's comment prints.
    if (!row_read_number(id, 1, 0xFFFFFF, &call_id)) return row_refuse("Bad call ID.\n");
    columns->id = static_cast<uint32_t>(call_id);
    if (!read_column_code(tones, tone, CODE_ANY_ROW, &columns->tone))
        return row_refuse("Bad receive tone flag.\n");
    return true;
}

// Splits a row such as "3  Call me" into the number 3 and the text "Call me". The result points
// into row itself, so it lives only as long as row does. A row without a leading number converts
// to 0 and gives nullptr, like a number above count; a number with nothing after it gives an empty
// text.
const char *row_message_text(const char *row, int count, int *number) {
    char *text;
    long n = strtol(row, &text, 10);
    if (n < 1 || n > count) return nullptr;
    while (*text == ' ' || *text == '\t') text++;
    *number = static_cast<int>(n);
    return text;
}

// The words are tried before the number. The scan list table spells the none code in two ways, "-"
// for the priority channels and "Last" for the transmit channel, and dash_is_none tells which one
// this column takes. A channel is stored shifted by code.offset: with an offset of -1, channel 5
// is stored as 4.
bool row_read_channel_ref(const char *word, bool dash_is_none, const ChannelRefCode &code,
                          int channels, uint16_t *ref) {
    if (dash_is_none ? row_none(word) : is_keyword(word, "Last")) {
        *ref = code.none;
        return true;
    }
    if (is_keyword(word, code.selected_word)) {
        *ref = code.selected;
        return true;
    }
    int n;
    if (!row_read_number(word, 1, channels, &n)) return false;
    *ref = static_cast<uint16_t>(n + code.offset);
    return true;
}

// The two special codes are tested before the offset is taken off, so neither can come out as a
// channel number. The caller passes the kind for the none code, since its meaning depends on the
// column.
codeplug_channel_ref channel_ref_value(uint16_t ref, const ChannelRefCode &code,
                                       codeplug_channel_ref::kind_t none) {
    if (ref == code.none) return {none, 0};
    if (ref == code.selected) return {codeplug_channel_ref::selected, 0};
    return {codeplug_channel_ref::channel, ref - code.offset};
}

uint16_t channel_ref_code(const codeplug_channel_ref &value, const ChannelRefCode &code) {
    switch (value.kind) {
        case codeplug_channel_ref::selected:
            return code.selected;
        case codeplug_channel_ref::channel:
            return static_cast<uint16_t>(value.number + code.offset);
        // Whatever kind the caller gave channel_ref_value for the none code ends here, so the
        // value turns back into the same code.
        default:
            return code.none;
    }
}

// Tests the codes in the same order as channel_ref_value. The number_format must take exactly one
// integer, the channel number with the offset removed.
void print_channel_ref(FILE *out, uint16_t ref, const ChannelRefCode &code, const char *none,
                       const char *selected, const char *number_format) {
    if (ref == code.none)
        fputs(none, out);
    else if (ref == code.selected)
        fputs(selected, out);
    else
        fprintf(out, number_format, ref - code.offset);
}

void transmit_column_text(char (&text)[32], uint32_t rx_bcd, uint32_t tx_bcd) {
    text[0] = 0;
    // The size passed is one short of the array, which keeps a byte for the blank that may be
    // added below.
    freq_offset_text(text, sizeof text - 1, rx_bcd, tx_bcd);
    size_t len = strlen(text);
    // The column must end in a blank, or the next one would run into it. The empty text is tested
    // first because len - 1 would wrap around.
    if (len == 0 || text[len - 1] != ' ') {
        text[len] = ' ';
        text[len + 1] = 0;
    }
}

void print_transmit_column(FILE *out, uint32_t rx_bcd, uint32_t tx_bcd) {
    char text[32];
    transmit_column_text(text, rx_bcd, tx_bcd);
    fputs(text, out);
}

// Works on a copy, so the slots keep their order. Slots 5, 0, 2, 3 sort to 2, 3, 5, 0, because 0 -
// 1 wraps to the largest unsigned value; the runs are then made from 2, 3, 5, or from 1, 2, 4 with
// minus_one.
void print_number_list(FILE *out, const le16 *slots, int count, bool minus_one) {
    if (count <= 0) return;
    // Lists have at most 64 slots (a zone's list B of the MD-UV380 family); a longer one still
    // prints.
    constexpr int MOST = 64;
    unsigned on_stack[MOST];
    // Declared outside the branch below so that its storage outlives it: values may point into it
    // until the end.
    std::vector<unsigned> on_heap;
    unsigned *values = on_stack;
    if (count > MOST) {
        on_heap.resize(static_cast<size_t>(count));
        values = on_heap.data();
    }
    for (int i = 0; i < count; i++) values[i] = slots[i].get();
    // Ascending with the empty slots (0) last, as compare_u16_zero_last orders them.
    std::sort(values, values + count, [](unsigned a, unsigned b) { return a - 1 < b - 1; });
    int n = 0;
    // The 1 is taken off only after the sort and the test for 0; done earlier, it would turn a
    // slot holding 1 into an empty one.
    for (; n < count && values[n] != 0; n++) values[n] -= minus_one ? 1u : 0u;
    print_number_runs(out, values, n);
}

// The first slot alone decides, so slots must have at least one entry whatever count says.
void print_number_list_or_dash(FILE *out, const le16 *slots, int count) {
    if (slots[0].get() == 0)
        fputc('-', out);
    else
        print_number_list(out, slots, count);
}

namespace {

// Printed both by fputs and as a format by print_comment_lines, so it must stay free of percent
// signs, which the two would print differently.
const char name_comment[] = "# 2) Name: up to 16 characters, use '_' instead of space\n";

// Columns 1 to 8, the same in both channel tables but for the scan list's.
void print_channel_comment_head(FILE *out, const char *what, int channels, const char *powers,
                                const char *scan_list) {
    fprintf(out, "# Table of %s channels.\n", what);
    fprintf(out, "# 1) Channel number: 1-%d\n", channels);
    fputs(name_comment, out);
    fprintf(out, "# 3) Receive frequency in MHz\n");
    fprintf(out, "# 4) Transmit frequency or +/- offset in MHz\n");
    fprintf(out, "# 5) Transmit power: %s\n", powers);
    fprintf(out, "# 6) Scan list: - or index%s\n", scan_list);
    fprintf(out, "# 7) Transmit timeout timer in seconds: 0, 15, 30, 45... 555\n");
    fprintf(out, "# 8) Receive only: -, +\n");
}

}  // namespace

void print_digital_channels_comment(FILE *out, int channels, const char *powers) {
    print_channel_comment_head(out, "digital", channels, powers, " in Scanlist table");
    fprintf(out, "# 9) Admit criteria: -, Free, Color\n");
    fprintf(out, "# 10) Color code: 0, 1, 2, 3... 15\n");
    fprintf(out, "# 11) Time slot: 1 or 2\n");
    fprintf(out, "# 12) Receive group list: - or index in Grouplist table\n");
    fprintf(out, "# 13) Contact for transmit: - or index in Contacts table\n");
    fprintf(out, "#\n");
}

// The squelch_level flag selects between the same two spellings that row_read_squelch accepts, so
// both need the same choice.
void print_analog_channels_comment(FILE *out, int channels, const char *powers,
                                   bool squelch_level) {
    print_channel_comment_head(out, "analog", channels, powers, "");
    fprintf(out, "# 9) Admit criteria: -, Free, Tone\n");
    if (squelch_level)
        fprintf(out, "# 10) Squelch level: 0, 1, 2, 3, 4, 5, 6, 7, 8, 9\n");
    else
        fprintf(out, "# 10) Squelch level: Normal, Tight\n");
    fprintf(out, "# 11) Guard tone for receive, or '-' to disable\n");
    fprintf(out, "# 12) Guard tone for transmit, or '-' to disable\n");
    fprintf(out, "# 13) Bandwidth in kHz: 12.5, 20, 25\n");
    fprintf(out, "#\n");
}

// Each line is used as a format with count as its argument; a line without %d ignores it. A
// literal percent sign must be doubled, and the array must end in nullptr, which stops the loop.
void print_comment_lines(FILE *out, const char *const *lines, int count) {
    for (const char *const *l = lines; *l; l++) fprintf(out, *l, count);
}

const char *const zone_table_comment[] = {
    "# Table of channel zones.\n",
    "# 1) Zone number: 1-%d\n",
    name_comment,
    "# 3) List of channels: numbers and ranges (N-M) separated by comma\n",
    "#\n",
    nullptr,
};
const char *const scanlist_table_comment[] = {
    "# Table of scan lists.\n",
    "# 1) Scan list number: 1-%d\n",
    name_comment,
    "# 3) Priority channel 1 (50%% of scans): -, Sel or index\n",
    "# 4) Priority channel 2 (25%% of scans): -, Sel or index\n",
    "# 5) Designated transmit channel: Last, Sel or index\n",
    "# 6) List of channels: numbers and ranges (N-M) separated by comma\n",
    "#\n",
    nullptr,
};
const char *const contact_table_comment[] = {
    "# Table of contacts.\n",
    "# 1) Contact number: 1-%d\n",
    name_comment,
    "# 3) Call type: Group, Private, All\n",
    "# 4) Call ID: 1...16777215\n",
    "# 5) Call receive tone: -, +\n",
    "#\n",
    nullptr,
};
const char *const grouplist_table_comment[] = {
    "# Table of group lists.\n",
    "# 1) Group list number: 1-%d\n",
    name_comment,
    "# 3) List of contacts: numbers and ranges (N-M) separated by comma\n",
    "#\n",
    nullptr,
};

// Needs two different numbers, so it cannot be a table for print_comment_lines, which passes just
// one.
void print_messages_comment(FILE *out, int messages, int characters) {
    fprintf(out, "# Table of text messages.\n");
    fprintf(out, "# 1) Message number: 1-%d\n", messages);
    fprintf(out, "# 2) Text: up to %d characters\n", characters);
    fprintf(out, "#\n");
}
