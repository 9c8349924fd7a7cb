// The Radioddity GD-77: where its layout, printer and parser differ from the RD-5R's, and the
// group lists that never reach the radio. (Its round trip and transfer run with the RD-5R's
// tests, over both radios.)
#include <gtest/gtest.h>

#include "tests/support/run.h"

#include <cstring>

#include "radios/gd77/gd77.h"
#include "radios/gd77/layout.h"
#include "radios/rd5r/family.h"
#include "tests/radios/rd5r/fixture.h"

namespace {

using namespace rd5r_test;

// The layout functions take this family parameter, while print, verify and compatibility checks go
// through the driver pointer below. Both work on the one global radio_image, so each test that
// depends on its contents fills or blanks it first.
const rd5r_family &F = gd77_params;
const RadioDriver *const radio = &radio_gd77;

// The record must lie inside radio_image. A pointer before its start would wrap to a huge size_t
// and fail the comparison.
size_t offset_of(const void *record) {
    return static_cast<const uint8_t *>(record) - radio_image;
}

// The last record of a table pins both its start and its record size. Contacts take 24 bytes:
// 0x17620 + 1023 * 24 = 0x1D608. Group lists take 80 bytes, a 16-byte name and 32 two-byte
// contacts, while their counts lie apart, one byte per list from 0x1D620. Contacts, scan lists and
// group lists are numbered from 1, but rd5r_channel_record takes an index from 0, so 128 is
// channel 129.
TEST(Gd77Layout, TablesOfItsOwn) {
    EXPECT_EQ(offset_of(rd5r_contact_at(F, 1024)), 0x1D608u);
    EXPECT_EQ(offset_of(rd5r_scanlist_at(F, 64)), 0x2D78u);
    EXPECT_EQ(offset_of(rd5r_scanlist_present_at(F, 64)), 0x17CFu);
    rd5r_grouplist g = rd5r_grouplist_at(F, 76);
    EXPECT_EQ(offset_of(g.name), 0x1EE10u);
    EXPECT_EQ(offset_of(g.contacts), 0x1EE20u);
    EXPECT_EQ(offset_of(g.count), 0x1D620u + 75);
    EXPECT_EQ(offset_of(rd5r_channel_record(128)), 0xB1C0u) << "channels as on the RD-5R";
}

// The 0x5A filler shows where an erase stops: a byte still 5a was not touched, one that reads 00
// or ff was.
TEST(Gd77Layout, ErasedRecordsHoldItsDefaults) {
    memset(radio_image, 0x5A, RD5R_IMAGE_SIZE);
    rd5r_erase_channel(F, 0);
    // 0x83 is bit 7 for high power, bit 1 for 25 kHz and bit 0 for normal squelch, which is what
    // an erased analog channel prints.
    EXPECT_EQ(rd5r_channel_record(0)->flags_51.get(), 0x83);
    EXPECT_EQ(rd5r_channel_record(0)->squelch.get(), 0);
    EXPECT_EQ(rd5r_channel_record(0)->reserved_28.get(), 5);

    // Each range from the byte before the table to the byte after it.
    rd5r_erase_scanlists(F);
    EXPECT_EQ(image_bytes(0x178F, 2), "5a-00");
    // 0x17CF is the presence byte of scan list 64 and 0x17D0 the first byte of record 1, so this
    // pair crosses from presence flags, erased to 00, to records, erased to ff.
    EXPECT_EQ(image_bytes(0x17CF, 2), "00-ff");
    EXPECT_EQ(image_bytes(0x2DCF, 2), "ff-5a");
    EXPECT_EQ(image_bytes(0x17620, 1), "5a") << "where the RD-5R has its scan lists";

    rd5r_erase_contacts(F);
    // The boundary between contacts 1023 and 1024: an erased contact ends in 00 and the next
    // begins with ff, the first byte of its empty name.
    EXPECT_EQ(image_bytes(0x1D607, 2), "00-ff");
    EXPECT_EQ(image_bytes(0x1D61F, 2), "00-5a") << "the group list area follows";
    EXPECT_EQ(image_bytes(0x1788, 1), "5a") << "where the RD-5R has its contacts";

    rd5r_erase_grouplists(F);
    // The first byte is the tail of contact 1024, left by the erase above; the second is the count
    // of group list 1, which was still 5a until now.
    EXPECT_EQ(image_bytes(0x1D61F, 2), "00-00");
    EXPECT_EQ(image_bytes(0x1EE5F, 2), "00-5a");
}

TEST(Gd77Image, CompatibleOnlyWithItsOwnHeader) {
    blank_image(F);
    EXPECT_TRUE(radio->is_compatible(radio));
    // Copies exactly seven bytes, so the terminating zero of the literal stays out of the image
    // and only the header changes.
    memcpy(radio_image, "BF-5R\xff\xff", 7);
    EXPECT_FALSE(radio->is_compatible(radio));
    memcpy(radio_image, "MD-760\xff", 7);
    EXPECT_FALSE(radio->is_compatible(radio));
}

// Prepares one channel in the image and returns a reference into it, so a later erase or
// blank_image changes what the reference shows. Numbers start at 1 here and at 0 in the storage
// functions. The erase comes first because it would overwrite the fields set after it. Mode 1
// lands in the digital table, 0 in the analog one. Frequencies hold one decimal digit per hex
// digit: 0x44600000 is 446.00000 MHz, and equal receive and transmit values print as an offset of
// +0.
rd5r_channel &channel(int number, unsigned mode, const char *name) {
    rd5r_erase_channel(F, number - 1);
    rd5r_set_channel_present(number - 1, true);
    rd5r_channel &ch = *rd5r_channel_record(number - 1);
    ch.channel_mode.set(static_cast<uint8_t>(mode));
    set_text(ch.name, name);
    ch.rx_freq.set(0x44600000);
    ch.tx_freq.set(0x44600000);
    return ch;
}

// Squelch as a word, the tables' own ranges, contact 1024 named in a digital row, group lists
// of 32 contacts, and a group list beyond the transferred memory that an image still holds.
TEST(Gd77Print, DifferencesFromTheRd5r) {
    blank_image(F);
    rd5r_channel &d = channel(1, 1, "Digital");
    d.contact_index.set(1024);
    set_text(rd5r_contact_at(F, 1024)->name, "Last one");
    rd5r_contact_at(F, 1024)->call_id.set(91);
    channel(2, 0, "Normal sq").squelch.set(3);  // byte 55 is not the squelch here
    channel(3, 0, "Tight sq").set_squelch_normal(0);
    *rd5r_scanlist_present_at(F, 64) = 1;
    // An all-zero record stands for defaults: no priority channels, Last as the transmit channel
    // and Sel as the only list entry.
    memset(rd5r_scanlist_at(F, 64), 0, sizeof(rd5r_scanlist));
    set_text(rd5r_scanlist_at(F, 64)->name, "Scan 64");
    // The first and last group list, each full. The count byte holds one more than the number of
    // contacts, hence 33 for 32.
    for (int n : {1, 76}) {
        rd5r_grouplist g = rd5r_grouplist_at(F, n);
        *g.count = 33;
        set_text(*g.name, n == 1 ? "Full" : "Untransferred");
        // Stored from 1024 down to 1024 - 2 * 31 = 962, yet expected in rising order, so the
        // printer has to sort. The step of 2 keeps neighbours from merging into ranges.
        for (int i = 0; i < 32; i++) g.contacts[i].set(static_cast<uint16_t>(1024 - 2 * i));
    }
    // Compares the whole verbose script, so a change to any heading, column width or table order
    // shows here. Zones have no rows in this image and therefore no table in the text.
    EXPECT_EQ(
        print_script(radio, 1),
        "Radio: Radioddity GD-77\n"
        "\n"
        "# Table of digital channels.\n"
        "# 1) Channel number: 1-1024\n"
        "# 2) Name: up to 16 characters, use '_' instead of space\n"
        "# 3) Receive frequency in MHz\n"
        "# 4) Transmit frequency or +/- offset in MHz\n"
        "# 5) Transmit power: High, Low\n"
        "# 6) Scan list: - or index in Scanlist table\n"
        "# 7) Transmit timeout timer in seconds: 0, 15, 30, 45... 555\n"
        "# 8) Receive only: -, +\n"
        "# 9) Admit criteria: -, Free, Color\n"
        "# 10) Color code: 0, 1, 2, 3... 15\n"
        "# 11) Time slot: 1 or 2\n"
        "# 12) Receive group list: - or index in Grouplist table\n"
        "# 13) Contact for transmit: - or index in Contacts table\n"
        "#\n"
        "Digital Name             Receive   Transmit Power Scan TOT RO Admit  Color Slot RxGL "
        "TxContact\n"
        "    1   Digital          446.000   +0       High  -    -   -  -      1     1    -    "
        "1024 # Last one\n"
        "\n"
        "# Table of analog channels.\n"
        "# 1) Channel number: 1-1024\n"
        "# 2) Name: up to 16 characters, use '_' instead of space\n"
        "# 3) Receive frequency in MHz\n"
        "# 4) Transmit frequency or +/- offset in MHz\n"
        "# 5) Transmit power: High, Low\n"
        "# 6) Scan list: - or index\n"
        "# 7) Transmit timeout timer in seconds: 0, 15, 30, 45... 555\n"
        "# 8) Receive only: -, +\n"
        "# 9) Admit criteria: -, Free, Tone\n"
        "# 10) Squelch level: Normal, Tight\n"
        "# 11) Guard tone for receive, or '-' to disable\n"
        "# 12) Guard tone for transmit, or '-' to disable\n"
        "# 13) Bandwidth in kHz: 12.5, 20, 25\n"
        "#\n"
        "Analog  Name             Receive   Transmit Power Scan TOT RO Admit  Squelch RxTone "
        "TxTone Width\n"
        "    2   Normal_sq        446.000   +0       High  -    -   -  -      Normal  -      "
        "-      25\n"
        "    3   Tight_sq         446.000   +0       High  -    -   -  -      Tight   -      "
        "-      25\n"
        "\n"
        "# Table of scan lists.\n"
        "# 1) Scan list number: 1-64\n"
        "# 2) Name: up to 16 characters, use '_' instead of space\n"
        "# 3) Priority channel 1 (50% of scans): -, Sel or index\n"
        "# 4) Priority channel 2 (25% of scans): -, Sel or index\n"
        "# 5) Designated transmit channel: Last, Sel or index\n"
        "# 6) List of channels: numbers and ranges (N-M) separated by comma\n"
        "#\n"
        "Scanlist Name            PCh1 PCh2 TxCh Channels\n"
        "   64    Scan_64         -    -    Last Sel\n"
        "\n"
        "# Table of contacts.\n"
        "# 1) Contact number: 1-1024\n"
        "# 2) Name: up to 16 characters, use '_' instead of space\n"
        "# 3) Call type: Group, Private, All\n"
        "# 4) Call ID: 1...16777215\n"
        "# 5) Call receive tone: -, +\n"
        "#\n"
        "Contact Name             Type    ID       RxTone\n"
        " 1024   Last_one         Group   91       -\n"
        "\n"
        "# Table of group lists.\n"
        "# 1) Group list number: 1-76\n"
        "# 2) Name: up to 16 characters, use '_' instead of space\n"
        "# 3) List of contacts: numbers and ranges (N-M) separated by comma\n"
        "#\n"
        "Grouplist Name             Contacts\n"
        "    1     Full             962,964,966,968,970,972,974,976,978,980,982,984,986,"
        "988,990,992,994,996,998,1000,1002,1004,1006,1008,1010,1012,1014,1016,1018,1020,"
        "1022,1024\n"
        "   76     Untransferred    962,964,966,968,970,972,974,976,978,980,982,984,986,"
        "988,990,992,994,996,998,1000,1002,1004,1006,1008,1010,1012,1014,1016,1018,1020,"
        "1022,1024\n"
        "\n"
        "# Unique DMR ID and name of this radio.\n"
        "ID: 0\n"
        "Name: -\n"
        "\n"
        "# Text displayed when the radio powers up.\n"
        "Intro Line 1: -\n"
        "Intro Line 2: -\n");
}

// The limit follows from the layout: group list 40 starts at 0x1E2D0, its contacts at 0x1E2E0, and
// 16 of them at two bytes each end at 0x1E300, where the transferred memory ends.
const char *const beyond =
    "the radio keeps only group lists 1-40, with at most 16 contacts in group list 40.\n";

// Table letter, row, and expected message, empty when the row is accepted. Most limits come in
// pairs, the last good value and the next one. Where two columns are bad, as with scan list 65 and
// squelch 5, the earlier one is reported. Squelch words match in either case. In "1-10,5,11-16"
// the repeated 5 counts once, which leaves 16 contacts and fits. Lists 41 to 76 exist in the image
// but are refused even when empty, with a different message from 77, which is outside the table.
const RowCase row_cases[] = {
    {'D', "1 Ch 146.52 +0 High 64 - - - 1 1 76 1024", ""},
    {'D', "1 Ch 146.52 +0 High 65 - - - 1 1 - -", "Bad scanlist.\n"},
    {'D', "1 Ch 146.52 +0 High - - - - 1 1 77 -", "Bad receive grouplist.\n"},
    {'D', "1 Ch 146.52 +0 High - - - - 1 1 - 1025", "Bad transmit contact.\n"},
    {'A', "1 Ch 146.52 +0 High 64 - - - tight - - 12.5", ""},
    {'A', "1 Ch 146.52 +0 High - - - - NORMAL - - 12.5", ""},
    {'A', "1 Ch 146.52 +0 High - - - - 5 - - 12.5", "Bad squelch level.\n"},
    {'A', "1 Ch 146.52 +0 High 65 - - - 5 - - 12.5", "Bad scanlist.\n"},
    {'A', "1 Ch 146.52 +0 High - 20 - - Loose - - 12.5", "Bad squelch level.\n"},
    {'S', "64 Scan - - Last 1-31", ""},
    {'S', "65 Scan - - Last -", "Bad scan list number.\n"},
    {'C', "1024 Name Group 1 -", ""},
    {'C', "1025 Name Group 1 -", "Bad contact number.\n"},
    {'G', "39 TG 1-32", ""},
    {'G', "39 TG 1-33", "Group list 39: too many contacts.\n"},
    {'G', "40 TG 1-16", ""},
    {'G', "40 TG 1-10,5,11-16", ""},
    {'G', "40 TG 1-17", "Group list 40: " + std::string(beyond)},
    {'G', "41 TG -", "Group list 41: " + std::string(beyond)},
    {'G', "76 TG 1", "Group list 76: " + std::string(beyond)},
    {'G', "77 TG 1", "Bad group list number.\n"},
    {'G', "1 TG 1025", "Group list 1: wrong contact number 1025.\n"},
};

class Gd77Row : public testing::TestWithParam<RowCase> {};

TEST_P(Gd77Row, AcceptsOrNamesTheFirstBadColumn) {
    check_row(F, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rows, Gd77Row, testing::ValuesIn(row_cases));

// The whole program on an image file: status 255, the message, nothing written.
class Gd77RefusedRow : public testing::TestWithParam<RowCase> {};

TEST_P(Gd77RefusedRow, ProgramEndsWithTheMessageAndWritesNothing) {
    check_program_refuses(F, GetParam());
}

// Accepted rows have no message to expect, so the table passes through with_messages before it
// feeds this suite.
INSTANTIATE_TEST_SUITE_P(Rows, Gd77RefusedRow, testing::ValuesIn(with_messages(row_cases)));

// The flag byte collects several columns: bit 0 normal squelch, bit 1 the 25 kHz width, bit 2
// receive only, bit 7 high power. A digital row has no squelch or width column, yet must still set
// squelch to normal.
TEST(Gd77Parse, ChannelRowsSetTheSquelchBitAndLeaveByte55) {
    blank_image(F);
    ASSERT_TRUE(apply_row(radio, 'D', "1 D 146.52 +0 Low - - + - 1 1 - -").accepted);
    const rd5r_channel &d = *rd5r_channel_record(0);
    EXPECT_EQ(d.flags_51.get(), 0x05) << "squelch normal, receive only, low power, no width";
    EXPECT_EQ(d.squelch.get(), 0);
    ASSERT_TRUE(apply_row(radio, 'A', "2 A 146.52 +0 High - - - - Tight - - 12.5").accepted);
    // High power alone: Tight leaves bit 0 clear and 12.5 kHz leaves bit 1 clear.
    EXPECT_EQ(rd5r_channel_record(1)->flags_51.get(), 0x80);
    EXPECT_EQ(rd5r_channel_record(1)->squelch.get(), 0);
    ASSERT_TRUE(apply_row(radio, 'A', "3 A 146.52 +0 Low - - - - Normal - - 25").accepted);
    EXPECT_EQ(rd5r_channel_record(2)->flags_51.get(), 0x03);
}

TEST(Gd77Parse, GroupListsFillAllTheirSlots) {
    blank_image(F);
    ASSERT_TRUE(apply_row(radio, 'G', "5 TG 1-32").accepted);
    rd5r_grouplist g = rd5r_grouplist_at(F, 5);
    EXPECT_EQ(*g.count, 33);
    // The last of the 32 slots, indexed from 0.
    EXPECT_EQ(g.contacts[31].get(), 32);
    EXPECT_EQ(print_script(radio, 0).find("    5     TG               1-32\n") != std::string::npos,
              true);
    // Group list 40 keeps the 16 contacts whose slots are transferred; the first row's erase
    // also empties the area beyond.
    memset(radio_image + 0x1E300, 0x77, RD5R_IMAGE_SIZE - 0x1E300);
    ASSERT_TRUE(apply_row(radio, 'G', "40 Last 1-16", 1).accepted);
    EXPECT_EQ(*rd5r_grouplist_at(F, 40).count, 17);
    // Slot 16 of list 40 holds 16, low byte first, at 0x1E2FE. The next two bytes, the first past
    // the transferred memory, were 77 and are now erased.
    EXPECT_EQ(image_bytes(0x1E2FE, 4), "10-00-00-00");
    // The erase runs to the end of group list 76 and leaves the byte after it alone.
    EXPECT_EQ(image_bytes(0x1EE5F, 2), "00-77");
}

TEST(Gd77Parse, ScriptOfAnotherRadioIsRefused) {
    blank_image(F);
    // apply_script takes no driver argument, so the global has to be set before it, unlike the
    // calls that are handed radio directly.
    active_driver = radio;
    EXPECT_EQ(ww_test::without_hints(apply_script("Radio: Baofeng RD-5R\n")),
              "Incompatible model: Baofeng RD-5R\n");
    EXPECT_EQ(apply_script("Radio: radioddity gd-77\n"), "");
    // The message comes first, then the line as written, then the hint. The hint gives 1-40, the
    // range that can be transferred, not the 76 lists of the table.
    EXPECT_EQ(apply_script("Grouplist\n   41   TG   1\n"),
              "Group list 41: " + std::string(beyond) + "Invalid line: '   41   TG   1'\n" +
                  "hint: line 2, column 1 (Number): '41'; this radio takes 1-40.\n");
}

// Group lists that an image holds beyond the transferred memory are checked like the others.
TEST(Gd77Verify, AllGroupListsOverAllSlots) {
    blank_image(F);
    set_text(rd5r_contact_at(F, 1024)->name, "C");
    rd5r_grouplist g = rd5r_grouplist_at(F, 76);
    *g.count = 3;
    set_text(*g.name, "Far");
    g.contacts[0].set(1024);
    // The count of 3 means two contacts, yet the second sits in the last slot. The missing contact
    // 1000 is found only if the check covers all 32 slots instead of stopping at the count or at
    // the first gap.
    g.contacts[31].set(1000);
    VerifyResult result = radio->verify_config(radio);
    std::string text = result.text();
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(text, "Grouplist 76 'Far': contact 1000 not found.\nTotal 1 errors.\n");
    g.contacts[31].set(0);
    text = radio->verify_config(radio).text();
    // With slot 31 cleared the list is consistent; contact 1024 was named above and so exists. A
    // good image yields the totals line instead of the error count.
    EXPECT_EQ(text, "Total 0 channels, 0 zones, 0 scanlists, 1 contacts, 1 grouplists.\n");
}

}  // namespace
