// A full image of either radio printed and the printed script applied back through the script
// reader, onto the same image, a blank (0x00) and an erased (0xFF) one: every byte the script
// speaks of comes back, every other byte keeps what the image held, apart from the date the
// reader stamps. Then the script's effects on an image and its refusals.
#include <gtest/gtest.h>

#include "tests/support/run.h"

#include <cstring>

#include "radios/gd77/layout.h"
#include "radios/rd5r/family.h"
#include "radios/rd5r/rd5r.h"
#include "tests/radios/rd5r/fixture.h"
#include "tests/util/memstream.h"
#include "util/text.h"

namespace {

using namespace rd5r_test;

enum class Base { same, blank, erased };

struct RoundTrip {
    const char *name;
    const rd5r_family *family;
    Base base;
    int verbose;
};

void PrintTo(const RoundTrip &c, std::ostream *out) {
    *out << c.name;
}

class HidRoundTrip : public testing::TestWithParam<RoundTrip> {};

// The first byte that differs from what the script and the base give, or "".
std::string first_difference(const std::vector<uint8_t> &full, const std::vector<uint8_t> &base,
                             const std::vector<uint8_t> &mask) {
    for (size_t i = 0; i < RD5R_IMAGE_SIZE; i++) {
        if (i >= RD5R_STAMP && i < RD5R_STAMP + RD5R_STAMP_SIZE) continue;
        uint8_t expected = static_cast<uint8_t>((full[i] & mask[i]) | (base[i] & ~mask[i]));
        if (radio_image[i] != expected) {
            char text[96];
            snprintf(text, sizeof text, "offset 0x%05zx: 0x%02x, expected 0x%02x", i,
                     radio_image[i], expected);
            return text;
        }
    }
    return "";
}

TEST_P(HidRoundTrip, EveryInterpretedByteComesBack) {
    const RoundTrip &c = GetParam();
    const rd5r_family &f = *c.family;
    active_driver = record_of(f);
    full_image(f, 7);
    std::vector<uint8_t> full = image_copy();
    std::string script = printed([&](FILE *out) { radio_print_config(out, c.verbose); });
    ASSERT_GT(script.size(), 100000u);

    if (c.base != Base::same) {
        memset(radio_image, c.base == Base::blank ? 0x00 : 0xFF, RD5R_IMAGE_SIZE);
        memcpy(radio_image, f.header, strlen(f.header));
    }
    std::vector<uint8_t> base = image_copy();
    // An erased GD-77 image seems to hold the group lists it keeps beyond the transferred memory:
    // the script's table removes them, and says so. A script applied to its own image says
    // nothing.
    bool erased_gd77 = c.base == Base::erased && f.kept_grouplists() < f.grouplist_count;
    EXPECT_EQ(apply_script(script),
              erased_gd77 ? "Warning: the Grouplist table removes group lists 41-76 of the image.\n"
                          : "");
    EXPECT_EQ(first_difference(full, base, script_mask(f)), "");
    EXPECT_NE(radio_image[RD5R_STAMP], RD5R_STAMP_NONE) << "stamped";

    // And the script printed from the result is the same script.
    if (!c.verbose) {
        EXPECT_EQ(printed([&](FILE *out) { radio_print_config(out, 0); }), script);
    }
}

INSTANTIATE_TEST_SUITE_P(
    BothRadios, HidRoundTrip,
    testing::Values(RoundTrip{"Rd5rOntoItself", &rd5r_params, Base::same, 0},
                    RoundTrip{"Rd5rOntoItselfVerbose", &rd5r_params, Base::same, 1},
                    RoundTrip{"Rd5rOntoBlank", &rd5r_params, Base::blank, 0},
                    RoundTrip{"Rd5rOntoErased", &rd5r_params, Base::erased, 1},
                    RoundTrip{"Gd77OntoItself", &gd77_params, Base::same, 0},
                    RoundTrip{"Gd77OntoItselfVerbose", &gd77_params, Base::same, 1},
                    RoundTrip{"Gd77OntoBlank", &gd77_params, Base::blank, 1},
                    RoundTrip{"Gd77OntoErased", &gd77_params, Base::erased, 0}),
    [](const testing::TestParamInfo<RoundTrip> &info) { return std::string(info.param.name); });

// Tables the script leaves out stay; tables it holds replace the image's.
TEST(Rd5rScript, TablesReplaceTheImagesTables) {
    const rd5r_family &f = rd5r_params;
    active_driver = &radio_rd5r;
    full_image(f, 3);
    std::vector<uint8_t> before = image_copy();
    EXPECT_EQ(apply_script("Radio: Baofeng RD-5R\n"
                           "Zone Name Channels\n"
                           "    5   Five   1-3  # comment\n"
                           "Zones again\n"
                           "Contact\n"
                           "Scanlist # a header without rows leaves the table\n"),
              "Warning: the Zone table removes zones 1-4,6-250 of the image.\n");
    EXPECT_EQ(rd5r_get_zone(1), nullptr);
    ASSERT_NE(rd5r_get_zone(5), nullptr);
    EXPECT_EQ(rd5r_zone_at(5)->channels.get(2), 3);
    EXPECT_EQ(memcmp(radio_image + RD5R_BANK0, before.data() + RD5R_BANK0, sizeof(rd5r_bank)), 0);
    EXPECT_NE(rd5r_get_contact(f, 1), nullptr);
    EXPECT_NE(rd5r_get_scanlist(f, 1), nullptr);
}

TEST(Rd5rScript, RefusedRowNamesItsLine) {
    active_driver = &radio_rd5r;
    blank_image(rd5r_params);
    EXPECT_EQ(ww_test::without_hints(apply_script("Contact\n    3 C Group 0 -\n")),
              "Bad call ID.\nInvalid line: '    3 C Group 0 -'\n");
    EXPECT_EQ(ww_test::without_hints(apply_script("Radio: TYT MD-380\n")),
              "Incompatible model: TYT MD-380\n");
    EXPECT_EQ(ww_test::without_hints(apply_script("ID: 123456789\n")),
              "Bad radio ID '123456789': a DMR ID is a number from 1 to 16777215.\n");
}

// Parameters and the verifier end the program with their messages, and nothing is written.
TEST(Rd5rScript, ProgramEndsWithTheMessageAndWritesNothing) {
    const std::string channel = "Digital\n    1 D 146.52 +0 High 7 - - - 1 1 2 3\n";
    const struct {
        std::string script, tail;
    } cases[] = {
        {"Radio: Radioddity GD-77\n", "Incompatible model: Radioddity GD-77\n"},
        {"Colour: red\n", "Unknown parameter: Colour = red\n"},
        {"ID: 16777216\n", "Bad radio ID '16777216': a DMR ID is a number from 1 to 16777215.\n"},
        {channel,
         "Channel 1 'D': scanlist 7 not found.\nChannel 1 'D': contact 3 not found.\n"
         "Channel 1 'D': grouplist 2 not found.\nTotal 3 errors.\n"},
        {channel + "Zone\n    1 Z 1,5\n" + "Scanlist\n    1 S - - Last 1,4\n" +
             "Grouplist\n    2 G 9\n" + "Contact\n    3 C Group 5 -\n",
         "Channel 1 'D': scanlist 7 not found.\nZone 1 'Z': channel 5 not found.\n"
         "Scanlist 1 'S': channel 4 not found.\nGrouplist 2 'G': contact 9 not found.\n"
         "Total 4 errors.\n"},
    };
    for (const auto &c : cases) check_program_refuses(rd5r_params, c.script, c.tail);
}

// A configuration stamps the date and time of the run, without the seconds.
TEST(Rd5rScript, ApplyingAScriptStampsTheDate) {
    active_driver = &radio_rd5r;
    blank_image(rd5r_params);
    char before[15], after[15];
    make_timestamp(before);
    ASSERT_EQ(apply_script("# nothing\n"), "");
    make_timestamp(after);
    char stamp[13];
    for (int i = 0; i < RD5R_STAMP_SIZE; i++)
        snprintf(stamp + 2 * i, 3, "%02x", radio_image[RD5R_STAMP + i]);
    std::string printed = stamp;
    EXPECT_TRUE(printed == std::string(before, 12) || printed == std::string(after, 12)) << printed;
}

}  // namespace
