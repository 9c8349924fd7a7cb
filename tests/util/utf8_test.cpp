// The one UTF-8 encoder and decoder.
#include "util/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8, EncodesEveryLength) {
    // 0x20AC shows the three-byte split: its bits 0010, 000010 and 101100 go behind the markers
    // E0, 80 and 80, which gives E2 82 AC.
    struct Case {
        uint32_t c;
        std::string bytes;
    } cases[] = {
        {0x41, "A"},
        {0xE9, "\xC3\xA9"},
        {0x20AC, "\xE2\x82\xAC"},
        {0xDCE9, "\xED\xB3\xA9"},  // a surrogate: an escaped byte of the model
        {0x1F600, "\xF0\x9F\x98\x80"},
    };
    for (const Case &c : cases) {
        std::string text;
        append_utf8(text, c.c);
        EXPECT_EQ(text, c.bytes) << c.c;
        uint32_t back;
        const auto *p = reinterpret_cast<const unsigned char *>(text.data());
        // Surrogates are allowed here because 0xDCE9 is in the table; refused, it would take one
        // byte instead of three.
        EXPECT_EQ(decode_utf8(p, p + text.size(), &back, true), static_cast<int>(text.size()));
        EXPECT_EQ(back, c.c);
    }
}

TEST(Utf8, RefusesWhatIsNoCharacterAndTakesItsLongestStart) {
    struct Case {
        std::string bytes;
        bool surrogates;
        // Bytes consumed, on refusal too: E2 82 could still begin a character and goes as one unit
        // of 2, while 90 can never follow F4, so only 1 is taken.
        int taken;
        uint32_t c;
    } cases[] = {
        {"\xED\xB3\xA9", false, 1, UTF8_INVALID},  // a surrogate, unless asked for
        {"\xED\xB3\xA9", true, 3, 0xDCE9},
        {"\xC0\xAF", false, 1, UTF8_INVALID},         // overlong
        {"\xE2\x82", false, 2, UTF8_INVALID},         // cut short
        {"\xF4\x90\x80\x80", true, 1, UTF8_INVALID},  // above U+10FFFF
        {"\x80", false, 1, UTF8_INVALID},
        {"", false, 0, 0},
    };
    for (const Case &c : cases) {
        // Starts at 1 so that the empty row, which expects 0, shows the decoder storing a value
        // even then.
        uint32_t cp = 1;
        const auto *p = reinterpret_cast<const unsigned char *>(c.bytes.data());
        EXPECT_EQ(decode_utf8(p, p + c.bytes.size(), &cp, c.surrogates), c.taken);
        EXPECT_EQ(cp, c.c);
    }
    EXPECT_TRUE(is_utf8("Caf\xC3\xA9", 5));
    EXPECT_FALSE(is_utf8("Caf\xE9", 4));
    EXPECT_TRUE(is_utf8("", 0));
}

}  // namespace
