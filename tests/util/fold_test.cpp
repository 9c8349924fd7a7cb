/*
 * Checks the folding of UTF-8 text to ASCII in two ways. Tables of text and expected result run
 * through one parameterized test, and a sweep checks only length and output range for the
 * characters of two and three bytes. Both use one helper that folds a copy within its own buffer,
 * so a result must not outgrow its text.
 */
#include "util/fold.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/util/printable.h"

namespace {

std::string folded(std::string text) {
    // The returned length cuts off what the shorter result leaves behind: "Müller" has 7 bytes,
    // "Muller" 6.
    text.resize(fold_to_ascii(text.data(), text.size()));
    return text;
}

struct FoldCase {
    std::string text;
    std::string ascii;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FoldCase.
void PrintTo(const FoldCase &c, std::ostream *out) {
    *out << c_literal(c.text) << " -> " << c_literal(c.ascii);
}

class Fold : public testing::TestWithParam<FoldCase> {};

TEST_P(Fold, ToAscii) {
    EXPECT_EQ(folded(GetParam().text), GetParam().ascii);
}

INSTANTIATE_TEST_SUITE_P(
    LatinLetters, Fold,
    testing::Values(FoldCase{"Jürgen Müller, München", "Jurgen Muller, Munchen"},
                    FoldCase{"São Paulo, Conceição", "Sao Paulo, Conceicao"},
                    FoldCase{"Łukasz Wójcik, Kraków", "Lukasz Wojcik, Krakow"},
                    FoldCase{"Weiß, GROẞ", "Weiss, GROSS"},
                    FoldCase{"Søren Ødegård, Tromsø", "Soren Odegard, Tromso"},
                    FoldCase{"Æsa, œuvre, Þór, Đorđe, Ħal, ıi",
                             "AEsa, oeuvre, THor, Dorde, Hal, ii"},
                    FoldCase{"Tomáš Dvořák, Plzeň, Győr", "Tomas Dvorak, Plzen, Gyor"},
                    FoldCase{"Nguyễn Văn, Hà Nội", "Nguyen Van, Ha Noi"},
                    FoldCase{"İstanbul, Şişli, Ğ", "Istanbul, Sisli, G"},
                    FoldCase{"ǆ, ĳ, ﬁ", "dz, ij, fi"},
                    // Written decomposed: the combining accents after a letter go.
                    FoldCase{"Mu\xcc\x88ller, Sa\xcc\x83o", "Muller, Sao"}));

// The explicit length 5 keeps the text from ending at its NUL, and the split literal keeps "b" out
// of the hex escape before it.
INSTANTIATE_TEST_SUITE_P(
    EverythingElse, Fold,
    testing::Values(
        // One "?" per character that is no Latin letter.
        FoldCase{"Москва", "??????"}, FoldCase{"東京 太郎", "?? ??"}, FoldCase{"Αθήνα", "?????"},
        FoldCase{"\xf0\x9f\x93\xbb radio", "? radio"}, FoldCase{"1½ – x", "1? ? x"},
        // A combining mark with no letter before it.
        FoldCase{" \xcc\x81", " ?"},
        // One "?" per byte that is not UTF-8 (a Latin-1 file), for DEL and for NUL.
        FoldCase{"M\xfcnchen", "M?nchen"}, FoldCase{"end\xc3", "end?"},
        FoldCase{"\xe2\x82x", "??x"},
        FoldCase{std::string("a\x7f"
                             "b\0c",
                             5),
                 "a?b?c"},
        FoldCase{"plain ASCII, \"quoted\" ~", "plain ASCII, \"quoted\" ~"}));

TEST(Fold, NeverLongerThanTheText) {
    // Every character from U+0080 to U+FFFF, each alone: the folding is done in place.
    for (unsigned c = 0x80; c < 0x10000; c++) {
        // Surrogates are not characters and have no valid UTF-8 form.
        if (c >= 0xD800 && c < 0xE000) continue;
        std::string utf8;
        if (c < 0x800) {
            // U+00FC gives C3 BC.
            utf8 = {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
        } else {
            // U+1E9E gives E1 BA 9E.
            utf8 = {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
                    static_cast<char>(0x80 | (c & 0x3F))};
        }
        // The "x" gives a combining mark a letter to follow, so it may vanish and still leave a
        // result.
        std::string ascii = folded("x" + utf8);
        ASSERT_LE(ascii.size(), utf8.size() + 1) << std::hex << c;
        // The lower bound also rejects a space, even for U+00A0.
        for (char a : ascii) ASSERT_TRUE(a > 0x20 && a < 0x7F) << std::hex << c;
    }
}

}  // namespace
