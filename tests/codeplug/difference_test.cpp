// The entries two codeplugs hold differently, and the lines that report them.
#include "codeplug/difference.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "radios/md380/codeplug.h"
#include "radios/rd5r/codeplug.h"
#include "radios/uv380/codeplug.h"

namespace {

// Fields not set here keep the defaults of codeplug_channel, and the expected lines below depend
// on them: an added channel reads "mode Analog", "power High" and "width 12.5". The values set
// here show as 145.5 for 145500000 Hz, "-" for timeout 0 and 1 for the squelch level.
codeplug_channel analog(int n, const char *name) {
    codeplug_channel c;
    c.number = n;
    c.name = name;
    c.rx_hz = c.tx_hz = 145500000;
    c.timeout = 0;
    c.squelch = codeplug_squelch{codeplug_squelch::level, 1};
    return c;
}

// A small codeplug: two channels, a zone, a scan list, a contact, a group list, a message.
codeplug sample() {
    codeplug c;
    c.settings.radio_id = 1234567;
    c.settings.name = "Base";
    c.channels = {analog(1, "One"), analog(2, "Two")};
    // The last, empty pair of braces is list_b, so a test that fills it sees a change from "-".
    c.zones = {{1, "Home", {1, 2}, {}}};
    // tx_channel keeps its default, which is reported as "Last".
    codeplug_scanlist s;
    s.number = 1;
    s.name = "Scan";
    s.members = {1, 2};
    c.scanlists = {s};
    c.contacts = {{1, "Club", codeplug_call::group, 91, codeplug_alert::none}};
    c.grouplists = {{1, "Local", {1}}};
    c.messages = {{1, "Hello"}};
    return c;
}

// Joins the report lines in the order the differences come back, so a comparison with this text
// checks their order as well as their words.
std::string lines(const codeplug &a, const codeplug &b,
                  const codeplug_features &f = md380_codeplug_features) {
    std::string text;
    for (const codeplug_difference &d : codeplug_differences(a, b, f))
        text += codeplug_difference_line(d);
    return text;
}

TEST(CodeplugDifferences, TheSameCodeplugHasNone) {
    EXPECT_TRUE(codeplug_differences(sample(), sample(), md380_codeplug_features).empty());
}

// The name becomes part of the gtest name, so it must be unique and hold only letters, digits or
// underscores. The edit is a plain function pointer, so its lambda can't capture anything.
struct DifferenceCase {
    const char *name;
    void (*edit)(codeplug &c);
    const char *lines;
};

// gtest finds this by argument-dependent lookup and prints the case name instead of the raw bytes
// of the struct.
void PrintTo(const DifferenceCase &c, std::ostream *out) {
    *out << c.name;
}

class CodeplugDifferenceLines : public testing::TestWithParam<DifferenceCase> {};

TEST_P(CodeplugDifferenceLines, OneLinePerEntryWithTheColumnsThatDiffer) {
    codeplug after = sample();
    GetParam().edit(after);
    EXPECT_EQ(lines(sample(), after), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Codeplug, CodeplugDifferenceLines,
    testing::Values(
        DifferenceCase{"ColumnsOfOneEntry",
                       [](codeplug &c) {
                           // The heading keeps the name from before the edit, 'Two'. Columns come
                           // in a fixed order, not that of the edits: transmit is reported before
                           // power although power is set first.
                           c.channels[1].name = "Deux";
                           c.channels[1].power = codeplug_power::low;
                           c.channels[1].tx_hz = 146100000;
                           // The tone is in tenths of a hertz: 670 is shown as 67.0.
                           c.channels[1].rx_tone = codeplug_tone{codeplug_tone::ctcss, 670, false};
                       },
                       "Channel 2 'Two': name 'Two' -> 'Deux'; transmit 145.5 -> 146.1; power "
                       "High -> Low; receive tone - -> 67.0.\n"},
        // An analog channel made digital shows the columns of its new table.
        DifferenceCase{"TableOfAChannel",
                       [](codeplug &c) {
                           // Only the mode is shown as old -> new. The columns that just the
                           // digital table has appear with their new value alone, and the dropped
                           // squelch isn't mentioned.
                           c.channels[0].mode = codeplug_mode::digital;
                           c.channels[0].squelch.reset();
                           c.channels[0].color_code = 1;
                       },
                       "Channel 1 'One': mode Analog -> Digital; color code 1; slot 1; group "
                       "list -; contact -.\n"},
        DifferenceCase{"AddedAndRemoved",
                       [](codeplug &c) {
                           // An entry found only in the second codeplug is listed with all its
                           // columns, one found only in the first just as "removed", and an
                           // emptied list as "-".
                           c.channels.push_back(analog(3, "Hill"));
                           c.contacts.clear();
                           c.grouplists[0].members.clear();
                       },
                       "Channel 3 'Hill': added: mode Analog; receive 145.5; transmit 145.5; "
                       "power High; scan list -; timeout -; receive only -; admit -; squelch 1; "
                       "receive tone -; transmit tone -; width 12.5.\n"
                       "Contact 1 'Club': removed.\n"
                       "Grouplist 1 'Local': contacts 1 -> -.\n"},
        DifferenceCase{"ListsAsTheScriptWritesThem",
                       [](codeplug &c) {
                           // Members are shown sorted with runs joined, so {2, 1, 5, 3} gives
                           // 1-3,5. Numbers 3 and 5 have no channel in the sample and are still
                           // printed.
                           c.zones[0].list_a = {2, 1, 5, 3};
                           c.scanlists[0].tx_channel = {codeplug_channel_ref::selected, 0};
                       },
                       "Zone 1 'Home': channels 1-2 -> 1-3,5.\n"
                       "Scanlist 1 'Scan': transmit channel Last -> Sel.\n"},
        // The settings first, one line each, by their parameter names.
        DifferenceCase{"Settings",
                       [](codeplug &c) {
                           // An unset value is shown as "-", while an empty text is shown as '',
                           // as the intro line below has it.
                           c.settings.radio_id.reset();
                           c.settings.intro_line_2 = "Welcome";
                           // A message has no name, so its old text serves as the heading.
                           c.messages[0].text = "Bye";
                       },
                       "ID: 1234567 -> -.\n"
                       "Intro Line 2: '' -> 'Welcome'.\n"
                       "Message 1 'Hello': text 'Hello' -> 'Bye'.\n"}),
    [](const testing::TestParamInfo<DifferenceCase> &info) { return info.param.name; });

// A radio with two lists per zone names them; a text that no terminal shows is shown as one
// would.
TEST(CodeplugDifferences, WordsOfTheRadio) {
    codeplug after = sample();
    after.zones[0].list_b = {2};
    // The hex escape ends at 'm' because that is no hex digit; a letter from a to f there would be
    // read as part of it. The control byte 0x1B is shown as '?'.
    after.zones[0].name = "Ho\x1bme";
    EXPECT_EQ(lines(sample(), after, uv380_codeplug_features),
              "Zone 1 'Home': name 'Home' -> 'Ho?me'; list B - -> 2.\n");
}

// Texts compare as the caller says: a comparison that sees no difference reports none.
TEST(CodeplugDifferences, TextsCompareAsTheCallerSays) {
    codeplug after = sample();
    after.channels[0].name = "ONE";
    auto ignoring_case = [](const std::string &a, const std::string &b) {
        return strcasecmp(a.c_str(), b.c_str()) == 0;
    };
    EXPECT_TRUE(
        codeplug_differences(sample(), after, rd5r_codeplug_features, ignoring_case).empty());
    // Without the fourth argument the case of letters counts, which shows that the edit is a real
    // difference and that only the comparison hid it above.
    EXPECT_EQ(codeplug_differences(sample(), after, rd5r_codeplug_features).size(), 1u);
}

}  // namespace
