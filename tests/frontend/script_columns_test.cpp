// The table columns the families read and print alike: row words, the readers of numbers,
// flags and channel references, list columns and their messages, the transmit column.
#include "frontend/script_columns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/script.h"
#include "tests/support/script_apply.h"
#include "tests/util/memstream.h"
#include "tests/util/printable.h"

namespace {

using script_test::stderr_of;

// Pins down how single words and lists of a script row are read and how stored values are printed
// back. The readers return whether a word was taken and hand the value out through a pointer, so
// the tests start many of those variables at a value no case expects. The printing functions write
// to a FILE, whose text the tests collect and compare exactly, blanks included. List columns are
// tested in both directions: numbers stored in slots become ranges, and ranges in a script become
// calls that add one number at a time.
template <int MOST>
std::vector<std::string> words_of(const RowWords<MOST> &w) {
    std::vector<std::string> out;
    for (int i = 0; i < w.count(); i++) out.push_back(w[i]);
    return out;
}

TEST(ScriptColumns, RowWordsArePartedByTheFamilysSeparators) {
    using V = std::vector<std::string>;
    EXPECT_EQ(words_of(RowWords<13>("1  Ch\t146.52 \t +0")), (V{"1", "Ch", "146.52", "+0"}));
    // Only blanks and tabs part words, unless the family parts at every white space.
    EXPECT_EQ(words_of(RowWords<13>("a\rb\vc\fd")), (V{"a\rb\vc\fd"}));
    EXPECT_EQ(words_of(RowWords<13>("a\rb\vc\fd\ne", ROW_WHITE_SPACE)),
              (V{"a", "b", "c", "d", "e"}));
    // The template argument caps the count: words past the third are dropped without an error.
    EXPECT_EQ(words_of(RowWords<3>("1 2 3 4 5")), (V{"1", "2", "3"}));
    EXPECT_EQ(RowWords<13>("").count(), 0);
    EXPECT_EQ(RowWords<13>(" \t ").count(), 0);
}

TEST(ScriptColumns, NumbersFlagsAndKeywords) {
    int n = -1;
    // Reading stops at the first character that is no digit, and the upper limit itself is
    // allowed.
    EXPECT_TRUE(row_read_number("15x", 0, 15, &n));
    EXPECT_EQ(n, 15);
    // Twenty nines do not fit in 64 bits; the word must be refused and not wrap round into the
    // range.
    EXPECT_FALSE(row_read_number("99999999999999999999", 0, 15, &n));
    // A negative word is taken as 0 here and not refused, unlike a number above the limit.
    EXPECT_TRUE(row_read_reference("-5", 250, &n));
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(row_read_reference("251", 250, &n));

    // The cases fit steps of 15 up to 555: 45 is 3 steps and 555 is 37, while 50 falls between two
    // steps and 570 is one step too many.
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

    // Starts at neither 0 nor 1, so the check proves that the reader wrote the flag. Text after
    // the sign, as in "+x", does not matter.
    unsigned on = 9;
    EXPECT_TRUE(row_read_flag("+x", &on));
    EXPECT_EQ(on, 1u);
    EXPECT_TRUE(row_read_flag("-", &on));
    EXPECT_EQ(on, 0u);
    EXPECT_FALSE(row_read_flag("y", &on));

    unsigned squelch = 99;
    // With true the column takes a level in digits; with false it takes a word, and "5" is
    // refused.
    EXPECT_TRUE(row_read_squelch("9", true, &squelch));
    EXPECT_EQ(squelch, 9u);
    EXPECT_FALSE(row_read_squelch("-1", true, &squelch));
    EXPECT_TRUE(row_read_squelch("Normal", true, &squelch));  // a word without digits reads as 0
    EXPECT_EQ(squelch, 0u);
    EXPECT_TRUE(row_read_squelch("tight", false, &squelch));
    EXPECT_EQ(squelch, 0u);
    EXPECT_FALSE(row_read_squelch("5", false, &squelch));

    double tx = 0;
    // A sign makes the word an offset from the receive frequency, 146.52 - 0.6 = 145.92, and a
    // word without one is the frequency itself. A lone "-" has no number to add and is refused.
    EXPECT_TRUE(row_read_transmit_mhz("-0.6", 146.52, &tx));
    EXPECT_DOUBLE_EQ(tx, 145.92);
    EXPECT_TRUE(row_read_transmit_mhz("446", 146.52, &tx));
    EXPECT_DOUBLE_EQ(tx, 446);
    EXPECT_FALSE(row_read_transmit_mhz("-", 146.52, &tx));
}

TEST(ScriptColumns, MessageRowNumberAndText) {
    int n = 0;
    // The result points past the blanks behind the number; blanks inside the text are kept.
    EXPECT_STREQ(row_message_text("3 \t Hello  there", 32, &n), "Hello  there");
    EXPECT_EQ(n, 3);
    // A number without text gives an empty string, which callers must tell apart from the null of
    // a refused row.
    EXPECT_STREQ(row_message_text("32", 32, &n), "");
    for (const char *row : {"33 Hello", "0 Hello", "Hello", "-1 x"})
        EXPECT_EQ(row_message_text(row, 32, &n), nullptr) << row;
}

// The two codes the families store: none 0xFFFF, selected 0, N as N; and none 0, selected 1,
// N as N + 1. A designated channel takes "Last" for none, where a priority channel takes "-".
TEST(ScriptColumns, ChannelReferencesReadAndPrintInEitherCode) {
    // The fields are none, selected and the amount added to a number: channel 7 is stored as 7 by
    // the first code and as 8 by the second.
    const ChannelRefCode tyt = {0xFFFF, 0, 0}, hid = {0, 1, 1};
    struct Case {
        const char *word;
        bool dash_is_none;
        int tyt, hid;  // -1: refused
        const char *printed;
    } cases[] = {
        {"-", true, 0xFFFF, 0, "none"},       {"Last", false, 0xFFFF, 0, "none"},
        {"sel", true, 0, 1, "sel"},           {"7", true, 7, 8, "#7"},
        {"1024", false, 1024, 1025, "#1024"}, {"-", false, -1, -1, nullptr},
        {"Last", true, -1, -1, nullptr},      {"1025", true, 1025, -1, "#1025"},
    };
    for (const Case &c : cases) {
        for (bool is_tyt : {true, false}) {
            const ChannelRefCode &code = is_tyt ? tyt : hid;
            // The limits differ so that "1025" is taken under the first code and refused under the
            // second.
            int channels = is_tyt ? 3000 : 1024;
            int expected = is_tyt ? c.tyt : c.hid;
            uint16_t ref = 12345;
            ASSERT_EQ(row_read_channel_ref(c.word, c.dash_is_none, code, channels, &ref),
                      expected >= 0)
                << c.word << " " << is_tyt;
            // A refused word leaves no reference to compare or print.
            if (expected < 0) continue;
            EXPECT_EQ(ref, expected) << c.word;
            EXPECT_EQ(printed([&](FILE *out) {
                          print_channel_ref(out, ref, code, "none", "sel", "#%d");
                      }),
                      c.printed)
                << c.word;
        }
    }
}

// Printing sorts the numbers, skips zeros and joins neighbours: 9, 0, 7, 8, 1 gives "1,7-9".
// Duplicates are kept, so 5, 5, 6 gives "5,5-6". A count of 0 or less prints nothing.
TEST(ScriptColumns, NumberLists) {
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
        // There are more slots than any case counts, and those not filled stay 0. With minus_one
        // such a slot is still skipped, not printed as -1, while a stored 8 prints as 7.
        std::vector<le16> slots(80);
        for (size_t i = 0; i < c.slots.size(); i++) slots[i].set(c.slots[i]);
        EXPECT_EQ(
            printed([&](FILE *out) { print_number_list(out, slots.data(), c.count, c.minus_one); }),
            c.printed);
    }
    // A list longer than any family's prints all of it.
    std::vector<le16> long_list(80);
    // Filled downwards from 80 to 1, so that only a sorted list comes out as one range.
    for (int i = 0; i < 80; i++) long_list[i].set(static_cast<uint16_t>(80 - i));
    EXPECT_EQ(printed([&](FILE *out) { print_number_list(out, long_list.data(), 80); }), "1-80");
    EXPECT_EQ(printed([&](FILE *out) { print_number_list_or_dash(out, long_list.data(), 2); }),
              "79-80");
    // A zero in the first slot alone makes the list a dash, though 79 numbers follow;
    // print_number_list would skip it and go on.
    long_list[0].set(0);
    EXPECT_EQ(printed([&](FILE *out) { print_number_list_or_dash(out, long_list.data(), 80); }),
              "-");
}

TEST(ScriptColumns, ListColumnMessages) {
    // The formats must keep this order of arguments: the row first, then the unread rest of the
    // list or the number.
    const ListMessages messages = {"Zone %d: wrong channel list '%s'.\n",
                                   "Zone %d: wrong channel number %d.\n",
                                   "Zone %d: too many channels.\n"};
    // The message quotes the list from where reading stopped: "1,,2" fails after "1,", which
    // leaves ",2".
    struct Case {
        const char *list;
        bool ok;
        const char *message;
    } cases[] = {
        {"1-3,5", true, ""},
        {"-", true, ""},
        {"1-3x", false, "Zone 4: wrong channel list 'x'.\n"},
        {"1,,2", false, "Zone 4: wrong channel list ',2'.\n"},
        {"1025", false, "Zone 4: wrong channel number 1025.\n"},
        {"1-17", false, "Zone 4: too many channels.\n"},
    };
    for (const Case &c : cases) {
        std::vector<int> added;
        bool ok = true;
        std::string err = stderr_of([&] {
            // The callback returns false when it has no room, so in "1-17" the 17th number brings
            // the message about too many channels.
            ok = read_list_column(c.list, 4, 1024, messages, [&](int n) {
                if (added.size() == 16) return false;
                added.push_back(n);
                return true;
            });
        });
        EXPECT_EQ(ok, c.ok) << c.list;
        EXPECT_EQ(err, c.message) << c.list;
    }
    // Without a text for a full list, the caller tells it.
    const ListMessages untold = {messages.wrong_list, messages.wrong_number, nullptr};
    // Starts as true, so the final check proves that the refusal of 2 is returned even though
    // nothing is printed.
    bool ok = true;
    auto add = [](int n) { return n < 2; };
    EXPECT_EQ(stderr_of([&] { ok = read_list_column("1-3", 4, 1024, untold, add); }), "");
    EXPECT_FALSE(ok);
}

// Frequencies hold one decimal digit in every four bits: 0x14652000 is 146.52 MHz. From 145.6 to
// 145 the column shows "-0.6", padded to nine characters; from 146 to 446 it shows the frequency
// itself, with a blank in place of the sign.
TEST(ScriptColumns, TransmitColumnEndsInABlank) {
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
        // The longest text here is 11 characters, which leaves ample room for the closing zero.
        char text[32];
        transmit_column_text(text, c.rx, c.tx);
        EXPECT_STREQ(text, c.column);
        EXPECT_EQ(printed([&](FILE *out) { print_transmit_column(out, c.rx, c.tx); }), c.column);
    }
}

}  // namespace
