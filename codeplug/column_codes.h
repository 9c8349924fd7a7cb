// The values of an encoded column: what a radio stores as a code, the script writes as a word and
// the neutral model (codeplug/model.h) holds as a value. Each family declares one constexpr table
// per such column (power, admit criteria, bandwidth, call type ...); its parser reads a word
// through the table, its printer looks a code up in it and its codeplug adapter maps between
// codes and model values through it, so the three cannot disagree.
//
// A table is an array of column_code entries, searched in order: the first entry that fits
// wins. So a code that several words read (the admit criterion "-" and "Always") prints as the
// first of them, and a word that several codes print (the power "Low" of codes 0 and 1) reads as
// the first of those.
#pragma once

#include <strings.h>

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>

#include "codeplug/model.h"

// The rows a code's word is read in or printed in, as a mask: a column that the digital and the
// analog channel tables share can differ between the two.
enum : uint8_t { CODE_DIGITAL = 1, CODE_ANALOG = 2, CODE_ANY_ROW = CODE_DIGITAL | CODE_ANALOG };

// An entry for every code that no entry before it names (a field that prints any value but 0
// as "Free"). Such an entry is never read.
inline constexpr unsigned CODE_OTHERS = UINT_MAX;

// The kind of a channel row.
constexpr uint8_t code_row(bool digital) {
    return digital ? CODE_DIGITAL : CODE_ANALOG;
}

template <typename Value>
struct column_code {
    unsigned code;     // as the record stores it
    const char *word;  // as the script writes it
    Value value;       // as the model holds it
    // Where the word is read (0: never, a code that only prints) and printed (0: never, a word
    // that only reads, such as "Always" after "-").
    uint8_t reads = CODE_ANY_ROW;
    uint8_t prints = CODE_ANY_ROW;
};

// The entry type of a table (an array or a span of column_code).
template <typename Table>
using column_entry_t = std::remove_cvref_t<decltype(*std::begin(std::declval<const Table &>()))>;

// True when a script word is the entry's word, the whole word compared ignoring case: a value is
// whole or refused, so "-x" is no "-".
template <typename Value>
inline bool column_word_is(const column_code<Value> &c, const char *word) {
    return strcasecmp(word, c.word) == 0;
}

// The entry that prints `code` in a row of kind `row`; null when none does.
template <typename Table>
constexpr const column_entry_t<Table> *column_entry(const Table &table, unsigned code,
                                                    uint8_t row = CODE_ANY_ROW) {
    for (const auto &c : table)
        if ((c.code == code || c.code == CODE_OTHERS) && (c.prints & row)) return &c;
    return nullptr;
}

// The word of a code, as the printer writes it; "?" for a code the table has no word for.
template <typename Table>
constexpr const char *column_word(const Table &table, unsigned code, uint8_t row = CODE_ANY_ROW) {
    const auto *c = column_entry(table, code, row);
    return c ? c->word : "?";
}

// The model value of a code; `other` for a code the table does not name.
template <typename Table, typename Value>
constexpr Value column_value(const Table &table, unsigned code, uint8_t row, Value other) {
    const auto *c = column_entry(table, code, row);
    return c ? c->value : other;
}

// The code of a script word read in a row of kind `row`; false for a word the column does not
// take there.
template <typename Table>
bool read_column_code(const Table &table, const char *word, uint8_t row, unsigned *code) {
    for (const auto &c : table) {
        if ((c.reads & row) && column_word_is(c, word)) {
            *code = c.code;
            return true;
        }
    }
    return false;
}

// The code that stores a model value, as reading its word would store it (the first entry read
// in a row of kind `row` that holds the value); `other` for a value the column cannot hold.
template <typename Table, typename Value>
constexpr unsigned column_code_of(const Table &table, Value value, uint8_t row, unsigned other) {
    for (const auto &c : table)
        if ((c.reads & row) && c.value == value) return c.code;
    return other;
}

// The words a column reads and prints in a row of kind `row`, in table order, parted by ", ":
// "High, Mid, Low", for a verbose script's comment.
template <typename Table>
std::string column_words(const Table &table, uint8_t row = CODE_ANY_ROW) {
    std::string words;
    for (const auto &c : table) {
        if (!(c.reads & row) || !(c.prints & row)) continue;
        if (!words.empty()) words += ", ";
        words += c.word;
    }
    return words;
}

// The same words as a choice, for the hint of a refusal: "High, Mid or Low".
template <typename Table>
std::string column_choices(const Table &table, uint8_t row = CODE_ANY_ROW) {
    std::string words = column_words(table, row);
    size_t last = words.rfind(", ");
    if (last != std::string::npos) words.replace(last, 2, " or ");
    return words;
}

// The model values that a column's words read, in table order, each once (the bandwidths a
// radio has, for its features record): the count, and the values.
template <typename Table>
constexpr size_t column_value_count(const Table &table) {
    size_t n = 0;
    for (auto c = std::begin(table); c != std::end(table); ++c) {
        bool first = c->reads != 0;
        for (auto b = std::begin(table); b != c && first; ++b)
            first = !(b->reads && b->value == c->value);
        n += first;
    }
    return n;
}
template <size_t N, typename Table>
constexpr auto column_read_values(const Table &table) {
    std::array<decltype(std::begin(table)->value), N> values{};
    size_t n = 0;
    for (const auto &c : table) {
        bool seen = c.reads == 0;
        for (size_t i = 0; i < n && !seen; i++) seen = values[i] == c.value;
        if (!seen && n < N) values[n++] = c.value;
    }
    return values;
}

// ---------------------------------------------------------------------------------------------
// Columns that several families encode alike

// The squelch of a radio that keeps it as one bit: 1 Normal, 0 Tight.
inline constexpr column_code<codeplug_squelch::kind_t> squelch_bit_codes[] = {
    {1, "Normal", codeplug_squelch::normal},
    {0, "Tight", codeplug_squelch::tight},
};

// A squelch kept as a level 0 to `most`; a record holding more shows (and converts) as `other`.
struct squelch_levels {
    int most;
    int other;
    constexpr int level(unsigned stored) const {
        return stored <= static_cast<unsigned>(most) ? static_cast<int>(stored) : other;
    }
};

// A channel's squelch as a model value: from the level byte of a radio that keeps a level, else
// from the Normal bit.
constexpr codeplug_squelch squelch_value(bool level_form, const squelch_levels &levels,
                                         unsigned level, unsigned normal_bit) {
    if (level_form) return {codeplug_squelch::level, levels.level(level)};
    return {column_value(squelch_bit_codes, normal_bit, CODE_ANY_ROW, codeplug_squelch::normal), 0};
}

// A time-out kept in steps of `step` seconds, 0 for none; the script takes up to `most` seconds.
struct timeout_steps {
    int step;
    int most;
    constexpr int seconds(unsigned steps) const { return static_cast<int>(steps) * step; }
    constexpr unsigned steps(int seconds) const { return static_cast<unsigned>(seconds / step); }
};
// The TYT and Baofeng radios: 15 seconds a step, up to 555.
inline constexpr timeout_steps timeout_15s = {15, 555};

// A contact's call type: the words Group, Private and All, and the word a family prints for the
// code left over; the codes are the family's.
constexpr std::array<column_code<codeplug_call>, 4> call_type_codes(unsigned group,
                                                                    unsigned private_call,
                                                                    unsigned all, unsigned other,
                                                                    const char *other_word) {
    return {{
        {group, "Group", codeplug_call::group},
        {private_call, "Private", codeplug_call::private_call},
        {all, "All", codeplug_call::all},
        {other, other_word, codeplug_call::unknown, 0},
    }};
}

// The receive tone flag of a TYT or Baofeng contact: "-" (or "No") off, "+" (or "Yes") on; the
// model's ring alert.
inline constexpr column_code<codeplug_alert> tone_flag_codes[] = {
    {0, "-", codeplug_alert::none},
    {0, "No", codeplug_alert::none},
    {1, "+", codeplug_alert::ring},
    {1, "Yes", codeplug_alert::ring},
};
