// A full image printed and the printed script applied back to the same image through the
// script reader: every byte comes back, apart from the date the reader stamps.
#include <gtest/gtest.h>

#include <cstring>

#include "radios/uv380/family.h"
#include "radios/uv380/uv380.h"
#include "tests/radios/uv380/fixture.h"
#include "tests/support/run.h"
#include "util/error.h"

namespace {

using namespace uv380_test;

// F is a reference to the shared parameter object, so the offsets and sizes the tests take from it
// are the ones held there, not a copy.
const uv380_family &F = uv380_params;

// The first differing byte of the image, or "" when all match outside the date stamp.
std::string first_difference(const std::vector<uint8_t> &expected) {
    // The loop is bounded by the expected copy, so the caller must pass one no longer than the
    // live image, and bytes past its end are not compared.
    for (size_t i = 0; i < expected.size(); i++) {
        // The skipped range is half open: the byte at UV380_STAMP_DATE + UV380_STAMP_DATE_SIZE is
        // compared again.
        if (i >= UV380_STAMP_DATE && i < UV380_STAMP_DATE + UV380_STAMP_DATE_SIZE) continue;
        if (radio_image[i] != expected[i]) {
            // The longest text, with a 16-digit offset, takes 47 bytes including its terminator.
            // The bytes are unsigned, so each prints as two hex digits.
            char text[80];
            snprintf(text, sizeof text, "offset 0x%zx: 0x%02x, expected 0x%02x", i, radio_image[i],
                     expected[i]);
            return text;
        }
    }
    return "";
}

class Uv380RoundTrip : public testing::TestWithParam<int> {};

// The image is the input and the target at once: the script is printed from radio_image and
// applied to the same memory. Any field that prints and parses unevenly therefore shows up as a
// changed byte.
TEST_P(Uv380RoundTrip, FullImageComesBackByteForByte) {
    int verbose = GetParam();
    active_driver = &radio_md_uv390;
    full_image(F, 7);
    // Copied before the script is applied, because applying it writes to radio_image and would
    // take the reference along.
    std::vector<uint8_t> expected = image_copy(F.image_size);
    std::string script = print_to_string([&](FILE *out) { radio_print_config(out, verbose); });
    // A nearly empty script would leave the image as it was and pass the byte comparison without
    // proving anything. The size floor rules that out, and ASSERT stops before the script is
    // applied.
    ASSERT_GT(script.size(), 500000u);

    EXPECT_EQ(apply_script(script), "");
    EXPECT_EQ(first_difference(expected), "");
    // first_difference passes over the stamp, so its first byte is checked here: it must no longer
    // be 0xFF.
    EXPECT_NE(memcmp(radio_image + UV380_STAMP_DATE, "\xff", 1), 0);  // stamped

    // And the script printed from the result is the same script.
    if (!verbose) {
        // The date bytes may differ from those of the first print, so this also requires that a
        // new stamp leaves the plain script unchanged.
        EXPECT_EQ(print_to_string([&](FILE *out) { radio_print_config(out, verbose); }), script);
    }
}

INSTANTIATE_TEST_SUITE_P(VerboseAndPlain, Uv380RoundTrip, testing::Values(0, 1));

// Tables the script leaves out stay; tables it holds replace the image's.
TEST(Uv380Script, TablesReplaceTheImagesTables) {
    active_driver = &radio_md_uv380;
    full_image(F, 3);
    std::vector<uint8_t> before = image_copy(F.image_size);
    // Zone 5 is the one row given, so of zones 1-250 the warning lists 1-4 and 6-250. The second
    // Zone header has no rows and must not empty the table again, nor may the rowless Contact and
    // Scanlist headers empty theirs.
    EXPECT_EQ(apply_script("Radio: TYT MD-UV380\n"
                           "Zone Name Channels\n"
                           "    5a   Five   1-3  # comment\n"
                           "Zone again\n"
                           "Contact\n"
                           "Scanlist # a header without rows leaves the table\n"),
              // What a table removes is said.
              "Warning: the Zone table removes zones 1-4,6-250 of the image.\n");
    EXPECT_FALSE(uv380_zone_at(1)->in_use());
    EXPECT_TRUE(uv380_zone_at(5)->in_use());
    // Members count from zero: 1-3 expands to 1, 2, 3, so position 2 holds channel 3.
    EXPECT_EQ(uv380_zone_at(5)->member_a.get(2), 3);
    // The script has no channel table, so all 3000 × 64 = 192000 bytes from channel_base must stay
    // as they were.
    EXPECT_EQ(memcmp(radio_image + F.channel_base, before.data() + F.channel_base, 3000 * 64), 0);
    EXPECT_TRUE(uv380_contact_at(F, 1)->in_use());
    EXPECT_TRUE(uv380_scanlist_at(1)->in_use());
}

TEST(Uv380Script, DigitalTableFirstEmptiesZonesThatLaterTablesRefill) {
    active_driver = &radio_md_uv380;
    full_image(F, 3);
    // The first Digital row clears channels, zones and scan lists. The Analog row must not clear
    // again, or channel 1 would be lost, and the Zone table then refills zone 1. The warnings
    // count what the whole script gives, so channels 3-3000 are listed, not 2-3000.
    EXPECT_EQ(apply_script("Digital\n"
                           "    1 A 146.52 +0 High - - - - 1 1 - -\n"
                           "Analog\n"
                           "    2 B 146.52 +0 High - - - - 1 - - 25\n"
                           "Zone\n"
                           "    1 Z 1-2\n"
                           "Contact\n"
                           "    1 C Group 1 -\n"
                           "Grouplist\n"
                           "    1 G 1\n"),
              "Warning: the Digital table removes channels 3-3000 of the image.\n"
              "Warning: the Zone table removes zones 2-250 of the image.\n"
              "Warning: the Contact table removes contacts 2-10000 of the image.\n"
              "Warning: the Grouplist table removes group lists 2-250 of the image.\n"
              "Warning: the Digital table also clears scan lists 1-250 of the image, which the "
              "script does not give again.\n");
    EXPECT_TRUE(uv380_channel_at(F, 1)->in_use());
    EXPECT_TRUE(uv380_channel_at(F, 2)->in_use());
    EXPECT_FALSE(uv380_channel_at(F, 3)->in_use());
    EXPECT_TRUE(uv380_zone_at(1)->in_use());
    EXPECT_FALSE(uv380_zone_at(2)->in_use());
    // No Scanlist table follows, so the lists emptied by the first channel row stay empty, as the
    // last warning says.
    EXPECT_FALSE(uv380_scanlist_at(1)->in_use());
}

// A Zone table before the first channel table would be emptied again by it: refused before the
// channel row clears anything.
TEST(Uv380Script, ZoneTableBeforeTheChannelsIsRefused) {
    active_driver = &radio_md_uv380;
    full_image(F, 3);
    EXPECT_EQ(apply_script("Zone\n"
                           "    1 Z 1-2\n"
                           "Digital\n"
                           "    1 A 146.52 +0 High - - - - 1 1 - -\n"),
              "Line 4: the channel tables must come before the Zone and Scanlist tables: the "
              "first channel row of a script replaces all channels and can clear the zones and "
              "scan lists.\n");
    EXPECT_TRUE(uv380_zone_at(1)->in_use());
    // The script gives channel 1 alone, so channel 3 can be in use only if the refusal came before
    // the channels were cleared.
    EXPECT_TRUE(uv380_channel_at(F, 3)->in_use());
}

TEST(Uv380Script, RefusedRowNamesItsLine) {
    active_driver = &radio_md_uv380;
    blank_image(F);
    // The hint's column counts fields, not characters: 3, C, Group and 0 make the ID column 4. The
    // upper limit 16777215 is the largest 24-bit number.
    EXPECT_EQ(apply_script("Contact\n    3 C Group 0 -\n"),
              "Bad call ID.\nInvalid line: '    3 C Group 0 -'\n"
              "hint: line 2, column 4 (ID): '0'; this radio takes a DMR ID from 1 to 16777215.\n");
    // A script of another family names the codeplug's radio and --convert.
    EXPECT_EQ(apply_script("# club\nRadio: TYT MD-380\n"),
              "Incompatible model: TYT MD-380\n"
              "hint: line 2: this codeplug is a TYT MD-UV380, of another family than the TYT "
              "MD-380 the script is for.\n"
              "hint: a script moves to another family with --convert: 'wavewright --convert "
              "SCRIPT' onto the radio, or 'wavewright --convert IMAGE SCRIPT' into an image.\n");
    // A name that no radio has gets a different hint from a known radio of another family: it
    // points to the list of radios, not to --convert.
    EXPECT_EQ(apply_script("Radio: TYT MD-9000\n"),
              "Incompatible model: TYT MD-9000\n"
              "hint: line 1: no supported radio is called 'TYT MD-9000'; 'wavewright -l' lists "
              "them.\n");
}

TEST(Uv380Script, BrokenReferenceStopsAfterTheScript) {
    active_driver = &radio_md_uv380;
    blank_image(F);
    // The row itself parses. Scan list 3 is missing from the blank image and from the script, and
    // this shows when references are checked at the end, hence an error that names the channel
    // instead of a script line.
    EXPECT_EQ(
        ww_test::without_hints(apply_script("Digital\n    1 A 146.52 +0 High 3 - - - 1 1 - -\n")),
        "Channel 1 'A': scanlist 3 not found.\nTotal 1 errors.\n");
}

}  // namespace
