// The radios' text fields as text of the model: an 8-bit field's UTF-8 as characters and its
// other bytes escaped, written back byte for byte; a 16-bit field's surrogate pairs as one
// character and its halves of no pair kept; and text as the report lines show it.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "codeplug/text.h"

namespace {

std::string bytes_of(const std::vector<uint8_t> &field) {
    return std::string(field.begin(), field.end());
}

std::string read8(const std::string &field) {
    return text_of_bytes(reinterpret_cast<const uint8_t *>(field.data()),
                         static_cast<int>(field.size()));
}

std::vector<uint8_t> stored8(const std::string &text, int n, uint8_t fill = 0xFF) {
    std::vector<uint8_t> field(n, 0x55);
    store_bytes_text(field.data(), n, text, fill);
    return field;
}

// The three bytes of the escaped byte b in the model's text.
std::string esc(uint8_t b) {
    std::string text;
    append_utf8(text, escaped_byte(b));
    return text;
}

struct ReadCase {
    const char *what;
    std::string field;
    std::string text;
};

TEST(EightBitField, ReadsUtf8AsCharactersAndEscapesEveryOtherByte) {
    const ReadCase cases[] = {
        {"UTF-8 as a script stores it", "M\xC3\xBCller", "Müller"},
        {"ISO 8859-1", "Caf\xE9", "Caf" + esc(0xE9)},
        {"a control byte", "\x85Z", esc(0x85) + "Z"},
        {"a sequence cut short, then ASCII",
         "\xE2\x82"
         "A",
         esc(0xE2) + esc(0x82) + "A"},
        {"an encoded surrogate is no character", "\xED\xB3\xA9", esc(0xED) + esc(0xB3) + esc(0xA9)},
        {"an overlong form", "\xC0\xAF", esc(0xC0) + esc(0xAF)},
        {"outside the BMP", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"ended by 0xFF",
         std::string("Ab\xFF"
                     "cd",
                     5),
         "Ab"},
        {"ended by 0x00", std::string("Ab\0cd", 5), "Ab"},
        {"empty", "\xFF\xFF", ""},
    };
    for (const ReadCase &c : cases) EXPECT_EQ(read8(c.field), c.text) << c.what;
}

// Whatever an 8-bit field holds reads and writes back as the same bytes.
TEST(EightBitField, EveryFieldWritesBackByteForByte) {
    std::mt19937 rng(7);
    for (int round = 0; round < 5000; round++) {
        std::vector<uint8_t> field(16);
        // Mostly bytes 0x80 and above, so that sequences valid and broken both occur.
        for (uint8_t &b : field)
            b = static_cast<uint8_t>(rng() % 3 ? 0x80 + rng() % 0x7F : 1 + rng() % 0x7F);
        std::string text = text_of_bytes(field.data(), 16);
        ASSERT_EQ(bytes_of(stored8(text, 16)), bytes_of(field)) << round;
    }
}

TEST(EightBitField, WritesCharactersAsUtf8NotCutInTwo) {
    EXPECT_EQ(bytes_of(stored8("é", 4)), "\xC3\xA9\xFF\xFF");
    EXPECT_EQ(bytes_of(stored8("Müller", 2, 0)), std::string("M\0", 2)) << "ü not cut in two";
    EXPECT_EQ(bytes_of(stored8("ab\xF0\x9F\x98\x80", 5, 0)), std::string("ab\0\0\0", 5));
    EXPECT_EQ(bytes_of(stored8("Caf" + esc(0xE9) + "!", 6)), "Caf\xE9!\xFF");
    // Code points no byte of a field holds.
    std::string surrogate;
    append_utf8(surrogate, 0xD800);
    EXPECT_EQ(bytes_of(stored8(std::string("a\0b", 3) + surrogate + esc(0xFF), 6)), "a?b??\xFF");
    // A byte that is no UTF-8 in text made by hand is that byte.
    EXPECT_EQ(bytes_of(stored8("Caf\xE9", 5)), "Caf\xE9\xFF");
}

std::vector<uint8_t> units_field(const std::vector<uint16_t> &units) {
    std::vector<uint8_t> field;
    for (uint16_t u : units) {
        field.push_back(static_cast<uint8_t>(u));
        field.push_back(static_cast<uint8_t>(u >> 8));
    }
    return field;
}

TEST(SixteenBitField, SurrogatePairsAreOneCharacterAndHalvesOfNoPairAreKept) {
    std::vector<uint8_t> field = units_field({'H', 0xD83D, 0xDE00, 0xDCE9, 0xD800, 'x', 0, 0});
    std::string text = text_of_utf16(field.data(), 8);
    std::string expected = "H\xF0\x9F\x98\x80";
    append_utf8(expected, 0xDCE9);
    append_utf8(expected, 0xD800);
    expected += "x";
    EXPECT_EQ(text, expected);

    std::vector<uint8_t> back(16, 0x55);
    store_utf16_text(back.data(), 8, text);
    EXPECT_EQ(back, field);

    // A pair is not cut in two at the end of the field.
    std::vector<uint8_t> short_field(6, 0x55);
    store_utf16_text(short_field.data(), 3, "ab\xF0\x9F\x98\x80");
    EXPECT_EQ(short_field, units_field({'a', 'b', 0}));
}

TEST(ShownText, EscapedBytesAsIso8859AndControlsAsQuestionMarks) {
    std::string lone;
    append_utf8(lone, 0xDCE9);
    EXPECT_EQ(shown_text("Caf" + esc(0xE9) + " " + esc(0x85) + "\x1B[2J\x7F", codeplug_text::bytes),
              "Café ?\?[2J?");
    EXPECT_EQ(shown_text("Müller \xF0\x9F\x98\x80", codeplug_text::bytes),
              "Müller \xF0\x9F\x98\x80");
    // From a 16-bit field the same code point is half of no pair, not a byte.
    EXPECT_EQ(shown_text("Caf" + lone, codeplug_text::utf16), "Caf?");
}

}  // namespace
