// The table columns the families read and print alike: row words, the readers of numbers,
// flags and channel references, list columns and their messages, the transmit column.
#include "frontend/driver/script_columns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/driver/script_notation.h"
#include "tests/support/script_apply.h"
#include "tests/util/memstream.h"
#include "tests/util/printable.h"
#include "util/globals.h"

namespace {

using script_test::stderr_of;

// Copies each word into a string of its own, so the result outlives the temporary RowWords the
// callers pass, and one comparison with a braced list checks both the number of words and their
// text.
template <int MOST>
std::vector<std::string> words_of(const RowWords<MOST> &w) {
    std::vector<std::string> out;
    for (int i = 0; i < w.count(); i++) out.push_back(w[i]);
    return out;
}

TEST(ScriptColumns, RowWordsArePartedByTheFamilysSeparators) {
    using V = std::vector<std::string>;
    // A run of blanks and tabs counts as one separator, so no empty words arise: the tab, blank
    // and tab-blank runs here leave four words.
    EXPECT_EQ(words_of(RowWords<13>("1  Ch\t146.52 \t +0")), (V{"1", "Ch", "146.52", "+0"}));
    // Only blanks and tabs part words, unless the family parts at every white space.
    EXPECT_EQ(words_of(RowWords<13>("a\rb\vc\fd")), (V{"a\rb\vc\fd"}));
    EXPECT_EQ(words_of(RowWords<13>("a\rb\vc\fd\ne", ROW_WHITE_SPACE)),
              (V{"a", "b", "c", "d", "e"}));
    // The template argument caps the row: words past the third are dropped, and the count stays 3
    // rather than 5.
    EXPECT_EQ(words_of(RowWords<3>("1 2 3 4 5")), (V{"1", "2", "3"}));
    EXPECT_EQ(RowWords<13>("").count(), 0);
    EXPECT_EQ(RowWords<13>(" \t ").count(), 0);
}

// A number is the whole word, or the column is refused: nothing is taken as something else.
TEST(ScriptColumns, NumbersAreWholeWords) {
    // The accepted range is 0 to 15, so 16 is the first number too high. The word of twenty nines
    // exceeds 64 bits and has to be refused, not wrapped or clamped. Leading zeros are allowed:
    // 007 reads as 7.
    struct Case {
        const char *word;
        int value;  // -1: refused
    } cases[] = {
        {"15", 15},  {"0", 0},      {"007", 7},   {"15x", -1},
        {"9.1", -1}, {"91,92", -1}, {"91e3", -1}, {"0x10", -1},
        {"1x", -1},  {"", -1},      {"-", -1},    {"+5", -1},
        {" 5", -1},  {"-1", -1},    {"16", -1},   {"99999999999999999999", -1},
    };
    for (const Case &c : cases) {
        // Starts at a value outside 0 to 15, so a reader that reports success without storing a
        // number fails the comparison below.
        int n = -7;
        EXPECT_EQ(row_read_number(c.word, 0, 15, &n), c.value >= 0) << c.word;
        if (c.value >= 0) {
            EXPECT_EQ(n, c.value) << c.word;
        }
    }
    // A reference is either a dash, stored as 0, or a number from 1 to the given limit. The word 0
    // is refused, which leaves the dash as the way to write "none"; 251 is one past the limit of
    // 250.
    int n = -1;
    EXPECT_TRUE(row_read_reference("-", 250, &n));
    EXPECT_EQ(n, 0);
    for (const char *word : {"-5", "--", "251", "0", "1.0"})
        EXPECT_FALSE(row_read_reference(word, 250, &n)) << word;
}

TEST(ScriptColumns, FrequenciesAreWholeDecimalNumbers) {
    double mhz = 0;
    EXPECT_TRUE(row_read_mhz("439.4125", &mhz));
    EXPECT_DOUBLE_EQ(mhz, 439.4125);
    EXPECT_TRUE(row_read_mhz("446", &mhz));
    EXPECT_DOUBLE_EQ(mhz, 446);
    // Several of these are numbers to the C library's strtod, which would take 0x1b7p0 and 4.39e2
    // as 439, and nan and inf too. The column takes plain digits with at most one point, and no
    // sign.
    for (const char *word : {"439,4125", "439.4.125", "439_4125", "0x1b7p0", "4.39e2", "-439",
                             "+439", "439.4125x", "", ".", "nan", "inf"})
        EXPECT_FALSE(row_read_mhz(word, &mhz)) << word;

    // A sign turns the word into an offset from the receive frequency: 146.52 - 0.6 gives 145.92,
    // and 146.52 + 5 gives 151.52. Without a sign the word is the transmit frequency itself, so
    // 446 ignores the 146.52.
    double tx = 0;
    EXPECT_TRUE(row_read_transmit_mhz("-0.6", 146.52, &tx));
    EXPECT_DOUBLE_EQ(tx, 145.92);
    EXPECT_TRUE(row_read_transmit_mhz("+5", 146.52, &tx));
    EXPECT_DOUBLE_EQ(tx, 151.52);
    EXPECT_TRUE(row_read_transmit_mhz("446", 146.52, &tx));
    EXPECT_DOUBLE_EQ(tx, 446);
    // Exactly one sign may come first and a number must follow it, so a lone sign, or a second
    // one, is no offset.
    for (const char *word : {"-", "+", "-7,6", "+-5", "--5", "-7.6x"})
        EXPECT_FALSE(row_read_transmit_mhz(word, 146.52, &tx)) << word;

    // A decimal comma, as some locales write it, gets the number as it should be written.
    EXPECT_EQ(row_mhz_allowed("439,4125", "136-174"),
              "write the decimal point as a point: 439.4125");
    // The sign is kept in the suggested spelling. With two commas, as in the next case, no single
    // number can be suggested, and the caller's own text comes back unchanged, as it does for a
    // word without a comma.
    EXPECT_EQ(row_mhz_allowed("-7,6", "136-174"), "write the decimal point as a point: -7.6");
    EXPECT_EQ(row_mhz_allowed("91,92,93", "136-174"), "136-174");
    EXPECT_EQ(row_mhz_allowed("999", "136-174"), "136-174");
}

// Digits the radio does not keep are dropped as the radios always did, with a line saying so.
TEST(ScriptColumns, FrequencyDigitsPastTenHertzAreWarnedAbout) {
    // The warnings quote this global as their line, so it is set before the calls whose whole text
    // is compared.
    script_line_number = 6;
    // The digits are cut, not rounded: 439.412549 is 9 Hz above 439.41254 and still becomes that,
    // though 439.41255 is nearer.
    EXPECT_EQ(stderr_of([] { row_warn_mhz_cut("439.412549", 439.412549); }),
              "Warning: line 6: 439.412549 MHz is stored as 439.41254 MHz (the radio keeps steps "
              "of 10 Hz).\n");
    // The word is an offset, but the warning gives the transmit frequency it leads to. That value
    // lies 0.1 Hz below 431.8125 and is reported as 431.8125, so a shortfall this small does not
    // cost a whole 10 Hz step.
    EXPECT_EQ(stderr_of([] { row_warn_mhz_cut("-7.6000001", 431.8124999); }),
              "Warning: line 6: -7.6000001 MHz is stored as 431.8125 MHz (the radio keeps steps "
              "of 10 Hz).\n");
    // Zeros past the fifth decimal lose nothing, so 439.4125400 is as quiet as 439.41254.
    for (const char *word : {"439.41254", "439.4125400", "446", "+0", "-0.6"})
        EXPECT_EQ(stderr_of([&] { row_warn_mhz_cut(word, 439.41254); }), "") << word;
    script_line_number = 0;
}

TEST(ScriptColumns, TonesAreWholeWords) {
    struct Case {
        const char *word;
        int tone;  // -1: refused
    } cases[] = {
        {"-", 0xFFFF}, {"67", 0x0670}, {"88.5", 0x0885}, {"D023N", 0x8023}, {"d754i", 0xC754},
        {"88,5", -1},  {"88.5x", -1},  {"D023NX", -1},   {"D023", -1},      {"-5", -1},
        {".5", -1},    {"8.85e1", -1}, {"", -1},
    };
    for (const Case &c : cases) {
        // No case expects 1, so an accepted word has to have written its tone.
        uint16_t tone = 1;
        std::string err;
        bool ok = false;
        err = stderr_of([&] { ok = row_read_tone(c.word, &tone); });
        EXPECT_EQ(ok, c.tone >= 0) << c.word;
        if (c.tone >= 0) {
            EXPECT_EQ(tone, c.tone) << c.word;
        }
        // A refused word prints nothing either: the reader just returns false.
        EXPECT_EQ(err, "") << c.word;
    }
    // A tone of more decimals than the radio keeps is stored as 67.0, and a warning says so.
    script_line_number = 3;
    uint16_t tone = 0;
    EXPECT_EQ(stderr_of([&] { EXPECT_TRUE(row_read_tone("67.04", &tone)); }),
              "Warning: line 3: tone 67.04 is stored as 67.0 (the radio keeps tenths of Hz).\n");
    EXPECT_EQ(tone, 0x0670);
    script_line_number = 0;
    EXPECT_EQ(row_tone_allowed("88,5"), "write the decimal point as a point: 88.5");
}

TEST(ScriptColumns, FlagsTimeoutsSquelchAndKeywords) {
    // A time-out is a multiple of 15 seconds up to 555, which is 37 steps. So 50 fails for lying
    // between steps, and 570, the 38th step, for being too long. A dash and 0 both mean 0.
    struct Timeout {
        const char *word;
        int seconds;  // -1: refused
    } timeouts[] = {{"-", 0},   {"0", 0},    {"45", 45}, {"555", 555},
                    {"50", -1}, {"570", -1}, {"-15", -1}};
    for (const Timeout &t : timeouts) {
        int seconds = -1;
        EXPECT_EQ(row_read_timeout(t.word, &seconds), t.seconds >= 0) << t.word;
        if (t.seconds >= 0) {
            EXPECT_EQ(seconds, t.seconds) << t.word;
        }
    }

    // The start value is neither flag value, so the 1 must come from the reader. The later change
    // to 0 likewise shows that the dash is stored and not merely accepted.
    unsigned on = 9;
    EXPECT_TRUE(row_read_flag("+", &on));
    EXPECT_EQ(on, 1u);
    EXPECT_FALSE(row_read_flag("+x", &on));
    EXPECT_FALSE(row_read_flag("-x", &on));
    EXPECT_TRUE(row_read_flag("-", &on));
    EXPECT_EQ(on, 0u);
    EXPECT_FALSE(row_read_flag("y", &on));

    // The second argument chooses the notation: true takes a digit, false a keyword. Neither takes
    // the other's words, so "Normal" fails with true and "5" with false.
    unsigned squelch = 99;
    EXPECT_TRUE(row_read_squelch("9", true, &squelch));
    EXPECT_EQ(squelch, 9u);
    EXPECT_FALSE(row_read_squelch("-1", true, &squelch));
    EXPECT_FALSE(row_read_squelch("Normal", true, &squelch));
    EXPECT_FALSE(row_read_squelch("5x", true, &squelch));
    EXPECT_TRUE(row_read_squelch("tight", false, &squelch));
    EXPECT_EQ(squelch, 0u);
    EXPECT_FALSE(row_read_squelch("5", false, &squelch));
}

TEST(ScriptColumns, MessageRowNumberAndText) {
    int n = 0;
    // The blanks and tabs between number and text are skipped as one run, while the double blank
    // inside the text is kept.
    EXPECT_STREQ(row_message_text("3 \t Hello  there", 32, &n), "Hello  there");
    EXPECT_EQ(n, 3);
    // A number with nothing after it is a valid row with an empty text, which callers must tell
    // apart from the null pointer that means a refused row.
    EXPECT_STREQ(row_message_text("32", 32, &n), "");
    EXPECT_STREQ(row_message_text("7\tTab", 32, &n), "Tab");
    for (const char *row : {"33 Hello", "0 Hello", "Hello", "-1 x", "5x Hello", "5.0 Hello"})
        EXPECT_EQ(row_message_text(row, 32, &n), nullptr) << row;
}

// The two codes the families store: none 0xFFFF, selected 0, N as N; and none 0, selected 1,
// N as N + 1. A designated channel takes "Last" for none, where a priority channel takes "-".
TEST(ScriptColumns, ChannelReferencesReadAndPrintInEitherCode) {
    const ChannelRefCode tyt = {0xFFFF, 0, 0}, hid = {0, 1, 1};
    // Each word is tried with both codes, and the two expected columns hold what each stores. The
    // word 1025 separates them by limit as well: it fits among 3000 channels but not among 1024.
    // Where both refuse, nothing is printed, so the last field is null.
    struct Case {
        const char *word;
        bool dash_is_none;
        int tyt, hid;  // -1: refused
        const char *printed;
    } cases[] = {
        {"-", true, 0xFFFF, 0, "none"},       {"Last", false, 0xFFFF, 0, "none"},
        {"-5", true, -1, -1, nullptr},        {"7x", true, -1, -1, nullptr},
        {"sel", true, 0, 1, "sel"},           {"7", true, 7, 8, "#7"},
        {"1024", false, 1024, 1025, "#1024"}, {"-", false, -1, -1, nullptr},
        {"Last", true, -1, -1, nullptr},      {"1025", true, 1025, -1, "#1025"},
    };
    for (const Case &c : cases) {
        for (bool is_tyt : {true, false}) {
            const ChannelRefCode &code = is_tyt ? tyt : hid;
            int channels = is_tyt ? 3000 : 1024;
            int expected = is_tyt ? c.tyt : c.hid;
            // No case stores this value, so a reference left unwritten shows up.
            uint16_t ref = 12345;
            ASSERT_EQ(row_read_channel_ref(c.word, c.dash_is_none, code, channels, &ref),
                      expected >= 0)
                << c.word << " " << is_tyt;
            if (expected < 0) continue;
            EXPECT_EQ(ref, expected) << c.word;
            // Prints the reference just read, which checks that printing undoes the code: 8 in the
            // second code comes out as #7. The words for none and selected are the caller's, so a
            // dash and "Last" both print as "none".
            EXPECT_EQ(printed([&](FILE *out) {
                          print_channel_ref(out, ref, code, "none", "sel", "#%d");
                      }),
                      c.printed)
                << c.word;
        }
    }
}

TEST(ScriptColumns, NumberLists) {
    // Slots are printed in ascending order, zeros are left out, and neighbours join into ranges:
    // 9,0,7,8,1 gives 1,7-9. Duplicates are kept, so 5,5,6 gives 5,5-6. With minus_one each number
    // prints one lower, 8,3,4,6 as 2-3,5,7, and zero slots still count as empty. A count of zero
    // or less prints nothing.
    struct Case {
        std::vector<uint16_t> slots;
        int count;
        bool minus_one;
        const char *printed;
    } cases[] = {
        {{3, 1, 5, 2}, 4, false, "1-3,5"},
        {{1, 2}, 2, false, "1-2"},
        {{5, 5}, 2, false, "5,5"},
        {{0, 4}, 2, false, "4"},
        {{0, 0}, 2, false, ""},
        {{9, 0, 7, 8, 1}, 5, false, "1,7-9"},
        {{10000, 1}, 2, false, "1,10000"},
        {{4, 6, 8}, 3, false, "4,6,8"},
        {{7, 3, 4, 5, 0, 9}, 6, false, "3-5,7,9"},
        {{4, 5}, 16, false, "4-5"},
        {{8, 3, 4, 6}, 31, true, "2-3,5,7"},  // a list stored one higher
        {{5, 5, 6}, 16, false, "5,5-6"},
        {{}, 16, false, ""},
        {{1, 2}, 0, false, ""},
        {{1, 2}, -1, false, ""},
    };
    for (const Case &c : cases) {
        // There is room for the largest count used, and the slots a case does not list stay empty:
        // 4,5 with a count of 16 passes over fourteen of them.
        std::vector<le16> slots(80);
        for (size_t i = 0; i < c.slots.size(); i++) slots[i].set(c.slots[i]);
        EXPECT_EQ(
            printed([&](FILE *out) { print_number_list(out, slots.data(), c.count, c.minus_one); }),
            c.printed);
    }
    // A list longer than any family's prints all of it.
    std::vector<le16> long_list(80);
    // Filled downwards from 80 to 1, so the single range 1-80 comes out only if the whole list is
    // sorted.
    for (int i = 0; i < 80; i++) long_list[i].set(static_cast<uint16_t>(80 - i));
    EXPECT_EQ(printed([&](FILE *out) { print_number_list(out, long_list.data(), 80); }), "1-80");
    EXPECT_EQ(printed([&](FILE *out) { print_number_list_or_dash(out, long_list.data(), 2); }),
              "79-80");
    // This printer takes an empty first slot as an empty list: it gives a dash although the other
    // 79 slots still hold numbers, where print_number_list would skip the zero and go on.
    long_list[0].set(0);
    EXPECT_EQ(printed([&](FILE *out) { print_number_list_or_dash(out, long_list.data(), 80); }),
              "-");
}

TEST(ScriptColumns, ListColumnMessages) {
    const ListMessages messages = {"Zone %d: wrong channel list '%s'.\n",
                                   "Zone %d: wrong channel number %d.\n",
                                   "Zone %d: too many channels.\n"};
    // A case with a message must be refused, one without must be taken. A null last field leaves
    // the hint unchecked.
    struct Case {
        const char *list;
        std::vector<int> added;  // when taken
        const char *message;     // when refused
        const char *allowed;
    } cases[] = {
        {"1-3,5", {1, 2, 3, 5}, nullptr, nullptr},
        {"-", {}, nullptr, nullptr},
        {"5,1-3", {5, 1, 2, 3}, nullptr, nullptr},
        {"4-4", {4}, nullptr, nullptr},
        {"1-3x", {}, "Zone 4: wrong channel list 'x'.\n", nullptr},
        {"1,,2", {}, "Zone 4: wrong channel list ',2'.\n", nullptr},
        {"1025", {}, "Zone 4: wrong channel number 1025.\n", "channels 1-1024"},
        {"0", {}, "Zone 4: wrong channel number 0.\n", "channels 1-1024"},
        {"1-17", {}, "Zone 4: too many channels.\n", "at most 16 channels"},
        // A range that runs backwards, a negative member: refused, not taken as something else.
        {"4-1",
         {},
         "Zone 4: wrong channel list '4-1'.\n",
         "write a range from its lower number to its higher one: 1-4"},
        {"2,9-3",
         {},
         "Zone 4: wrong channel list '9-3'.\n",
         "write a range from its lower number to its higher one: 3-9"},
        {"-1", {}, "Zone 4: wrong channel list '-1'.\n", nullptr},
        {"--", {}, "Zone 4: wrong channel list '--'.\n", nullptr},
    };
    for (const Case &c : cases) {
        std::vector<int> added;
        // Stands in for a zone with 16 places. Returning false says it is full, which for 1-17
        // happens at the seventeenth member and is reported as too many channels.
        auto add = [&](int n) {
            if (added.size() == 16) return false;
            added.push_back(n);
            return true;
        };
        try {
            // The 4 fills the %d of the messages and 1024 is the highest member allowed. The
            // braces give the column that a refusal names, then the noun and the capacity its hint
            // is worded with.
            read_list_column(c.list, 4, 1024, messages, {2, "channels", 16}, add);
            EXPECT_EQ(c.message, nullptr) << c.list << " was taken";
            EXPECT_EQ(added, c.added) << c.list;
        } catch (const ScriptRefused &e) {
            // Stops here if a good list was refused, before the null message is compared as text.
            ASSERT_NE(c.message, nullptr) << c.list << ": " << e.what();
            EXPECT_STREQ(e.what(), c.message) << c.list;
            EXPECT_EQ(e.column(), 2) << c.list;
            if (c.allowed) {
                EXPECT_EQ(e.allowed(), c.allowed) << c.list;
            }
        }
    }
}

TEST(ScriptColumns, TransmitColumnEndsInABlank) {
    // The frequencies are stored as decimal digits in steps of 10 Hz, so 0x14652000 is 146.52 MHz.
    // A near transmit frequency prints as a signed offset, 430 to 442.25251 as +12.25251; one 300
    // MHz away prints whole, with a blank in place of the sign. The text is padded to nine
    // characters, and one that already fills them still gets a blank, which keeps it apart from
    // the next column.
    struct Case {
        uint32_t rx, tx;
        const char *column;
    } cases[] = {
        {0x14652000, 0x14652000, "+0       "},   {0x14560000, 0x14500000, "-0.6     "},
        {0x43900000, 0x43400000, "-5       "},   {0x14600000, 0x44600000, " 446     "},
        {0x43000000, 0x44225251, "+12.25251 "},  // a full column gets a blank of its own
        {0x14600000, 0x44600625, " 446.00625 "},
    };
    for (const Case &c : cases) {
        char text[32];
        transmit_column_text(text, c.rx, c.tx);
        EXPECT_STREQ(text, c.column);
        // The file printer has to give the same text as the buffer version, padding included.
        EXPECT_EQ(printed([&](FILE *out) { print_transmit_column(out, c.rx, c.tx); }), c.column);
    }
}

}  // namespace
