/*
 * Checks the text helpers: hex output, trimming, UTF-8 and UTF-16 conversion, fixed-size name
 * fields, timestamps, sort comparators and number lists. Functions that print to a stream given to
 * them run through printed(), while the hex printers write to stdout and are caught by
 * GoogleTest's capture. Name tests go both ways: printers get raw fields, and the store functions
 * are compared byte by byte with the field they should leave.
 */
#include "util/text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/util/memstream.h"
#include "tests/util/printable.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a field of n UTF-16 units, low byte first and zero-filled: the text A with n = 2 gives 41
// 00 00 00. A text of n or more units fills the field and leaves no terminator.
Bytes utf16_field(const std::u16string &text, int n) {
    Bytes field(2 * n, 0);
    for (size_t i = 0; i < text.size() && static_cast<int>(i) < n; i++) {
        field[2 * i] = static_cast<uint8_t>(text[i]);
        field[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
    return field;
}

TEST(HexOutput, BytesJoinedByDashes) {
    const uint8_t data[] = {0x91, 0x01, 0xff};
    testing::internal::CaptureStdout();
    print_hex_bytes(data, 2);
    printf("|");
    print_hex_bytes(data, 3);
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "91-01|91-01-ff");
}

TEST(HexOutput, DumpOfTwentyBytesIsTwoLines) {
    uint8_t data[20];
    for (int i = 0; i < 20; i++) data[i] = static_cast<uint8_t>(i);
    testing::internal::CaptureStdout();
    print_hex_dump(0, data, 20);
    // No bytes means no output, not even a line with the address 00001234.
    print_hex_dump(0x1234, data, 0);
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "00000000: 00-01-02-03-04-05-06-07-08-09-0a-0b-0c-0d-0e-0f\n"
              "00000010: 10-11-12-13\n");
}

struct TrimCase {
    const char *text;
    int max;
    const char *result;
};

void PrintTo(const TrimCase &c, std::ostream *out) {
    *out << c_literal(c.text) << " cut at " << c.max << " -> " << c_literal(c.result);
}

class TrimWhitespace : public testing::TestWithParam<TrimCase> {};

TEST_P(TrimWhitespace, Result) {
    // The function gets a writable copy, because the parameter is a string literal. The copy stays
    // alive through the comparison in case the result points into it.
    std::string copy = GetParam().text;
    EXPECT_STREQ(trim_whitespace(copy.data(), GetParam().max), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Examples, TrimWhitespace,
                         testing::Values(TrimCase{" \t  \r\n", 100, ""}, TrimCase{"", 100, ""},
                                         TrimCase{"  abc \t\r\n", 100, "abc"},
                                         TrimCase{"a b", 100, "a b"},
                                         // The cut comes first, then trailing blanks go.
                                         TrimCase{" abc def", 4, "abc"},
                                         TrimCase{"abcdef", 3, "abc"}));

struct QuoteCase {
    const char *text;
    const char *result;
};

void PrintTo(const QuoteCase &c, std::ostream *out) {
    *out << c_literal(c.text) << " -> " << c_literal(c.result);
}

class StripQuotes : public testing::TestWithParam<QuoteCase> {};

TEST_P(StripQuotes, Result) {
    std::string copy = GetParam().text;
    EXPECT_STREQ(strip_quotes(copy.data()), GetParam().result);
}

// One pair of quotes is removed, and only when both ends have one, so doubled quotes around a text
// leave it in single ones. A lone quote is not a pair and stays.
INSTANTIATE_TEST_SUITE_P(Examples, StripQuotes,
                         testing::Values(QuoteCase{"\"", "\""}, QuoteCase{"\"\"", ""},
                                         QuoteCase{"\"abc\"", "abc"}, QuoteCase{"abc", "abc"},
                                         QuoteCase{"\"abc", "\"abc"},
                                         QuoteCase{"\"\"a\"\"", "\"a\""}, QuoteCase{"", ""}));

struct Utf8Case {
    uint16_t unit;
    const char *bytes;
};

void PrintTo(const Utf8Case &c, std::ostream *out) {
    char unit[16];
    snprintf(unit, sizeof unit, "U+%04X", c.unit);
    *out << unit << " <-> " << c_literal(c.bytes);
}

class Utf8 : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8, EncodesAndDecodes) {
    EXPECT_EQ(printed([](FILE *out) { put_utf8_char(GetParam().unit, out); }), GetParam().bytes);
    const char *cursor = GetParam().bytes;
    EXPECT_EQ(next_utf8_char(&cursor), GetParam().unit);
    // The cursor must have moved by exactly the bytes of this character, or a caller's next read
    // would start inside or past the following one.
    EXPECT_EQ(cursor, GetParam().bytes + strlen(GetParam().bytes));
}

// The values lie around the length limits: 0x7f takes one byte, 0x7ff two, 0x800 and 0xffff three.
// For 0x20ac the bits split into 2, 02 and 2c, giving e2 82 ac.
INSTANTIATE_TEST_SUITE_P(Examples, Utf8,
                         testing::Values(Utf8Case{'A', "A"}, Utf8Case{0x7f, "\x7f"},
                                         Utf8Case{0xe9, "\xc3\xa9"}, Utf8Case{0x7ff, "\xdf\xbf"},
                                         Utf8Case{0x800, "\xe0\xa0\x80"},
                                         Utf8Case{0x20ac, "\xe2\x82\xac"},
                                         Utf8Case{0xffff, "\xef\xbf\xbf"}));

TEST(NextUtf8Char, SequenceCutShortEndsTheText) {
    for (const char *text : {"\xc3", "\xe2", "\xe2\x82"}) {
        const char *cursor = text;
        EXPECT_EQ(next_utf8_char(&cursor), 0) << text;
        EXPECT_EQ(*cursor, '\0');
        // A second call must stay on the terminator; stepping past it would read beyond the end of
        // the text.
        EXPECT_EQ(next_utf8_char(&cursor), 0);
        EXPECT_EQ(*cursor, '\0');
    }
}

TEST(NextUtf8Char, FourByteFormDecodesAsThreeBytes) {
    const char *text = "\xf0\x9f\x98\x80";
    const char *cursor = text;
    // The lead byte f0 is taken as a three-byte lead with low bits 0, then 9f adds 0x1f << 6 =
    // 0x7c0 and 98 adds 0x18, together 0x07d8.
    EXPECT_EQ(next_utf8_char(&cursor), 0x07d8);
    EXPECT_EQ(cursor, text + 3);
    // The last byte is taken as a lead byte whose continuation is missing.
    EXPECT_EQ(next_utf8_char(&cursor), 0);
    EXPECT_EQ(*cursor, '\0');
}

struct Utf16NameCase {
    std::u16string name;
    int n;
    int padded;
    const char *text;
};

void PrintTo(const Utf16NameCase &c, std::ostream *out) {
    *out << c_literal(c.name) << " in " << c.n << (c.padded ? " padded" : "") << " -> "
         << c_literal(c.text);
}

class PrintUtf16Name : public testing::TestWithParam<Utf16NameCase> {};

TEST_P(PrintUtf16Name, Text) {
    Bytes field = utf16_field(GetParam().name, GetParam().n);
    EXPECT_EQ(printed([&](FILE *out) {
                  print_utf16_name(out, field.data(), GetParam().n, GetParam().padded);
              }),
              GetParam().text);
}

// Padded output fills n columns counted in characters, not bytes: the four letters of the name
// ending in U+00E9 take five bytes and still get two blanks in a field of 6. A padded empty name
// prints an underscore, and so does the one holding just U+00FF. Blanks inside a name become
// underscores with 16 units but stay blanks with 144.
INSTANTIATE_TEST_SUITE_P(
    Examples, PrintUtf16Name,
    testing::Values(Utf16NameCase{u"My Zone", 16, 1, "My_Zone         "},
                    Utf16NameCase{u"My Zone", 16, 0, "My_Zone"},
                    Utf16NameCase{u"My Zone", 144, 0, "My Zone"},
                    Utf16NameCase{u"a\tb", 16, 0, "a_b"}, Utf16NameCase{u"a\tb", 144, 0, "a b"},
                    Utf16NameCase{u"", 16, 1, "_               "}, Utf16NameCase{u"", 16, 0, ""},
                    Utf16NameCase{u"\u00ff", 4, 1, "_   "},
                    Utf16NameCase{u"\u00ffx", 4, 0, "\xc3\xbfx"},
                    Utf16NameCase{u"caf\u00e9", 6, 1, "caf\xc3\xa9  "},
                    Utf16NameCase{u"0123456789abcdef", 16, 1, "0123456789abcdef"}));

struct AsciiNameCase {
    Bytes field;
    int padded;
    const char *text;
};

void PrintTo(const AsciiNameCase &c, std::ostream *out) {
    *out << hex_bytes(c.field) << (c.padded ? " padded" : "") << " -> " << c_literal(c.text);
}

class PrintAsciiName : public testing::TestWithParam<AsciiNameCase> {};

TEST_P(PrintAsciiName, Text) {
    const Bytes &field = GetParam().field;
    EXPECT_EQ(printed([&](FILE *out) {
                  print_ascii_name(out, field.data(), static_cast<int>(field.size()),
                                   GetParam().padded);
              }),
              GetParam().text);
}

// Both 0xff and 0x00 end the text, so the C behind 0xff is not printed. With padding, blanks and
// tabs become underscores; without it both print as blanks. Bytes such as 0xe9 pass through
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Examples, PrintAsciiName,
    testing::Values(AsciiNameCase{Bytes(16, 0xff), 1, "_               "},
                    AsciiNameCase{Bytes(16, 0xff), 0, ""}, AsciiNameCase{Bytes(4, 0), 1, "_   "},
                    AsciiNameCase{{'A', ' ', 'B', 0xff, 'C', 0xff}, 1, "A_B   "},
                    AsciiNameCase{{'A', ' ', 'B', 0xff, 'C', 0xff}, 0, "A B"},
                    AsciiNameCase{{'A', '\t', 'B', 0x00}, 1, "A_B "},
                    AsciiNameCase{{'A', '\t', 'B', 0x00}, 0, "A B"},
                    AsciiNameCase{{0xe9, 'x', 0xfe, 0x00}, 0, "\xe9x\xfe"},
                    AsciiNameCase{{'A', 'B', 'C', 'D'}, 1, "ABCD"}));

TEST(StoreUtf16Name, Examples) {
    // The field starts out non-zero, so the comparison shows that the units behind the text are
    // overwritten with zeros.
    Bytes field(8, 0xaa);
    store_utf16_name(field.data(), "\xc3\xa9", 4);
    EXPECT_EQ(field, (Bytes{0xe9, 0, 0, 0, 0, 0, 0, 0}));

    store_utf16_name(field.data(), "A_\xe2\x82\xac", 4);
    EXPECT_EQ(field, (Bytes{'A', 0, ' ', 0, 0xac, 0x20, 0, 0}));

    // A longer text is cut without a terminator.
    store_utf16_name(field.data(), "abcdef", 4);
    EXPECT_EQ(field, (Bytes{'a', 0, 'b', 0, 'c', 0, 'd', 0}));

    // A lone dash stands for an empty name; the next case shows that a dash with text after it is
    // ordinary.
    store_utf16_name(field.data(), "-", 4);
    EXPECT_EQ(field, Bytes(8, 0));

    store_utf16_name(field.data(), "-x", 4);
    EXPECT_EQ(field, (Bytes{'-', 0, 'x', 0, 0, 0, 0, 0}));

    // A sequence cut short by the end of the text stores nothing for it.
    store_utf16_name(field.data(), "a\xe2\x82", 4);
    EXPECT_EQ(field, (Bytes{'a', 0, 0, 0, 0, 0, 0, 0}));
}

TEST(StoreAsciiName, Examples) {
    Bytes field(4, 0x55);
    // The last argument fills the bytes behind the text; when the text takes all four, as abcdef
    // does below, no fill byte is written.
    store_ascii_name(field.data(), "A_B", 4, 0xff);
    EXPECT_EQ(field, (Bytes{'A', ' ', 'B', 0xff}));

    store_ascii_name(field.data(), "-", 4, 0x00);
    EXPECT_EQ(field, Bytes(4, 0x00));

    store_ascii_name(field.data(), "-ab", 4, 0xff);
    EXPECT_EQ(field, (Bytes{'-', 'a', 'b', 0xff}));

    store_ascii_name(field.data(), "abcdef", 4, 0xff);
    EXPECT_EQ(field, (Bytes{'a', 'b', 'c', 'd'}));

    // The cut at four bytes drops the 9, and the underscore still turns into a blank.
    store_ascii_upper(field.data(), "ab_z9", 4, 0xff);
    EXPECT_EQ(field, (Bytes{'A', 'B', ' ', 'Z'}));

    // The opening brace directly follows z in ASCII, so it catches a letter range that reaches one
    // too far.
    store_ascii_upper(field.data(), "x{", 4, 0x00);
    EXPECT_EQ(field, (Bytes{'X', '{', 0, 0}));
}

TEST(MakeTimestamp, FourteenDigits) {
    // Fourteen digits and the terminator fill the array exactly.
    char stamp[15];
    memset(stamp, 'x', sizeof stamp);
    make_timestamp(stamp);
    ASSERT_EQ(strlen(stamp), 14u);
    for (int i = 0; i < 14; i++) EXPECT_TRUE(stamp[i] >= '0' && stamp[i] <= '9') << stamp;
    EXPECT_EQ(std::string(stamp, 2), "20");
}

TEST(Comparators, EmptySortsLast) {
    // Zero marks an empty entry here, so it goes behind even 65535.
    uint16_t zero_last[] = {0, 5, 0, 3, 65535, 1};
    qsort(zero_last, 6, sizeof zero_last[0], compare_u16_zero_last);
    EXPECT_EQ(std::vector<uint16_t>(zero_last, zero_last + 6),
              (std::vector<uint16_t>{1, 3, 5, 65535, 0, 0}));

    uint16_t ffff_last[] = {0xffff, 7, 0, 0xffff, 2};
    qsort(ffff_last, 5, sizeof ffff_last[0], compare_u16_ffff_last);
    EXPECT_EQ(std::vector<uint16_t>(ffff_last, ffff_last + 5),
              (std::vector<uint16_t>{0, 2, 7, 0xffff, 0xffff}));

    // The large values tell unsigned from signed order: as signed numbers 0x80000000 and
    // 0xfffffffe would come before 0.
    uint32_t u32_last[] = {0xffffffff, 0x80000000, 0, 0xfffffffe};
    qsort(u32_last, 4, sizeof u32_last[0], compare_u32_ffffffff_last);
    EXPECT_EQ(std::vector<uint32_t>(u32_last, u32_last + 4),
              (std::vector<uint32_t>{0, 0x80000000, 0xfffffffe, 0xffffffff}));

    // Two empty entries have to compare equal, because qsort needs a consistent order.
    uint16_t a = 0, b = 0;
    EXPECT_EQ(compare_u16_zero_last(&a, &b), 0);
}

struct RunsCase {
    std::vector<unsigned> values;
    const char *text;
};

void PrintTo(const RunsCase &c, std::ostream *out) {
    *out << "{";
    for (size_t i = 0; i < c.values.size(); i++) *out << (i ? ", " : "") << c.values[i];
    *out << "} -> " << c_literal(c.text);
}

class PrintNumberRuns : public testing::TestWithParam<RunsCase> {};

TEST_P(PrintNumberRuns, Text) {
    const auto &values = GetParam().values;
    EXPECT_EQ(printed([&](FILE *out) {
                  print_number_runs(out, values.data(), static_cast<int>(values.size()));
              }),
              GetParam().text);
}

// A run grows while the next value is exactly one higher, so a repeated value starts a new one: 4,
// 5, 5, 6 gives 4-5,5-6. Two neighbours already count as a run, and an empty list prints nothing.
INSTANTIATE_TEST_SUITE_P(Examples, PrintNumberRuns,
                         testing::Values(RunsCase{{}, ""}, RunsCase{{7}, "7"},
                                         RunsCase{{1, 2, 3, 5}, "1-3,5"}, RunsCase{{1, 2}, "1-2"},
                                         RunsCase{{5, 5}, "5,5"}, RunsCase{{1, 3, 5}, "1,3,5"},
                                         RunsCase{{1, 2, 4, 5, 6, 9}, "1-2,4-6,9"},
                                         RunsCase{{4, 5, 5, 6}, "4-5,5-6"},
                                         RunsCase{{9999, 10000}, "9999-10000"}));

}  // namespace
