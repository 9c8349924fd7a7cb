// The MD-UV380 parser: row checks and their messages, what a row writes, first-row erasing,
// parameters.
#include <gtest/gtest.h>

#include <cstring>

#include "radios/uv380/family.h"
#include "radios/uv380/uv380.h"
#include "tests/radios/uv380/fixture.h"
#include "tests/support/radio_id.h"
#include "tests/support/run.h"
#include "util/error.h"
#include "util/text.h"

namespace {

using namespace uv380_test;

// Applies script rows, headers and parameters to the global radio_image through the MD-UV380
// driver, then reads the records back with the family's accessors. Tests that change the image
// start from a blank or a full one, so none depends on what ran before. The first-row flag decides
// whether a row adds to the tables or empties some of them first, and tests that apply several
// rows pass 0 where earlier content must survive. Refusals are compared by their exact message.
const uv380_family &F = uv380_params;
const RadioDriver *const radio = &radio_md_uv380;

// The qualified call is needed because this function hides the fixture's one of the same name. By
// default a row counts as the first of its table and erases what such a row erases; pass 0 to keep
// earlier rows.
RowResult apply_row(int table, const char *row, int first_row = 1) {
    return uv380_test::apply_row(radio, table, row, first_row);
}

// The message has three states: empty for an accepted row, a text for a row refused with exactly
// that message, and null for a row refused silently.
struct RowCase {
    int table;
    const char *row;
    const char *message;  // "" = accepted without a message
};

// A valid row of each table, then variants with one column (or two) wrong: the first check in
// the radio's order decides the message.
const RowCase row_cases[] = {
    {'D', "1 Ch 146.52 +0 High - - - - 1 1 - -", ""},
    {'D', "3000 Ch 439 -5 Mid 250 555 + Always 15 2 250 10000", ""},
    {'D', "1 Ch 174.99 +0 Low - 0 - Free 0 1 - -", ""},
    {'D', "0 Ch 146.52 +0 High - - - - 1 1 - -", "Bad channel number.\n"},
    {'D', "3001 Ch 146.52 +0 High - - - - 1 1 - -", "Bad channel number.\n"},
    {'D', "x Ch 146.52 +0 High - - - - 1 1 - -", "Bad channel number.\n"},
    {'D', "1 Ch 135.99 +0 High - - - - 1 1 - -", "Bad receive frequency.\n"},
    {'D', "1 Ch 175 +0 High - - - - 1 1 - -", "Bad receive frequency.\n"},
    {'D', "1 Ch abc +0 High - - - - 1 1 - -", "Bad receive frequency.\n"},
    {'D', "1 Ch nan +0 High - - - - 1 1 - -", "Bad receive frequency.\n"},
    {'D', "1 Ch 146.52 0.6 High - - - - 1 1 - -", "Bad transmit frequency.\n"},
    {'D', "1 Ch 146.52 +30 High - - - - 1 1 - -", "Bad transmit frequency.\n"},
    {'D', "1 Ch 146.52 x High - - - - 1 1 - -", "Bad transmit frequency.\n"},
    {'D', "1 Ch 146.52 +0 Max - - - - 1 1 - -", "Bad power level.\n"},
    {'D', "1 Ch 146.52 +0 Max 251 - - - 1 1 - -", "Bad power level.\n"},
    {'D', "1 Ch 146.52 +0 High 251 - - - 1 1 - -", "Bad scanlist.\n"},
    {'D', "1 Ch 146.52 +0 High x - - - 1 1 - -", "Bad scanlist.\n"},
    {'D', "1 Ch 146.52 +0 High - 20 - - 1 1 - -", "Bad timeout timer.\n"},
    {'D', "1 Ch 146.52 +0 High - 570 - - 1 1 - -", "Bad timeout timer.\n"},
    {'D', "1 Ch 146.52 +0 High - -15 - - 1 1 - -", "Bad timeout timer.\n"},
    {'D', "1 Ch 146.52 +0 High - - y - 1 1 - -", "Bad receive only flag.\n"},
    {'D', "1 Ch 146.52 +0 High - - - Tone 1 1 - -", "Bad admit criteria.\n"},
    {'D', "1 Ch 146.52 +0 High - - - - 16 1 - -", "Bad color code.\n"},
    {'D', "1 Ch 146.52 +0 High - - - - -1 1 - -", "Bad color code.\n"},
    {'D', "1 Ch 146.52 +0 High - - - - 1 3 - -", "Bad timeslot.\n"},
    {'D', "1 Ch 146.52 +0 High - - - - 1 1 251 -", "Bad receive grouplist.\n"},
    {'D', "1 Ch 146.52 +0 High - - - - 1 1 - 10001", "Bad transmit contact.\n"},
    {'D', "1 Ch 146.52 +0 High - - - - 1 1 -", nullptr},  // too few words: no message

    {'A', "1 Ch 146.52 +0 High - - - - 0 - - 12.5", ""},
    {'A', "2 Ch 446 +0 Low 1 15 + Tone 9 D023N 67 25", ""},
    {'A', "2 Ch 446 +0 Low 1 15 + Free 9 d754i 254.1 20", ""},
    {'A', "1 Ch 146.52 +0 Mid - - - - 10 - - 12.5", "Bad squelch level.\n"},
    {'A', "1 Ch 146.52 +0 Mid - - - - -1 - - 12.5", "Bad squelch level.\n"},
    {'A', "1 Ch 146.52 +0 Mid - 20 - - 10 - - 12.5", "Bad squelch level.\n"},
    {'A', "1 Ch 146.52 +0 Mid - 20 - - 1 - - 12.5", "Bad timeout timer.\n"},
    {'A', "1 Ch 146.52 +0 High - - - Color 1 - - 12.5", "Bad admit criteria.\n"},
    {'A', "1 Ch 146.52 +0 High - - - - 1 D024N - 12.5", "Bad receive tone.\n"},
    {'A', "1 Ch 146.52 +0 High - - - - 1 - 68.0 12.5", "Bad transmit tone.\n"},
    {'A', "1 Ch 146.52 +0 High - - - - 1 - - 15", "Bad width.\n"},
    {'A', "1 Ch 146.52 +0 High - - - - 1 - - 12.50", "Bad width.\n"},

    {'Z', "1 Zone 1-3,17", ""},
    {'Z', "250b - -", ""},
    {'Z', "7A Name 5", ""},
    {'Z', "0 Zone 1", "Bad zone number.\n"},
    {'Z', "251 Zone 1", "Bad zone number.\n"},
    {'Z', "7c Zone 1", "Bad zone number.\n"},
    {'Z', "7ab Zone 1", "Bad zone number.\n"},
    {'Z', "1 Zone 1-3x", "Zone 1: wrong channel list 'x'.\n"},
    {'Z', "1 Zone 1,,2", "Zone 1: wrong channel list ',2'.\n"},
    {'Z', "4 Zone 3001", "Zone 4: wrong channel number 3001.\n"},
    {'Z', "4 Zone 1-65", "Zone 4: too many channels.\n"},
    {'Z', "4b - 1-64", ""},
    {'Z', "4b - 1-65", "Zone 4: too many channels.\n"},
    {'Z', "4 Zone", nullptr},

    {'S', "1 Scan - - Last 1-31", ""},
    {'S', "250 Scan Sel 3000 Sel -", ""},
    {'S', "0 Scan - - Last -", "Bad scan list number.\n"},
    {'S', "1 Scan 3001 - Last -", "Bad priority channel 1.\n"},
    {'S', "1 Scan - x Last -", "Bad priority channel 2.\n"},
    {'S', "1 Scan - - - -", "Bad transmit channel.\n"},
    {'S', "1 Scan - - 3001 -", "Bad transmit channel.\n"},
    {'S', "2 Scan - - Last 1-32", "Scan list 2: too many channels.\n"},
    {'S', "2 Scan - - Last 0", "Scan list 2: wrong channel number 0.\n"},
    {'S', "2 Scan - - Last 5;6", "Scan list 2: wrong channel list ';6'.\n"},

    {'C', "1 Name Group 1 -", ""},
    {'C', "10000 Name Private 16777215 +", ""},
    {'C', "5 Name All 9 Yes", ""},
    {'C', "5 Name All 9 No", ""},
    {'C', "10001 Name Group 1 -", "Bad contact number.\n"},
    {'C', "1 Name Talk 1 -", "Bad call type.\n"},
    {'C', "1 Name Group 0 -", "Bad call ID.\n"},
    {'C', "1 Name Group 16777216 -", "Bad call ID.\n"},
    {'C', "1 Name Group 1 maybe", "Bad receive tone flag.\n"},

    {'G', "1 TG 1-32", ""},
    {'G', "251 TG 1", "Bad group list number.\n"},
    {'G', "1 TG 1-33", "Group list 1: too many contacts.\n"},
    {'G', "1 TG 10001", "Group list 1: wrong contact number 10001.\n"},
    {'G', "1 TG a", "Group list 1: wrong contact list 'a'.\n"},

    {'M', "1 Hello", ""},
    {'M', "50", ""},
    {'M', "51 Hello", "Bad message number.\n"},
    {'M', "Hello", "Bad message number.\n"},

    {'X', "1 2 3", nullptr},  // no table of this family
};

TEST(Uv380Parse, RowChecksAndMessages) {
    for (const RowCase &c : row_cases) {
        // Each row meets a blank image, so the order of the cases does not matter.
        blank_image(F);
        RowResult r = apply_row(c.table, c.row);
        // A null message gives accept = false and is compared as an empty text below, so a silent
        // refusal must be both refused and silent.
        bool accept = c.message && !*c.message;
        // The cast makes a failure show the table's letter instead of its number.
        EXPECT_EQ(r.accepted != 0, accept) << char(c.table) << " " << c.row;
        EXPECT_EQ(r.message, c.message ? c.message : "") << char(c.table) << " " << c.row;
    }
}

TEST(Uv380Parse, DigitalRowWritesItsFieldsAndKeepsTheRest) {
    blank_image(F);
    ASSERT_TRUE(apply_row('D', "1 Ch 146.52 +0 High - - - - 1 1 - -").accepted);
    uv380_channel &ch = *uv380_channel_at(F, 2);
    memset(&ch, 0xFF, sizeof ch);  // every bit set: the row must clear only its own
    // The 0 keeps this from being a first row, which would reset the channels and wipe out the
    // 0xFF fill.
    ASSERT_TRUE(apply_row('D', "2 My_Ch 146.52 -0.6 Mid 12 30 + Color 7 2 3 10000", 0).accepted);
    EXPECT_EQ(ch.flags_0.get(), 0xF2);  // digital, 12.5 kHz; bits 4-7 kept
    // 0x7B is 0111 10 1 1 in binary: the colour code in bits 4-7, the slot in bits 2-3, receive
    // only in bit 1 and the untouched bit 0.
    EXPECT_EQ(ch.flags_1.get(), 0x7B);  // colour code 7, slot 2, receive only, bit 0 kept
    EXPECT_EQ(ch.flags_4.get(), 0xFF);  // admit colour code, bits 0-5 kept
    EXPECT_EQ(ch.contact_index.get(), 10000);
    EXPECT_EQ(ch.flags_8.get(), 0xC2);  // 30 s is 2 steps; bits 6-7 kept
    EXPECT_EQ(ch.scan_list_index.get(), 12);
    EXPECT_EQ(ch.group_list_index.get(), 3);
    // A digital row has no squelch column, yet the row sets the byte to 1 instead of keeping the
    // 0xFF.
    EXPECT_EQ(ch.squelch.get(), 1);
    EXPECT_EQ(ch.rx_freq.get(), 0x14652000u);
    // Frequencies are BCD in steps of 10 Hz, and the offset is resolved before storing: 146.52 -
    // 0.6 = 145.92 MHz gives 0x14592000.
    EXPECT_EQ(ch.tx_freq.get(), 0x14592000u);
    EXPECT_EQ(ch.rx_tone.get(), 0xFFFF);
    EXPECT_EQ(ch.tx_tone.get(), 0xFFFF);
    // Power takes bits 0-1 and Mid is 2, so 0xFF becomes 0xFE with the upper six bits kept.
    EXPECT_EQ(ch.flags_30.get(), 0xFE);  // mid power
    // Bytes that no column covers must come through unchanged, or a row would destroy settings the
    // script does not show.
    EXPECT_EQ(ch.reserved_2.get(), 0xFF);
    EXPECT_EQ(ch.reserved_28[1].get(), 0xFF);
    EXPECT_EQ(ch.name.get(0), 'M');
    // The underscore of My_Ch is stored as a blank. The five characters fill units 0 to 4, and
    // unit 5 must be written as 0 to end the name, since the fill left 0xFFFF there.
    EXPECT_EQ(ch.name.get(2), ' ');
    EXPECT_EQ(ch.name.get(5), 0);
}

TEST(Uv380Parse, AnalogRowWritesItsFields) {
    blank_image(F);
    ASSERT_TRUE(apply_row('A', "9 An 446.00625 +5 Low 250 555 - Tone 7 D023N 88.5 20").accepted);
    const uv380_channel &ch = *uv380_channel_at(F, 9);
    // 0x65 is 0110 01 01 in binary: the kept upper bits, bandwidth 1 for 20 kHz and mode 1 for
    // analog.
    EXPECT_EQ(ch.flags_0.get(), 0x65);  // analog, 20 kHz, bits 4-7 of the reset record
    // The analog row has no columns for slot and colour code; both stand at 1 after it.
    EXPECT_EQ(ch.time_slot(), 1u);
    EXPECT_EQ(ch.color_code(), 1u);
    EXPECT_EQ(ch.admit_criteria(), 2u);
    // The timeout is stored in steps of 15 s, so 555 s, the longest the row accepts, is 37.
    EXPECT_EQ(ch.tot(), 37u);
    EXPECT_EQ(ch.squelch.get(), 7);
    EXPECT_EQ(ch.rx_freq.get(), 0x44600625u);
    EXPECT_EQ(ch.tx_freq.get(), 0x45100625u);
    // The digits of a tone are stored as BCD. D023N becomes 0x8023, with the top bit marking a DCS
    // code, and 88.5 Hz becomes 0x0885, in tenths of a hertz.
    EXPECT_EQ(ch.rx_tone.get(), 0x8023);
    EXPECT_EQ(ch.tx_tone.get(), 0x0885);
    EXPECT_EQ(ch.power(), 0u);
    EXPECT_EQ(ch.contact_index.get(), 0);
    EXPECT_EQ(ch.group_list_index.get(), 0);
}

TEST(Uv380Parse, ContactRowKeepsBitsSixAndSeven) {
    blank_image(F);
    ASSERT_TRUE(apply_row('C', "3 Ann Private 1234567 +").accepted);
    const uv380_contact &c = *uv380_contact_at(F, 3);
    EXPECT_EQ(c.call_id.get(), 1234567u);
    // 0xE2 is 11 1 00010 in binary: two kept bits, the receive tone in bit 5 and type 2, Private,
    // in bits 0-4.
    EXPECT_EQ(c.flags_3.get(), 0xE2);  // erased bits 6-7 kept, tone on, private
    EXPECT_TRUE(c.in_use());
    EXPECT_FALSE(uv380_contact_at(F, 2)->in_use());
}

// Collects the numbers up to the first zero slot or to n slots, whichever comes first. Zero ends a
// list, so whatever lies behind it is left out.
std::vector<int> slots(const le16 *s, int n) {
    std::vector<int> v;
    for (int i = 0; i < n && s[i].get(); i++) v.push_back(s[i].get());
    return v;
}

TEST(Uv380Parse, ZoneListsAndLetters) {
    blank_image(F);
    ASSERT_TRUE(apply_row('Z', "7 Seven 5,1-4,2,3").accepted);
    uv380_zone &z = *uv380_zone_at(7);
    // The order of the row is kept, and the 2 and 3 named again after 1-4 take no second slot.
    EXPECT_EQ(slots(z.member_a.slot, 16), (std::vector<int>{5, 1, 2, 3, 4}));
    // The B row never renames the zone; a range running down is refused, not taken as its start.
    EXPECT_EQ(apply_row('Z', "7b Other 9-8", 0).message, "Zone 7: wrong channel list '9-8'.\n");
    ASSERT_TRUE(apply_row('Z', "7b Other 9", 0).accepted);
    // The first letter is still that of Seven, although the B row said Other.
    EXPECT_EQ(z.name.get(0), 'S');
    EXPECT_EQ(slots(uv380_zone_ext_at(F, 7)->member_b.slot, 64), (std::vector<int>{9}));
    // List A runs on into the extension after 16 channels.
    ASSERT_TRUE(apply_row('Z', "8a Eight 101-120", 0).accepted);
    // Channel 101 sits in slot 0, so the last of the 16 slots holds 101 + 15 = 116 and the
    // extension begins with 117.
    EXPECT_EQ(uv380_zone_at(8)->member_a.get(15), 116);
    EXPECT_EQ(slots(uv380_zone_ext_at(F, 8)->ext_a.slot, 48),
              (std::vector<int>{117, 118, 119, 120}));
    // A zone with only a B row has no name: it is not in use.
    ASSERT_TRUE(apply_row('Z', "9b - 1", 0).accepted);
    EXPECT_FALSE(uv380_zone_at(9)->in_use());
}

TEST(Uv380Parse, MessageTakesTheRestOfTheRow) {
    blank_image(F);
    // Blanks and tabs between the number and the text are dropped, while the two blanks inside the
    // text stay.
    ASSERT_TRUE(apply_row('M', "4 \t Hello  there").accepted);
    std::string text = print_to_string(
        [](FILE *out) { print_utf16_name(out, uv380_message_at(4)->text.bytes(), 144, 0); });
    EXPECT_EQ(text, "Hello  there");
    // A number without text is a valid row that empties the message, even when it is not a first
    // row.
    ASSERT_TRUE(apply_row('M', "4", 0).accepted);
    EXPECT_FALSE(uv380_message_at(4)->in_use());
}

// Junk of any kind in any table is refused or applied, never read past its end: random bytes,
// invalid UTF-8, huge numbers, very long words and lists.
TEST(Uv380Parse, JunkRowsAreHandled) {
    // The fixed seed makes every run produce the same rows, so a failure can be repeated.
    uint32_t state = 12345;
    // A linear congruential generator that relies on unsigned wraparound. The low bits of such a
    // generator repeat after few steps, so the callers below use bit 16 and up.
    auto next = [&] { return state = state * 1103515245 + 12345; };
    // Fragments that come close to valid columns, such as an open range, a number too large for 64
    // bits and cut or invalid UTF-8, get further into the checks than random bytes do.
    const char *pieces[] = {"1",        "99999999999999999999",
                            "-",        "+",
                            "1-",       "-3000",
                            "\xff\xfe", "\xe6\x97",
                            "nan",      "1e308",
                            "7b",       ",",
                            "D023N",    "High",
                            "Sel"};
    for (int table : {'D', 'A', 'Z', 'S', 'C', 'G', 'M'}) {
        for (int round = 0; round < 300; round++) {
            std::string row;
            // After the shift the value is below 65536, so the cast to int cannot turn negative
            // and the remainder is 0 to 15 words.
            int words = static_cast<int>(next() >> 16) % 16;
            for (int w = 0; w < words; w++) {
                if (next() & 0x10000) {
                    row += pieces[(next() >> 16) % (sizeof pieces / sizeof pieces[0])];
                } else {
                    // Every fiftieth round allows words of up to 4999 bytes, the others up to 19.
                    // A length of 0 leaves just the blank that is added after the word.
                    int len = static_cast<int>(next() >> 16) % (round % 50 == 0 ? 5000 : 20);
                    // The bytes run from 1 to 255. A zero would end the row early, as it is passed
                    // on as a C string.
                    for (int i = 0; i < len; i++)
                        row += static_cast<char>(1 + (next() >> 16) % 255);
                }
                row += ' ';
            }
            blank_image(F);
            // The result is ignored on purpose, as junk may happen to form a valid row. What
            // counts is that the call returns.
            apply_row(table, row.c_str(), static_cast<int>(next() >> 16) & 1);
        }
    }
    // A zone list of thousands of items fills its slots and stops.
    std::string list = "1";
    // Single numbers instead of one range, so the parser has to work through the list item by
    // item.
    for (int c = 2; c <= 3000; c++) list += "," + std::to_string(c);
    EXPECT_EQ(apply_row('Z', ("1 Big " + list).c_str()).message, "Zone 1: too many channels.\n");
}

// ---------------------------------------------------------------------------------------------
// First rows

TEST(Uv380Parse, FirstDigitalRowResetsChannelsZonesAndScanLists) {
    full_image(F);
    ASSERT_TRUE(apply_row('D', "5 Ch 146.52 +0 High - - - - 1 1 - -").accepted);
    // The neighbours of the written channel 5 and both ends of the table.
    for (int n : {1, 4, 6, 3000}) {
        // The 32 bytes are the part of the record in front of the name; the name is covered by
        // in_use below.
        EXPECT_EQ(memcmp(uv380_channel_at(F, n), UV380_CHANNEL_RESET, 32), 0) << n;
        EXPECT_FALSE(uv380_channel_at(F, n)->in_use()) << n;
    }
    // Zones and scan lists hold channel numbers, which mean nothing once the channels are reset.
    // Contacts and group lists do not refer to channels and stay.
    EXPECT_FALSE(uv380_zone_at(1)->in_use());
    EXPECT_EQ(uv380_zone_ext_at(F, 1)->member_b.get(0), 0);
    EXPECT_FALSE(uv380_scanlist_at(1)->in_use());
    // An empty scan list is not all zero. In the priority fields 0 stands for Sel, so a reset list
    // needs 0xFFFF there to mean no channel.
    EXPECT_EQ(uv380_scanlist_at(1)->reserved_38.get(), 0xF1);
    EXPECT_EQ(uv380_scanlist_at(1)->priority_ch1.get(), 0xFFFF);
    EXPECT_TRUE(uv380_contact_at(F, 1)->in_use());
    EXPECT_TRUE(uv380_grouplist_at(1)->in_use());
}

TEST(Uv380Parse, FirstAnalogRowResetsOnlyChannels) {
    full_image(F);
    ASSERT_TRUE(apply_row('A', "5 Ch 146.52 +0 High - - - - 1 - - 25").accepted);
    EXPECT_FALSE(uv380_channel_at(F, 1)->in_use());
    // Unlike a digital first row, an analog one leaves the lists that refer to channels alone.
    EXPECT_TRUE(uv380_zone_at(1)->in_use());
    EXPECT_TRUE(uv380_scanlist_at(1)->in_use());
}

// A later channel table's first row is no first row of the script: it adds to the channels.
TEST(Uv380Parse, LaterChannelTablesAddToTheChannels) {
    full_image(F);
    // This first row empties the full image, so channel 6 can be in use at the end only through
    // the second row.
    ASSERT_TRUE(apply_row('D', "5 Ch 146.52 +0 High - - - - 1 1 - -").accepted);
    ASSERT_TRUE(apply_row('A', "6 Ch 146.52 +0 High - - - - 1 - - 25", 0).accepted);
    EXPECT_TRUE(uv380_channel_at(F, 5)->in_use());
    EXPECT_TRUE(uv380_channel_at(F, 6)->in_use());
}

TEST(Uv380Parse, FirstRowOfOtherTablesClearsThatTable) {
    struct Case {
        int table;
        const char *row;
        // A function instead of a value, because the entry has to be looked at again after each of
        // the two rows.
        std::function<bool()> other_entry_in_use;
    } cases[] = {
        {'Z', "2 Z 1", [] { return uv380_zone_at(1)->in_use(); }},
        {'S', "2 S - - Last -", [] { return uv380_scanlist_at(1)->in_use(); }},
        {'C', "2 C Group 5 -", [] { return uv380_contact_at(F, 1)->in_use(); }},
        {'G', "2 G -", [] { return uv380_grouplist_at(1)->in_use(); }},
        {'M', "2 M", [] { return uv380_message_at(1)->in_use(); }},
    };
    // Each row writes entry 2 and the check looks at entry 1. Applied with 0 the row leaves entry
    // 1 in use; applied again with 1 it clears the table first.
    for (const Case &c : cases) {
        full_image(F);
        ASSERT_TRUE(apply_row(c.table, c.row, 0).accepted) << c.row;
        EXPECT_TRUE(c.other_entry_in_use()) << c.row;  // not a first row: merged
        ASSERT_TRUE(apply_row(c.table, c.row, 1).accepted) << c.row;
        EXPECT_FALSE(c.other_entry_in_use()) << c.row;
    }
    EXPECT_TRUE(uv380_channel_at(F, 1)->in_use());
}

// ---------------------------------------------------------------------------------------------
// Parameters

std::string parameter_error(const char *name, const char *value) {
    return script_test::parameter_error(radio, name, value);
}

TEST(Uv380Parse, Parameters) {
    blank_image(F);
    // apply_script is not given a driver, so the model the script is checked against has to be set
    // here.
    active_driver = radio;
    // The script reader takes the radio's name and the programming stamp's lines itself.
    EXPECT_EQ(apply_script("Radio: tyt md-uv390\nradio: Retevis RT84\n"
                           "Last Programmed Date: 2024-01-01 00:00:00\n"
                           "CPS Software Version: V=1.01\n"),
              "");
    // The MD-UV390 and RT84 names above pass while the MD-UV380 is active, in any letter case, but
    // an MD-380 script is refused.
    EXPECT_EQ(ww_test::without_hints(apply_script("Radio: TYT MD-380\n")),
              "Incompatible model: TYT MD-380\n");
    EXPECT_EQ(ww_test::without_hints(apply_script("Radio: Baofeng RD-5R\n")),
              "Incompatible model: Baofeng RD-5R\n");
    EXPECT_EQ(parameter_error("Colour", "red"), "Unknown parameter: Colour = red\n");

    EXPECT_EQ(parameter_error("id", "3100001"), "");
    EXPECT_EQ(record_at<le24>(radio_image, UV380_RADIO_ID)->get(), 3100001u);
    EXPECT_EQ(parameter_error("Name", "My_Radio"), "");
    // The intro line holds 10 units. Longer text is cut without a message, so Hallo_Welt is what
    // prints back.
    EXPECT_EQ(parameter_error("Intro Line 1", "Hallo_Welt_and_more"), "");
    EXPECT_EQ(parameter_error("INTRO LINE 2", "é"), "");
    std::string out = print_to_string([](FILE *o) { radio->print_config(radio, o, 0); });
    EXPECT_NE(out.find("ID: 3100001\nName: My_Radio\nIntro Line 1: Hallo_Welt\n"
                       "Intro Line 2: é\n"),
              std::string::npos)
        << out;
    // A lone dash stands for an empty text and clears the name set above.
    EXPECT_EQ(parameter_error("Name", "-"), "");
    EXPECT_FALSE(uv380_text_in_use(*record_at<uv380_radio_name>(radio_image, UV380_RADIO_NAME)));
}

// An emoji takes a surrogate pair and prints back as itself; the character after it is kept.
// Bytes that are not UTF-8 are stored as "?" with a warning naming the line.
TEST(Uv380Parse, TextOutsideTheBasicPlaneAndBytesThatAreNotUtf8) {
    blank_image(F);
    active_driver = radio;
    // The ID is set because printing an ID of 0 gives a warning, and standard error has to stay
    // empty below. The literal is split before the b, as \x80b would be read as one hex escape.
    EXPECT_EQ(apply_script("ID: 1234567\n"
                           "Name: a\xf0\x9f\x98\x80"
                           "b\n"
                           "Digital\n"
                           "    1 \xf0\x9f\x93\xbbRadio 146.52 +0 High - - - - 1 1 - -\n"),
              "");
    // A reference into the image, so the checks after the later parse_parameter call see the new
    // name.
    const uv380_radio_name &name = *record_at<uv380_radio_name>(radio_image, UV380_RADIO_NAME);
    EXPECT_EQ(name.get(0), 'a');
    // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, go on 0xD800 and its lower ten,
    // 0x200, on 0xDC00.
    EXPECT_EQ(name.get(1), 0xd83d);
    EXPECT_EQ(name.get(2), 0xde00);
    EXPECT_EQ(name.get(3), 'b');
    EXPECT_EQ(name.get(4), 0);
    std::string out;
    std::string err = stderr_of(
        [&] { out = print_to_string([](FILE *o) { radio->print_config(radio, o, 0); }); });
    EXPECT_EQ(err, "");
    EXPECT_NE(out.find("\nName: a\xf0\x9f\x98\x80"
                       "b\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("    1   \xf0\x9f\x93\xbbRadio          146.520"), std::string::npos) << out;

    EXPECT_EQ(stderr_of([] { radio->parse_parameter(radio, "Name", "Caf\xe9s"); }),
              "Warning: the text \"Caf?s\" holds bytes that are not UTF-8, stored as \"?\".\n");
    // The bad byte takes exactly one unit, so the s after it lands in unit 4.
    EXPECT_EQ(name.get(3), '?');
    EXPECT_EQ(name.get(4), 's');

    // Read from a script, the warning names the line.
    TempFile script("# a comment\nName: \xe9t\xe9\n");
    EXPECT_EQ(stderr_of([&] { radio_parse_config(script.path().c_str()); }),
              "Read configuration from file '" + script.path() +
                  "'.\nWarning: line 2: the text \"?t?\" holds bytes that are not UTF-8, stored "
                  "as \"?\".\n");
}

TEST(Uv380Parse, RadioIdIsADmrId) {
    blank_image(F);
    radio_id_test::expect_cases(radio,
                                [] { return record_at<le24>(radio_image, UV380_RADIO_ID)->get(); });
    // A radio whose ID was never set prints "ID: 0": that line reads back, changing nothing.
    record_at<le24>(radio_image, UV380_RADIO_ID)->set(0);
    uv380_parse_parameter(F, radio, "ID", "0");
    EXPECT_EQ(record_at<le24>(radio_image, UV380_RADIO_ID)->get(), 0u);
}

TEST(Uv380Parse, HeadersByTheirFirstWord) {
    struct Case {
        const char *line;
        int table;
    } cases[] = {
        {"Digital Name Receive", 'D'},
        {"analog", 'A'},
        {"ZONE x", 'Z'},
        {"Scanlist", 'S'},
        {"Contacts", 'C'},
        {"Grouplist Name", 'G'},
        {"Message Text", 'M'},
        {"Channels", 0},
        {"Scan", 0},
    };
    // Letter case and everything after the first word are ignored, but the word itself must fit:
    // Scan is not taken for Scanlist. A result of 0 means that no table matches.
    for (const Case &c : cases) EXPECT_EQ(radio->parse_header(radio, c.line), c.table) << c.line;
}

}  // namespace
