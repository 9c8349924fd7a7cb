// The table columns the families read and print alike.
#include "frontend/driver/script_columns.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "frontend/driver/driver.h"
#include "frontend/driver/script_notation.h"
#include "util/encode.h"
#include "util/error.h"
#include "util/globals.h"
#include "util/text.h"

namespace {

// The columns of every table, as printed in its header line; the number is column 1.
constexpr const char *digital_columns[] = {"Number", "Name", "Receive",  "Transmit", "Power",
                                           "Scan",   "TOT",  "RO",       "Admit",    "Color",
                                           "Slot",   "RxGL", "TxContact"};
// The first nine names match those of the digital table; the two tables part at index 9, Squelch
// here and Color there.
constexpr const char *analog_columns[] = {"Number", "Name",   "Receive", "Transmit", "Power",
                                          "Scan",   "TOT",    "RO",      "Admit",    "Squelch",
                                          "RxTone", "TxTone", "Width"};
constexpr const char *zone_columns[] = {"Number", "Name", "Channels"};
constexpr const char *scanlist_columns[] = {"Number", "Name", "PCh1", "PCh2", "TxCh", "Channels"};
// row_read_contact_columns reports errors by position in this list, counted from 0: Type is 2, ID
// is 3 and RxTone is 4. Moving a column means changing those numbers too.
constexpr const char *contact_columns[] = {"Number", "Name", "Type", "ID", "RxTone"};
constexpr const char *grouplist_columns[] = {"Number", "Name", "Contacts"};
constexpr const char *message_columns[] = {"Number", "Text"};

// Ties a table id to its column names. It holds only a pointer to the names, so the array must
// outlive the record; the arrays above are static.
struct TableColumns {
    int table;
    const char *const *names;
    int count;
};
// The count comes from the array's type, so adding a name to a column array updates the count that
// the refusal messages show.
template <size_t N>
constexpr TableColumns columns_of(int table, const char *const (&names)[N]) {
    return {table, names, static_cast<int>(N)};
}
constexpr TableColumns table_columns[] = {
    columns_of(TABLE_DIGITAL, digital_columns), columns_of(TABLE_ANALOG, analog_columns),
    columns_of(TABLE_ZONE, zone_columns),       columns_of(TABLE_SCANLIST, scanlist_columns),
    columns_of(TABLE_CONTACT, contact_columns), columns_of(TABLE_GROUPLIST, grouplist_columns),
    columns_of(TABLE_MESSAGE, message_columns),
};

// An id that is not in the list gives null, which the lookups below turn into a null name or a
// count of 0.
const TableColumns *columns_of_table(int table) {
    for (const TableColumns &t : table_columns)
        if (t.table == table) return &t;
    return nullptr;
}

// A decimal fraction as the script writes it: digits with at most one point and at least one
// digit, the whole word. `decimals` gets the digits after the point.
bool is_decimal_fraction(const char *word, int *decimals) {
    // `after` stays -1 until the point is met and then counts the digits behind it: "433.125" ends
    // with six digits and three decimals. A second point falls through to the refusal.
    int digits = 0, after = -1;
    for (const char *p = word; *p; p++) {
        if (*p >= '0' && *p <= '9') {
            digits++;
            if (after >= 0) after++;
        } else if (*p == '.' && after < 0) {
            after = 0;
        } else {
            return false;
        }
    }
    *decimals = after < 0 ? 0 : after;
    // Refuses the empty word and a lone "."; a word such as "5." passes with no decimals.
    return digits > 0;
}

// The word with its one decimal comma written as a point, when that makes it a number.
bool decimal_comma(const char *word, std::string *with_point) {
    const char *comma = strchr(word, ',');
    // Exactly one comma may be present, so "1,2,3" gets no suggestion.
    if (!comma || strchr(comma + 1, ',')) return false;
    std::string text = word;
    text[comma - word] = '.';
    const char *digits = text.c_str();
    // The sign is stepped over only for the test and stays in the suggestion, so the transmit
    // offset "+5,6" becomes "+5.6".
    if (*digits == '+' || *digits == '-') digits++;
    int decimals;
    if (!is_decimal_fraction(digits, &decimals)) return false;
    *with_point = text;
    return true;
}

}  // namespace

// Never returns. The bool result only lets a reader write `return row_refuse(...)` in a function
// that returns bool.
bool row_refuse(const char *message, int column, const std::string &allowed) {
    throw ScriptRefused(message, column, allowed);
}

// Columns count from 0 here, while the script's comments count from 1. The null past the last
// column is what ends the loop in row_columns_refuse.
const char *script_column_name(int table, int column) {
    const TableColumns *t = columns_of_table(table);
    return t && column >= 0 && column < t->count ? t->names[column] : nullptr;
}

int script_column_count(int table) {
    const TableColumns *t = columns_of_table(table);
    return t ? t->count : 0;
}

// `extra` is the first word beyond the last column, or null when the row is too short. With
// `extra` given, `table` must be a known id, because the name of its last column is looked at.
void row_columns_refuse(int table, int have, const char *extra) {
    std::string names;
    for (int c = 0; const char *name = script_column_name(table, c); c++) {
        if (c) names += ' ';
        names += name;
    }
    std::string why =
        format_text("a %s row has %d columns (%s); this one has %d", script_table_word(table),
                    script_column_count(table), names.c_str(), have);
    if (extra) {
        why += format_text(", from '%s' on one too many", extra);
        const char *last = script_column_name(table, script_column_count(table) - 1);
        // A blank inside a list splits it into two words: "1-4, 10" leaves "10" as a surplus
        // column. Tables that end in a list therefore get the hint about blanks.
        if (strcmp(last, "Channels") == 0 || strcmp(last, "Contacts") == 0)
            why += " (a list is written without blanks: 1-4,10)";
    }
    // Column -1 blames no single column, since the count of the whole row is wrong.
    row_refuse("", -1, why);
}

// The whole word must match, in any letter case: "last" is taken for "Last", but "La" is not.
bool is_keyword(const char *word, const char *keyword) {
    return strcasecmp(word, keyword) == 0;
}

bool row_whole_decimal(const char *word, long *value) {
    const char *digits = word[0] == '-' ? word + 1 : word;
    // Demands at least one digit and nothing else after an optional minus. strtol alone would also
    // take leading blanks, a plus sign or trailing letters.
    if (*digits == 0 || strspn(digits, "0123456789") != strlen(digits)) return false;
    // strtol sets errno only on failure, so it is cleared first. A number too long for a long is
    // then refused instead of being taken as the clamped limit.
    errno = 0;
    long n = strtol(word, nullptr, 10);
    if (errno == ERANGE) return false;
    *value = n;
    return true;
}

bool row_read_number(const char *word, int lo, int hi, int *value) {
    long n;
    // The limits are inclusive and are tested on the long, before the value is narrowed to int. On
    // failure *value is left as it was.
    if (!row_whole_decimal(word, &n) || n < lo || n > hi) return false;
    *value = static_cast<int>(n);
    return true;
}

// 0 stands for no reference. Numbers are read from 1 up, so a stored 0 cannot be mistaken for an
// entry.
bool row_read_reference(const char *word, int hi, int *value) {
    if (row_none(word)) {
        *value = 0;
        return true;
    }
    return row_read_number(word, 1, hi, value);
}

bool row_read_mhz(const char *word, double *mhz) {
    int decimals;
    // The form is tested before strtod, which would also accept signs, exponents, hexadecimal and
    // "inf".
    if (!is_decimal_fraction(word, &decimals)) return false;
    *mhz = strtod(word, nullptr);
    return true;
}

// A word with a sign is an offset from the receive frequency, one without is the frequency itself.
// With 438.5 received, "-5" gives 433.5. The result is not tested against any band here.
bool row_read_transmit_mhz(const char *word, double rx_mhz, double *tx_mhz) {
    bool offset = word[0] == '+' || word[0] == '-';
    if (!row_read_mhz(offset ? word + 1 : word, tx_mhz)) return false;
    // The sign was cut off before reading, because row_read_mhz takes none, so it is put back
    // before the receive frequency is added.
    if (word[0] == '-') *tx_mhz = -*tx_mhz;
    if (offset) *tx_mhz += rx_mhz;
    return true;
}

std::string row_mhz_allowed(const char *word, const char *allowed) {
    std::string with_point;
    // A comma typed for the point gets the corrected word as advice, "433,5" giving 433.5; any
    // other word gets the caller's text.
    if (decimal_comma(word, &with_point))
        return "write the decimal point as a point: " + with_point;
    return allowed;
}

void row_warn_mhz_cut(const char *word, double mhz) {
    const char *point = strchr(word, '.');
    if (!point) return;
    // The radio keeps 10 Hz steps: five decimals of MHz. Zeros past them change nothing.
    const char *past = point + 1 + strlen(point + 1);
    // `kept` marks the sixth decimal, the first one that is not stored.
    const char *kept = point + 1 + 5;
    // The length is compared first, so that strspn never starts beyond the end of a word with few
    // decimals. "433.1250000" stays silent, as its surplus digits are zeros.
    if (past <= kept || strspn(kept, "0") == strlen(kept)) return;
    char stored[32];
    // The value is turned into BCD and back, so the message shows the frequency after that
    // conversion and not the typed digits.
    int len = mhz_text(stored, sizeof stored, static_cast<unsigned>(bcd_to_hz(mhz_to_bcd(mhz))));
    while (len > 0 && stored[len - 1] == ' ') stored[--len] = 0;
    warn("Warning: line %d: %s MHz is stored as %s MHz (the radio keeps steps of 10 Hz).\n",
         script_line_number, word, stored);
}

bool row_read_timeout(const char *word, int *seconds) {
    long t = 0;
    // A word for none leaves t at 0, which passes the tests below as no time-out.
    if (!row_none(word) && !row_whole_decimal(word, &t)) return false;
    // A value between two steps is refused, not rounded: with a step of 15, 40 does not pass.
    if (t < 0 || t > timeout_15s.most || t % timeout_15s.step != 0) return false;
    *seconds = static_cast<int>(t);
    return true;
}

// `level` chooses between two notations of the column: a digit from 0 to 9, or one of the words in
// squelch_bit_codes.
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

// Tests only the shape of the word; row_read_tone leaves its value to encode_tone. `decimals`
// stays 0 for none and for DCS codes, so no warning about cut digits can follow for them.
bool row_tone_word(const char *word, int *decimals) {
    *decimals = 0;
    if (row_none(word)) return true;
    if (word[0] == 'D' || word[0] == 'd') {
        // A DCS code is D, its octal digits and the polarity letter, nothing after it.
        size_t digits = strspn(word + 1, "0123456789");
        // "D023N" passes: three digits and one character after them. "D023" lacks the last
        // character and "D023NN" has one too many.
        return digits > 0 && strlen(word + 1 + digits) == 1;
    }
    // A tone must start with a digit, so ".5" is refused here although is_decimal_fraction would
    // take it.
    return word[0] != '.' && is_decimal_fraction(word, decimals);
}

void row_warn_tone_cut(const char *word, int decimals, int tenths) {
    // One decimal is stored in full, so nothing can be cut. Two or more also prove that the word
    // has a point, which the strchr below needs.
    if (decimals < 2) return;
    // Steps over the point and the first decimal to the digits that are lost: "67.00" is silent,
    // "67.05" warns.
    const char *past = strchr(word, '.') + 2;
    if (strspn(past, "0") == strlen(past)) return;
    warn("Warning: line %d: tone %s is stored as %d.%d (the radio keeps tenths of Hz).\n",
         script_line_number, word, tenths / 10, tenths % 10);
}

bool row_read_tone(const char *word, uint16_t *tone) {
    int decimals;
    if (!row_tone_word(word, &decimals)) return false;
    int t = encode_tone(word);
    if (t < 0) return false;
    *tone = static_cast<uint16_t>(t);
    // Only CTCSS words can lose decimals. None (0xFFFF) and words with the top bit set are passed
    // over; the others hold the tone in tenths of Hz as BCD, so 0x1273 becomes 1273, or 127.3 Hz.
    if (t != 0xFFFF && (t >> 14) < 2)
        row_warn_tone_cut(
            word, decimals,
            (t >> 12 & 0x3) * 1000 + (t >> 8 & 0xf) * 100 + (t >> 4 & 0xf) * 10 + (t & 0xf));
    return true;
}

std::string row_tone_allowed(const char *word) {
    std::string with_point;
    if (decimal_comma(word, &with_point))
        return "write the decimal point as a point: " + with_point;
    return "- for none, a CTCSS tone in Hz (67.0 ... 254.1) or a DCS code (D023N, D754I)";
}

// Only an exact "+" turns the flag on; words such as "1" or "yes" are refused.
bool row_read_flag(const char *word, unsigned *on) {
    if (row_none(word))
        *on = 0;
    else if (strcmp(word, "+") == 0)
        *on = 1;
    else
        return false;
    return true;
}

bool row_read_contact_columns(const char *type, const char *id, const char *tone,
                              std::span<const column_code<codeplug_call>> types,
                              std::span<const column_code<codeplug_alert>> tones,
                              ContactColumns *columns) {
    // The columns are read from left to right and the first bad one throws, so `columns` may be
    // partly filled by then. The function returns true or not at all.
    if (!read_column_code(types, type, CODE_ANY_ROW, &columns->type))
        return row_refuse("Bad call type.\n", 2, column_choices(types));
    int call_id;
    // 0xFFFFFF is 16777215, the largest ID that 24 bits can hold.
    if (!row_read_number(id, 1, 0xFFFFFF, &call_id))
        return row_refuse("Bad call ID.\n", 3, "a DMR ID from 1 to 16777215");
    columns->id = static_cast<uint32_t>(call_id);
    if (!read_column_code(tones, tone, CODE_ANY_ROW, &columns->tone))
        return row_refuse("Bad receive tone flag.\n", 4, column_choices(tones));
    return true;
}

// Only the number is taken as a word; the rest of the row is the text, blanks included: "3  Hello
// world" gives 3 and "Hello world". The result points into `row`, so it lasts no longer than the
// row does.
const char *row_message_text(const char *row, int count, int *number) {
    size_t len = strcspn(row, " \t");
    std::string word(row, len);
    int n;
    // Null means only that the number is bad. A row without text returns a pointer to an empty
    // string, and the caller must tell the two apart.
    if (!row_read_number(word.c_str(), 1, count, &n)) return nullptr;
    const char *text = row + len;
    while (*text == ' ' || *text == '\t') text++;
    *number = n;
    return text;
}

// Turns a failed list into the refusal of its column and does not return. `message` says what went
// wrong; `allowed` says what the column takes.
void list_column_refuse(const ListResult &r, int owner, int hi, const ListMessages &messages,
                        const ListColumn &where) {
    std::string message, allowed;
    switch (r.kind) {
        case ListResult::ok:
        case ListResult::syntax: {
            message = format_text(messages.wrong_list, owner, r.rest);
            // A range that runs backwards: "4-1" where the rest starts with a number.
            const char *dash = r.rest[0] >= '0' && r.rest[0] <= '9' ? strchr(r.rest, '-') : nullptr;
            long from = strtol(r.rest, nullptr, 10);
            // strtol stops at the first character that is no digit, so a rest of "4-1,7" gives 4
            // and 1. As 1 is lower than 4, the advice is to write "1-4".
            if (dash && strtol(dash + 1, nullptr, 10) < from)
                allowed = "write a range from its lower number to its higher one: " +
                          std::to_string(strtol(dash + 1, nullptr, 10)) + "-" +
                          std::to_string(from);
            else
                allowed = std::string(where.members) +
                          " as numbers and ranges N-M separated by commas, without blanks "
                          "(1-4,10,12-13), or - for none";
            break;
        }
        case ListResult::range:
            message = format_text(messages.wrong_number, owner, r.number);
            allowed = std::string(where.members) + " 1-" + std::to_string(hi);
            break;
        case ListResult::full:
            // too_many may be null; the refusal then has an empty message and only the text about
            // the limit.
            if (messages.too_many) message = format_text(messages.too_many, owner);
            allowed = "at most " + std::to_string(where.most) + " " + where.members;
            break;
    }
    row_refuse(message.c_str(), where.column, allowed);
}

// The special words are tried before the number. `dash_is_none` tells the two kinds of column
// apart: the priority channels write none as a dash, the transmit channel writes it as "Last".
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
    // The range is tested on the number as written, before the offset is added. With an offset of
    // -1, channel 5 would be stored as 4.
    if (!row_read_number(word, 1, channels, &n)) return false;
    *ref = static_cast<uint16_t>(n + code.offset);
    return true;
}

// The caller passes the kind for code.none, because the same stored code means no channel in one
// column and the last channel in another.
codeplug_channel_ref channel_ref_value(uint16_t ref, const ChannelRefCode &code,
                                       codeplug_channel_ref::kind_t none) {
    // The two reserved codes are tested before the offset is taken off; otherwise they would come
    // out as channel numbers.
    if (ref == code.none) return {none, 0};
    if (ref == code.selected) return {codeplug_channel_ref::selected, 0};
    return {codeplug_channel_ref::channel, ref - code.offset};
}

// The way back from channel_ref_value. Every kind other than selected and channel becomes
// code.none, and the channel number is not range-checked here.
uint16_t channel_ref_code(const codeplug_channel_ref &value, const ChannelRefCode &code) {
    switch (value.kind) {
        case codeplug_channel_ref::selected:
            return code.selected;
        case codeplug_channel_ref::channel:
            return static_cast<uint16_t>(value.number + code.offset);
        default:
            return code.none;
    }
}

// Same order of tests as in channel_ref_value. `number_format` is used as a printf format and must
// hold exactly one integer conversion.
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
    // The size passed is one short, which keeps a byte for the blank added below: 30 characters,
    // the blank and the final zero fill the 32 bytes.
    freq_offset_text(text, sizeof text - 1, rx_bcd, tx_bcd);
    size_t len = strlen(text);
    // The blank parts this column from the next one, and is added only when the text does not
    // already end in one.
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

void print_number_list(FILE *out, const le16 *slots, int count, bool minus_one) {
    if (count <= 0) return;
    // Lists have at most 64 slots (a zone's list B of the MD-UV380 family); a longer one still
    // prints.
    constexpr int MOST = 64;
    unsigned on_stack[MOST];
    std::vector<unsigned> on_heap;
    unsigned *values = on_stack;
    // The usual lists fit on the stack; only a longer one allocates. `values` points to whichever
    // buffer is in use.
    if (count > MOST) {
        on_heap.resize(static_cast<size_t>(count));
        values = on_heap.data();
    }
    for (int i = 0; i < count; i++) values[i] = slots[i].get();
    // Ascending with the empty slots (0) last, as compare_u16_zero_last orders them.
    std::sort(values, values + count, [](unsigned a, unsigned b) { return a - 1 < b - 1; });
    int n = 0;
    // Stops at the first 0, where the empty slots begin, and so leaves n as the count of filled
    // slots. With minus_one set, 2 and 5 are shown as 1 and 4.
    for (; n < count && values[n] != 0; n++) values[n] -= minus_one ? 1u : 0u;
    print_number_runs(out, values, n);
}

void print_number_list_or_dash(FILE *out, const le16 *slots, int count) {
    // Only the first slot decides: a list of 0,7 prints as a dash and the 7 does not appear.
    // ImageCheck::number_list reports such numbers. At least one slot must exist.
    if (slots[0].get() == 0)
        fputc('-', out);
    else
        print_number_list(out, slots, count);
}

namespace {

// Shared by the channel tables and the comment arrays below. print_comment_lines uses it as a
// printf format, so a percent sign in it would have to be doubled.
const char name_comment[] = "# 2) Name: up to 16 characters, use '_' instead of space\n";

// Columns 1 to 8, the same in both channel tables but for the scan list's.
void print_channel_comment_head(FILE *out, const char *what, int channels, const char *powers,
                                const char *scan_list) {
    // The lines must follow the order of the first eight names in digital_columns and
    // analog_columns, since a user counts the columns by them.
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

// Adds columns 9 to 13 to the shared head and closes the block with an empty comment line.
void print_digital_channels_comment(FILE *out, int channels, const char *powers) {
    print_channel_comment_head(out, "digital", channels, powers, " in Scanlist table");
    fprintf(out, "# 9) Admit criteria: -, Free, Color\n");
    fprintf(out, "# 10) Color code: 0, 1, 2, 3... 15\n");
    fprintf(out, "# 11) Time slot: 1 or 2\n");
    fprintf(out, "# 12) Receive group list: - or index in Grouplist table\n");
    fprintf(out, "# 13) Contact for transmit: - or index in Contacts table\n");
    fprintf(out, "#\n");
}

void print_analog_channels_comment(FILE *out, int channels, const char *powers,
                                   bool squelch_level) {
    print_channel_comment_head(out, "analog", channels, powers, "");
    fprintf(out, "# 9) Admit criteria: -, Free, Tone\n");
    // Makes the same choice as `level` in row_read_squelch. The two must agree for a radio, or the
    // comment would offer values that the reader refuses.
    if (squelch_level)
        fprintf(out, "# 10) Squelch level: 0, 1, 2, 3, 4, 5, 6, 7, 8, 9\n");
    else
        fprintf(out, "# 10) Squelch level: Normal, Tight\n");
    fprintf(out, "# 11) Guard tone for receive, or '-' to disable\n");
    fprintf(out, "# 12) Guard tone for transmit, or '-' to disable\n");
    fprintf(out, "# 13) Bandwidth in kHz: 12.5, 20, 25\n");
    fprintf(out, "#\n");
}

void print_comment_lines(FILE *out, const char *const *lines, int count) {
    // A null pointer ends the array. Each line is itself a printf format and gets `count`; lines
    // without %d ignore it. At most one %d may stand in a line.
    for (const char *const *l = lines; *l; l++) fprintf(out, *l, count);
}

// The arrays are passed without a length, so the closing nullptr must stay last.
const char *const zone_table_comment[] = {
    "# Table of channel zones.\n",
    "# 1) Zone number: 1-%d\n",
    name_comment,
    "# 3) List of channels: numbers and ranges (N-M) separated by comma\n",
    "#\n",
    nullptr,
};
// The doubled percent signs are needed because the lines pass through fprintf: "50%%" is printed
// as "50%".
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
// The call types and tone signs named here are plain text; the words actually accepted come from
// the tables passed to row_read_contact_columns, so both must be kept in step.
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

// Needs two numbers, the count of messages and their length, while print_comment_lines can pass
// only one, so this table has its own function.
void print_messages_comment(FILE *out, int messages, int characters) {
    fprintf(out, "# Table of text messages.\n");
    fprintf(out, "# 1) Message number: 1-%d\n", messages);
    fprintf(out, "# 2) Text: up to %d characters\n", characters);
    fprintf(out, "#\n");
}
