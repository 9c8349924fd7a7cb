/*
 * Checks the text routines by exact output: printed() captures what a printer writes, and stores
 * write into fields prefilled with a marker byte, so bytes left untouched show. Routines with many
 * examples have a case struct, a PrintTo that names the case and one TEST_P body run over the
 * table. ReadBackExactlyUnlessReported ties printing and storing together: it prints a random
 * field, cuts the text with read_back, stores it again and compares the outcome with the reported
 * loss bits. Warnings are caught by stderr_of; their wording depends on the global
 * script_line_number, which the test that changes it sets back to 0.
 */
#include "util/text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/util/memstream.h"
#include "tests/util/printable.h"
#include "util/globals.h"

namespace {

using Bytes = std::vector<uint8_t>;

// `n` counts 16-bit units, so the field is 2 * n bytes. Shorter text is followed by zero units;
// longer text is cut at `n` and then has no terminator.
Bytes utf16_field(const std::u16string &text, int n) {
    Bytes field(2 * n, 0);
    for (size_t i = 0; i < text.size() && static_cast<int>(i) < n; i++) {
        // Low byte first, whatever the byte order of the host: 0x20ac becomes ac 20.
        field[2 * i] = static_cast<uint8_t>(text[i]);
        field[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
    return field;
}

// The "|" between the two calls shows that a call ends without a dash or a line break.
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
    // A length of 0 prints nothing at all, not even the offset 00001234, so the expected text ends
    // with the first dump.
    print_hex_dump(0x1234, data, 0);
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "00000000: 00-01-02-03-04-05-06-07-08-09-0a-0b-0c-0d-0e-0f\n"
              "00000010: 10-11-12-13\n");
}

struct TrimCase {
    const char *text;
    // Length the text is cut to before its blanks are trimmed; 100 is longer than the texts it is
    // used with and cuts nothing.
    int max;
    const char *result;
};

// GoogleTest finds PrintTo through the namespace of its argument, so it has to stay beside the
// struct. Without it the case would be shown as raw bytes, with pointer values that differ between
// builds.
void PrintTo(const TrimCase &c, std::ostream *out) {
    *out << c_literal(c.text) << " cut at " << c.max << " -> " << c_literal(c.result);
}

class TrimWhitespace : public testing::TestWithParam<TrimCase> {};

TEST_P(TrimWhitespace, Result) {
    // The routine gets a writable copy, since GetParam().text points to a string literal. The copy
    // has to outlive the comparison, as the result may point into it.
    std::string copy = GetParam().text;
    EXPECT_STREQ(trim_whitespace(copy.data(), GetParam().max), GetParam().result);
}

// The order of cutting and trimming shows in " abc def" cut at 4: the cut leaves " abc" and the
// trim "abc". Trimming first would give "abc def" and then "abc ".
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

// One pair of quotes goes, and only when both ends have one: ""a"" keeps its inner pair, while
// "abc without a closing quote stays whole. A single quote character is not a pair with itself.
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

// One table serves both directions. The lambda needs no capture because GetParam() is a static
// member.
TEST_P(Utf8, EncodesAndDecodes) {
    EXPECT_EQ(printed([](FILE *out) { put_utf8_char(GetParam().unit, out); }), GetParam().bytes);
    const char *cursor = GetParam().bytes;
    EXPECT_EQ(next_utf8_char(&cursor), GetParam().unit);
    // Compares pointers, not text: the cursor must stand right behind the sequence, three bytes on
    // for U+20AC.
    EXPECT_EQ(cursor, GetParam().bytes + strlen(GetParam().bytes));
}

// The values sit at the edges of the encoded lengths: 0x7f is the last one-byte character, 0x7ff
// the last of two bytes, 0x800 the first of three, and 0xffff the largest that a unit holds.
INSTANTIATE_TEST_SUITE_P(Examples, Utf8,
                         testing::Values(Utf8Case{'A', "A"}, Utf8Case{0x7f, "\x7f"},
                                         Utf8Case{0xe9, "\xc3\xa9"}, Utf8Case{0x7ff, "\xdf\xbf"},
                                         Utf8Case{0x800, "\xe0\xa0\x80"},
                                         Utf8Case{0x20ac, "\xe2\x82\xac"},
                                         Utf8Case{0xffff, "\xef\xbf\xbf"}));

struct DecodeCase {
    const char *text;
    std::vector<uint16_t> units;  // what next_utf8_char returns until the end
};

void PrintTo(const DecodeCase &c, std::ostream *out) {
    *out << c_literal(c.text);
}

class NextUtf8Char : public testing::TestWithParam<DecodeCase> {};

// Bytes that are no UTF-8 give one "?" for each longest piece that could have begun a
// character, and the text goes on after it: nothing that follows is swallowed.
TEST_P(NextUtf8Char, DecodesToTheEnd) {
    const char *cursor = GetParam().text;
    std::vector<uint16_t> units;
    // The 0 that marks the end stops the loop and is not collected, so the expected lists leave it
    // out.
    for (uint16_t c; (c = next_utf8_char(&cursor)) != 0;) units.push_back(c);
    EXPECT_EQ(units, GetParam().units);
    EXPECT_EQ(*cursor, '\0');
    // A call at the end returns 0 again. Together with the check above, this pins that the cursor
    // rests on the terminator and does not step past it.
    EXPECT_EQ(next_utf8_char(&cursor), 0);
}

// How many "?" appear depends on what could begin a character. e2 82 is the start of a valid
// three-byte form and gives one. e0 80 can start nothing, so e0 80 80 gives three, and c0 80
// before it two more. The complete f0 9f 98 80 is one character and gives one.
INSTANTIATE_TEST_SUITE_P(
    Examples, NextUtf8Char,
    testing::Values(DecodeCase{"\xc3", {'?'}}, DecodeCase{"\xe2\x82", {'?'}},
                    DecodeCase{"\xe2\x82x", {'?', 'x'}},
                    DecodeCase{"Caf\xe9xy", {'C', 'a', 'f', '?', 'x', 'y'}},        // Latin-1
                    DecodeCase{"\x80\xbf", {'?', '?'}},                             // stray bytes
                    DecodeCase{"\xc0\x80\xe0\x80\x80", {'?', '?', '?', '?', '?'}},  // overlong
                    DecodeCase{"\xed\xa0\x80", {'?', '?', '?'}},           // an encoded surrogate
                    DecodeCase{"\xf4\x90\x80\x80", {'?', '?', '?', '?'}},  // above U+10FFFF
                    DecodeCase{"\xf0\x9f\x98\x80!", {'?', '!'}},           // no unit holds it
                    DecodeCase{"a\xef\xbf\xbd", {'a', 0xfffd}}));

struct Utf16NameCase {
    std::u16string name;
    int n;
    int padded;
    const char *text;
    // The exact TEXT_ bits expected from the printer; 0 means that the text must read back
    // unchanged.
    unsigned loss = 0;
};

void PrintTo(const Utf16NameCase &c, std::ostream *out) {
    *out << c_literal(c.name) << " in " << c.n << (c.padded ? " padded" : "") << " -> "
         << c_literal(c.text);
}

class PrintUtf16Name : public testing::TestWithParam<Utf16NameCase> {};

// `loss` is set inside the lambda, which printed() has run by the time it returns, so it can be
// checked afterwards.
TEST_P(PrintUtf16Name, Text) {
    Bytes field = utf16_field(GetParam().name, GetParam().n);
    unsigned loss = 0;
    EXPECT_EQ(printed([&](FILE *out) {
                  loss = print_utf16_name(out, field.data(), GetParam().n, GetParam().padded);
              }),
              GetParam().text);
    EXPECT_EQ(loss, GetParam().loss);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, PrintUtf16Name,
    testing::Values(Utf16NameCase{u"My Zone", 16, 1, "My_Zone         "},
                    Utf16NameCase{u"My Zone", 16, 0, "My_Zone"},
                    Utf16NameCase{u"My Zone", 144, 0, "My Zone"},
                    Utf16NameCase{u"a\tb", 16, 0, "a_b", TEXT_TAB},
                    Utf16NameCase{u"a\tb", 144, 0, "a b", TEXT_TAB},
                    Utf16NameCase{u"", 16, 1, "_               "}, Utf16NameCase{u"", 16, 0, ""},
                    Utf16NameCase{u"\u00ff", 4, 1, "_   ", TEXT_FF_FIRST},
                    Utf16NameCase{u"\u00ffx", 4, 0, "\xc3\xbfx"},
                    Utf16NameCase{u"caf\u00e9", 6, 1, "caf\xc3\xa9  "},
                    Utf16NameCase{u"0123456789abcdef", 16, 1, "0123456789abcdef"},
                    // A surrogate pair is the one character; half of one cannot be printed.
                    Utf16NameCase{u"a\U0001F600b", 16, 1,
                                  "a\xf0\x9f\x98\x80"
                                  "b            "},
                    Utf16NameCase{u"a\xd83d", 16, 0, "a?", TEXT_BROKEN},
                    Utf16NameCase{u"\xde00\xd83d!", 16, 0,
                                  "?"
                                  "?!",
                                  TEXT_BROKEN},
                    // Control characters never reach the terminal.
                    Utf16NameCase{u"\x1b[2J", 16, 1, "?[2J            ", TEXT_CONTROL},
                    Utf16NameCase{u"a\nb\r\x7f\x9b", 144, 0, "a?b???", TEXT_CONTROL},
                    // Printable, but the script reads them back as something else.
                    Utf16NameCase{u"A#1", 16, 1, "A#1             ", TEXT_HASH},
                    Utf16NameCase{u"A_B", 16, 0, "A_B", TEXT_UNDERSCORE},
                    Utf16NameCase{u"-", 16, 1, "-               ", TEXT_DASH},
                    Utf16NameCase{u"-", 16, 0, "-", TEXT_DASH}, Utf16NameCase{u"--", 16, 0, "--"},
                    Utf16NameCase{u" Hi ", 16, 0, "_Hi_"},
                    Utf16NameCase{u" Hi", 144, 0, " Hi", TEXT_EDGE_BLANK},
                    Utf16NameCase{u"Hi\t", 144, 0, "Hi ", TEXT_EDGE_BLANK | TEXT_TAB}));

// The size of `field` is the length passed to the printer, so the struct needs no separate count.
struct EightBitNameCase {
    Bytes field;
    int padded;
    const char *text;
    unsigned loss = 0;
};

void PrintTo(const EightBitNameCase &c, std::ostream *out) {
    *out << hex_bytes(c.field) << (c.padded ? " padded" : "") << " -> " << c_literal(c.text);
}

class Print8bitName : public testing::TestWithParam<EightBitNameCase> {};

TEST_P(Print8bitName, Text) {
    const Bytes &field = GetParam().field;
    unsigned loss = 0;
    EXPECT_EQ(printed([&](FILE *out) {
                  loss = print_8bit_name(out, field.data(), static_cast<int>(field.size()),
                                         GetParam().padded);
              }),
              GetParam().text);
    EXPECT_EQ(loss, GetParam().loss);
}

// Both 0x00 and 0xff end the text: in A, blank, B, 0xff, C the C is not printed and no loss is
// reported. Whether the whole text is valid UTF-8 decides how bytes are judged: c2 9b is one
// control character and one "?", whereas in the incomplete e2 82 the byte 82 counts alone as a
// control. For the same reason the emoji is reported before "x" but not before e9.
INSTANTIATE_TEST_SUITE_P(
    Examples, Print8bitName,
    testing::Values(
        EightBitNameCase{Bytes(16, 0xff), 1, "_               "},
        EightBitNameCase{Bytes(16, 0xff), 0, ""}, EightBitNameCase{Bytes(4, 0), 1, "_   "},
        EightBitNameCase{{'A', ' ', 'B', 0xff, 'C', 0xff}, 1, "A_B   "},
        EightBitNameCase{{'A', ' ', 'B', 0xff, 'C', 0xff}, 0, "A B"},
        EightBitNameCase{{'A', '\t', 'B', 0x00}, 1, "A_B ", TEXT_TAB},
        EightBitNameCase{{'A', '\t', 'B', 0x00}, 0, "A B", TEXT_TAB},
        EightBitNameCase{{0xe9, 'x', 0xfe, 0x00}, 0, "\xe9x\xfe"},
        EightBitNameCase{{'A', 'B', 'C', 'D'}, 1, "ABCD"},
        // UTF-8 and other 8-bit text is printed as it is held.
        EightBitNameCase{{'C', 0xc3, 0xa9, 0xe2, 0x82, 0xac}, 0, "C\xc3\xa9\xe2\x82\xac"},
        // Control characters, also the C1 ones of UTF-8 and of the 8-bit sets.
        EightBitNameCase{{0x1b, '[', 'm', 0xff}, 1, "?[m ", TEXT_CONTROL},
        EightBitNameCase{{'a', '\n', 0x7f, 0xc2, 0x9b, 0x9b}, 0, "a????", TEXT_CONTROL},
        EightBitNameCase{{'a', 0xe2, 0x82, 0x00}, 0, "a\xe2?", TEXT_CONTROL},
        // Printable, but the script reads them back as something else.
        EightBitNameCase{{'#', '1', 0xff, 0xff}, 1, "#1  ", TEXT_HASH},
        EightBitNameCase{{'A', '_', 'B', 0x00}, 1, "A_B ", TEXT_UNDERSCORE},
        EightBitNameCase{{'-', 0x00, 0x00}, 1, "-  ", TEXT_DASH},
        EightBitNameCase{{' ', 'H', 'i', 0x00}, 0, " Hi", TEXT_EDGE_BLANK},
        EightBitNameCase{{' ', 'H', 'i', 0x00}, 1, "_Hi "},
        EightBitNameCase{{'H', 'i', ' ', 0x00}, 0, "Hi ", TEXT_EDGE_BLANK},
        // A character outside the Basic Multilingual Plane reads back as "?" from
        // UTF-8 text, and as it is from other 8-bit text.
        EightBitNameCase{{0xf0, 0x9f, 0x98, 0x80, 'x'}, 0, "\xf0\x9f\x98\x80x", TEXT_OUTSIDE_BMP},
        EightBitNameCase{{0xf0, 0x9f, 0x98, 0x80, 0xe9}, 0, "\xf0\x9f\x98\x80\xe9"}));

// GoogleTest allows one capture of stderr at a time, so `run` must not call this function itself.
std::string stderr_of(const std::function<void()> &run) {
    testing::internal::CaptureStderr();
    run();
    return testing::internal::GetCapturedStderr();
}

TEST(StoreUtf16Name, Examples) {
    // Parentheses make eight bytes of 0xaa; braces would make two bytes, 8 and 0xaa. The marker
    // shows that the store clears the rest of the field, and reusing the field below shows that no
    // earlier text remains.
    Bytes field(8, 0xaa);
    store_utf16_name(field.data(), "\xc3\xa9", 4);
    EXPECT_EQ(field, (Bytes{0xe9, 0, 0, 0, 0, 0, 0, 0}));

    // "_" is stored as a blank, the reverse of what the printer does, and the three bytes of
    // U+20AC become the one unit ac 20.
    store_utf16_name(field.data(), "A_\xe2\x82\xac", 4);
    EXPECT_EQ(field, (Bytes{'A', 0, ' ', 0, 0xac, 0x20, 0, 0}));

    // A longer text is cut without a terminator.
    store_utf16_name(field.data(), "abcdef", 4);
    EXPECT_EQ(field, (Bytes{'a', 0, 'b', 0, 'c', 0, 'd', 0}));

    // A lone "-" stands for no text and clears the field; in front of other characters, as in "-x"
    // below, it is an ordinary character.
    store_utf16_name(field.data(), "-", 4);
    EXPECT_EQ(field, Bytes(8, 0));

    store_utf16_name(field.data(), "-x", 4);
    EXPECT_EQ(field, (Bytes{'-', 0, 'x', 0, 0, 0, 0, 0}));
}

// An emoji takes a surrogate pair, which is not cut in two; the next character is kept.
TEST(StoreUtf16Name, OutsideTheBasicPlaneAsASurrogatePair) {
    Bytes field(8, 0xaa);
    // U+1F600 less 0x10000 is 0xf600: its upper ten bits give d83d and its lower ten de00, stored
    // as 3d d8 00 de. With "a" and "!" that fills the four units exactly, and no warning is due.
    EXPECT_EQ(stderr_of([&] { store_utf16_name(field.data(), "a\xf0\x9f\x98\x80!", 4); }), "");
    EXPECT_EQ(field, (Bytes{'a', 0, 0x3d, 0xd8, 0x00, 0xde, '!', 0}));
    store_utf16_name(field.data(), "abc\xf0\x9f\x98\x80", 4);
    // After "abc" one unit is free but the pair needs two, so the unit stays zero. Half a pair
    // would print as "?".
    EXPECT_EQ(field, (Bytes{'a', 0, 'b', 0, 'c', 0, 0, 0}));
    EXPECT_EQ(printed([&](FILE *out) { print_utf16_name(out, field.data(), 4, 0); }), "abc");
    store_utf16_name(field.data(), "\xf0\x9f\x98\x80", 4);
    EXPECT_EQ(printed([&](FILE *out) { print_utf16_name(out, field.data(), 4, 0); }),
              "\xf0\x9f\x98\x80");
}

TEST(StoreUtf16Name, BytesThatAreNotUtf8AreStoredAsQuestionMarks) {
    Bytes field(12, 0xaa);
    script_line_number = 0;
    EXPECT_EQ(stderr_of([&] { store_utf16_name(field.data(), "Caf\xe9xy", 6); }),
              "Warning: the text \"Caf?xy\" holds bytes that are not UTF-8, stored as \"?\".\n");
    EXPECT_EQ(field, (Bytes{'C', 0, 'a', 0, 'f', 0, '?', 0, 'x', 0, 'y', 0}));
    script_line_number = 12;
    // Four bytes give three "?" in the message for different reasons: 1b is a control character
    // hidden in the message but stored as it is, 80 is a stray byte, and e2 82 is one incomplete
    // character.
    EXPECT_EQ(stderr_of([&] { store_utf16_name(field.data(), "\x1b\x80\xe2\x82", 6); }),
              "Warning: line 12: the text \"???\" holds bytes that are not UTF-8, stored as "
              "\"?\".\n");
    // The number is global, so it goes back to 0 for the tests that expect warnings without a
    // line.
    script_line_number = 0;
    EXPECT_EQ(field, (Bytes{0x1b, 0, '?', 0, '?', 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Store8bitName, Examples) {
    Bytes field(4, 0x55);
    store_8bit_name(field.data(), "A_B", 4, 0xff);
    EXPECT_EQ(field, (Bytes{'A', ' ', 'B', 0xff}));

    // The last argument fills whatever the text does not use; here "-" means no text, so it fills
    // the whole field.
    store_8bit_name(field.data(), "-", 4, 0x00);
    EXPECT_EQ(field, Bytes(4, 0x00));

    store_8bit_name(field.data(), "-ab", 4, 0xff);
    EXPECT_EQ(field, (Bytes{'-', 'a', 'b', 0xff}));

    store_8bit_name(field.data(), "abcdef", 4, 0xff);
    EXPECT_EQ(field, (Bytes{'a', 'b', 'c', 'd'}));

    // The cut at four drops the "9", and "_" becomes a blank here too.
    store_8bit_upper(field.data(), "ab_z9", 4, 0xff);
    EXPECT_EQ(field, (Bytes{'A', 'B', ' ', 'Z'}));

    // "{" comes directly after "z" in ASCII, so it shows that the change to upper case stops at
    // "z".
    store_8bit_upper(field.data(), "x{", 4, 0x00);
    EXPECT_EQ(field, (Bytes{'X', '{', 0, 0}));
}

TEST(Store8bitName, Utf8AndOther8BitText) {
    Bytes field(4, 0x55);
    // UTF-8 byte for byte, but a character is not cut in two at the end.
    EXPECT_EQ(stderr_of([&] { store_8bit_name(field.data(), "\xc3\xa9t\xc3\xa9", 4, 0xff); }), "");
    // The first three bytes hold "é" and "t". The second "é" needs two bytes where one is left, so
    // that byte gets the fill value.
    EXPECT_EQ(field, (Bytes{0xc3, 0xa9, 't', 0xff}));
    store_8bit_upper(field.data(), "\xc3\xa9t\xc3\xa9", 4, 0);
    // Only the ASCII letter changes case; the bytes of "é" stay as they are.
    EXPECT_EQ(field, (Bytes{0xc3, 0xa9, 'T', 0}));
    // An emoji is "?", with a warning.
    EXPECT_EQ(stderr_of([&] { store_8bit_name(field.data(), "a\xf0\x9f\x98\x80_b", 4, 0xff); }),
              "Warning: the text \"a\xf0\x9f\x98\x80_b\" holds a character outside the Basic "
              "Multilingual Plane, stored as \"?\".\n");
    // The four bytes of the emoji shrink to a single "?", which leaves room for the blank and the
    // "b".
    EXPECT_EQ(field, (Bytes{'a', '?', ' ', 'b'}));
    // Text in another 8-bit character set (Latin-1 here) is stored as it is.
    EXPECT_EQ(stderr_of([&] { store_8bit_name(field.data(), "\xe9\xf0\x9f\x98", 4, 0xff); }), "");
    // e9 followed by f0 is not valid UTF-8, so the whole text counts as another 8-bit set. Its
    // bytes f0 9f 98 are then no broken character, and there is neither a "?" nor a warning.
    EXPECT_EQ(field, (Bytes{0xe9, 0xf0, 0x9f, 0x98}));
}

// What a script line does to a printed text: the reader cuts the comment, the row parsers split
// the row into blank-separated words, a parameter or message keeps the rest of the line without
// its blanks at both ends.
std::string read_back(const std::string &printed_text, bool padded) {
    // Without a "#", find returns npos and substr keeps the whole text.
    std::string text = printed_text.substr(0, printed_text.find('#'));
    // Padded text is a column of a row, so just its first word returns: "A B" would come back as
    // "A", which is why the printers write "A_B".
    if (padded) {
        size_t start = text.find_first_not_of(" \t\n\v\f\r");
        if (start == std::string::npos) return "";
        size_t end = text.find_first_of(" \t\n\v\f\r", start);
        return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return "";
    size_t end = text.find_last_not_of(" \t\r\n");
    // `end` is the index of the last character kept, hence the + 1: " Hi " has start 1 and end 2,
    // which gives two characters.
    return text.substr(start, end - start + 1);
}

// The bytes of a stored text up to its end.
Bytes text_of(const Bytes &field, bool utf16) {
    Bytes text;
    if (utf16) {
        // A unit ends the text when both its bytes are zero; one zero byte is normal, as in 'a',
        // 0.
        for (size_t i = 0; i + 1 < field.size() && (field[i] | field[i + 1]); i += 2) {
            text.push_back(field[i]);
            text.push_back(field[i + 1]);
        }
    } else {
        for (uint8_t b : field) {
            // Both end marks count, because the generated fields are padded with 0 while the store
            // in the test below fills with 0xff. Comparing whole fields would report that padding
            // as a difference.
            if (b == 0 || b == 0xff) break;
            text.push_back(b);
        }
    }
    return text;
}

// Every field made of characters that matter to the script, printed and read back: it comes
// back exactly when, and only when, the printer found nothing to report.
TEST(PrintedNames, ReadBackExactlyUnlessReported) {
    // d83d and de00 are the halves of a surrogate pair. Drawn at random they turn up alone, in the
    // wrong order and, side by side, as a whole character.
    const std::vector<uint16_t> units = {'a',  ' ',    '\t',   '#',    '_',    '-',
                                         '?',  0x1b,   0x7f,   0x85,   0xe9,   0xff,
                                         0xa0, 0x20ac, 0xd83d, 0xde00, 0xfffd, 0xffff};
    // Whole characters, single high bytes and incomplete sequences are mixed, so that some fields
    // are valid UTF-8 and others are not.
    const std::vector<Bytes> pieces = {
        {'a'},  {' '},        {'\t'},       {'#'},
        {'_'},  {'-'},        {'?'},        {0x1b},
        {0x7f}, {0x9b},       {0xe9},       {0xc3, 0xa9},
        {0xe2}, {0xe2, 0x82}, {0xc2, 0x9b}, {0xf0, 0x9f, 0x98, 0x80}};
    // A fixed seed repeats the same fields on each run with the same C library, so a failure can
    // be reproduced.
    srand(11);
    int reported = 0, exact = 0;
    for (int round = 0; round < 20000; round++) {
        // The remainders combine the settings: even rounds are UTF-16 and odd ones 8-bit, and
        // rounds 0 and 1 of each four are padded, so both encodings are printed both ways. UTF-16
        // fields change between 16 and 24 units every four rounds.
        bool utf16 = round % 2 == 0;
        bool padded = round % 4 < 2;
        int n = utf16 ? (round % 8 < 4 ? 16 : 24) : 8 + rand() % 12;
        Bytes field;
        int length = 1 + rand() % 5;
        for (int k = 0; k < length; k++) {
            if (utf16) {
                uint16_t u = units[rand() % units.size()];
                field.push_back(static_cast<uint8_t>(u));
                field.push_back(static_cast<uint8_t>(u >> 8));
            } else {
                const Bytes &p = pieces[rand() % pieces.size()];
                field.insert(field.end(), p.begin(), p.end());
            }
        }
        // Pads with zeros but can also cut: five pieces of four bytes make 20, while an 8-bit
        // field has 8 to 19. Such a field is full, has no terminator and may end inside a
        // character.
        field.resize(utf16 ? 2 * n : n, 0);
        if (field[0] == 0 && (!utf16 || field[1] == 0)) continue;  // empty: never printed

        unsigned loss = 0;
        std::string text = printed([&](FILE *out) {
            loss = utf16 ? print_utf16_name(out, field.data(), n, padded)
                         : print_8bit_name(out, field.data(), n, padded);
        });
        // `c` is unsigned so that bytes from 0x80 up are not negative and below 0x20. Bytes 0x80
        // to 0x9f are not tested here, as they also occur inside valid UTF-8 characters.
        for (unsigned char c : text) ASSERT_FALSE(c < 0x20 || c == 0x7f) << c_literal(text);
        Bytes back(field.size(), 0xaa);
        std::string word = read_back(text, padded);
        // The captured warnings are dropped: stores of odd bytes may warn, and over thousands of
        // rounds that would bury the test's own output.
        stderr_of([&] {
            if (utf16)
                store_utf16_name(back.data(), word.c_str(), n);
            else
                store_8bit_name(back.data(), word.c_str(), n, 0xff);
        });
        bool same = text_of(back, utf16) == text_of(field, utf16);
        // Fails in both directions: for text that changed without a report, and for a report about
        // text that came back unchanged.
        EXPECT_EQ(same, loss == 0) << hex_bytes(field) << (padded ? " padded" : "") << " n " << n
                                   << " -> " << c_literal(text) << " loss " << loss;
        (same ? exact : reported)++;
    }
    // Keeps the test from passing without meaning: if a change to the lists or printers put nearly
    // all fields on one side, the equality above would prove little.
    EXPECT_GT(exact, 1000);
    EXPECT_GT(reported, 1000);
}

// The printers' output as text, call after call from the one stream, with nothing left over from
// the call before.
TEST(PrintedText, IsWhatWasPrintedEachTime) {
    EXPECT_EQ(printed_text([](FILE *out) { fprintf(out, "%s %d", "Zone", 7); }), "Zone 7");
    // Printing nothing straight after "Zone 7" must give "", which text left from the earlier call
    // would break.
    EXPECT_EQ(printed_text([](FILE *) {}), "");
    const uint8_t name[4] = {'A', 0, 'b', 0};
    // Two units fill the field of two, so padding adds no blanks.
    EXPECT_EQ(printed_text([&](FILE *out) { print_utf16_name(out, name, 2, 1); }), "Ab");
    // Long enough to make the stream's buffer grow well beyond what the short texts before it
    // needed.
    std::string long_text(100000, 'x');
    EXPECT_EQ(printed_text([&](FILE *out) { fputs(long_text.c_str(), out); }), long_text);
}

TEST(WarnTextLoss, OneLineNamingTheEntry) {
    EXPECT_EQ(stderr_of([] { warn_text_loss(0, "Digital", 5); }), "");
    // The number follows the label when it is not 0, as in "Digital 5"; the label with 0 below
    // stands alone.
    EXPECT_EQ(stderr_of([] { warn_text_loss(TEXT_CONTROL, "Digital", 5); }),
              "Warning: Digital 5: this script does not read the text back as stored: it holds a "
              "control character (printed as \"?\").\n");
    // Several loss bits share one warning, with their reasons joined by commas.
    EXPECT_EQ(stderr_of([] { warn_text_loss(TEXT_HASH | TEXT_DASH, "Intro Line 1", 0); }),
              "Warning: Intro Line 1: this script does not read the text back as stored: it holds "
              "\"#\" (the rest of the line reads as a comment), only \"-\" (read back as no "
              "text).\n");
}

TEST(MakeTimestamp, FourteenDigits) {
    char stamp[15];
    // Starts the array without any zero byte, so a length of 14 shows that make_timestamp wrote
    // the terminator in the fifteenth byte itself.
    memset(stamp, 'x', sizeof stamp);
    make_timestamp(stamp);
    ASSERT_EQ(strlen(stamp), 14u);
    for (int i = 0; i < 14; i++) EXPECT_TRUE(stamp[i] >= '0' && stamp[i] <= '9') << stamp;
    // The stamp begins with a four-digit year, so this holds for 2000 to 2099.
    EXPECT_EQ(std::string(stamp, 2), "20");
}

TEST(Comparators, EmptySortsLast) {
    // 0 marks an empty entry here and must sort even behind 65535.
    uint16_t zero_last[] = {0, 5, 0, 3, 65535, 1};
    qsort(zero_last, 6, sizeof zero_last[0], compare_u16_zero_last);
    EXPECT_EQ(std::vector<uint16_t>(zero_last, zero_last + 6),
              (std::vector<uint16_t>{1, 3, 5, 65535, 0, 0}));

    // With ffff as the empty mark, 0 is an ordinary value and sorts first.
    uint16_t ffff_last[] = {0xffff, 7, 0, 0xffff, 2};
    qsort(ffff_last, 5, sizeof ffff_last[0], compare_u16_ffff_last);
    EXPECT_EQ(std::vector<uint16_t>(ffff_last, ffff_last + 5),
              (std::vector<uint16_t>{0, 2, 7, 0xffff, 0xffff}));

    // Values with the top bit set rule out a comparator that returns the difference as an int:
    // 0xfffffffe minus 0 would be -2 and sort in front of 0.
    uint32_t u32_last[] = {0xffffffff, 0x80000000, 0, 0xfffffffe};
    qsort(u32_last, 4, sizeof u32_last[0], compare_u32_ffffffff_last);
    EXPECT_EQ(std::vector<uint32_t>(u32_last, u32_last + 4),
              (std::vector<uint32_t>{0, 0x80000000, 0xfffffffe, 0xffffffff}));

    // Two empty entries must compare as equal. An answer of "a goes last" for either order would
    // contradict itself, and qsort needs a consistent order.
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

// For the empty list data() may be null; the count of 0 goes with it and the output is empty.
TEST_P(PrintNumberRuns, Text) {
    const auto &values = GetParam().values;
    EXPECT_EQ(printed([&](FILE *out) {
                  print_number_runs(out, values.data(), static_cast<int>(values.size()));
              }),
              GetParam().text);
}

// A run continues only while each value is exactly one more than the last. In {4, 5, 5, 6} the
// repeated 5 ends the first run and starts the next, giving "4-5,5-6". Two neighbours are enough
// for a dash, and a run may pass from four digits to five.
INSTANTIATE_TEST_SUITE_P(Examples, PrintNumberRuns,
                         testing::Values(RunsCase{{}, ""}, RunsCase{{7}, "7"},
                                         RunsCase{{1, 2, 3, 5}, "1-3,5"}, RunsCase{{1, 2}, "1-2"},
                                         RunsCase{{5, 5}, "5,5"}, RunsCase{{1, 3, 5}, "1,3,5"},
                                         RunsCase{{1, 2, 4, 5, 6, 9}, "1-2,4-6,9"},
                                         RunsCase{{4, 5, 5, 6}, "4-5,5-6"},
                                         RunsCase{{9999, 10000}, "9999-10000"}));

}  // namespace
