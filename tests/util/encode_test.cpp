/*
 * Checks the conversions between frequencies, tone texts and the BCD words that stand for them,
 * and the column text the printers give. Most cases are tables of an input and its expected
 * result; printers run through printed(), which turns their stream output into a string. The tone
 * tables are also walked entry by entry, encoding each text and printing the word again.
 */
#include "util/encode.h"

#include <gtest/gtest.h>

#include "tests/util/memstream.h"
#include "tests/util/printable.h"

namespace {

// A BCD frequency or tone word as written in the cases, e.g. 0x14652000 or 0x0885.
std::string hex_word(uint32_t word) {
    char text[16];
    // Words above 0xffff get eight digits and the others four, so a tone keeps its leading zero,
    // as in 0x0885, and a zero frequency shows as 0x0000.
    snprintf(text, sizeof text, word > 0xffff ? "0x%08x" : "0x%04x", word);
    return text;
}

TEST(MhzToBcd, Examples) {
    // Each hex digit holds one decimal digit, the lowest counting 10 Hz: 146.52 MHz is 14652000
    // tens of Hz, written 0x14652000.
    EXPECT_EQ(mhz_to_bcd(146.52), 0x14652000u);
    EXPECT_EQ(mhz_to_bcd(446.00625), 0x44600625u);
    // The units-of-Hz digit is dropped, not rounded.
    EXPECT_EQ(mhz_to_bcd(446.006255), 0x44600625u);
    EXPECT_EQ(mhz_to_bcd(446.006259), 0x44600625u);
    EXPECT_EQ(mhz_to_bcd(0), 0u);
    EXPECT_EQ(mhz_to_bcd(999.99999), 0x99999999u);
    // Binary fractions just under the decimal value still round to the right Hz.
    EXPECT_EQ(mhz_to_bcd(439.9875), 0x43998750u);
}

TEST(MhzToBcd, BigEndianVariantReversesTheBytes) {
    // The bytes 14 65 20 00 come out as 00 20 65 14; the two digits within a byte keep their
    // order.
    EXPECT_EQ(mhz_to_bcd_be(146.52), 0x00206514u);
    EXPECT_EQ(mhz_to_bcd_be(446.00625), 0x25066044u);
}

TEST(BcdToHz, Examples) {
    EXPECT_EQ(bcd_to_hz(0x14652000), 146520000);
    EXPECT_EQ(bcd_to_hz(0x44600625), 446006250);
    EXPECT_EQ(bcd_to_hz(0), 0);
}

struct HzText {
    unsigned hz;
    const char *text;
};

void PrintTo(const HzText &c, std::ostream *out) {
    *out << c.hz << " -> " << c_literal(c.text);
}

class PrintMhz : public testing::TestWithParam<HzText> {};

TEST_P(PrintMhz, ShortestExactFormLeftAligned) {
    EXPECT_EQ(printed([](FILE *out) { print_mhz(out, GetParam().hz); }), GetParam().text);
}

// Zeros at the end of the fraction go, and the point with them for whole MHz. Blanks fill up to
// eight characters, but 446.00625 needs nine and is printed whole.
INSTANTIATE_TEST_SUITE_P(Examples, PrintMhz,
                         testing::Values(HzText{446000000, "446     "}, HzText{600000, "0.6     "},
                                         HzText{12500, "0.0125  "}, HzText{5000000, "5       "},
                                         HzText{146520000, "146.52  "},
                                         HzText{446006250, "446.00625"},
                                         HzText{146525000, "146.525 "},
                                         HzText{146525100, "146.5251"}));

struct BcdText {
    uint32_t bcd;
    const char *text;
};

void PrintTo(const BcdText &c, std::ostream *out) {
    *out << hex_word(c.bcd) << " -> " << c_literal(c.text);
}

class PrintFreqBcd : public testing::TestWithParam<BcdText> {};

TEST_P(PrintFreqBcd, NineCharacters) {
    std::string text = printed([](FILE *out) { print_freq_bcd(out, GetParam().bcd); });
    EXPECT_EQ(text, GetParam().text);
    EXPECT_EQ(text.size(), 9u);
}

// The first three decimals stay even when zero, as in 146.520, and only the last two may turn into
// blanks: 0x44600620 loses its final zero, while the zeros of 0x44600005 stay because a 5 follows.
INSTANTIATE_TEST_SUITE_P(Examples, PrintFreqBcd,
                         testing::Values(BcdText{0x14652000, "146.520  "},
                                         BcdText{0x44600625, "446.00625"},
                                         BcdText{0x44600620, "446.0062 "},
                                         BcdText{0x44600005, "446.00005"}));

struct OffsetCase {
    uint32_t rx, tx;
    const char *text;
};

void PrintTo(const OffsetCase &c, std::ostream *out) {
    *out << hex_word(c.rx) << " " << hex_word(c.tx) << " -> " << c_literal(c.text);
}

class PrintFreqOffset : public testing::TestWithParam<OffsetCase> {};

TEST_P(PrintFreqOffset, RelativeOrAbsolute) {
    EXPECT_EQ(printed([](FILE *out) { print_freq_offset(out, GetParam().rx, GetParam().tx); }),
              GetParam().text);
}

// The offset is transmit minus receive: 145.6 and 145.0 MHz give -0.6. From 12.8 MHz apart, in
// either direction, the transmit frequency itself is printed with a blank where the sign would be,
// so 146 and 446 MHz give 446.
INSTANTIATE_TEST_SUITE_P(
    Examples, PrintFreqOffset,
    testing::Values(OffsetCase{0x14652000, 0x14652000, "+0       "},
                    OffsetCase{0x14560000, 0x14500000, "-0.6     "},
                    OffsetCase{0x43900000, 0x43400000, "-5       "},
                    OffsetCase{0x14600000, 0x44600000, " 446     "},
                    OffsetCase{0x44000000, 0x44500000, "+5       "},
                    // 12.79999 MHz is still an offset, 12.8 MHz is a cross-band pair.
                    OffsetCase{0x40000000, 0x41279999, "+12.79999"},
                    OffsetCase{0x40000000, 0x41280000, " 412.8   "},
                    OffsetCase{0x41280000, 0x40000000, " 400     "}));

struct ToneCase {
    const char *text;
    // Wider than the 16-bit word, so that -1 can mean a refused text and stay distinct from
    // 0xffff, the word for no tone.
    int word;
};

void PrintTo(const ToneCase &c, std::ostream *out) {
    *out << c_literal(c.text) << " -> " << (c.word < 0 ? std::to_string(c.word) : hex_word(c.word));
}

class EncodeTone : public testing::TestWithParam<ToneCase> {};

TEST_P(EncodeTone, Word) {
    EXPECT_EQ(encode_tone(GetParam().text), GetParam().word);
}

// DCS words carry the three code digits under a polarity mark: D023N is 0x8023 and d754i is
// 0xc754. CTCSS words carry tenths of Hz, so 67.04 is taken as 67.0 and becomes 0x0670.
// Well-formed values such as 68.0 and D024N are refused too, for a tone has to be one of the known
// ones.
INSTANTIATE_TEST_SUITE_P(
    Examples, EncodeTone,
    testing::Values(ToneCase{"-", 0xffff}, ToneCase{"-5", 0xffff}, ToneCase{"D023N", 0x8023},
                    ToneCase{"d754i", 0xc754}, ToneCase{"D017N", 0x8017}, ToneCase{"D23N", 0x8023},
                    ToneCase{"D0023N", 0x8023}, ToneCase{"D023", -1}, ToneCase{"D024N", -1},
                    ToneCase{"D023X", -1}, ToneCase{"D", -1}, ToneCase{"DN", -1},
                    ToneCase{"D99999999999N", -1}, ToneCase{"67", 0x0670}, ToneCase{"67.0", 0x0670},
                    ToneCase{"254.1", 0x2541}, ToneCase{"67.04", 0x0670}, ToneCase{"88.5", 0x0885},
                    ToneCase{"68.0", -1}, ToneCase{".5", -1}, ToneCase{"", -1}, ToneCase{"x", -1},
                    ToneCase{"1e30", -1},
                    ToneCase{"99999999999999999999999999999999999999999999", -1}));

TEST(EncodeTone, EveryTableEntryRoundTrips) {
    for (int tenths : ctcss_tones) {
        char text[16];
        // The table holds tenths of Hz, so 885 becomes 88.5.
        snprintf(text, sizeof text, "%d.%d", tenths / 10, tenths % 10);
        int word = encode_tone(text);
        ASSERT_NE(word, -1) << text;
        std::string back = printed([&](FILE *out) { print_tone(out, word); });
        // print_tone fills up to five characters, so a four-character tone such as 88.5 comes back
        // with one blank.
        if (back.back() == ' ') back.pop_back();
        EXPECT_EQ(back, text);
    }
    for (int code : dcs_codes) {
        char text[16];
        // The padding restores leading zeros: code 23 becomes D023I.
        snprintf(text, sizeof text, "D%03dI", code);
        int word = encode_tone(text);
        ASSERT_NE(word, -1) << text;
        EXPECT_EQ(printed([&](FILE *out) { print_tone(out, word); }), text);
    }
}

struct ToneText {
    uint16_t word;
    const char *text;
};

void PrintTo(const ToneText &c, std::ostream *out) {
    *out << hex_word(c.word) << " -> " << c_literal(c.text);
}

class PrintTone : public testing::TestWithParam<ToneText> {};

TEST_P(PrintTone, FiveCharacters) {
    std::string text = printed([](FILE *out) { print_tone(out, GetParam().word); });
    EXPECT_EQ(text, GetParam().text);
    EXPECT_EQ(text.size(), 5u);
}

// The top two bits choose the form: 10 and 11 give a DCS code ending in N or I, 00 a CTCSS tone.
INSTANTIATE_TEST_SUITE_P(Examples, PrintTone,
                         testing::Values(ToneText{0xffff, "-    "}, ToneText{0x0885, "88.5 "},
                                         ToneText{0x1318, "131.8"}, ToneText{0x8023, "D023N"},
                                         ToneText{0xc754, "D754I"}, ToneText{0x2541, "254.1"},
                                         // Polarity bits 01 print as a tone from the rest.
                                         ToneText{0x4670, "67.0 "}));

}  // namespace
