// The MD-380 family: image files, what its printer and parser do differently from the
// MD-UV380 family's, and a full image printed and applied back byte for byte.
#include <gtest/gtest.h>

#include "tests/support/run.h"

#include <algorithm>
#include <cstring>

#include "radios/md380/layout.h"
#include "radios/md380/md380.h"
#include "radios/uv380/family.h"
#include "radios/uv380/uv380.h"
#include "tests/radios/uv380/fixture.h"
#include "tests/support/radio_id.h"
#include "util/error.h"

namespace {

using namespace uv380_test;

const uv380_family &F = md380_params;
const RadioDriver *const radio = &radio_md380;

// Prints through this driver whatever active_driver is, whereas radio_print_config, used in the
// round trip below, goes by the active one.
std::string print_config(int verbose) {
    return print_to_string([&](FILE *out) { radio->print_config(radio, out, verbose); });
}

// ---------------------------------------------------------------------------------------------
// Image files

std::vector<uint8_t> pattern(size_t size) {
    // The product alone repeats every 256 bytes. Adding i >> 9 shifts each 512-byte block by one
    // more, so block 0 starts with 0 and block 1 with 1, and a block read to a neighbouring place
    // shows up. The pattern repeats only after 256 blocks, 0x20000 bytes.
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; i++) bytes[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
    return bytes;
}

// A raw file is the 0x40000 bytes of the image; a container wraps the same bytes, 549 + 262144 +
// 16 = 262709. Both must load to the same image and save as the raw form.
TEST(Md380Image, ContainerAndRawGiveTheSameImageAndSaveRaw) {
    std::vector<uint8_t> raw = pattern(0x40000);
    // 549-byte header, the image, 16 trailing bytes.
    std::vector<uint8_t> container(262709, 0x3C);
    // Header and trailer get different fillers, so a read that starts too early or runs too far
    // leaves recognisable bytes.
    std::fill(container.begin(), container.begin() + 549, 0xC3);
    std::copy(raw.begin(), raw.end(), container.begin() + 549);
    ASSERT_EQ(container.size(), 262709u);

    for (const std::vector<uint8_t> *file_bytes : {&raw, &container}) {
        TempFile file(*file_bytes);
        // Clears more than the image, so that the byte at 0x40000 can show whether the container's
        // trailing bytes were read in as well.
        memset(radio_image, 0, 0x50000);
        // Starts with another driver, so the check below proves that reading the file selected
        // this one.
        active_driver = &radio_md_uv380;
        stderr_of([&] { radio_read_image(file.path().c_str()); });
        EXPECT_EQ(active_driver, &radio_md380);
        EXPECT_EQ(image_copy(0x40000), raw);
        EXPECT_EQ(radio_image[0x40000], 0);

        // The braces make this an object built from an empty string; with parentheses the line
        // would declare a function.
        TempFile saved(std::string{});
        FILE *out = fopen(saved.path().c_str(), "wb");
        radio->save_image(radio, out);
        // Closing flushes the buffered output, which has to happen before the file is read back.
        fclose(out);
        EXPECT_EQ(read_bytes(saved.path()), raw);
    }
}

TEST(Md380Image, OtherSizesAreRefused) {
    // One byte more than a raw image, so a size test that accepted anything large enough would
    // fail here.
    TempFile file(std::vector<uint8_t>(262145, 0));
    FILE *f = fopen(file.path().c_str(), "rb");
    // The refusal arrives as a Fatal exception. Catching it here lets the test go on to close the
    // file, whether or not the size was refused.
    try {
        radio->read_image(radio, f);
        ADD_FAILURE() << "accepted";
    } catch (const Fatal &e) {
        EXPECT_STREQ(e.what(), "Unrecognized file size 262145 bytes.\n");
    }
    fclose(f);
}

// Contacts and channels are numbered from 1, so 1000 is the last record of each table and fixes
// both its start and its record size. The null write_csv marks a driver that offers no CSV export.
TEST(Md380Image, RecordsLieWhereTheRadioKeepsThem) {
    auto offset = [](const void *p) { return static_cast<const uint8_t *>(p) - radio_image; };
    EXPECT_EQ(offset(uv380_contact_at(F, 1000)), 0xEBFC);
    EXPECT_EQ(offset(uv380_channel_at(F, 1000)), 0x2E7C0);
    EXPECT_EQ(radio->write_csv, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Printer

TEST(Md380Print, ResetChannelWithANamePrintsAnalogNormalHigh) {
    blank_image(F);
    // The name alone brings the channel into the table. All the other columns show reset values:
    // 400.000 MHz, a timeout of 60, normal squelch and 12.5 kHz.
    set_text(uv380_channel_at(F, 1000)->name, "Reset");
    std::string out = print_config(1);
    EXPECT_NE(out.find("# 1) Channel number: 1-1000\n"), std::string::npos);
    EXPECT_NE(out.find("# 5) Transmit power: High, Low\n"), std::string::npos);
    EXPECT_NE(out.find("# 10) Squelch level: Normal, Tight\n"), std::string::npos);
    EXPECT_NE(out.find("Analog  Name             Receive   Transmit Power Scan TOT RO Admit  "
                       "Squelch RxTone TxTone Width\n"
                       " 1000   Reset            400.000   +0       High  -    60  -  -      "
                       "Normal  -      -      12.5\n"),
              std::string::npos)
        << out;
    // A table without rows prints no heading either, so the word must be missing from the whole
    // script.
    EXPECT_EQ(out.find("Digital"), std::string::npos);
}

TEST(Md380Print, TablesOfThisFamily) {
    blank_image(F);
    uv380_channel &ch = *uv380_channel_at(F, 2);
    set_text(ch.name, "D");
    ch.set_mode_and_bandwidth(uv380_channel::MODE_DIGITAL, 0);
    ch.contact_index.set(1000);
    ch.set_power_high(0);
    // Set after the power bit, so a printer that took the power from byte 30 would no longer show
    // Low.
    ch.flags_30.set(0xFF);  // not this family's power
    uv380_contact &c = *uv380_contact_at(F, 1000);
    c.set_type_and_tone(1, 0);
    set_text(c.name, "Thousand");
    uv380_zone &z = *uv380_zone_at(4);
    set_text(z.name, "Four");
    // Stored as 2, 1 and printed as 1-2: the list is sorted and joined into a range.
    z.member_a.set(0, 2);
    z.member_a.set(1, 1);
    // A named zone without channels is still printed, with "-" for its list.
    set_text(uv380_zone_at(5)->name, "Empty");
    std::string out = print_config(1);
    EXPECT_NE(out.find("    2   D                400.000   +0       Low   -    60  -  -      1  "
                       "   1    -    1000 # Thousand\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Zone    Name             Channels\n"
                       "   4    Four             1-2\n"
                       "   5    Empty            -\n\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("# 1) Contact number: 1-1000\n"), std::string::npos);
    EXPECT_NE(out.find(" 1000   Thousand         Group   "), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Parser

RowResult apply_row(int table, const char *row, int first_row = 1) {
    // This wrapper hides the fixture's function of the same name, so the call has to be qualified.
    // first_row defaults to 1, which erases the table before the row is applied; pass 0 to keep
    // earlier rows.
    return uv380_test::apply_row(radio, table, row, first_row);
}

TEST(Md380Parse, RowsOfAnMdUv380ScriptThatDoNotApply) {
    // Each row has one value past this family's limits: 16 channels per zone, 1000 channels and
    // contacts, 250 zones, two power levels and squelch as a word. The zone "1a" is accepted as
    // zone 1, so its message is about the 17 channels and not about the letter.
    struct Case {
        int table;
        const char *row;
        const char *message;
    } cases[] = {
        {'D', "1 Ch 146.52 +0 Mid - - - - 1 1 - -", "Bad power level.\n"},
        {'A', "1 Ch 146.52 +0 High - - - - 5 - - 25", "Bad squelch level.\n"},
        {'Z', "1a Zone 1-17", "Zone 1: too many channels.\n"},
        {'D', "1001 Ch 146.52 +0 High - - - - 1 1 - -", "Bad channel number.\n"},
        {'D', "1 Ch 146.52 +0 High - - - - 1 1 - 1001", "Bad transmit contact.\n"},
        {'Z', "1 Zone 1001", "Zone 1: wrong channel number 1001.\n"},
        {'S', "1 Scan 1001 - Last -", "Bad priority channel 1.\n"},
        {'S', "1 Scan - - Last 1-1001", "Scan list 1: wrong channel number 1001.\n"},
        {'C', "1001 C Group 1 -", "Bad contact number.\n"},
        {'G', "1 G 1001", "Group list 1: wrong contact number 1001.\n"},
        {'Z', "251 Zone 1", "Bad zone number.\n"},
    };
    for (const Case &c : cases) {
        blank_image(F);
        RowResult r = apply_row(c.table, c.row);
        EXPECT_EQ(r.accepted, 0) << c.row;
        EXPECT_EQ(r.message, c.message) << c.row;
    }
}

TEST(Md380Parse, AnalogTightLowChangesOnlyItsBits) {
    blank_image(F);
    // This first row erases the table, which leaves channel 3 in its reset state for the last
    // check.
    ASSERT_TRUE(apply_row('A', "1 First 146.52 +0 High - - - - Normal - - 25").accepted);
    uv380_channel &ch = *uv380_channel_at(F, 2);
    // With every bit set, a bit that the row clears or leaves alone can be told apart. The next
    // row must pass 0 for first_row, or its erase would overwrite this filler.
    memset(&ch, 0xFF, sizeof ch);
    ASSERT_TRUE(apply_row('A', "2 Ch 146.52 +0 Low - - - - Tight - - 25", 0).accepted);
    // 0xD9 is 1101 1001: bits 0-1 hold 01 for analog, bits 2-3 hold 10 for 25 kHz, and bit 5 is
    // clear for tight squelch.
    EXPECT_EQ(ch.flags_0.get(), 0xD9);   // analog, 25 kHz, squelch tight; bits 4, 6, 7 kept
    EXPECT_EQ(ch.flags_4.get(), 0x1F);   // power low, admit always; bits 0-4 kept
    EXPECT_EQ(ch.squelch.get(), 0xFF);   // byte 15 not written
    EXPECT_EQ(ch.flags_30.get(), 0xFF);  // byte 30 not written
    // The reset record holds 0xFF in byte 15.
    EXPECT_EQ(uv380_channel_at(F, 3)->squelch.get(), 0xFF);
}

TEST(Md380Parse, DigitalRowSetsNormalSquelch) {
    blank_image(F);
    uv380_channel &ch = *uv380_channel_at(F, 1);
    ASSERT_TRUE(apply_row('D', "1 Ch 146.52 +0 High - - - Color 1 1 - 1000").accepted);
    // 0x62 is 0110 0010: bits 0-1 hold 10 for digital, bits 2-3 are 0 for 12.5 kHz, and bit 5 is
    // normal squelch, set although a digital row has no squelch column. Bit 6 comes from the reset
    // record.
    EXPECT_EQ(ch.flags_0.get(), 0x62);
    EXPECT_EQ(ch.flags_4.get(), 0xE4);  // admit colour code, power high, reset bits 0-4
    EXPECT_EQ(ch.contact_index.get(), 1000);
}

// The zone 5a of an MD-UV380 script is zone 5 here; its 5b, the other list, would replace that
// zone without a word, and is refused.
TEST(Md380Parse, ZoneLetterAIsIgnoredAndSixteenSlots) {
    blank_image(F);
    uint8_t beyond[224];
    // Taken after blank_image and compared at the end, so a write to this area by either zone row
    // would show.
    memcpy(beyond, radio_image + 0x31000, sizeof beyond);
    ASSERT_TRUE(apply_row('Z', "5a Five 1-16").accepted);
    EXPECT_TRUE(uv380_zone_at(5)->in_use());
    EXPECT_EQ(uv380_zone_at(5)->member_a.get(15), 16);
    // Passing 0 keeps zone 5 in place. Its name must still start with the F of Five afterwards,
    // which shows that the refused row changed nothing.
    RowResult b = apply_row('Z', "5b Renamed 3", 0);
    EXPECT_EQ(b.message, "Bad zone number.\n");
    EXPECT_NE(b.allowed.find("one channel list per zone"), std::string::npos) << b.allowed;
    EXPECT_EQ(uv380_zone_at(5)->name.get(0), 'F');
    EXPECT_EQ(memcmp(beyond, radio_image + 0x31000, sizeof beyond), 0);  // no extension here
}

TEST(Md380Parse, RadioParameterNamesThisFamily) {
    active_driver = radio;
    blank_image(F);
    // Both names belong to this driver, and case does not matter in the first. An empty result
    // means that the script applied without a message.
    EXPECT_EQ(apply_script("Radio: zastone dp880\nRadio: Radtel RT-27D\n"), "");
    EXPECT_EQ(ww_test::without_hints(apply_script("Radio: TYT MD-UV380\n")),
              "Incompatible model: TYT MD-UV380\n");
    // The reverse direction: only the active driver changes, and a name of this family is now
    // refused.
    active_driver = &radio_md_uv380;
    EXPECT_EQ(ww_test::without_hints(apply_script("Radio: TYT MD-390\n")),
              "Incompatible model: TYT MD-390\n");
}

TEST(Md380Parse, RadioIdIsADmrId) {
    blank_image(F);
    // The lambda reads the ID from the image each time it is called, so it sees what the latest
    // case stored.
    radio_id_test::expect_cases(radio,
                                [] { return record_at<le24>(radio_image, UV380_RADIO_ID)->get(); });
}

TEST(Md380Verify, ZonesAndTheTablesOfThisFamily) {
    blank_image(F);
    uv380_channel &ch = *uv380_channel_at(F, 1);
    set_text(ch.name, "One");
    // The parser would refuse 1001, so the bad references are written straight into the image.
    // Numbers past the end of a table must be reported as not found, and each one counts as an
    // error.
    ch.contact_index.set(1001);
    uv380_zone &z = *uv380_zone_at(2);
    set_text(z.name, "Two");
    z.member_a.set(0, 1);
    z.member_a.set(1, 1001);
    VerifyResult result = radio->verify_config(radio);
    EXPECT_FALSE(result.ok());
    std::string messages = result.text();
    EXPECT_EQ(messages,
              "Channel 1 'One': contact 1001 not found.\n"
              "Zone 2 'Two': channel 1001 not found.\n"
              "Total 2 errors.\n");
}

// ---------------------------------------------------------------------------------------------
// A printed MD-UV380 script does not apply to an MD-380 image when it uses what this family
// lacks.

TEST(Md380Script, MdUv380ScriptIsRefused) {
    active_driver = radio;
    blank_image(F);
    // Hint columns are counted from the row's number as column 1, which puts Power at 5 and, in
    // the analog row below, Squelch at 10. Lines are counted from the table heading, the first
    // line of this script.
    EXPECT_EQ(apply_script("Digital\n    1 A 146.52 +0 Mid - - - - 1 1 - -\n"),
              "Bad power level.\nInvalid line: '    1 A 146.52 +0 Mid - - - - 1 1 - -'\n"
              "hint: line 2, column 5 (Power): 'Mid'; this radio takes High or Low.\n");
    EXPECT_EQ(apply_script("Analog\n    1 A 146.52 +0 High - - - - 1 - - 25\n"),
              "Bad squelch level.\nInvalid line: '    1 A 146.52 +0 High - - - - 1 - - 25'\n"
              "hint: line 2, column 10 (Squelch): '1'; this radio takes Normal or Tight.\n");
    EXPECT_EQ(apply_script("Zone\n    1a   Z   1-20\n"),
              "Zone 1: too many channels.\nInvalid line: '    1a   Z   1-20'\n"
              "hint: line 2, column 3 (Channels): '1-20'; this radio takes at most 16 "
              "channels.\n");
}

class Md380RoundTrip : public testing::TestWithParam<int> {};

// The script is applied over the same full image, not a blank one, so the comparison shows that
// applying it disturbs nothing; a field the script does not carry would simply keep its old value.
// Printing and parsing go through radio_d900 while full_image uses md380_params, so the test also
// depends on both sharing one layout.
TEST_P(Md380RoundTrip, FullImageComesBackByteForByte) {
    int verbose = GetParam();
    active_driver = &radio_d900;
    full_image(F, 11);
    std::vector<uint8_t> expected = image_copy(0x50000);  // and what follows the image
    std::string script = print_to_string([&](FILE *out) { radio_print_config(out, verbose); });
    EXPECT_EQ(apply_script(script), "");
    for (size_t i = 0; i < expected.size(); i++) {
        // The bytes of the date stamp are exempt, from UV380_STAMP_DATE up to but not including
        // the end of the field.
        if (i >= UV380_STAMP_DATE && i < UV380_STAMP_DATE + UV380_STAMP_DATE_SIZE) continue;
        if (radio_image[i] != expected[i]) {
            // The int casts print the bytes as numbers, not characters, and std::hex stays in
            // force for all three values. The loop stops at the first difference, since one
            // shifted record could otherwise report thousands.
            ADD_FAILURE() << "offset " << std::hex << i << ": " << int(radio_image[i])
                          << ", expected " << int(expected[i]);
            break;
        }
    }
    if (!verbose) {
        // Printing again must give the same text, so print and apply settle after one pass.
        EXPECT_EQ(print_to_string([&](FILE *out) { radio_print_config(out, verbose); }), script);
    }
}

INSTANTIATE_TEST_SUITE_P(VerboseAndPlain, Md380RoundTrip, testing::Values(0, 1));

TEST(Md380Verify, FullImageIsConsistent) {
    // Every table is filled to its limit, so the totals below equal this family's capacities, and
    // every reference between the records has to resolve.
    full_image(F, 11);
    VerifyResult result = radio->verify_config(radio);
    EXPECT_TRUE(result.ok());
    std::string messages = result.text();
    EXPECT_EQ(messages,
              "Total 1000 channels, 250 zones, 250 scanlists, 1000 contacts, 250 grouplists.\n");
}

}  // namespace
