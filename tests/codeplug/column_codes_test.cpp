// The tables of encoded columns: one entry per code, word and model value, searched in order.
#include "codeplug/column_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A column with every kind of entry: a word that only reads ("Always"), codes that read only in
// one kind of row, a code that only prints, and an entry for every other code. Words are whole:
// "-x" is no "-".
enum class sample { none, any, one, two, lost };
constexpr column_code<sample> sample_codes[] = {
    {0, "-", sample::none},
    {0, "Always", sample::none},
    {1, "One", sample::one, CODE_DIGITAL, CODE_DIGITAL},
    {1, "Uno", sample::one, CODE_ANALOG, CODE_ANALOG},
    {2, "Two", sample::two},
    {3, "Lost", sample::lost, 0},
    {4, "+", sample::any},
    {CODE_OTHERS, "Any", sample::any, 0},
};

TEST(ColumnCodes, WordsReadAsTheFirstEntryThatTakesThemInTheRow) {
    struct Case {
        const char *word;
        uint8_t row;
        int code;  // -1: refused
    } cases[] = {
        {"-", CODE_ANY_ROW, 0},    {"-x", CODE_DIGITAL, -1}, {"ALWAYS", CODE_ANALOG, 0},
        {"one", CODE_DIGITAL, 1},  {"One", CODE_ANALOG, -1}, {"uno", CODE_ANALOG, 1},
        {"Uno", CODE_DIGITAL, -1}, {"two", CODE_ANALOG, 2},  {"Lost", CODE_ANY_ROW, -1},
        {"+", CODE_ANY_ROW, 4},    {"+x", CODE_ANY_ROW, -1}, {"Any", CODE_ANY_ROW, -1},
        {"Tw", CODE_ANY_ROW, -1},  {"", CODE_ANY_ROW, -1},
    };
    for (const Case &c : cases) {
        unsigned code = 99;
        EXPECT_EQ(read_column_code(sample_codes, c.word, c.row, &code), c.code >= 0) << c.word;
        if (c.code >= 0) {
            EXPECT_EQ(code, static_cast<unsigned>(c.code)) << c.word;
        }
    }
}

TEST(ColumnCodes, CodesPrintAndConvertAsTheFirstEntryThatShowsThem) {
    struct Case {
        unsigned code;
        uint8_t row;
        const char *word;
        sample value;
    } cases[] = {
        {0, CODE_DIGITAL, "-", sample::none}, {1, CODE_DIGITAL, "One", sample::one},
        {1, CODE_ANALOG, "Uno", sample::one}, {3, CODE_ANALOG, "Lost", sample::lost},
        {7, CODE_ANALOG, "Any", sample::any}, {4, CODE_DIGITAL, "+", sample::any},
    };
    for (const Case &c : cases) {
        EXPECT_STREQ(column_word(sample_codes, c.code, c.row), c.word) << c.code;
        EXPECT_EQ(column_value(sample_codes, c.code, c.row, sample::two), c.value) << c.code;
    }
    // A table without an entry for every other code.
    constexpr column_code<sample> two[] = {{0, "Zero", sample::none}, {1, "One", sample::one}};
    EXPECT_STREQ(column_word(two, 2), "?");
    EXPECT_EQ(column_value(two, 2, CODE_ANY_ROW, sample::lost), sample::lost);
}

TEST(ColumnCodes, ModelValuesStoreAsReadingTheirWordWould) {
    EXPECT_EQ(column_code_of(sample_codes, sample::none, CODE_ANY_ROW, 9), 0u);
    EXPECT_EQ(column_code_of(sample_codes, sample::one, CODE_ANALOG, 9), 1u);
    EXPECT_EQ(column_code_of(sample_codes, sample::two, CODE_DIGITAL, 9), 2u);
    // A value whose code only prints, and one that only the entry for other codes shows.
    EXPECT_EQ(column_code_of(sample_codes, sample::lost, CODE_ANY_ROW, 9), 9u);
    EXPECT_EQ(column_code_of(sample_codes, sample::any, CODE_ANY_ROW, 9), 4u);
}

TEST(ColumnCodes, ValuesAColumnReadsEachOnce) {
    constexpr size_t count = column_value_count(sample_codes);
    static_assert(count == 4);
    constexpr auto values = column_read_values<count>(sample_codes);
    EXPECT_EQ(values[0], sample::none);
    EXPECT_EQ(values[1], sample::one);
    EXPECT_EQ(values[2], sample::two);
    EXPECT_EQ(values[3], sample::any);
}

TEST(ColumnCodes, SharedColumns) {
    unsigned code = 9;
    EXPECT_TRUE(read_column_code(squelch_bit_codes, "tight", CODE_ANALOG, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_STREQ(column_word(squelch_bit_codes, 1), "Normal");
    EXPECT_TRUE(read_column_code(tone_flag_codes, "yes", CODE_ANY_ROW, &code));
    EXPECT_EQ(code, 1u);
    EXPECT_FALSE(read_column_code(tone_flag_codes, "maybe", CODE_ANY_ROW, &code));
    EXPECT_EQ(column_code_of(tone_flag_codes, codeplug_alert::online, CODE_ANY_ROW, 1), 1u);
    constexpr squelch_levels levels = {9, 5};
    EXPECT_EQ(levels.level(10), 5);
    EXPECT_EQ(levels.level(9), 9);
    EXPECT_EQ(timeout_15s.seconds(37), 555);
    EXPECT_EQ(timeout_15s.steps(45), 3u);
}

}  // namespace
