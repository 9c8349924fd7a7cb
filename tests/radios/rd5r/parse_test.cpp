// The RD-5R parser: row checks and their messages, what a row writes, first-row erasing,
// parameters.
#include <gtest/gtest.h>

#include "tests/support/run.h"

#include <cstring>

#include "radios/rd5r/family.h"
#include "radios/rd5r/rd5r.h"
#include "tests/radios/rd5r/fixture.h"
#include "tests/util/printable.h"
#include "util/error.h"

namespace {

using namespace rd5r_test;

// Feeds script rows and parameters to the RD-5R driver and checks the verdict, the message and the
// bytes that end up in radio_image. The table of rows is used twice: each case goes through the
// parser on a blank image, and those with a message of their own also go through the whole
// program. The remaining tests apply chosen rows and compare fields or raw bytes. They share the
// global image, so each starts with blank_image or full_image. Whether a row counts as the first
// of its table matters throughout, because a first row erases what the table held.
const rd5r_family &F = rd5r_params;
// The row and parameter helpers take this driver record, while the checks on tables take the
// family F.
const RadioDriver *const radio = &radio_rd5r;

// Binds the driver. A row counts as the first of its table unless 0 is passed, so a test that
// builds on earlier rows must pass 0 or they are erased.
RowResult apply_row(int table, const char *row, int first_row = 1) {
    return rd5r_test::apply_row(radio, table, row, first_row);
}

// A valid row of each table, then variants with one column (or two) wrong: the first check in
// the radio's order decides the message.
const RowCase row_cases[] = {
    {'D', "1 Ch 146.52 +0 High - - - - 1 1 - -", ""},
    {'D', "1024 Ch 439 -5 Low 250 555 + Always 15 2 64 256", ""},
    {'D', "1 Ch 174.99 +0 Low - 0 - Free 0 1 - -", ""},
    // Words past the last column are refused, not ignored.
    {'D', "1 Ch 146.52 +0 High - - - Color 1 1 - - extra words", REFUSED},
    {'D', "1 Ch 146.52 +0 High - - - Color 1 1 -", REFUSED},
    // Numbers are whole words.
    {'D', "1 Ch 146,52 +0 High - - - - 1 1 - -", "Bad receive frequency.\n"},
    {'D', "1 Ch 146.52 -0,6 High - - - - 1 1 - -", "Bad transmit frequency.\n"},
    {'D', "1x Ch 146.52 +0 High - - - - 1 1 - -", "Bad channel number.\n"},
    {'D', "1 Ch 146.52 +0 High - 180s - - 1 1 - -", "Bad timeout timer.\n"},
    {'D', "1 Ch 146.52 +0 High - - - - 1x 1 - -", "Bad color code.\n"},
    {'D', "1 Ch 146.52 +0 High - - - - 0x10 1 - -", "Bad color code.\n"},
    {'D', "1 Ch 146.52 +0 High - - - - -1 1 - -", "Bad color code.\n"},
    {'D', "1 Ch 146.52 +0 High - - - - 1 2.9 - -", "Bad timeslot.\n"},
    {'D', "1 Ch 146.52 +0 High -5 - - - 1 1 - -", "Bad scanlist.\n"},
    {'A', "1 Ch 146.52 +0 High - - - - 1 88,5 - 12.5", "Bad receive tone.\n"},
    {'A', "1 Ch 146.52 +0 High - - - - 1 - D023NX 12.5", "Bad transmit tone.\n"},
    {'D', "0 Ch 146.52 +0 High - - - - 1 1 - -", "Bad channel number.\n"},
    {'D', "1025 Ch 146.52 +0 High - - - - 1 1 - -", "Bad channel number.\n"},
    {'D', "x Ch 146.52 +0 High - - - - 1 1 - -", "Bad channel number.\n"},
    {'D', "1 Ch 135.99 +0 High - - - - 1 1 - -", "Bad receive frequency.\n"},
    {'D', "1 Ch 175 +0 High - - - - 1 1 - -", "Bad receive frequency.\n"},
    {'D', "1 Ch abc +0 High - - - - 1 1 - -", "Bad receive frequency.\n"},
    {'D', "1 Ch nan +0 High - - - - 1 1 - -", "Bad receive frequency.\n"},
    {'D', "1 Ch 1e300 +0 High - - - - 1 1 - -", "Bad receive frequency.\n"},
    {'D', "1 Ch 146.52 0.6 High - - - - 1 1 - -", "Bad transmit frequency.\n"},
    {'D', "1 Ch 146.52 +30 High - - - - 1 1 - -", "Bad transmit frequency.\n"},
    {'D', "1 Ch 146.52 - High - - - - 1 1 - -", "Bad transmit frequency.\n"},
    {'D', "1 Ch 146.52 +1e308 High - - - - 1 1 - -", "Bad transmit frequency.\n"},
    {'D', "1 Ch 146.52 +0 Mid - - - - 1 1 - -", "Bad power level.\n"},
    {'D', "1 Ch 146.52 +0 Max 251 - - - 1 1 - -", "Bad power level.\n"},
    {'D', "1 Ch 146.52 +0 High 251 - - - 1 1 - -", "Bad scanlist.\n"},
    {'D', "1 Ch 146.52 +0 High x - - - 1 1 - -", "Bad scanlist.\n"},
    {'D', "1 Ch 146.52 +0 High - 50 - - 1 1 - -", "Bad timeout timer.\n"},
    {'D', "1 Ch 146.52 +0 High - 570 - - 1 1 - -", "Bad timeout timer.\n"},
    {'D', "1 Ch 146.52 +0 High - -15 - - 1 1 - -", "Bad timeout timer.\n"},
    {'D', "1 Ch 146.52 +0 High - - y - 1 1 - -", "Bad receive only flag.\n"},
    {'D', "1 Ch 146.52 +0 High - - - Tone 1 1 - -", "Bad admit criteria.\n"},
    {'D', "1 Ch 146.52 +0 High - - - - 16 1 - -", "Bad color code.\n"},
    {'D', "1 Ch 146.52 +0 High - - - - -1 1 - -", "Bad color code.\n"},
    {'D', "1 Ch 146.52 +0 High - - - - 1 3 - -", "Bad timeslot.\n"},
    {'D', "1 Ch 146.52 +0 High - - - - 1 0 - -", "Bad timeslot.\n"},
    {'D', "1 Ch 146.52 +0 High - - - - 1 1 65 -", "Bad receive grouplist.\n"},
    {'D', "1 Ch 146.52 +0 High - - - - 1 1 - 257", "Bad transmit contact.\n"},
    {'D', "1 Ch 146.52 +0 High - - - - 1 1 -", REFUSED},  // too few words: no message

    {'A', "1 Ch 146.52 +0 High - - - - 0 - - 12.5", ""},
    {'A', "2 Ch 446 +0 Low 1 15 + Free 9 D023N 67 25", ""},
    {'A', "2 Ch 446 +0 Low 1 15 + Always 9 d754i 254.1 25", ""},
    {'A', "1 Ch 146.52 +0 High - - - - 10 - - 12.5", "Bad squelch level.\n"},
    {'A', "1 Ch 146.52 +0 High - - - - -1 - - 12.5", "Bad squelch level.\n"},
    {'A', "1 Ch 146.52 +0 High 251 20 - - 10 - - 12.5", "Bad scanlist.\n"},
    {'A', "1 Ch 146.52 +0 High - 20 - - 10 - - 12.5", "Bad squelch level.\n"},
    {'A', "1 Ch 146.52 +0 High - 20 - - 1 - - 12.5", "Bad timeout timer.\n"},
    {'A', "1 Ch 146.52 +0 High - - - Color 1 - - 12.5", "Bad admit criteria.\n"},
    {'A', "1 Ch 146.52 +0 High - - - Tone 1 - - 12.5", "Bad admit criteria.\n"},
    {'A', "1 Ch 146.52 +0 High - - - - 1 D024N - 12.5", "Bad receive tone.\n"},
    {'A', "1 Ch 146.52 +0 High - - - - 1 - 68.0 12.5", "Bad transmit tone.\n"},
    {'A', "1 Ch 146.52 +0 High - - - - 1 - - 20", "Bad width.\n"},
    {'A', "1 Ch 146.52 +0 High - - - - 1 - - 12.50", "Bad width.\n"},

    {'Z', "1 Zone 1-3,17", ""},
    {'Z', "250 Zone -", ""},
    {'Z', "2 Zone 5-3", "Zone 2: wrong channel list '5-3'.\n"},
    {'Z', "2 Zone -1", "Zone 2: wrong channel list '-1'.\n"},
    {'Z', "2 Zone 1 - 4", REFUSED},  // a list with blanks in it
    {'Z', "0 Zone 1", "Bad zone number.\n"},
    {'Z', "251 Zone 1", "Bad zone number.\n"},
    {'Z', "1 Zone 1-3x", "Zone 1: wrong channel list 'x'.\n"},
    {'Z', "1 Zone 1,,2", "Zone 1: wrong channel list ',2'.\n"},
    {'Z', "1 Zone 1;2", "Zone 1: wrong channel list ';2'.\n"},
    {'Z', "4 Zone 1025", "Zone 4: wrong channel number 1025.\n"},
    {'Z', "4 Zone 1-16", ""},
    {'Z', "4 Zone 1-17", "Zone 4: too many channels.\n"},
    {'Z', "4 Zone", REFUSED},

    {'S', "1 Scan - - Last 1-31", ""},
    {'S', "250 Scan Sel 1024 Sel -", ""},
    {'S', "3 Scan - sel last sel", ""},
    {'S', "0 Scan - - Last -", "Bad scan list number.\n"},
    {'S', "251 Scan - - Last -", "Bad scan list number.\n"},
    {'S', "1 Scan 1025 - Last -", "Bad priority channel 1.\n"},
    {'S', "1 Scan - x Last -", "Bad priority channel 2.\n"},
    {'S', "1 Scan - - - -", "Bad transmit channel.\n"},
    {'S', "1 Scan - - 1025 -", "Bad transmit channel.\n"},
    {'S', "2 Scan - - Last 1-32", "Scan list 2: too many channels.\n"},
    {'S', "2 Scan - - Last 0", "Scan list 2: wrong channel number 0.\n"},
    {'S', "2 Scan - - Last 5;6", "Scan list 2: wrong channel list ';6'.\n"},
    {'S', "2 Scan - - Last", REFUSED},

    {'C', "1 Name Group 1 -", ""},
    {'C', "256 Name Private 16777215 +", ""},
    {'C', "5 Name all 9 Yes", ""},
    {'C', "5 Name All 9 No", ""},
    {'C', "257 Name Group 1 -", "Bad contact number.\n"},
    {'C', "1 Name Talk 1 -", "Bad call type.\n"},
    {'C', "1 Name Group 0 -", "Bad call ID.\n"},
    {'C', "1 Name Group 16777216 -", "Bad call ID.\n"},
    {'C', "1 Name Group 1 maybe", "Bad receive tone flag.\n"},

    {'G', "1 TG 1-15", ""},
    {'G', "64 TG -", ""},
    {'G', "65 TG 1", "Bad group list number.\n"},
    {'G', "1 TG 1-16", "Group list 1: too many contacts.\n"},
    {'G', "1 TG 257", "Group list 1: wrong contact number 257.\n"},
    {'G', "1 TG a", "Group list 1: wrong contact list 'a'.\n"},

    {'M', "1 Hello", ""},
    {'M', "32", ""},
    {'M', "33 Hello", "Bad message number.\n"},
    {'M', "0 Hello", "Bad message number.\n"},
    {'M', "Hello", "Bad message number.\n"},
    {'X', "1 Whatever", REFUSED},
};

// Takes one row and its expected outcome as the parameter, so a failure names a single row and the
// others still run.
class Rd5rRow : public testing::TestWithParam<RowCase> {};

// Where several columns are wrong, the expected message also fixes the order of the checks: with
// scan list 251, timeout 20 and squelch 10, the scan list is reported.
TEST_P(Rd5rRow, AcceptsOrNamesTheFirstBadColumn) {
    check_row(F, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rows, Rd5rRow, testing::ValuesIn(row_cases));

// The whole program on an image file: status 255, the message, nothing written.
class Rd5rRefusedRow : public testing::TestWithParam<RowCase> {};

// Complements the parser check: a refusal must also stop the program before it writes its output
// file.
TEST_P(Rd5rRefusedRow, ProgramEndsWithTheMessageAndWritesNothing) {
    check_program_refuses(F, GetParam());
}

// Rows that are accepted or refused without a message are filtered out, because the program check
// compares the row's own message.
INSTANTIATE_TEST_SUITE_P(Rows, Rd5rRefusedRow, testing::ValuesIn(with_messages(row_cases)));

// Turns a channel number as written in a script, from 1, into the index from 0 that the layout
// code takes. It does not look at the presence bit.
const rd5r_channel &channel_at(int number) {
    return *rd5r_channel_record(number - 1);
}

TEST(Rd5rParse, DigitalRowWritesItsFieldsOverTheDefaults) {
    blank_image(F);
    // The second frequency column is an offset when signed: 439.5625 - 7.6 gives a transmit
    // frequency of 431.9625 MHz.
    ASSERT_TRUE(apply_row('D', "7 Name_X 439.5625 -7.6 High 12 45 + Color 7 2 3 256").accepted);
    const rd5r_channel &ch = channel_at(7);
    EXPECT_NE(rd5r_get_channel(6), nullptr);
    uint8_t expected[56];
    // Starting from the defaults makes the comparison cover the bytes that the row has no column
    // for.
    memcpy(expected, RD5R_CHANNEL_DEFAULT, 56);
    // An underscore in a name stands for a blank, and the unused tail is 0xFF.
    memcpy(expected, "Name X\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff", 16);
    // Frequencies are BCD in units of 10 Hz, lowest digits first: 439.5625 MHz is 43956250, stored
    // as 50 62 95 43.
    memcpy(expected + 16, "\x50\x62\x95\x43\x50\x62\x19\x43", 8);  // 439.5625, 431.9625
    expected[24] = 1;                                              // digital
    // The timeout is kept in steps of 15 seconds: 45 / 15 = 3.
    expected[27] = 3;                                              // 45 seconds
    expected[29] = 2;                                              // colour code
    expected[31] = 12;
    // The colour code is stored twice, and a digital row must set both copies.
    expected[42] = expected[44] = 7;
    expected[43] = 3;
    // The contact number is little-endian: 256 is 0x0100, so the low byte is 0. A number this
    // large proves that the high byte is written too.
    expected[46] = 0x00, expected[47] = 0x01;  // contact 256
    expected[49] = 0x40;                       // slot 2
    // 0x80 is high power and 0x04 receive only. The default 0x82 also has the width bit 0x02,
    // which a digital row has to clear.
    expected[51] = 0x84;                       // high power, receive only, 12.5 kHz
    // The default already holds 5 here, so the digital row must leave that value in place.
    expected[55] = 5;
    // Comparing as hex text makes a failure show which bytes differ.
    EXPECT_EQ(hex_bytes({reinterpret_cast<const uint8_t *>(&ch),
                         reinterpret_cast<const uint8_t *>(&ch) + 56}),
              hex_bytes({expected, expected + 56}));
}

TEST(Rd5rParse, AnalogRowKeepsTheUninterpretedBitsOfByte51) {
    blank_image(F);
    rd5r_channel &ch = *rd5r_channel_record(8);
    ch.flags_51.set(0x79);  // bits 0 and 3-6 set, power, receive only and width clear
    // All bits are set beforehand so that the check below can tell clearing one bit from
    // overwriting the byte.
    ch.flags_49.set(0xFF);
    // The colour code and contact are planted to show that an analog row resets these digital
    // fields.
    ch.color_code.set(9);
    ch.contact_index.set(4);
    // Not the script's first channel row: nothing is erased.
    ASSERT_TRUE(apply_row('A', "9 A 146.52 +0.6 High - - - Free 3 67 D023N 25", 0).accepted);
    // High power adds 0x80 and the 25 kHz width adds 0x02, giving 0xFB; receive only, 0x04, stays
    // clear.
    EXPECT_EQ(ch.flags_51.get(), 0x79 | 0x80 | 0x02);
    // The time slot is bit 6: 0xFF without 0x40 is 0xBF.
    EXPECT_EQ(ch.flags_49.get(), 0xBF) << "time slot cleared, the rest kept";
    EXPECT_EQ(ch.channel_mode.get(), 0);
    EXPECT_EQ(ch.squelch.get(), 3);
    // A CTCSS tone is BCD in tenths of a hertz: 67.0 Hz is 670, stored as 0x0670.
    EXPECT_EQ(ch.rx_tone.get(), 0x0670);
    // A DCS code keeps its three digits as they are written, here 023, with the top bit marking it
    // as DCS.
    EXPECT_EQ(ch.tx_tone.get(), 0x8023);
    // 146.52 + 0.6 = 147.12 MHz, which is 14712000 in units of 10 Hz.
    EXPECT_EQ(ch.tx_freq.get(), 0x14712000u);
    EXPECT_EQ(ch.color_code.get(), 0);
    EXPECT_EQ(ch.color_code_2.get(), 0);
    EXPECT_EQ(ch.contact_index.get(), 0);
    EXPECT_EQ(ch.admit_criteria.get(), 1);
}

// The first channel row of a script replaces every channel and empties the zones and scan
// lists; the first row of a second channel table adds to the channels.
TEST(Rd5rParse, FirstChannelRowErasesChannelsZonesAndScanLists) {
    full_image(F, 4);
    ASSERT_TRUE(apply_row('A', "5 A 146.52 +0 High - - - - 1 - - 12.5").accepted);
    EXPECT_NE(rd5r_get_channel(4), nullptr);
    EXPECT_EQ(rd5r_get_channel(0), nullptr);
    // The record itself is reset, not just its presence bit, so no old name or frequency stays in
    // the image.
    EXPECT_EQ(memcmp(rd5r_channel_record(0), RD5R_CHANNEL_DEFAULT, 56), 0);
    // Zones and scan lists refer to channels by number, so after the channels are replaced their
    // old entries would point at the wrong ones.
    EXPECT_EQ(rd5r_get_zone(1), nullptr);
    EXPECT_EQ(rd5r_get_scanlist(F, 1), nullptr);
    EXPECT_NE(rd5r_get_contact(F, 1), nullptr) << "contacts stay";
    // Analog and digital tables fill the same channels, so the first digital row after an analog
    // table is passed as 0; channel 5 must survive it.
    ASSERT_TRUE(apply_row('D', "6 D 146.52 +0 High - - - - 1 1 - -", 0).accepted);
    EXPECT_NE(rd5r_get_channel(4), nullptr);
    EXPECT_NE(rd5r_get_channel(5), nullptr);
}

TEST(Rd5rParse, ZoneRowReplacesItsZone) {
    full_image(F, 5);
    // The zone held 16 channels before, so the new list of three also shows whether leftover
    // members are cleared.
    ASSERT_TRUE(apply_row('Z', "3 Hill_top 9,1-2", 0).accepted);
    const rd5r_zone &z = *rd5r_zone_at(3);
    EXPECT_EQ(memcmp(z.name.b, "Hill top\xff\xff\xff\xff\xff\xff\xff\xff", 16), 0);
    // Members keep the order of the row, 9 then 1 and 2; they are not sorted.
    EXPECT_EQ(z.channels.get(0), 9);
    EXPECT_EQ(z.channels.get(2), 2);
    EXPECT_EQ(z.channels.get(3), 0);
    EXPECT_NE(rd5r_get_zone(4), nullptr) << "not the first row: other zones stay";
    // Passed as a first row this time, so zone 3 from the step above has to go.
    ASSERT_TRUE(apply_row('Z', "4 Four -", 1).accepted);
    EXPECT_EQ(rd5r_get_zone(3), nullptr);
    // A dash gives a zone without members, and the 16 channels it had are gone.
    EXPECT_EQ(rd5r_zone_at(4)->channels.get(0), 0);
}

TEST(Rd5rParse, ScanListRowBuildsTheWholeRecord) {
    blank_image(F);
    // The name has exactly 15 characters, which fill bytes 0 to 14 right up to the byte that
    // follows the name.
    ASSERT_TRUE(apply_row('S', "2 Fifteen_chars__ Sel 7 Last 10,3").accepted);
    const uint8_t *s = reinterpret_cast<const uint8_t *>(rd5r_scanlist_at(F, 2));
    // Members start at byte 16. The selected channel, stored as 1, is put first although the row
    // does not name it; then come channels 10 and 3 as 11 and 4, in the order given.
    EXPECT_EQ(hex_bytes({s, s + 22}),
              "46-69-66-74-65-65-6e-20-63-68-61-72-73-20-20-f0-01-00-0b-00-04-00");
    // The channel columns follow the 32 members: Sel is stored as 1, channel 7 as 8 and Last as 0.
    EXPECT_EQ(hex_bytes({s + 80, s + 88}), "01-00-08-00-00-00-28-08");
    EXPECT_EQ(*rd5r_scanlist_present_at(F, 2), 1);

    // A dash: no member at all; "Sel": the selected channel only.
    ASSERT_TRUE(apply_row('S', "3 Dash - - Sel -", 0).accepted);
    // Unlike a row with channels, a dash does not bring in the selected channel, so the first slot
    // stays 0.
    EXPECT_EQ(rd5r_scanlist_at(F, 3)->member.get(0), 0);
    ASSERT_TRUE(apply_row('S', "4 Sel - - Sel Sel", 0).accepted);
    EXPECT_EQ(rd5r_scanlist_at(F, 4)->member.get(0), 1);
    EXPECT_EQ(rd5r_scanlist_at(F, 4)->member.get(1), 0);
    EXPECT_NE(rd5r_get_scanlist(F, 2), nullptr);
}

TEST(Rd5rParse, ContactRowWritesIdTypeAndTheAllCallByte) {
    blank_image(F);
    ASSERT_TRUE(apply_row('C', "3 Everyone All 16777215 +").accepted);
    const uint8_t *c = reinterpret_cast<const uint8_t *>(rd5r_contact_at(F, 3));
    // The ID comes first as BCD with its highest digits in front. Then come 2 for an all call, 1
    // for the receive tone, and the last byte, which is 0xFF only with an all call.
    EXPECT_EQ(hex_bytes({c + 16, c + 24}), "16-77-72-15-02-01-00-ff");
    ASSERT_TRUE(apply_row('C', "4 Me Private 3100001 No", 0).accepted);
    c = reinterpret_cast<const uint8_t *>(rd5r_contact_at(F, 4));
    // A private call has type 1 and 0 in the last byte. The ID 3100001 is padded to eight digits,
    // 03 10 00 01.
    EXPECT_EQ(hex_bytes({c, c + 24}),
              "4d-65-ff-ff-ff-ff-ff-ff-ff-ff-ff-ff-ff-ff-ff-ff-03-10-00-01-01-00-00-00");
    // The first row erases every contact.
    ASSERT_TRUE(apply_row('C', "5 X Group 1 -", 1).accepted);
    EXPECT_EQ(rd5r_get_contact(F, 3), nullptr);
}

TEST(Rd5rParse, GroupListMemberCountFollowsItsContacts) {
    full_image(F, 6);
    // Contact 5 is given twice but stored once, so the list holds 5 and 3.
    ASSERT_TRUE(apply_row('G', "2 TG 5,3,5").accepted);
    // The stored count is the number of contacts plus one, which leaves 0 free to mean that the
    // list does not exist.
    EXPECT_EQ(radio_image[RD5R_GROUPLIST_COUNTS + 1], 3) << "two contacts";
    EXPECT_EQ(radio_image[RD5R_GROUPLIST_COUNTS], 0) << "the first row empties the others";
    EXPECT_EQ(rd5r_grouplist_at(F, 1).name->b[0], 0);
    EXPECT_EQ(rd5r_grouplist_at(F, 2).contacts[1].get(), 3);
    ASSERT_TRUE(apply_row('G', "3 Empty -", 0).accepted);
    // An empty list still exists: 0 contacts + 1 = 1.
    EXPECT_EQ(radio_image[RD5R_GROUPLIST_COUNTS + 2], 1);
    ASSERT_TRUE(apply_row('G', "4 Full 1-15", 0).accepted);
    EXPECT_EQ(radio_image[RD5R_GROUPLIST_COUNTS + 3], 16);
    // A script gives at most 15 contacts although the record has room for 16, so the highest count
    // it produces is 16.
    EXPECT_EQ(rd5r_grouplist_at(F, 4).contacts[15].get(), 0) << "the 16th slot is left";
}

TEST(Rd5rParse, MessageRowStoresTextAndLength) {
    full_image(F, 7);
    ASSERT_TRUE(apply_row('M', "3   Hello there").accepted);
    const rd5r_messages &m = *rd5r_messages_at();
    // The length is stored plus one, 11 characters as 12, so that 0 can mean an absent message.
    // Blanks between the number and the text are not counted.
    EXPECT_EQ(m.length[2], 12);
    EXPECT_EQ(memcmp(m.text[2].b, "Hello there\xff", 12), 0);
    EXPECT_EQ(m.length[0], 0) << "the first row empties the others";
    // The count holds the messages present, so each new row has to raise it along with its own
    // length byte.
    EXPECT_EQ(m.count.get(), 1);
    EXPECT_EQ(radio_image[0x129], 0);

    std::string long_text(150, 'x');
    ASSERT_TRUE(apply_row('M', ("5 " + long_text).c_str(), 0).accepted);
    // The length byte follows the text as given, 150 + 1, while the field keeps only its first 144
    // characters.
    EXPECT_EQ(m.length[4], 151);
    EXPECT_EQ(m.text[4].b[143], 'x');
    EXPECT_EQ(m.count.get(), 2);
    // A text of 255 characters or more keeps the length byte at 255 instead of wrapping it to
    // 0, which would make the message absent.
    ASSERT_TRUE(apply_row('M', ("6 " + std::string(255, 'y')).c_str(), 0).accepted);
    EXPECT_EQ(m.length[5], 255);
    // 511 + 1 = 512 would also wrap to 0 in a byte, so this catches a limit that handles only 255.
    ASSERT_TRUE(apply_row('M', ("7 " + std::string(511, 'z')).c_str(), 0).accepted);
    EXPECT_EQ(m.length[6], 255);
    // Messages 3, 5, 6 and 7 are present by now.
    EXPECT_EQ(m.count.get(), 4);
    ASSERT_TRUE(apply_row('M', "8 under_score kept", 0).accepted);
    // Message text keeps its underscores, unlike names, where they become blanks.
    EXPECT_EQ(memcmp(m.text[7].b, "under_score kept", 16), 0);
}

// Binds the driver; the result is the error text, or an empty string when the parameter is
// accepted.
std::string parameter_error(const char *name, const char *value) {
    return script_test::parameter_error(radio, name, value);
}

TEST(Rd5rParse, Parameters) {
    blank_image(F);
    // apply_script is not given a driver, so the global one has to be set before the first script
    // runs.
    active_driver = radio;
    // The script reader takes the radio's name and the programming stamp's lines itself.
    EXPECT_EQ(apply_script("Radio: baofeng rd-5r\nLast Programmed Date: 2018-06-21 14:05\n"
                           "CPS Software Version: V1\n"),
              "");
    // A script for another model is refused by its Radio line, even if the two families share
    // code.
    EXPECT_EQ(ww_test::without_hints(apply_script("Radio: Radioddity GD-77\n")),
              "Incompatible model: Radioddity GD-77\n");
    // The field holds eight characters, so the 9 is cut off, and the underscore becomes a blank.
    EXPECT_EQ(parameter_error("Name", "My_Radio9"), "");
    EXPECT_EQ(memcmp(radio_image + 0xE0, "My Radio", 8), 0);
    // A dash empties the name to 0xFF bytes. The spelling in lower case shows that case does not
    // matter in parameter names.
    EXPECT_EQ(parameter_error("name", "-"), "");
    EXPECT_EQ(memcmp(radio_image + 0xE0, "\xff\xff\xff\xff\xff\xff\xff\xff", 8), 0);
    // Hexadecimal is accepted: 0x2F4D61 is 3100001, stored as 03 10 00 01.
    EXPECT_EQ(parameter_error("ID", "0x2F4D61"), "");
    EXPECT_EQ(hex_bytes({radio_image + 0xE8, radio_image + 0xEC}), "03-10-00-01");
    EXPECT_EQ(parameter_error("Intro Line 1", "Hello world"), "");
    EXPECT_EQ(memcmp(radio_image + 0x7540, "Hello world\xff\xff\xff\xff\xff", 16), 0);
    EXPECT_EQ(parameter_error("INTRO LINE 2", "A_B"), "");
    EXPECT_EQ(memcmp(radio_image + 0x7550, "A B\xff", 4), 0);
    EXPECT_EQ(parameter_error("Colour", "red"), "Unknown parameter: Colour = red\n");
}

// An ID beyond eight BCD digits, or beyond a DMR ID, is refused and stores nothing.
TEST(Rd5rParse, IdOutsideTheDmrRangeIsRefused) {
    blank_image(F);
    // A known ID is planted first, so that a refusal which comes after a partial write would be
    // noticed.
    record_at<bcd8>(radio_image, RD5R_RADIO_ID)->set(1234);
    // 0 and 16777216 lie just outside the range on either side, 123456789 has more digits than the
    // field, and 12ab must not pass as 12.
    for (const char *value : {"0", "16777216", "123456789", "-1", "12ab", ""}) {
        EXPECT_EQ(parameter_error("ID", value),
                  std::string("Bad radio ID '") + value +
                      "': a DMR ID is a number from 1 to 16777215.\n");
        EXPECT_EQ(record_at<bcd8>(radio_image, RD5R_RADIO_ID)->get(), 1234u) << value;
    }
}

// The ID line printed from a radio whose ID field was never written (erased bytes, no BCD)
// reads back without touching the field; any other value replaces it.
TEST(Rd5rParse, IdLinePrintedFromAnUnsetIdReadsBack) {
    blank_image(F);
    memset(radio_image + RD5R_RADIO_ID, 0xFF, 4);
    // The text is taken from get() itself, so the test does not depend on which number it makes of
    // bytes that are not BCD.
    std::string printed = std::to_string(record_at<bcd8>(radio_image, RD5R_RADIO_ID)->get());
    EXPECT_EQ(parameter_error("ID", printed.c_str()), "");
    // Writing the number back as BCD digits would turn the erased field into an ID; it has to stay
    // as it was.
    EXPECT_EQ(hex_bytes({radio_image + 0xE8, radio_image + 0xEC}), "ff-ff-ff-ff");
    // Only the number that matches the field's present reading is let through; other values still
    // go through the range check.
    EXPECT_NE(parameter_error("ID", "0"), "");
    EXPECT_EQ(parameter_error("ID", "2621234"), "");
    EXPECT_EQ(hex_bytes({radio_image + 0xE8, radio_image + 0xEC}), "02-62-12-34");
}

}  // namespace
