// The RD-5R printer, byte for byte, on a small image built here.
#include <gtest/gtest.h>

#include <cstring>

#include "radios/rd5r/family.h"
#include "radios/rd5r/rd5r.h"
#include "tests/radios/rd5r/fixture.h"
#include "tests/support/script_text.h"
#include "tests/util/memstream.h"

namespace {

using namespace rd5r_test;

// Checks the printed script text of an RD-5R memory image against exact expected strings. Small
// helpers write records straight into the shared radio_image, and small_image combines them into
// one image that touches the edge cases of the tables. Each test starts from a blanked image,
// since the helpers only add to what is there, then prints with print_script and compares. The
// last argument of print_script selects the verbose form, with date and comment blocks, or the
// plain one. The final test also captures the warnings sent to stderr.
const rd5r_family &F = rd5r_params;

// Channel numbers count from 1, records from 0. The record is erased first, so fields a caller
// leaves alone print as defaults: High power, color code 1, slot 1, 25 kHz. Frequencies are
// written as hex digits that read as decimal in units of 10 Hz: 0x44600625 is 446.00625 MHz. The
// returned reference points into the image, so later setters change the record in place.
rd5r_channel &channel(int number, unsigned mode, const char *name, uint32_t rx, uint32_t tx) {
    rd5r_erase_channel(F, number - 1);
    rd5r_set_channel_present(number - 1, true);
    rd5r_channel &ch = *rd5r_channel_record(number - 1);
    ch.channel_mode.set(static_cast<uint8_t>(mode));
    set_text(ch.name, name);
    ch.rx_freq.set(rx);
    ch.tx_freq.set(tx);
    return ch;
}

void contact(int n, const char *name, uint8_t type, uint32_t id, uint8_t tone) {
    rd5r_contact &c = *rd5r_contact_at(F, n);
    set_text(c.name, name);
    c.call_id.set(id);
    c.call_type.set(type);
    c.receive_tone.set(tone);
}

// Message n with its length byte, counted among the present messages.
void message(int n, const char *text) {
    rd5r_messages &m = *rd5r_messages_at();
    set_text(m.text[n - 1], text);
    // The stored length is one more than the byte count of the text: "73" is stored as 3.
    m.length[n - 1] = static_cast<uint8_t>(strlen(text) + 1);
    // The count goes up on every call, so writing the same message twice would count it twice.
    m.count.set(static_cast<uint8_t>(m.count.get() + 1));
}

// Writes only as many slots as there are values and leaves the rest as they were. The caller must
// keep the list within the slot array.
void set_slots(le16 *slots, std::initializer_list<int> values) {
    int i = 0;
    for (int v : values) slots[i++].set(static_cast<uint16_t>(v));
}

// Channel references here are stored one higher than the channel number, because 1 means the
// selected channel: 1025 is channel 1024. A 0 prints "-" for a priority channel and "Last" for the
// transmit channel.
void scanlist(int n, const char *name, uint16_t p1, uint16_t p2, uint16_t tx,
              std::initializer_list<int> members) {
    rd5r_scanlist &s = *rd5r_scanlist_at(F, n);
    // Clearing the record leaves 0 in the slots after the last member. The presence byte lies
    // outside the record and has to be set separately.
    memset(&s, 0, sizeof s);
    set_text(s.name, name);
    s.priority_ch1.set(p1);
    s.priority_ch2.set(p2);
    s.tx_designated_ch.set(tx);
    set_slots(s.member.slot, members);
    *rd5r_scanlist_present_at(F, n) = 1;
}

// Every column and edge of the tables: the contact comment and an absent contact, admit 3,
// a squelch byte of 12, an offset and a cross-band frequency that fill the transmit column,
// list runs, scan list keywords and members, call type 3, a sixteenth group list contact,
// a message with blanks, an empty intro line.
void small_image() {
    blank_image(F);
    // Two decimal digits per byte: year 2018, month 06, day 21, then 14:05.
    const uint8_t stamp[] = {0x20, 0x18, 0x06, 0x21, 0x14, 0x05};
    memcpy(radio_image + RD5R_STAMP, stamp, sizeof stamp);

    // Transmit minus receive is 434 - 439, printed as "-5".
    rd5r_channel &d1 = channel(1, 1, "Digi One", 0x43900000, 0x43400000);
    d1.set_power_high(1);
    d1.color_code.set(7);
    d1.set_time_slot_2(1);
    d1.contact_index.set(256);
    d1.group_list_index.set(3);
    d1.scan_list_index.set(12);
    // The timeout counts steps of 15 seconds: 4 prints as 60, and 37 on channel 3 as 555.
    d1.tot.set(4);
    d1.admit_criteria.set(2);
    rd5r_channel &d2 = channel(2, 1, "Ж", 0x44600625, 0x44600625);
    d2.set_power_high(0);
    d2.contact_index.set(5);   // an absent contact: no name comment
    d2.admit_criteria.set(7);  // low bits 3: "???"
    d2.set_rx_only(1);
    rd5r_channel &a3 = channel(3, 0, "Analog_3", 0x14652000, 0x14592000);
    // Above the highest level, 9, so the table shows 5 instead.
    a3.squelch.set(12);
    // Tones hold four digits in tenths of a hertz: 0x0885 is 88.5 Hz.
    a3.rx_tone.set(0x0885);
    // A leading 8 marks a normal DCS code and a leading C an inverted one: 0x8023 prints D023N,
    // 0xC754 prints D754I.
    a3.tx_tone.set(0x8023);
    a3.set_bandwidth_25(0);
    a3.admit_criteria.set(2);  // any non-zero value: "Free"
    a3.tot.set(37);
    a3.scan_list_index.set(250);
    // The bands differ, so the transmit column shows the frequency itself, after a blank, and no
    // offset.
    rd5r_channel &a4 = channel(1024, 0, "Cross band", 0x13600000, 0x44600625);
    a4.squelch.set(9);
    a4.rx_tone.set(0x1318);
    a4.tx_tone.set(0xC754);
    // Added after channel 1024 but printed before it, as rows follow the channel number. The empty
    // name prints as "_".
    rd5r_channel &a5 = channel(129, 0, "", 0x13600000, 0x14812345);  // +12.12345
    a5.squelch.set(0);
    channel(200, 5, "No mode", 0x14600000, 0x14600000);  // neither table shows it

    // Bitmap positions count from 0, so bit 0 is zone 1 and bit 249 is zone 250.
    rd5r_zone_bitmap_at()->set(0, true);
    set_text(rd5r_zone_at(1)->name, "Zone 1");
    // Zone slots hold plain channel numbers, without the shift of the scan lists. Unsorted on
    // purpose: the row reads 1-3,5,8-9.
    set_slots(rd5r_zone_at(1)->channels.slot, {5, 3, 1, 2, 9, 8});
    rd5r_zone_bitmap_at()->set(249, true);
    set_text(rd5r_zone_at(250)->name, "Empty");
    // Named, but its bitmap bit stays clear, so no row may appear for zone 7.
    set_text(rd5r_zone_at(7)->name, "Not present");

    // Members 1, 2, 3, 6, 5 stand for the selected channel and channels 1, 2, 5, 4. The row shows
    // 1-2,4-5: "Sel" appears only when no numbered channel is left, as in lists 12 and 250.
    scanlist(1, "Scan list name!", 0, 1, 0, {1, 2, 3, 6, 5});
    scanlist(12, "Sel only", 1, 1025, 1, {1});
    scanlist(250, "Nothing", 1024, 0, 11, {});

    contact(1, "Local", 0, 9, 0);
    contact(2, "Person", 1, 3100001, 1);
    contact(256, "Everyone", 2, 16777215, 0);
    contact(7, "Odd", 3, 12345678, 2);

    *rd5r_grouplist_at(F, 3).count = 17;
    // The count byte is one more than the number of contacts: 17 for the sixteen here, 1 for the
    // empty list 64, which still gets a row.
    set_text(*rd5r_grouplist_at(F, 3).name, "TG");
    // Contacts 4 and 10-21 have no record in this image, yet the row lists them.
    set_slots(rd5r_grouplist_at(F, 3).contacts,
              {2, 1, 256, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 4});
    *rd5r_grouplist_at(F, 64).count = 1;
    set_text(*rd5r_grouplist_at(F, 64).name, "None yet");

    message(32, "Hello there, world");
    message(1, "73");

    record_at<bcd8>(radio_image, RD5R_RADIO_ID)->set(3100001);
    set_text(radio_image + RD5R_RADIO_NAME, RD5R_RADIO_NAME_SIZE, "My Radio");
    // The second intro line stays unset and prints as "-".
    set_text(radio_image + RD5R_INTRO_LINE1, RD5R_INTRO_LINE_SIZE, "Welcome é");
}

// Compared byte for byte, so trailing blanks count: the row of channel 2 ends in three, where a
// contact comment would follow. Its name takes two bytes in UTF-8 and the padding counts bytes,
// which moves the rest of the row one column left.
const char *const small_image_verbose = R"golden(Radio: Baofeng RD-5R
Last Programmed Date: 2018-06-21 14:05

# Table of digital channels.
# 1) Channel number: 1-1024
# 2) Name: up to 16 characters, use '_' instead of space
# 3) Receive frequency in MHz
# 4) Transmit frequency or +/- offset in MHz
# 5) Transmit power: High, Low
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
    1   Digi_One         439.000   -5       High  12   60  -  Color  7     2    3    256  # Everyone
    2   Ж               446.00625 +0       Low   -    -   +  ???    1     1    -    5   

# Table of analog channels.
# 1) Channel number: 1-1024
# 2) Name: up to 16 characters, use '_' instead of space
# 3) Receive frequency in MHz
# 4) Transmit frequency or +/- offset in MHz
# 5) Transmit power: High, Low
# 6) Scan list: - or index
# 7) Transmit timeout timer in seconds: 0, 15, 30, 45... 555
# 8) Receive only: -, +
# 9) Admit criteria: -, Free, Tone
# 10) Squelch level: 0, 1, 2, 3, 4, 5, 6, 7, 8, 9
# 11) Guard tone for receive, or '-' to disable
# 12) Guard tone for transmit, or '-' to disable
# 13) Bandwidth in kHz: 12.5, 20, 25
#
Analog  Name             Receive   Transmit Power Scan TOT RO Admit  Squelch RxTone TxTone Width
    3   Analog_3         146.520   -0.6     High  250  555 -  Free   5       88.5   D023N  12.5
  129   _                136.000   +12.12345 High  -    -   -  -      0       -      -      25
 1024   Cross_band       136.000    446.00625 High  -    -   -  -      9       131.8  D754I  25

# Table of channel zones.
# 1) Zone number: 1-250
# 2) Name: up to 16 characters, use '_' instead of space
# 3) List of channels: numbers and ranges (N-M) separated by comma
#
Zone    Name             Channels
   1    Zone_1           1-3,5,8-9
 250    Empty            -

# Table of scan lists.
# 1) Scan list number: 1-250
# 2) Name: up to 16 characters, use '_' instead of space
# 3) Priority channel 1 (50% of scans): -, Sel or index
# 4) Priority channel 2 (25% of scans): -, Sel or index
# 5) Designated transmit channel: Last, Sel or index
# 6) List of channels: numbers and ranges (N-M) separated by comma
#
Scanlist Name            PCh1 PCh2 TxCh Channels
    1    Scan_list_name! -    Sel  Last 1-2,4-5
   12    Sel_only        Sel  1024 Sel  Sel
  250    Nothing         1023 -    10   Sel

# Table of contacts.
# 1) Contact number: 1-256
# 2) Name: up to 16 characters, use '_' instead of space
# 3) Call type: Group, Private, All
# 4) Call ID: 1...16777215
# 5) Call receive tone: -, +
#
Contact Name             Type    ID       RxTone
    1   Local            Group   9        -
    2   Person           Private 3100001  +
    7   Odd              ???     12345678 +
  256   Everyone         All     16777215 -

# Table of group lists.
# 1) Group list number: 1-64
# 2) Name: up to 16 characters, use '_' instead of space
# 3) List of contacts: numbers and ranges (N-M) separated by comma
#
Grouplist Name             Contacts
    3     TG               1-2,4,10-21,256
   64     None_yet         -

# Table of text messages.
# 1) Message number: 1-32
# 2) Text: up to 144 characters
#
Message Text
    1   73
   32   Hello there, world

# Unique DMR ID and name of this radio.
ID: 3100001
Name: My Radio

# Text displayed when the radio powers up.
Intro Line 1: Welcome é
Intro Line 2: -
)golden";

TEST(Rd5rPrint, EveryTableVerbose) {
    small_image();
    EXPECT_EQ(print_script(&radio_rd5r, 1), small_image_verbose);
}

// Without comments: no date, no comment blocks; an image without channels goes from the
// "Radio:" line to its first table.
TEST(Rd5rPrint, PlainLeavesOutCommentsAndTheDate) {
    blank_image(F);
    // Marks the image as stamped, so the missing date line comes from the plain form and not from
    // an unstamped image.
    radio_image[RD5R_STAMP] = 0x20;
    rd5r_zone_bitmap_at()->set(1, true);
    set_text(rd5r_zone_at(2)->name, "Two words");
    // Channels 4 and 5 do not exist here; the zone still lists them, and no channel table is
    // printed.
    set_slots(rd5r_zone_at(2)->channels.slot, {4, 5});
    contact(3, "Club", 0, 262001, 1);
    EXPECT_EQ(print_script(&radio_rd5r, 0),
              "Radio: Baofeng RD-5R\n"
              "\n"
              "Zone    Name             Channels\n"
              "   2    Two_words        4-5\n"
              "\n"
              "Contact Name             Type    ID       RxTone\n"
              "    3   Club             Group   262001   +\n"
              "\n"
              "ID: 0\n"
              "Name: -\n"
              "Intro Line 1: -\n"
              "Intro Line 2: -\n");
}

TEST(Rd5rPrint, UnstampedImageHasNoDateLine) {
    blank_image(F);
    EXPECT_EQ(printed([](FILE *out) { radio_rd5r.print_version(&radio_rd5r, out); }), "");
    std::string verbose = print_script(&radio_rd5r, 1);
    EXPECT_EQ(verbose.find("Last Programmed Date"), std::string::npos);
    // The "Radio:" line has 20 characters; with two line ends and the "#" of the first comment
    // block that makes 23.
    EXPECT_EQ(verbose.substr(0, 23), "Radio: Baofeng RD-5R\n\n#");
    // Stamping the same image makes the line appear, which shows that the stamp alone decides.
    const uint8_t stamp[] = {0x20, 0x18, 0x06, 0x21, 0x14, 0x05};
    memcpy(radio_image + RD5R_STAMP, stamp, sizeof stamp);
    EXPECT_EQ(printed([](FILE *out) { radio_rd5r.print_version(&radio_rd5r, out); }),
              "Last Programmed Date: 2018-06-21 14:05\n");
}

// A text the script would not read back as stored gets a warning line after its row; the
// script itself holds what the radio has. A message keeps its "_" (its row is taken as it
// stands); an ID of 0 is named too.
TEST(Rd5rPrint, TextsTheScriptCannotCarryAreWarnedAbout) {
    using namespace script_text_test;
    blank_image(F);
    // The script starts a comment at "#", so this name would be cut short when read back.
    channel(3, 0, "A#B", 0x14652000, 0x14652000);
    rd5r_zone_bitmap_at()->set(1, true);
    set_text(rd5r_zone_at(2)->name, "-");
    contact(4, "Tab\there", 0, 91, 0);
    message(1, "keep_this");
    message(2, "bell\a");
    set_text(radio_image + RD5R_RADIO_NAME, RD5R_RADIO_NAME_SIZE, " edge");
    std::string out;
    // One run yields both texts: the script goes to out while stderr is captured.
    std::string err = stderr_of([&] { out = print_script(&radio_rd5r, 0); });
    // An exact match, so the order of the warnings matters and message 1 must cause none. The ID
    // warning comes from the blank image, whose radio ID is 0.
    EXPECT_EQ(err, warning("Analog 3", hash) + warning("Zone 2", dash) + warning("Contact 4", tab) +
                       warning("Message 2", control) +
                       "Warning: ID: 0 is no DMR ID (1 to 16777215): the radio's own ID has not "
                       "been set; the script keeps it only while this line is left as it is.\n" +
                       warning("Name", edge_blank));
    expect_no_control_characters(out);
    EXPECT_NE(out.find("    1   keep_this\n"), std::string::npos) << out;
    // The bell character is replaced by "?" in the printed row.
    EXPECT_NE(out.find("    2   bell?\n"), std::string::npos) << out;
}

}  // namespace
