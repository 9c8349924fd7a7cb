// The configuration script printed from a D868UV family image.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>

#include "frontend/radio.h"
#include "radios/d868uv/d868uv.h"
#include "radios/d868uv/family.h"
#include "radios/d868uv/layout.h"
#include "tests/radios/d868uv/fixture.h"
#include "tests/support/script_text.h"
#include "util/text.h"

using namespace d868uv_test;

namespace {

// A small image with one record of every kind.
void make_small_image() {
    // Builds the whole image anew, so a test may change any record without affecting the next one.
    make_empty_image("D878UV");
    // The record index counts from 0, but scan list, group list and contact are given as script
    // numbers from 1, with 0 for none. The transmit frequency is absolute here and prints as an
    // offset: 431.9625 - 439.5625 = -7.6.
    d868uv_setup_channel(&radio_d878uv, 0,
                         {.mode = d868uv_channel::MODE_DIGITAL,
                          .name = "Local DMR",
                          .power = d868uv_channel::POWER_HIGH,
                          .scanlist = 1,
                          .rx_mhz = 439.5625,
                          .tx_mhz = 431.9625,
                          .receive_only = 0,
                          .admit = d868uv_channel::ADMIT_COLOR,
                          .color_code = 7,
                          .time_slot = 2,
                          .grouplist = 1,
                          .contact = 1,
                          .rx_tone = 0,
                          .tx_tone = 0,
                          .bandwidth = 0});
    // Tones use the coding of d868uv_parse_tone: -670 is 67.0 Hz and 023 + 1 is D023N. Equal
    // frequencies print as "+0", and a bandwidth of 1 as 25.
    d868uv_setup_channel(&radio_d878uv, 1,
                         {.mode = d868uv_channel::MODE_ANALOG,
                          .name = "Simplex",
                          .power = d868uv_channel::POWER_LOW,
                          .scanlist = 0,
                          .rx_mhz = 146.52,
                          .tx_mhz = 146.52,
                          .receive_only = 1,
                          .admit = d868uv_channel::ADMIT_TONE,
                          .color_code = 0,
                          .time_slot = 1,
                          .grouplist = 0,
                          .contact = 0,
                          .rx_tone = -670,
                          .tx_tone = 023 + 1,
                          .bandwidth = 1});
    // Index 9 leaves a gap after the first two channels. The empty name prints as "_", and 123.4
    // Hz is not a standard CTCSS tone, so it has to be kept as a custom one.
    d868uv_setup_channel(&radio_d878uv, 9,
                         {.mode = d868uv_channel::MODE_ANALOG,
                          .name = "",
                          .power = d868uv_channel::POWER_TURBO,
                          .scanlist = 0,
                          .rx_mhz = 145.6,
                          .tx_mhz = 145.0,
                          .receive_only = 0,
                          .admit = d868uv_channel::ADMIT_ALWAYS,
                          .color_code = 0,
                          .time_slot = 1,
                          .grouplist = 0,
                          .contact = 0,
                          .rx_tone = -1234,
                          .tx_tone = 0754 + D868UV_DCS_INVERTED + 1,
                          .bandwidth = 0});
    // The zone counts as in use by its bit in the bitmap, so the bit is set along with the name.
    d868uv_zone_bitmap_at()->set(0);
    store_8bit_name(d868uv_zone_name_at(0)->name.b, "Zone_A", 16, 0);
    // Zone members are given by index from 0, in mixed order; the script shows them sorted and
    // from 1, as "1-2,10".
    for (int n : {9, 0, 1}) d868uv_zone_add_channel(0, n);
    d868uv_setup_scanlist(0, "Scan", d868uv_scanlist::PRIORITY_CURRENT, D868UV_NONE_16,
                          d868uv_scanlist::TXDESIG_LAST);
    // Unlike zones, scan lists and group lists take the script numbers themselves, so these two
    // are channels 1 and 2.
    d868uv_scanlist_add_channel(0, 1);
    d868uv_scanlist_add_channel(0, 2);
    d868uv_setup_contact(0, "Ham", d868uv_contact::CALL_GROUP, 91, d868uv_contact::ALERT_NONE);
    // The last contact slot with the largest 24-bit ID, which fill their columns to the widest.
    d868uv_setup_contact(9999, "Last", d868uv_contact::CALL_PRIVATE, 16777215,
                         d868uv_contact::ALERT_ONLINE);
    d868uv_setup_grouplist(0, "TG");
    // Added in falling order, yet printed as "1,10000".
    d868uv_grouplist_add_contact(0, 10000);
    d868uv_grouplist_add_contact(0, 1);
    store_8bit_name(d868uv_message_at(0)->text.b, "Hello world, 73", D868UV_MESSAGE_TEXT_SIZE, 0);
    d868uv_number_to_bcd_be(d868uv_radio_id_at()->dmr_id, 1234567);
    store_8bit_name(d868uv_radio_id_at()->name.b, "My radio", 16, 0);
    store_8bit_upper(d868uv_settings_at()->intro_line_1.b, "Hello", D868UV_INTRO_LINE_SIZE, 0);
}

TEST(D868uvPrint, SmallImageByteForByte) {
    // Pins every column width and blank of the output. Receive frequencies have at least three
    // decimals, offsets drop trailing zeros, and blanks in names become "_". The contact's name
    // follows its number as a "#" comment even without verbose output, which is what the 0 asks
    // for.
    make_small_image();
    const std::string expected =
        "Radio: Anytone AT-D878UV\n"
        "\n"
        "Digital Name             Receive   Transmit Power Scan TOT RO Admit  Color Slot RxGL "
        "TxContact\n"
        "    1   Local_DMR        439.5625  -7.6     High  1    -   -  Color  7     2    1    "
        "1    # Ham\n"
        "\n"
        "Analog  Name             Receive   Transmit Power Scan TOT RO Admit  Squelch RxTone "
        "TxTone Width\n"
        "    2   Simplex          146.520   +0       Low   -    -   +  Tone   Normal  67.0   "
        "D023N  25\n"
        "   10   _                145.600   -0.6     Turbo -    -   -  -      Normal  123.4  "
        "D754I  12.5\n"
        "\n"
        "Zone    Name             Channels\n"
        "    1   Zone_A           1-2,10\n"
        "\n"
        "Scanlist Name            PCh1 PCh2 TxCh Channels\n"
        "    1   Scan             Curr -    Last 1-2\n"
        "\n"
        "Contact Name             Type    ID       RxTone\n"
        "    1   Ham              Group   91       -\n"
        " 10000  Last             Private 16777215 Online\n"
        "\n"
        "Grouplist Name                              Contacts\n"
        "    1   TG                                  1,10000\n"
        "\n"
        "Message Text\n"
        "    1   Hello world, 73\n"
        "\n"
        "ID: 1234567\n"
        "Name: My radio\n"
        "Intro Line 1: HELLO\n"
        "Intro Line 2: -\n";
    EXPECT_EQ(print_script(&radio_d878uv, 0), expected);
}

// Runs `run` and returns what it wrote to the error stream. Captures cannot be nested, so `run`
// must not start one itself.
std::string stderr_of(const std::function<void()> &run) {
    testing::internal::CaptureStderr();
    run();
    return testing::internal::GetCapturedStderr();
}

// Texts a script cannot carry: control characters never reach the output, and every entry whose
// text would read back as something else gets one warning line naming it. UTF-8 and other
// 8-bit text is printed as it is held.
TEST(D868uvPrint, TextsTheScriptCannotCarryAreNamedOnce) {
    make_small_image();
    // Each copy includes a terminating zero, so the rest of the old name is not read. The escape
    // and bell characters must come out as "?".
    memcpy(d868uv_get_channel(0)->name.b, "A\x1b]0;x\x07\0", 8);
    // Accented UTF-8 is no problem for a script, so channel 10 must not appear among the warnings.
    memcpy(d868uv_get_channel(9)->name.b, "Caf\xc3\xa9\0", 6);
    // The next cases would be misread from a script: "#" starts a comment, a lone "-" stands for
    // an empty text, and blanks at the start of a line's value are lost.
    memcpy(d868uv_zone_name_at(0)->name.b, "Z#1\0", 4);
    memcpy(d868uv_get_contact(9999)->name.b, "-\0", 2);
    memcpy(d868uv_message_at(0)->text.b, "one\ntwo\0", 8);
    memcpy(d868uv_settings_at()->intro_line_1.b, "  HELLO\0", 8);

    std::string out;
    std::string err = stderr_of([&] { out = print_script(&radio_d878uv, 1); });
    script_text_test::expect_no_control_characters(out);
    EXPECT_NE(out.find("    1   A?]0;x?          439.5625"), std::string::npos) << out;
    EXPECT_NE(out.find("   10   Caf\xc3\xa9            145.600"), std::string::npos) << out;
    EXPECT_NE(out.find("    1   one?two\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Intro Line 1:   HELLO\n"), std::string::npos) << out;
    using namespace script_text_test;
    // Comparing the whole stream shows that each entry warns once, in the order of printing, and
    // that nothing else warns.
    EXPECT_EQ(err, warning("Digital 1", control) + warning("Zone 1", hash) +
                       warning("Contact 10000", dash) + warning("Message 1", control) +
                       warning("Intro Line 1", edge_blank));
}

// A table without records is left out together with its header, while the radio's own lines always
// print, with "-" for an empty text.
TEST(D868uvPrint, EmptyImagePrintsOnlyTheRadioLines) {
    make_empty_image("D868UVE");
    EXPECT_EQ(print_script(&radio_d868uv, 0),
              "Radio: Anytone AT-D868UV\n\nID: 0\nName: -\nIntro Line 1: -\nIntro Line 2: -\n");
}

// Every line that is not a comment, and not empty.
std::string without_comments(const std::string &text) {
    // Only lines that begin with "#" are dropped. A comment at the end of a row, such as a
    // contact's name, stays and is compared.
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') out += line + "\n";
    return out;
}

TEST(D868uvPrint, VerboseAddsOnlyComments) {
    make_small_image();
    std::string plain = print_script(&radio_d878uv, 0);
    std::string verbose = print_script(&radio_d878uv, 1);
    // Makes sure that verbose output adds something; otherwise the next check would prove nothing.
    EXPECT_NE(plain, verbose);
    EXPECT_EQ(without_comments(verbose), without_comments(plain));
    EXPECT_NE(verbose.find("\n# Table of digital channels.\n# 1) Channel number: 1-4000\n"),
              std::string::npos);
    EXPECT_NE(verbose.find("\n# Table of channel zones.\n# 1) Zone number: 1-250\n"
                           "# 2) Name: up to 16 characters, use '_' instead of space\n"
                           "# 3) List of channels: numbers and ranges (N-M) separated by comma\n"
                           "#\nZone    Name"),
              std::string::npos);
    EXPECT_NE(verbose.find("# 1) Contact number: 1-10000\n"), std::string::npos);
    EXPECT_NE(verbose.find("# 1) Message number: 1-100\n# 2) Text: up to 200 characters\n#\n"
                           "Message Text\n"),
              std::string::npos);
    EXPECT_NE(verbose.find("\n# Unique DMR ID and name of this radio.\nID: 1234567\n"),
              std::string::npos);
    EXPECT_NE(verbose.find("\n# Text displayed when the radio powers up.\nIntro Line 1: "),
              std::string::npos);
}

TEST(D868uvPrint, ChannelModeBitZeroChoosesTheTable) {
    make_small_image();
    // Both modes have the second bit set, so only the lowest can tell them apart: 3 is binary 11
    // and 2 is binary 10.
    d868uv_channel_at(0)->set_channel_mode(3);  // digital table
    d868uv_channel_at(1)->set_channel_mode(2);  // analog table
    std::string text = print_script(&radio_d878uv, 0);
    // The Analog header splits the output: a channel found before it is in the digital table, one
    // found after it in the analog table.
    size_t analog = text.find("\nAnalog ");
    ASSERT_NE(analog, std::string::npos);
    EXPECT_LT(text.find("    1   Local_DMR"), analog);
    EXPECT_GT(text.find("    2   Simplex"), analog);
}

TEST(D868uvPrint, ContactNotInUseIsNotNamed) {
    make_small_image();
    // Stored 4 means contact 5, which the image does not have. The number still prints, padded to
    // its column, but no name comment follows.
    d868uv_channel_at(0)->tx_contact.set(4);
    std::string text = print_script(&radio_d878uv, 0);
    EXPECT_NE(text.find("Color  7     2    1    5   \n"), std::string::npos);
}

TEST(D868uvPrint, PrioritySelectDecidesThePriorityColumns) {
    make_small_image();
    d868uv_scanlist *sl = d868uv_scanlist_at(0);
    // Channel 12 is stored but not selected, so both columns must show "-".
    sl->priority_select = 0;
    sl->priority_channel_2.set(12);
    EXPECT_NE(print_script(&radio_d878uv, 0).find("Scan             -    -    Last 1-2\n"),
              std::string::npos);
    // With 3 both columns are used. Priority channels are held by script number, so 4000 prints
    // unchanged.
    sl->priority_select = 3;
    sl->priority_channel_1.set(4000);
    EXPECT_NE(print_script(&radio_d878uv, 0).find("Scan             4000 12   Last 1-2\n"),
              std::string::npos);
    sl->tx_designation = 1;
    EXPECT_NE(print_script(&radio_d878uv, 0).find("4000 12   Sel  1-2\n"), std::string::npos);

    // Only the values 1, 2 and 3 select priority channels; any other value selects neither.
    struct Case {
        uint8_t select;
        const char *columns;
    };
    // The value is not a bit mask: 5 and 7 have the lowest bit set, yet they select nothing.
    const Case cases[] = {
        {1, " 4000 -    "}, {2, " -    12   "}, {3, " 4000 12   "}, {4, " -    -    "},
        {5, " -    -    "}, {6, " -    -    "}, {7, " -    -    "}, {0xFF, " -    -    "},
    };
    for (const Case &c : cases) {
        sl->priority_select = c.select;
        EXPECT_NE(print_script(&radio_d878uv, 0)
                      .find(std::string("Scan            ") + c.columns + "Sel  1-2\n"),
                  std::string::npos)
            << int(c.select);
    }
}

TEST(D868uvPrint, Dmr6x2ScanListColumnComesFromByte54) {
    make_small_image();
    // The two fields are made to disagree: the usual one says none, while the other holds 0, which
    // is scan list 1. The same image then prints differently for each driver.
    d868uv_channel_at(0)->scan_list = 0xFF;
    d868uv_channel_at(0)->scan_list_6x2 = 0;
    EXPECT_NE(print_script(&radio_d878uv, 0).find("High  -    -"), std::string::npos);
    EXPECT_NE(print_script(&radio_dmr6x2, 0).find("High  1    -"), std::string::npos);
}

// The four bytes are BCD digits, most significant first, in units of 10 Hz: 44 60 06 25 is
// 446.00625. Trailing zeros are dropped down to three decimals and replaced by blanks, so the next
// column stays in place. The transmit field still shows "+0", being stored as an offset.
TEST(D868uvPrint, ReceiveFrequencyKeepsNineCharacters) {
    struct Case {
        uint8_t bytes[4];
        const char *text;
    };
    const Case cases[] = {{{0x44, 0x60, 0x06, 0x25}, "446.00625"},
                          {{0x44, 0x60, 0x06, 0x50}, "446.0065 "},
                          {{0x44, 0x60, 0x00, 0x00}, "446.000  "}};
    for (const Case &c : cases) {
        make_small_image();
        memcpy(d868uv_channel_at(1)->rx_frequency.b, c.bytes, 4);
        EXPECT_NE(
            print_script(&radio_d878uv, 0).find(std::string("Simplex          ") + c.text + " +0"),
            std::string::npos)
            << c.text;
    }
}

// `index` and `custom` are used for CTCSS and `code` for DCS. Index 0 is 62.5 Hz and 1 is 67.0 Hz;
// for 51 and 200 the text comes from `custom`, in tenths of a hertz. CTCSS text is padded to five
// characters. The DCS code is the stored one, without the added one of the parser's value, and bit
// 0x200 turns N into I.
TEST(D868uvPrint, Tones) {
    struct Case {
        bool ctcss;
        unsigned index, custom, code;
        const char *text;
    };
    const Case cases[] = {
        {true, 1, 0, 0, "67.0 "},
        {true, 0, 0, 0, "62.5 "},
        {true, 19, 0, 0, "123.0"},
        {true, 51, 1234, 0, "123.4"},
        {true, 200, 999, 0, "99.9 "},
        {false, 0, 0, 023, "D023N"},
        {false, 0, 0, 0754 | 0x200, "D754I"},
    };
    for (const Case &c : cases) {
        std::string text = printed([&](FILE *out) {
            if (c.ctcss)
                d868uv_print_ctcss(out, c.index, c.custom);
            else
                d868uv_print_dcs(out, c.code);
        });
        EXPECT_EQ(text, c.text);
    }
}

// Indexes are sorted, raised by one and joined into runs: 4, 0, 1, 2, 9 becomes "1-3,5,10".
// Duplicates are not removed here; a repeated number ends the run, so 5, 5, 6 gives "6,6-7".
TEST(D868uvPrint, ChannelListRuns) {
    struct Case {
        std::vector<uint16_t> list;
        const char *text;
    };
    const Case cases[] = {
        {{4, 0, 1, 2, 9, D868UV_NONE_16}, "1-3,5,10"},
        {{D868UV_NONE_16, 1, 0, D868UV_NONE_16}, "1-2"},  // empty slots sort last
        {{5, 5, 6}, "6,6-7"},
        {{3999}, "4000"},
    };
    for (const Case &c : cases) {
        std::string text = printed([&](FILE *out) {
            d868uv_print_channel_list(out, c.list.data(), static_cast<int>(c.list.size()));
        });
        EXPECT_EQ(text, c.text);
    }
}

}  // namespace

namespace {

// An offset that fills the whole transmit column still ends in a blank.
TEST(D868uvPrint, LongOffsetKeepsABlankBeforeThePower) {
    make_small_image();
    d868uv_channel *ch = d868uv_channel_at(0);
    ch->set_offset_direction(d868uv_channel::OFFSET_PLUS);
    // The BCD digits count 10 Hz steps, so 31701510 is 317.0151 MHz. With its sign it takes nine
    // characters, the full width of the column.
    ch->tx_offset.set(0x31701510);  // 317.0151 MHz
    EXPECT_NE(print_script(&radio_d878uv, 0).find(" +317.0151 High  "), std::string::npos);
    ch->tx_offset.set(0x03170151);  // 31.70151 MHz
    EXPECT_NE(print_script(&radio_d878uv, 0).find(" +31.70151 High  "), std::string::npos);
    // A short offset is padded to the same nine characters, which keeps the power column aligned.
    ch->tx_offset.set(0x00600000);
    EXPECT_NE(print_script(&radio_d878uv, 0).find(" +6       High  "), std::string::npos);
}

}  // namespace
