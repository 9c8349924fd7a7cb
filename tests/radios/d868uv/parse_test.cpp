// Applying scripts to a D868UV family image, and the verifier.
#include <gtest/gtest.h>

#include <cstring>

#include "frontend/driver/script_columns.h"
#include "frontend/radio.h"
#include "radios/d868uv/d868uv.h"
#include "radios/d868uv/family.h"
#include "radios/d868uv/layout.h"
#include "tests/radios/d868uv/fixture.h"
#include "tests/support/radio_id.h"
#include "util/error.h"

using namespace d868uv_test;

namespace {

// What one row led to. An `accepted` of 0 with an empty message means that the parser returned 0
// without throwing.
struct RowResult {
    int accepted;
    std::string message;
};

// Parses one row. `table` is the letter of the table, and a nonzero `first_row` marks the table's
// first row, which makes the parser erase what the table held before. Only ScriptRefused is turned
// into a result; any other exception fails the test.
RowResult row(int table, const char *text, int first_row = 0,
              const RadioDriver *radio = &radio_d868uv) {
    try {
        return {d868uv_parse_row(radio, table, first_row, text), ""};
    } catch (const ScriptRefused &e) {
        return {0, e.what()};
    }
}

class D868uvParse : public ::testing::Test {
  protected:
    // The image and the active driver are globals that outlive a test, so both are set again
    // before each one.
    void SetUp() override {
        make_empty_image("D868UVE");
        active_driver = &radio_d868uv;
    }
};

// Two kinds of refusal are covered. A bad value throws with its message, while a row with too few
// columns or an unknown table letter just returns 0, shown by an empty message. List errors quote
// the text from the place where parsing stopped: "1-3x" reports 'x' and "1;2" reports ';2'.
TEST_F(D868uvParse, RowsRefusedWithTheirMessage) {
    struct Case {
        int table;
        const char *row;
        const char *message;
    };
    // Many rows sit just past a limit: channel 4001, color code 16, 251 channels in a zone, 51 in
    // a scan list, 65 contacts in a group list, and call ID 16777216, which no longer fits in 24
    // bits. The nan rows matter because nan compares false with every bound, so a check for "too
    // low or too high" alone would let it through. D800N fails because DCS codes are octal.
    const Case cases[] = {
        {'D', "0 a 146.52 +0 High - - - - 1 1 - -", "Bad channel number.\n"},
        {'D', "4001 a 146.52 +0 High - - - - 1 1 - -", "Bad channel number.\n"},
        {'D', "1 a 175.0 +0 High - - - - 1 1 - -", "Bad receive frequency.\n"},
        {'D', "1 a 135.9 +0 High - - - - 1 1 - -", "Bad receive frequency.\n"},
        {'D', "1 a x +0 High - - - - 1 1 - -", "Bad receive frequency.\n"},
        {'D', "1 a nan +0 High - - - - 1 1 - -", "Bad receive frequency.\n"},
        {'D', "1 a 439.0 +nan High - - - - 1 1 - -", "Bad transmit frequency.\n"},
        {'D', "1 a 439.0 -inf High - - - - 1 1 - -", "Bad transmit frequency.\n"},
        {'D', "1 a 439.0 +100 High - - - - 1 1 - -", "Bad transmit frequency.\n"},
        {'D', "1 a 439.0 481 High - - - - 1 1 - -", "Bad transmit frequency.\n"},
        {'D', "1 a 439.0 +0 Max - - - - 1 1 - -", "Bad power level.\n"},
        {'D', "1 a 439.0 +0 High 251 - - - 1 1 - -", "Bad scanlist.\n"},
        {'D', "1 a 439.0 +0 High 0 - - - 1 1 - -", "Bad scanlist.\n"},
        {'D', "1 a 439.0 +0 High - - x - 1 1 - -", "Bad receive only flag.\n"},
        {'D', "1 a 439.0 +0 High - - - Tone 1 1 - -", "Bad admit criteria.\n"},
        {'D', "1 a 439.0 +0 High - - - - 16 1 - -", "Bad color code.\n"},
        {'D', "1 a 439.0 +0 High - - - - -1 1 - -", "Bad color code.\n"},
        {'D', "1 a 439.0 +0 High - - - - 1 3 - -", "Bad timeslot.\n"},
        {'D', "1 a 439.0 +0 High - - - - 1 1 251 -", "Bad receive grouplist.\n"},
        {'D', "1 a 439.0 +0 High - - - - 1 1 - 10001", "Bad transmit contact.\n"},
        {'D', "1 a 439.0 +0 High - - - - 1 1 -", ""},  // twelve columns
        {'A', "1 a 146.52 +0 High - - - Color Normal - - 25", "Bad admit criteria.\n"},
        {'A', "1 a 146.52 +0 High - - - - Normal D800N - 25", "Bad receive tone.\n"},
        {'A', "1 a 146.52 +0 High - - - - Normal - x 25", "Bad transmit tone.\n"},
        {'A', "1 a 146.52 +0 High - - - - Normal - 0.1 25", "Bad transmit tone.\n"},
        {'A', "1 a 146.52 +0 High - - - - Normal - - 20", "Bad width.\n"},
        {'Z', "251 z 1", "Bad zone number.\n"},
        {'Z', "1 z 1-3x", "Zone 1: wrong channel list 'x'.\n"},
        {'Z', "1 z ,1", "Zone 1: wrong channel list ',1'.\n"},
        {'Z', "2 z 4001", "Zone 2: wrong channel number 4001.\n"},
        {'Z', "3 z 1-251", "Zone 3: too many channels.\n"},
        {'Z', "3 z", ""},
        {'S', "0 s - - Sel 1", "Bad scan list number.\n"},
        {'S', "1 s x - Sel 1", "Bad priority channel 1.\n"},
        {'S', "1 s - 4001 Sel 1", "Bad priority channel 2.\n"},
        {'S', "1 s - - -x 1", "Bad transmit channel.\n"},
        {'S', "4 s - - Last 1-51", "Scan list 4: too many channels.\n"},
        {'S', "4 s - - Last 0", "Scan list 4: wrong channel number 0.\n"},
        {'C', "10001 c Group 1 -", "Bad contact number.\n"},
        {'C', "1 c Talkgroup 1 -", "Bad call type.\n"},
        {'C', "1 c Group 0 -", "Bad call ID.\n"},
        {'C', "1 c Group 16777216 -", "Bad call ID.\n"},
        {'C', "1 c Group 1 x", "Bad receive tone flag.\n"},
        {'G', "251 g 1", "Bad group list number.\n"},
        {'G', "5 g 1-65", "Group list 5: too many contacts.\n"},
        {'G', "5 g 10001", "Group list 5: wrong contact number 10001.\n"},
        {'G', "5 g 1;2", "Group list 5: wrong contact list ';2'.\n"},
        {'M', "101 text", "Bad message number.\n"},
        {'M', "x text", "Bad message number.\n"},
        {'X', "1 a", ""},
    };
    for (const Case &c : cases) {
        RowResult r = row(c.table, c.row);
        EXPECT_EQ(r.accepted, 0) << c.row;
        EXPECT_EQ(r.message, c.message) << c.row;
    }
}

TEST_F(D868uvParse, FrequenciesAtTheBandEdges) {
    const char *accepted[] = {"174.9", "136", "480.5", "400.0"};
    for (const char *f : accepted) {
        std::string text = std::string("1 a ") + f + " +0 High - - - - 1 1 - -";
        EXPECT_EQ(row('D', text.c_str()).accepted, 1) << f;
    }
}

// A transmit value with a sign is an offset from the receive frequency; without a sign it is the
// frequency itself. Offsets are stored as BCD digits in units of 10 Hz, so 5 MHz is 0x00500000.
TEST_F(D868uvParse, TransmitOffsetsAndAbsoluteFrequency) {
    ASSERT_EQ(row('D', "1 a 146.52 +5 High - - - - 1 1 - -").accepted, 1);
    EXPECT_EQ(d868uv_channel_at(0)->offset_direction(), d868uv_channel::OFFSET_PLUS);
    EXPECT_EQ(d868uv_channel_at(0)->tx_offset.get(), 0x00500000u);
    ASSERT_EQ(row('D', "2 a 146.52 +0 High - - - - 1 1 - -").accepted, 1);
    EXPECT_EQ(d868uv_channel_at(1)->offset_direction(), d868uv_channel::OFFSET_NONE);
    // With no offset the field still holds 0.1 MHz, so the direction has to be looked at before
    // the offset is used.
    EXPECT_EQ(d868uv_channel_at(1)->tx_offset.get(), 0x00010000u);
    ASSERT_EQ(row('D', "3 a 439.5 431.9 High - - - - 1 1 - -").accepted, 1);
    EXPECT_EQ(d868uv_channel_at(2)->offset_direction(), d868uv_channel::OFFSET_MINUS);
    // 439.5 - 431.9 = 7.6 MHz, stored as a positive amount with the sign kept in the direction.
    EXPECT_EQ(d868uv_channel_at(2)->tx_offset.get(), 0x00760000u);
}

// One int carries every kind of tone. Zero is no tone, a positive value is the DCS code plus one,
// with 0x200 added when inverted, and a negative value is a CTCSS tone in tenths of a hertz. So
// D023N is 19 + 1 = 20, and 71.9 is -719. A refusal is -1, the same number that 0.1 Hz would give,
// which is why 0.1 counts as refused. Codes stop at 0777, below the 0x200 added for inversion only
// in that bit's meaning: the test keeps D1000N out.
TEST_F(D868uvParse, ToneWords) {
    struct Case {
        const char *text;
        int value;
    };
    const Case cases[] = {
        {"-", 0},
        {"-5", 0},
        {"D023N", 023 + 1},
        {"d023i", 023 + 0x200 + 1},
        {"D777N", 0777 + 1},
        {"D1000N", -1},
        {"D800N", -1},
        {"D023", -1},
        {"D023X", -1},
        {"71.9", -719},
        {"67", -670},
        {"0.1", -1},
        {"x", -1},
        {".5", -1},
        {"1000", -1},
    };
    for (const Case &c : cases) EXPECT_EQ(d868uv_parse_tone(c.text), c.value) << c.text;

    // Receive and transmit may use different kinds of tone. In the record, CTCSS is an index into
    // the tone table and DCS is the bare code with its inversion bit, without the one that the
    // parser's value adds.
    ASSERT_EQ(row('A', "1 a 146.52 +0 High - - - Tone Normal 71.9 d023i 12.5").accepted, 1);
    const d868uv_channel *ch = d868uv_channel_at(0);
    EXPECT_EQ(ch->rx_ctcss_index, 3);
    EXPECT_EQ(ch->tx_dcs_code.get(), 023 | 0x200);
    EXPECT_EQ(ch->admit_criteria(), d868uv_channel::ADMIT_TONE);
    // An analog row has no columns for contact and group list, so both must hold their "none"
    // markers; a zero would refer to the first entry.
    EXPECT_EQ(ch->tx_contact.get(), D868UV_NONE_16);
    EXPECT_EQ(ch->rx_group_list, D868UV_NONE_8);
}

TEST_F(D868uvParse, ListsAndRanges) {
    // A range that runs backwards is refused, not taken as its start.
    EXPECT_EQ(row('Z', "1 z 5-3").message, "Zone 1: wrong channel list '5-3'.\n");
    // Script numbers count from 1 and stored ones from 0, so channel 5 is kept as 4. The slot
    // after the last member holds the empty marker.
    ASSERT_EQ(row('Z', "1 z 5", 1).accepted, 1);
    EXPECT_EQ(d868uv_zone_list_at(0)->channels.get(0), 4);
    EXPECT_EQ(d868uv_zone_list_at(0)->channels.get(1), D868UV_NONE_16);
    // The 2 after the range is already in the zone and is dropped, leaving three members.
    ASSERT_EQ(row('Z', "2 z 1-3,2").accepted, 1);
    EXPECT_EQ(d868uv_zone_list_at(1)->channels.get(2), 2);
    EXPECT_EQ(d868uv_zone_list_at(1)->channels.get(3), D868UV_NONE_16);
    EXPECT_TRUE(d868uv_zone_in_use(1));
    ASSERT_EQ(row('S', "1 s Curr - - 1-2").accepted, 1);
    EXPECT_EQ(d868uv_scanlist_at(0)->priority_select, 1);
    // "Curr" selects the first priority channel and stores 0 as its number. Zero is therefore not
    // a channel here, unlike in the zone list.
    EXPECT_EQ(d868uv_scanlist_at(0)->priority_channel_1.get(), 0);
    // The transmit column was given as "-" and prints as "Sel", the word for the same setting.
    EXPECT_NE(print_script(&radio_d868uv, 0).find("    1   s                Curr -    Sel  1-2\n"),
              std::string::npos);
}

// A zone or group list given twice in one table: the second row adds to what the first put in,
// and the list is full at the same member as when one row names them all.
TEST_F(D868uvParse, SecondRowOfAListAddsToIt) {
    ASSERT_EQ(row('Z', "1 z 1-3", 1).accepted, 1);
    // Only 7 is new. It goes behind the existing members as index 6, and the repeated 3, 2 and 1
    // neither move nor take a slot.
    ASSERT_EQ(row('Z', "1 z 3,2,7,1").accepted, 1);
    const uint16_t zone[] = {0, 1, 2, 6, D868UV_NONE_16};
    for (int i = 0; i < 5; i++) EXPECT_EQ(d868uv_zone_list_at(0)->channels.get(i), zone[i]) << i;
    EXPECT_EQ(d868uv_settings_at()->zone_channel_a.get(0), 0);
    EXPECT_EQ(d868uv_settings_at()->zone_channel_b.get(0), 1);

    // The zone has one slot left. In the next row 5 is already a member and needs none, 300 takes
    // the last slot, and 301 is the one refused.
    ASSERT_EQ(row('Z', "2 z 1-249").accepted, 1);
    RowResult full = row('Z', "2 z 5,300,301");
    EXPECT_EQ(full.accepted, 0);
    EXPECT_EQ(full.message, "Zone 2: too many channels.\n");
    // Members stored before the refusal stay in the image; a refused row is not undone.
    EXPECT_EQ(d868uv_zone_list_at(1)->channels.get(249), 299);

    // Contacts 30 to 60 repeat and 61 to 64 fill the list to its 64 members. In the last row 64 is
    // a repeat and passes, so 65 raises the error.
    ASSERT_EQ(row('G', "1 g 1-60", 1).accepted, 1);
    EXPECT_EQ(row('G', "1 g 30-64").accepted, 1);
    EXPECT_EQ(row('G', "1 g 64,65").message, "Group list 1: too many contacts.\n");
}

TEST_F(D868uvParse, ContactAlertWordsAndIndex) {
    struct Case {
        const char *row;
        uint8_t alert;
    };
    const Case cases[] = {{"5 a Group 1 No", 0},
                          {"3 b Private 2 Yes", 1},
                          {"4 c All 3 online", 2},
                          {"6 d group 4 +", 1}};
    // The rows are deliberately out of number order, and the words for type and alert vary in
    // case.
    for (const Case &c : cases) ASSERT_EQ(row('C', c.row).accepted, 1) << c.row;
    EXPECT_EQ(d868uv_contact_at(4)->call_alert, 0);
    EXPECT_EQ(d868uv_contact_at(2)->call_alert, 1);
    EXPECT_EQ(d868uv_contact_at(3)->call_type, d868uv_contact::CALL_ALL);
    EXPECT_EQ(d868uv_contact_at(5)->call_type, d868uv_contact::CALL_GROUP);
    // The index lists the contacts in use by ascending number, whatever order they were entered
    // in, and ends with the empty marker. Contacts 3, 4, 5 and 6 give 2, 3, 4 and 5.
    const d868uv_contacts_index *index = d868uv_contacts_index_at();
    EXPECT_EQ(index->slot[0].get(), 2u);
    EXPECT_EQ(index->slot[1].get(), 3u);
    EXPECT_EQ(index->slot[2].get(), 4u);
    EXPECT_EQ(index->slot[3].get(), 5u);
    EXPECT_EQ(index->slot[4].get(), D868UV_NONE_32);
}

// The second row has no first-row mark and adds to the first. The third has it, so contacts 1 and
// 2 go away and the index is rebuilt to hold contact 3 alone.
TEST_F(D868uvParse, FirstRowErasesItsTable) {
    ASSERT_EQ(row('C', "1 a Group 1 -", 1).accepted, 1);
    ASSERT_EQ(row('C', "2 b Group 2 -", 0).accepted, 1);
    ASSERT_EQ(row('C', "3 c Group 3 -", 1).accepted, 1);  // a second contact table
    EXPECT_FALSE(d868uv_get_contact(0));
    EXPECT_FALSE(d868uv_get_contact(1));
    EXPECT_TRUE(d868uv_get_contact(2));
    EXPECT_EQ(d868uv_contacts_index_at()->slot[0].get(), 2u);
    EXPECT_EQ(d868uv_contacts_index_at()->slot[1].get(), D868UV_NONE_32);

    // Blanks before the message text are skipped, while those inside it are kept.
    ASSERT_EQ(row('M', "7    Two  spaces stay", 1).accepted, 1);
    EXPECT_STREQ(reinterpret_cast<const char *>(d868uv_message_at(6)->text.b), "Two  spaces stay");
    ASSERT_EQ(row('M', "8 x", 1).accepted, 1);
    EXPECT_FALSE(d868uv_message_present(6));
}

// The first Digital table of a script clears the zones and scan lists as well as the channels. A
// script with only an Analog table leaves them in place. Anyone changing the order of tables in a
// script has to put Digital before the lists that should survive.
TEST_F(D868uvParse, FirstDigitalTableReplacesZonesAndScanLists) {
    const std::string lists =
        "Zone Name Channels\n 1 z 1\nScanlist Name PCh1 PCh2 TxCh Channels\n 1 s - - Sel 1\n";
    const char *digital = "Digital\n 1 a 439.0 +0 High - - - - 1 1 - -\n";
    const char *analog = "Analog\n 1 a 146.52 +0 High - - - - Normal - - 25\n";

    apply_script(&radio_d868uv, lists);
    apply_script(&radio_d868uv, digital);
    EXPECT_FALSE(d868uv_zone_in_use(0));
    EXPECT_FALSE(d868uv_get_scanlist(0));

    // The digital script removed the lists, so they are put back before the analog one is tried.
    apply_script(&radio_d868uv, lists);
    apply_script(&radio_d868uv, analog);
    EXPECT_TRUE(d868uv_zone_in_use(0));
    EXPECT_TRUE(d868uv_get_scanlist(0));

    // Both channel tables of one script together replace the channels.
    apply_script(&radio_d868uv, std::string(digital) +
                                    "Analog\n 3 c 146.52 +0 High - - - - Normal - - 25\n" +
                                    "Digital\n 2 b 439.0 +0 High - - - - 1 1 - -\n");
    EXPECT_TRUE(d868uv_get_channel(0));
    EXPECT_TRUE(d868uv_get_channel(0)->is_digital());
    EXPECT_TRUE(d868uv_get_channel(1));
    EXPECT_FALSE(d868uv_get_channel(2)->is_digital());
}

// Keywords match by their beginning and regardless of case. The result is the table letter that
// the row parser takes, or 0 when the line opens no table.
TEST_F(D868uvParse, HeaderKeywordsByPrefix) {
    struct Case {
        const char *line;
        int table;
    };
    const Case cases[] = {{"Contacts list", 'C'},
                          {"Zones", 'Z'},
                          {"digital", 'D'},
                          {"Grouplist Name", 'G'},
                          {"Channels", 0}};
    for (const Case &c : cases) EXPECT_EQ(d868uv_parse_header(&radio_d868uv, c.line), c.table);
}

// The 8-bit names take UTF-8 byte for byte, except a character outside the Basic Multilingual
// Plane, which no 8-bit text holds: "?", with a warning.
TEST_F(D868uvParse, TextOutsideTheBasicPlaneIsAQuestionMark) {
    // Capturing has to begin before the call that warns. The four bytes of the last character
    // become a single "?", while the two bytes of the accented letter are stored as they are and
    // cause no warning.
    testing::internal::CaptureStderr();
    d868uv_parse_parameter(&radio_d868uv, "Name", "Caf\xc3\xa9 \xf0\x9f\x93\xbb!");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning: the text \"Caf\xc3\xa9 \xf0\x9f\x93\xbb!\" holds a character outside the "
              "Basic Multilingual Plane, stored as \"?\".\n");
    EXPECT_STREQ(reinterpret_cast<const char *>(d868uv_radio_id_at()->name.b), "Caf\xc3\xa9 ?!");
}

TEST_F(D868uvParse, RadioIdIsADmrId) {
    // The lambda decodes the stored BCD bytes to a plain number for the helper's checks.
    radio_id_test::expect_cases(
        &radio_d868uv, [] { return d868uv_bcd_be_to_number(d868uv_radio_id_at()->dmr_id); });
}

TEST_F(D868uvParse, Parameters) {
    // A hexadecimal ID is converted first and then stored as decimal digits: 0x10 is 16, kept in
    // BCD as 00 00 00 16. memcmp is used because a string comparison would stop at the leading
    // zero bytes.
    d868uv_parse_parameter(&radio_d868uv, "ID", "0x10");
    EXPECT_EQ(memcmp(d868uv_radio_id_at()->dmr_id.b, "\x00\x00\x00\x16", 4), 0);
    d868uv_parse_parameter(&radio_d868uv, "id", "1234567");
    EXPECT_EQ(memcmp(d868uv_radio_id_at()->dmr_id.b, "\x01\x23\x45\x67", 4), 0);
    d868uv_parse_parameter(&radio_d868uv, "Name", "My radio");
    EXPECT_STREQ(reinterpret_cast<const char *>(d868uv_radio_id_at()->name.b), "My radio");
    // Cleared first, so that the 1 seen below can only come from setting an intro line.
    d868uv_settings_at()->intro_flag = 0;
    d868uv_parse_parameter(&radio_d868uv, "intro line 2", "hello 73");
    // The text is stored in capitals and the rest of the 14 bytes is filled with zeros, which
    // comparing the whole field proves.
    EXPECT_EQ(memcmp(d868uv_settings_at()->intro_line_2.b, "HELLO 73\0\0\0\0\0\0", 14), 0);
    EXPECT_EQ(d868uv_settings_at()->intro_flag, 1);

    struct Case {
        const char *name, *value, *message;
    };
    const Case cases[] = {{"Volume", "3", "Unknown parameter: Volume = 3\n"}};
    for (const Case &c : cases) {
        try {
            d868uv_parse_parameter(&radio_d868uv, c.name, c.value);
            ADD_FAILURE() << c.name;
        } catch (const Fatal &e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

// Returns the report and stores in `result` whether the configuration passed, 1 or 0.
std::string verify(const RadioDriver *radio, int *result) {
    VerifyResult verified = d868uv_verify_config(radio);
    *result = verified.ok();
    return verified.text();
}

// Every list refers to something absent, and all problems are reported in one pass instead of
// stopping at the first. Contact 4 exists, so channel 1 has no contact error. The missing contact
// 3 is counted as an error, but the line that says contacts must be continuous is not, which makes
// six. Underscores in script names are stored as blanks, hence 'Ch 1'.
TEST_F(D868uvParse, VerifyReportsEveryBrokenReference) {
    apply_script(&radio_d868uv,
                 "Digital\n"
                 " 1 Ch_1 439.0 +0 High 2 - - - 1 1 3 4\n"
                 "Zone\n 1 Zn 1,7\n"
                 "Scanlist\n 1 Sc - - Sel 1,9\n"
                 "Grouplist\n 1 Gl 1,5\n"
                 "Contact\n 1 a Group 1 -\n 2 b Group 2 -\n 4 d Group 4 -\n");
    d868uv_setup_grouplist(2, "Empty");  // named but no member: absent
    int result;
    std::string text = verify(&radio_d868uv, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(text,
              "Channel 1 'Ch 1': scanlist 2 not found.\n"
              "Channel 1 'Ch 1': grouplist 3 not found.\n"
              "Zone 1a 'Zn': channel 7 not found.\n"
              "Scanlist 1 'Sc': channel 9 not found.\n"
              "Grouplist 1 'Gl': contact 5 not found.\n"
              "Contact 3 is missing.\n"
              "Contacts must be continuous for Anytone AT-D868UV.\n"
              "Total 6 errors.\n");

    // The field counts from 0, so 10000 is reported as contact 10001.
    d868uv_channel_at(0)->tx_contact.set(10000);  // beyond the contacts: not found
    text = verify(&radio_dmr6x2, &result);
    EXPECT_NE(text.find("Channel 1 'Ch 1': contact 10001 not found.\n"), std::string::npos);
    // The search is case-sensitive, so the "Scanlist 1" line about channel 9 does not match; only
    // the channel's own reference would.
    EXPECT_EQ(text.find("scanlist"), std::string::npos);  // the DMR-6x2 reads byte 54
}

// Without errors the report is a single line of totals. Zone 2 counts even though it has no
// channels.
TEST_F(D868uvParse, VerifySummary) {
    apply_script(&radio_d878uv,
                 "Radio: Anytone AT-D878UV\n"
                 "Digital\n 1 Ch 439.0 +0 High 1 - - - 1 1 1 1\n"
                 "Analog\n 2 An 146.52 +0 High - - - - Normal - - 25\n"
                 "Zone\n 1 Zn 1-2\n 2 Empty -\n"
                 "Scanlist\n 1 Sc - - Sel 1\n"
                 "Contact\n 1 a Group 1 -\n 2 b Group 2 -\n 3 c Group 3 -\n"
                 "Grouplist\n 1 Gl 1-3\n");
    int result;
    EXPECT_EQ(verify(&radio_d878uv, &result),
              "Total 2 channels, 2 zones, 1 scanlists, 3 contacts, 1 grouplists.\n");
    EXPECT_EQ(result, 1);
}

}  // namespace
