// What a script changes without the user having written it so is said in a warning line: an
// entry in use that a table removes, a value stored other than written. A script taken as
// written says nothing.
#include <gtest/gtest.h>

#include <string>

#include "codeplug/family.h"
#include "frontend/radio.h"
#include "radios/d868uv/d868uv.h"
#include "radios/gd77/gd77.h"
#include "radios/md380/md380.h"
#include "radios/rd5r/rd5r.h"
#include "radios/uv380/uv380.h"
#include "tests/support/script_apply.h"

namespace {

using script_test::apply_script;

// Makes `radio` the active record on an empty image of its family.
void blank(const RadioDriver *radio) {
    active_driver = radio;
    radio->codeplug->blank(radio);
}

struct Case {
    const RadioDriver *radio;
    const char *script;
    const char *warnings;
};

void PrintTo(const Case &c, std::ostream *out) {
    *out << c.radio->name << ": " << c.script;
}

class StoredOtherThanWritten : public testing::TestWithParam<Case> {};

TEST_P(StoredOtherThanWritten, SaysWhatIsStored) {
    blank(GetParam().radio);
    EXPECT_EQ(apply_script(GetParam().script), GetParam().warnings);
}

INSTANTIATE_TEST_SUITE_P(
    Families, StoredOtherThanWritten,
    testing::Values(
        // A name cut to its field: UTF-16 units in a TYT radio, bytes in the others.
        Case{&radio_md_uv380, "Contact\n 1 Twenty-one_characters Group 91 -\n",
             "Warning: line 2: the text \"Twenty-one_characters\" is stored as "
             "\"Twenty-one_chara\" (the field holds 16 characters).\n"},
        Case{&radio_md380, "Intro Line 1: Hallo_Welt_and_more\n",
             "Warning: line 1: the text \"Hallo_Welt_and_more\" is stored as \"Hallo_Welt\" (the "
             "field holds 10 characters).\n"},
        Case{&radio_rd5r, "Name: A_long_radio_name\n",
             "Warning: line 1: the text \"A_long_radio_name\" is stored as \"A_long_r\" (the field "
             "holds 8 bytes).\n"},
        // The Anytone radios show intro lines in capitals.
        Case{&radio_d878uv, "Intro Line 1: Hello\n",
             "Warning: line 1: the text \"Hello\" is stored as \"HELLO\" (this radio shows it in "
             "capitals).\n"},
        Case{&radio_d868uv, "Intro Line 2: HELLO\n", ""},
        // Frequency digits past 10 Hz, and tone digits past tenths of Hz, are dropped.
        Case{&radio_gd77, "Analog\n 1 A 146.520049 +0 High - - - - Normal - - 12.5\n",
             "Warning: line 2: 146.520049 MHz is stored as 146.52004 MHz (the radio keeps steps of "
             "10 Hz).\n"},
        Case{&radio_md_uv380, "Analog\n 1 A 146.52 +0 High - - - - 1 67.04 - 25\n",
             "Warning: line 2: tone 67.04 is stored as 67.0 (the radio keeps tenths of Hz).\n"},
        Case{&radio_md_uv380, "Analog\n 1 A 146.520000 +0.600 High - - - - 1 67.00 - 25\n", ""}));

// A table with fewer rows than the image has entries removes the others: one line per table, and
// one for what a channel table clears with the channels.
TEST(RemovedEntries, EachTableSaysWhatItRemoves) {
    blank(&radio_md_uv380);
    const char *full =
        "Digital\n 1 A 439 +0 High 1 - - - 1 1 - -\n 2 B 439 +0 High - - - - 1 1 - -\n"
        "Analog\n 3 C 146.52 +0 High - - - - 1 - - 25\n"
        "Zone\n 1 Z 1-3\n 2 Y 2\nScanlist\n 1 S - - Last 1-3\n"
        "Contact\n 1 C Group 91 -\n 2 D Group 92 -\n";
    ASSERT_EQ(apply_script(full), "");
    // The printed script of the image applied back removes nothing.
    EXPECT_EQ(apply_script(full), "");
    EXPECT_EQ(apply_script("Digital\n 1 A 439 +0 High - - - - 1 1 - -\nContact\n 2 D Group 92 -\n"),
              "Warning: the Digital table removes channels 2-3 of the image.\n"
              "Warning: the Contact table removes contact 1 of the image.\n"
              "Warning: the Digital table also clears zones 1-2 and scan list 1 of the image, "
              "which the script does not give again.\n");
}

// On an RD-5R an analog first channel row clears the zones too; a table without rows changes
// nothing and says nothing.
TEST(RemovedEntries, AnalogTableOfAnRd5rClearsTheZones) {
    blank(&radio_rd5r);
    ASSERT_EQ(apply_script("Analog\n 1 A 146.52 +0 High - - - - 1 - - 25\n"
                           " 2 B 146.52 +0 High - - - - 1 - - 25\nZone\n 1 Z 1-2\n"),
              "");
    EXPECT_EQ(apply_script("Zone\nAnalog\n 2 B 146.52 +0 High - - - - 1 - - 25\n"),
              "Warning: the Analog table removes channel 1 of the image.\n"
              "Warning: the Analog table also clears zone 1 of the image, which the script does "
              "not give again.\n");
}

}  // namespace
