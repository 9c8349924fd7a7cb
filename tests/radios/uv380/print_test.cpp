// The MD-UV380 printer, byte for byte, on a small image built here.
#include <gtest/gtest.h>

#include <cstring>

#include "radios/uv380/family.h"
#include "radios/uv380/uv380.h"
#include "tests/radios/uv380/fixture.h"
#include "tests/support/script_text.h"

namespace {

using namespace uv380_test;

// Builds images record by record with small helpers, prints them through the driver and compares
// the text, either whole or by the rows in question. The helpers write straight into the global
// radio_image and lean on the defaults that blank_image leaves, so the image has to be blanked
// before they are used. The expected text of the plain listing is derived from the verbose one, so
// a change of a table column is made in one place. Warnings go to standard error and are captured
// apart from the listing.
const uv380_family &F = uv380_params;

// The driver is passed along because the printed model name comes from it, not from the image.
std::string print_config(int verbose, const RadioDriver *radio = &radio_md_uv380) {
    return print_to_string([&](FILE *out) { radio->print_config(radio, out, verbose); });
}

// Sets just the mode (1 analog, 2 digital), 12.5 kHz, the name and the two frequencies; the other
// fields keep the values of a reset channel. Frequencies are BCD in steps of 10 Hz, so 0x43900000
// is 439 MHz. The returned reference lets the caller change further fields.
uv380_channel &channel(int n, unsigned mode, const char *name, uint32_t rx, uint32_t tx) {
    uv380_channel &ch = *uv380_channel_at(F, n);
    ch.set_mode_and_bandwidth(mode, 0);
    set_text(ch.name, name);
    ch.rx_freq.set(rx);
    ch.tx_freq.set(tx);
    return ch;
}

// Types 1, 2 and 3 print as Group, Private and All. A type of 0 would leave the contact out of the
// table, as it then does not count as in use.
void contact(int n, const char *name, unsigned type, uint32_t id, unsigned tone) {
    uv380_contact &c = *uv380_contact_at(F, n);
    c.call_id.set(id);
    c.set_type_and_tone(type, tone);
    set_text(c.name, name);
}

// Writes no closing zero, so the slots after the values must already be 0, as they are in a blank
// image. The caller must not give more values than the list has slots.
void set_slots(le16 *slots, std::initializer_list<int> values) {
    int i = 0;
    for (int v : values) slots[i++].set(static_cast<uint16_t>(v));
}

// Every column and edge of the tables: power words, offsets, the contact name comment, an
// empty referenced contact, squelch 0xFF, lists across the zone extension, list B, scan list
// keywords, contact 10000, a message with blanks.
void small_image() {
    blank_image(F);
    uv380_channel &d1 = channel(1, 2, "Digi One", 0x43900000, 0x43400000);
    d1.set_power(3);
    d1.set_color_code(7);
    d1.set_time_slot(2);
    // Contact 10000 is in use once the image is complete, so the row ends with the comment #
    // Everyone.
    d1.contact_index.set(10000);
    d1.group_list_index.set(3);
    d1.scan_list_index.set(12);
    // Four steps of 15 s print as 60.
    d1.set_tot(4);
    d1.set_admit_criteria(3);
    uv380_channel &d2 = channel(2, 2, "Ж", 0x44600625, 0x44600625);
    d2.set_power(1);           // shows as Low
    d2.contact_index.set(5);   // an empty contact: no name comment
    d2.set_admit_criteria(2);  // shows as Tone
    uv380_channel &a3 = channel(3, 1, "Analog_3", 0x14652000, 0x14592000);
    a3.set_power(2);
    // The value lies outside the levels 0 to 9 and prints as 1.
    a3.squelch.set(0xFF);
    a3.rx_tone.set(0x0885);
    a3.tx_tone.set(0x8023);
    a3.set_mode_and_bandwidth(1, 1);
    a3.set_rx_only(1);
    a3.set_admit_criteria(2);
    // 63 steps are 945 s, more than the 555 s a row may give. The printer shows the stored value
    // all the same.
    a3.set_tot(63);
    // The frequencies are 300 MHz apart, so the transmit column shows 446 itself and not an
    // offset.
    uv380_channel &a4 = channel(3000, 1, "Cross band", 0x14600000, 0x44600000);
    a4.squelch.set(9);
    a4.rx_tone.set(0x1318);
    // Bandwidth value 3 prints as 25 kHz.
    a4.set_mode_and_bandwidth(1, 3);
    channel(5, 0, "No mode", 0x14600000, 0x14600000);  // neither table shows it

    set_text(uv380_zone_at(1)->name, "Zone 1");
    // Stored out of order, printed sorted and joined into ranges: 1-3,17.
    set_slots(uv380_zone_at(1)->member_a.slot, {3, 1, 2, 17});
    set_text(uv380_zone_at(2)->name, "Empty");
    set_text(uv380_zone_at(250)->name, "Long");
    for (int i = 0; i < 16; i++)
        uv380_zone_at(250)->member_a.set(i, static_cast<uint16_t>(100 + i));
    // The extension continues list A. Both parts are sorted together, which gives
    // 100-115,200-201,300.
    set_slots(uv380_zone_ext_at(F, 250)->ext_a.slot, {300, 200, 201});
    // A channel stored twice is printed twice, as 5,5,9.
    set_slots(uv380_zone_ext_at(F, 250)->member_b.slot, {5, 5, 9});
    set_text(uv380_zone_at(3)->name, "B only");  // list A empty, extension ignored
    set_slots(uv380_zone_ext_at(F, 3)->ext_a.slot, {7});
    set_slots(uv380_zone_ext_at(F, 3)->member_b.slot, {8});

    uv380_scanlist &s1 = *uv380_scanlist_at(1);
    set_text(s1.name, "Scan");
    // A priority of 0 prints as Sel. The first priority channel and the transmit channel keep
    // their reset values and print as - and Last.
    s1.priority_ch2.set(0);
    set_slots(s1.member.slot, {1, 2, 4});
    uv380_scanlist &s12 = *uv380_scanlist_at(12);
    set_text(s12.name, "Other");
    s12.priority_ch1.set(0);
    // A channel number is printed as it is, and the 0 in the two fields around it gives Sel. The
    // list has no members and shows a dash.
    s12.priority_ch2.set(3000);
    s12.tx_designated_ch.set(0);

    contact(1, "Local", 1, 9, 0);
    contact(2, "Person", 2, 3100001, 1);
    contact(10000, "Everyone", 3, 16777215, 0);
    uv380_contact &erased_bits = *uv380_contact_at(F, 4);  // bits 0-4 clear: not in use
    set_text(erased_bits.name, "Hidden");
    // Only the tone bit and bits 6-7 are set, so the contact stays out of the table although it
    // has a name.
    erased_bits.flags_3.set(0xE0);

    set_text(uv380_grouplist_at(3)->name, "TG");
    set_slots(uv380_grouplist_at(3)->member.slot, {2, 1, 10000});
    set_text(uv380_message_at(50)->text, "Hello there, world");

    record_at<le24>(radio_image, UV380_RADIO_ID)->set(3100001);
    // The name and the intro line are plain areas of the image here, so their sizes of 16 and 10
    // units have to be given by hand.
    set_text(radio_image + UV380_RADIO_NAME, 16, "My Radio");
    set_text(radio_image + UV380_INTRO_LINE1, 10, "Welcome");
}

// The small image, verbose, with a stamp: every comment block and column.
const char *const small_image_verbose = R"golden(Radio: TYT MD-UV380
Last Programmed Date: 2024-01-31 23:59:58
CPS Software Version: V=1.01

# Table of digital channels.
# 1) Channel number: 1-3000
# 2) Name: up to 16 characters, use '_' instead of space
# 3) Receive frequency in MHz
# 4) Transmit frequency or +/- offset in MHz
# 5) Transmit power: High, Mid, Low
# 6) Scan list: - or index in Scanlist table
# 7) Transmit timeout timer in seconds: 0, 15, 30, 45... 555
# 8) Receive only: -, +
# 9) Admit criteria: -, Free, Color
# 10) Color code: 0, 1, 2, 3... 15
# 11) Time slot: 1 or 2
# 12) Receive group list: - or index in Grouplist table
# 13) Contact for transmit: - or index in Contacts table
#
Digital Name             Receive   Transmit Power Scan TOT RO Admit  Color Slot RxGL TxContact
    1   Digi_One         439.000   -5       High  12   60  -  Color  7     2    3    10000 # Everyone
    2   Ж                446.00625 +0       Low   -    60  -  Tone   1     1    -    5    

# Table of analog channels.
# 1) Channel number: 1-3000
# 2) Name: up to 16 characters, use '_' instead of space
# 3) Receive frequency in MHz
# 4) Transmit frequency or +/- offset in MHz
# 5) Transmit power: High, Mid, Low
# 6) Scan list: - or index
# 7) Transmit timeout timer in seconds: 0, 15, 30, 45... 555
# 8) Receive only: -, +
# 9) Admit criteria: -, Free, Tone
# 10) Squelch level: 0, 1, 2, 3, 4, 5, 6, 7, 8, 9
# 11) Guard tone for receive, or '-' to disable
# 12) Guard tone for transmit, or '-' to disable
# 13) Bandwidth in kHz: 12.5, 20, 25
#
Analog  Name             Receive   Transmit Power Scan TOT RO Admit  Sq RxTone TxTone Width
    3   Analog_3         146.520   -0.6     Mid   -    945 +  Tone   1  88.5   D023N  20
 3000   Cross_band       146.000    446     High  -    60  -  -      9  131.8  -      25

# Table of channel zones.
# 1) Zone number: 1-250
# 2) Name: up to 16 characters, use '_' instead of space
# 3) List of channels: numbers and ranges (N-M) separated by comma
#
Zone    Name             Channels
   1a   Zone_1           1-3,17
   1b   -                -
   2a   Empty            -
   2b   -                -
   3a   B_only           -
   3b   -                8
 250a   Long             100-115,200-201,300
 250b   -                5,5,9

# Table of scan lists.
# 1) Scan list number: 1-250
# 2) Name: up to 16 characters, use '_' instead of space
# 3) Priority channel 1 (50% of scans): -, Sel or index
# 4) Priority channel 2 (25% of scans): -, Sel or index
# 5) Designated transmit channel: Last, Sel or index
# 6) List of channels: numbers and ranges (N-M) separated by comma
#
Scanlist Name             PCh1 PCh2 TxCh Channels
    1    Scan             -    Sel  Last 1-2,4
   12    Other            Sel  3000 Sel  -

# Table of contacts.
# 1) Contact number: 1-10000
# 2) Name: up to 16 characters, use '_' instead of space
# 3) Call type: Group, Private, All
# 4) Call ID: 1...16777215
# 5) Call receive tone: -, +
#
Contact Name             Type    ID       RxTone
    1   Local            Group   9        -
    2   Person           Private 3100001  +
 10000  Everyone         All     16777215 -

# Table of group lists.
# 1) Group list number: 1-250
# 2) Name: up to 16 characters, use '_' instead of space
# 3) List of contacts: numbers and ranges (N-M) separated by comma
#
Grouplist Name             Contacts
    3     TG               1-2,10000

# Table of text messages.
# 1) Message number: 1-50
# 2) Text: up to 144 characters
#
Message Text
   50   Hello there, world

# Unique DMR ID and name of this radio.
ID: 3100001
Name: My_Radio

# Text displayed when the radio powers up.
Intro Line 1: Welcome
Intro Line 2: -
)golden";

TEST(Uv380Print, EmptyImageNonVerbose) {
    blank_image(F);
    // Empty tables leave out their header too, so only the model line and the parameters remain.
    EXPECT_EQ(print_config(0),
              "Radio: TYT MD-UV380\n"
              "\n"
              "ID: 0\n"
              "Name: -\n"
              "Intro Line 1: -\n"
              "Intro Line 2: -\n");
}

TEST(Uv380Print, RadioLineNamesTheActiveModel) {
    blank_image(F);
    // The first 20 characters are the whole model line with its line end.
    EXPECT_EQ(print_config(0, &radio_rt84).substr(0, 20), "Radio: Retevis RT84\n");
}

TEST(Uv380Print, SmallImageVerbose) {
    small_image();
    const uint8_t stamp[11] = {0x20, 0x24, 0x01, 0x31, 0x23, 0x59, 0x58, 0x0D, 0x01, 0x00, 0x01};
    // The stamp goes in after small_image, which blanks the image and with it any stamp.
    memcpy(radio_image + UV380_STAMP_DATE, stamp, sizeof stamp);
    EXPECT_EQ(print_config(1), small_image_verbose);
}

// Without the verbose flag: no stamp, no comment blocks, the same tables.
TEST(Uv380Print, NonVerboseLeavesOutStampAndComments) {
    small_image();
    // Marks the image as stamped, so the missing stamp lines are due to the verbose flag and not
    // to an unstamped image.
    radio_image[UV380_STAMP_DATE] = 0x20;
    std::string expected;
    for (const char *p = small_image_verbose; *p;) {
        // The expected text ends with a line break, so strchr finds one for every line, the last
        // included.
        const char *end = strchr(p, '\n') + 1;
        std::string line(p, end);
        p = end;
        // Only a # in the first column makes a comment line. The # Everyone at the end of a row
        // stays.
        if (line[0] == '#' || line.rfind("Last Programmed", 0) == 0 || line.rfind("CPS", 0) == 0)
            continue;
        expected += line;
    }
    // The blank line before the intro lines belongs to the verbose comment.
    size_t intro = expected.find("\n\nIntro Line 1");
    ASSERT_NE(intro, std::string::npos);
    // Removes one of the two line breaks, which joins the intro lines to the name above them.
    expected.erase(intro, 1);
    EXPECT_EQ(print_config(0), expected);
}

TEST(Uv380Print, NoDigitalChannelsPrintsNoDigitalSection) {
    blank_image(F);
    channel(7, 1, "A", 0x14652000, 0x14652000);
    std::string out = print_config(0);
    EXPECT_EQ(out.find("Digital"), std::string::npos);
    // rfind with position 0 tests the beginning of the text. The analog table must follow the
    // model line after a single blank line, with nothing left of the digital section.
    EXPECT_EQ(out.rfind("Radio: TYT MD-UV380\n\nAnalog  Name", 0), 0u) << out;
}

TEST(Uv380Print, UnstampedImagePrintsNoVersion) {
    blank_image(F);
    EXPECT_EQ(print_to_string([](FILE *out) { uv380_print_version(out); }), "");
    // A first date byte of 0 means no stamp, so setting it is enough to make both lines appear.
    radio_image[UV380_STAMP_DATE] = 0x20;
    // The high nibble 10 prints as 10 and the low one as 5, so the year reads 20 and 105, together
    // 20105.
    radio_image[UV380_STAMP_DATE + 1] = 0xA5;  // nibbles above 9 print as two digits
    memset(radio_image + UV380_STAMP_VERSION, 0xFF, 4);
    EXPECT_EQ(print_to_string([](FILE *out) { uv380_print_version(out); }),
              "Last Programmed Date: 20105-00-00 00:00:00\nCPS Software Version: V??.??\n");
}

// Rows of every table start with a blank, so the script reader reads them back as rows.
TEST(Uv380Print, EveryRowStartsWithABlank) {
    // With every table full, a row lost or split in any of them changes the count at the end.
    full_image(F);
    std::string out = print_config(0);
    int rows = 0;
    bool in_table = false;
    for (size_t p = 0; p < out.size();) {
        size_t end = out.find('\n', p);
        std::string line = out.substr(p, end - p);
        p = end + 1;
        if (line.empty()) {
            in_table = false;
            continue;
        }
        // The first line after a blank one is a table header unless it holds a colon, as the model
        // line and the parameters do. Inside a table the colon is not looked at, so texts may
        // contain one.
        if (!in_table && line.find(':') == std::string::npos) {
            in_table = true;  // the header
            continue;
        }
        if (in_table) {
            EXPECT_EQ(line[0], ' ') << line;
            rows++;
        }
    }
    // Digital and analog channels together make 3000 rows, and a zone takes two, one for each
    // list. The sum is 14050.
    EXPECT_EQ(rows, 3000 + 2 * 250 + 250 + 10000 + 250 + 50);
}

// A transmit column that fills its nine characters is still followed by a blank.
TEST(Uv380Print, WideTransmitColumnKeepsItsBlank) {
    // The first two offsets fill nine characters with their sign: 470.39000 - 458.13749 =
    // +12.25251. A full frequency starts with a blank where an offset has its sign, so 446.00625
    // takes ten and moves the power column by one. Trailing zeros are dropped, which makes
    // 446.0062 one shorter.
    struct Case {
        uint32_t rx, tx;
        const char *row;
    } cases[] = {
        {0x45813749, 0x47039000, "    1   C                458.13749 +12.25251 High  "},
        {0x45813749, 0x44563624, "    1   C                458.13749 -12.50125 High  "},
        {0x14600000, 0x44600625, "    1   C                146.000    446.00625 High  "},
        {0x14600000, 0x44600620, "    1   C                146.000    446.0062 High  "},
        {0x14600000, 0x15100000, "    1   C                146.000   +5       High  "},
    };
    for (const Case &c : cases) {
        blank_image(F);
        channel(1, 1, "C", c.rx, c.tx);
        std::string out = print_config(0);
        EXPECT_NE(out.find(c.row), std::string::npos) << out;
    }
}

// Stores raw UTF-16 units, so control characters and surrogates get in without any conversion of
// text. The rest of the field is cleared, as units left from an earlier text would otherwise
// follow the new one. There may be at most N units.
template <int N>
void set_units(utf16_text<N> &field, std::initializer_list<uint16_t> units) {
    int i = 0;
    for (uint16_t u : units) field.set(i++, u);
    for (; i < N; i++) field.set(i, 0);
}

// Texts a script cannot carry: control characters never reach the output, and every entry whose
// text would read back as something else gets one warning line naming it. A surrogate pair
// prints as its one character and is no loss.
TEST(Uv380Print, TextsTheScriptCannotCarryAreNamedOnce) {
    blank_image(F);
    set_units(channel(1, 2, "", 0x43900000, 0x43900000).name, {'O', 'k', 0xd83d, 0xde00, '!'});
    set_units(channel(2, 1, "", 0x43900000, 0x43900000).name, {'A', 0x1b, '[', '2', 'J'});
    set_units(uv380_zone_at(3)->name, {'Z', '#', '1'});
    // A name that is just a dash would read back as an empty one.
    contact(4, "-", uv380_contact::TYPE_GROUP, 9, 0);
    // Two losses in one text, the line break and the blank at the end, must share a single
    // warning.
    set_units(uv380_message_at(5)->text, {'o', 'n', 'e', '\n', 't', 'w', 'o', ' '});
    set_units(*record_at<uv380_radio_name>(radio_image, UV380_RADIO_NAME), {'x', '\t', 'y'});
    // Without a valid ID one more warning would appear and the comparison below would fail.
    record_at<le24>(radio_image, UV380_RADIO_ID)->set(1234567);

    std::string out;
    std::string err = stderr_of([&] { out = print_config(1); });
    script_text_test::expect_no_control_characters(out);
    EXPECT_NE(out.find("    1   Ok\xf0\x9f\x98\x80!   "), std::string::npos) << out;
    // Control characters come out as a question mark each, while the printable rest of the
    // sequence stays.
    EXPECT_NE(out.find("    2   A?[2J   "), std::string::npos) << out;
    EXPECT_NE(out.find("    5   one?two \n"), std::string::npos) << out;
    using namespace script_text_test;
    // The warnings follow the order of the listing. Channel 1 is missing because its surrogate
    // pair reads back unchanged.
    EXPECT_EQ(err, warning("Analog 2", control) + warning("Zone 3", hash) +
                       warning("Contact 4", dash) +
                       warning("Message 5", std::string(control) + ", " + edge_blank) +
                       warning("Name", tab));
}

// A radio whose ID was never set prints "ID: 0", which the script gives back only unchanged.
TEST(Uv380Print, IdThatIsNoDmrIdIsWarnedAbout) {
    blank_image(F);
    std::string out;
    EXPECT_EQ(stderr_of([&] { out = print_config(0); }),
              "Warning: ID: 0 is no DMR ID (1 to 16777215): the radio's own ID has not been set; "
              "the script keeps it only while this line is left as it is.\n");
    // The warning does not suppress the line; it is still part of the script.
    EXPECT_NE(out.find("\nID: 0\n"), std::string::npos);
    // The highest valid ID, which is also the largest value the 24-bit field can hold, prints
    // without a warning.
    record_at<le24>(radio_image, UV380_RADIO_ID)->set(16777215);
    EXPECT_EQ(stderr_of([&] { out = print_config(0); }), "");
}

}  // namespace
