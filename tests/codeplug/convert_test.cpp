// Every mapping rule of a conversion, with the exact lines it reports, on the features of the
// families (the RD-5R and GD-77 ones included).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "codeplug/convert.h"
#include "codeplug/text.h"
#include "radios/d868uv/codeplug.h"
#include "radios/gd77/codeplug.h"
#include "radios/md380/codeplug.h"
#include "radios/rd5r/codeplug.h"
#include "radios/uv380/codeplug.h"

namespace {

// References, so that &UV380 in a case below is the address of the family's own features.
const codeplug_features &UV380 = uv380_codeplug_features;
const codeplug_features &MD380 = md380_codeplug_features;
const codeplug_features &D868UV = d868uv_codeplug_features;
const codeplug_features &RD5R = rd5r_codeplug_features;
const codeplug_features &GD77 = gd77_codeplug_features;

// A channel every family holds as it is: 145.5 MHz simplex, high power, no time-out.
codeplug_channel channel(int n, codeplug_mode mode = codeplug_mode::digital) {
    // Cases change single fields of this channel, so the lines they expect come from those fields
    // alone.
    codeplug_channel c;
    c.number = n;
    c.name = "Ch" + std::to_string(n);
    c.mode = mode;
    c.rx_hz = c.tx_hz = 145500000;
    // 0 is a set value meaning no time-out. An unset time-out is something else: the target's
    // default replaces it, and that can add a report line.
    c.timeout = 0;
    if (mode == codeplug_mode::digital)
        c.color_code = 1;
    else
        c.squelch = codeplug_squelch{codeplug_squelch::normal, 0};
    return c;
}

// The squelch is Normal, which a radio with squelch levels turns into a level and reports. Cases
// with such a target set level() themselves, unless the squelch is what they test.
codeplug_channel analog(int n) {
    return channel(n, codeplug_mode::analog);
}

// The second member counts for a level; Normal and Tight are written with 0 there.
codeplug_squelch level(int l) {
    return {codeplug_squelch::level, l};
}

// The frequency is in tenths of a hertz: 625 is reported as 62.5.
codeplug_tone ctcss(int tenths) {
    return {codeplug_tone::ctcss, tenths, false};
}

// The code is its displayed digits read as a decimal number: 777 is reported as D777N.
codeplug_tone dcs(int code) {
    return {codeplug_tone::dcs, code, false};
}

// The model's text of an 8-bit field holding these bytes, and the bytes an 8-bit field holds of
// a model's text.
std::string read_bytes(const std::string &bytes) {
    // The length is passed along, so the bytes need no terminator, and those that are no UTF-8
    // come back escaped in the text.
    return text_of_bytes(reinterpret_cast<const uint8_t *>(bytes.data()),
                         static_cast<int>(bytes.size()));
}
// The field is padded with 0xFF, a byte that does not occur in UTF-8, and the result ends at the
// first one. A text that fills all 64 bytes is returned whole, since find() then gives the end of
// the field.
std::string field_bytes(const std::string &text) {
    uint8_t field[64];
    store_bytes_text(field, sizeof field, text, 0xFF);
    return std::string(reinterpret_cast<const char *>(field),
                       std::find(field, field + sizeof field, 0xFF) - field);
}

// Channels 1..count, digital.
void add_channels(codeplug &cp, int count) {
    // Appends without clearing, so a case can add further channels afterwards, as
    // ZoneListCutAndMembersNotConverted does with channel 3500.
    for (int n = 1; n <= count; n++) cp.channels.push_back(channel(n));
}

// Both ends are included: range(11, 20) has ten numbers. A `last` below `first` gives an empty
// list.
std::vector<int> range(int first, int last) {
    std::vector<int> list;
    for (int n = first; n <= last; n++) list.push_back(n);
    return list;
}

// One row of the table: `source` fills an empty codeplug, which is converted from the features
// `from` to the features `to`.
struct RuleCase {
    // Also the name of the test, so it must be unique and made of letters, digits and underscores,
    // as GoogleTest demands.
    const char *rule;
    const codeplug_features *from;
    const codeplug_features *to;
    std::function<void(codeplug &)> source;
    // The complete report in its order, line ends included; an empty list demands that nothing is
    // reported.
    std::vector<std::string> lines;
    // Checks of the result, beyond the lines; may be empty.
    std::function<void(const codeplug &)> result = nullptr;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of RuleCase. A
// failure then shows the rule's name instead of a dump of the object's bytes.
void PrintTo(const RuleCase &c, std::ostream *out) {
    *out << c.rule;
}

class ConvertRule : public testing::TestWithParam<RuleCase> {};

// The whole list of lines is compared, so a missing, additional or reordered line fails just as a
// wrong word does.
TEST_P(ConvertRule, ReportsEveryChangeWithItsLine) {
    const RuleCase &c = GetParam();
    codeplug source;
    c.source(source);
    codeplug_conversion conversion = convert_codeplug(source, *c.from, *c.to);
    std::vector<std::string> lines;
    for (const codeplug_change &change : conversion.changes)
        lines.push_back(codeplug_change_line(change));
    EXPECT_EQ(lines, c.lines);
    // Calling an empty std::function throws, hence the test. The comparison above is an EXPECT, so
    // these checks run even when the lines differ.
    if (c.result) c.result(conversion.result);
}

// Channel lines come first in the expected reports. A channel's lost reference to a scan list,
// contact or group list is therefore listed before the line that drops the entry itself.
const RuleCase rule_cases[] = {
    // Entries past the target's counts or bands.
    {"ChannelPastTheCount",
     &UV380,
     &MD380,
     [](codeplug &cp) {
         // The two numbers straddle the target's limit: 1000 is the last one kept, 1001 the first
         // one dropped.
         cp.channels = {channel(1000), channel(1001)};
     },
     {"Channel 1001 'Ch1001': dropped (this radio has 1000 channels).\n"},
     [](const codeplug &r) { EXPECT_EQ(r.channels.size(), 1u); }},
    {"ChannelOfNeitherMode",
     &UV380,
     &UV380,
     [](codeplug &cp) {
         // Source and target are the same family, which shows that this drop does not depend on
         // the target's limits.
         cp.channels = {channel(1, codeplug_mode::other)};
         // The zone loses its one channel and is left with an empty list; no line drops the zone
         // itself.
         cp.zones = {{1, "Z", {1}, {}}};
     },
     {"Channel 1 'Ch1': dropped (its mode is neither analog nor digital).\n",
      "Zone 1 'Z': list A 1 -> - (channel 1 is not converted).\n"}},
    {"ChannelOutOfBand",
     &UV380,
     &D868UV,
     [](codeplug &cp) {
         // Channel 1 has just its receive frequency out of band and channel 2 just its transmit
         // frequency, so both wordings are covered. The values also check the number format: 520
         // without decimals, 250.25 with two.
         cp.channels = {channel(1), channel(2)};
         cp.channels[0].rx_hz = 520000000;
         cp.channels[1].tx_hz = 250250000;
     },
     {"Channel 1 'Ch1': dropped (receive frequency 520 MHz is outside this radio's bands).\n",
      "Channel 2 'Ch2': dropped (transmit frequency 250.25 MHz is outside this radio's "
      "bands).\n"}},

    // Power: the nearest level, the lower one of two as near.
    {"PowerToTheNearestLevel",
     &D868UV,
     &UV380,
     [](codeplug &cp) {
         // Low exists on both radios, so channel 2 must give no line.
         cp.channels = {channel(1), channel(2)};
         cp.channels[0].power = codeplug_power::turbo;
         cp.channels[1].power = codeplug_power::low;
     },
     {"Channel 1 'Ch1': power Turbo -> High (this radio has Low, Mid and High power).\n"}},
    {"PowerMidBetweenLowAndHigh",
     &UV380,
     &MD380,
     [](codeplug &cp) {
         cp.channels = {channel(1)};
         cp.channels[0].power = codeplug_power::mid;
     },
     {"Channel 1 'Ch1': power Mid -> Low (this radio has Low and High power).\n"}},

    // Squelch: the nearest allowed value, never open.
    {"SquelchLevelToNormalOrTight",
     &UV380,
     &MD380,
     [](codeplug &cp) {
         // The next case shows Normal as level 1 and Tight as level 5 on the UV380. Level 3 lies 2
         // from both and goes to Normal, 7 is nearer to 5 and goes to Tight, and the open squelch
         // 0 ends as Normal.
         cp.channels = {analog(1), analog(2), analog(3)};
         cp.channels[0].squelch = level(0);
         cp.channels[1].squelch = level(3);
         cp.channels[2].squelch = level(7);
     },
     {"Channel 1 'Ch1': squelch 0 -> Normal (this radio sets the squelch Normal or Tight).\n",
      "Channel 2 'Ch2': squelch 3 -> Normal (this radio sets the squelch Normal or Tight).\n",
      "Channel 3 'Ch3': squelch 7 -> Tight (this radio sets the squelch Normal or Tight).\n"}},
    {"SquelchNormalOrTightToLevel",
     &MD380,
     &UV380,
     [](codeplug &cp) {
         // Channel 1 keeps the Normal that analog() gives it.
         cp.channels = {analog(1), analog(2)};
         cp.channels[1].squelch = codeplug_squelch{codeplug_squelch::tight, 0};
     },
     {"Channel 1 'Ch1': squelch Normal -> 1 (this radio sets the squelch as a level 0-9).\n",
      "Channel 2 'Ch2': squelch Tight -> 5 (this radio sets the squelch as a level 0-9).\n"}},
    {"SquelchNormalAndTightAreTheRd5rsLevels",
     &GD77,
     &RD5R,
     [](codeplug &cp) {
         // The levels behind Normal and Tight belong to the radio: 5 and 8 here, against 1 and 5
         // on the UV380 above.
         cp.channels = {analog(1), analog(2)};
         cp.channels[1].squelch = codeplug_squelch{codeplug_squelch::tight, 0};
     },
     {"Channel 1 'Ch1': squelch Normal -> 5 (this radio sets the squelch as a level 0-9).\n",
      "Channel 2 'Ch2': squelch Tight -> 8 (this radio sets the squelch as a level 0-9).\n"}},
    {"SquelchRd5rLevelsOnTheGd77",
     &RD5R,
     &GD77,
     [](codeplug &cp) {
         // Measured against 5 and 8: level 6 is 1 from Normal and 2 from Tight, level 7 the other
         // way round. Level 5 matches Normal exactly and is still reported, because the setting
         // changes from a level to a word.
         cp.channels = {analog(1), analog(2), analog(3), analog(4)};
         cp.channels[0].squelch = level(0);
         cp.channels[1].squelch = level(6);
         cp.channels[2].squelch = level(7);
         cp.channels[3].squelch = level(5);
     },
     {"Channel 1 'Ch1': squelch 0 -> Normal (this radio sets the squelch Normal or Tight).\n",
      "Channel 2 'Ch2': squelch 6 -> Normal (this radio sets the squelch Normal or Tight).\n",
      "Channel 3 'Ch3': squelch 7 -> Tight (this radio sets the squelch Normal or Tight).\n",
      "Channel 4 'Ch4': squelch 5 -> Normal (this radio sets the squelch Normal or Tight).\n"},
     [](const codeplug &r) {
         // The old level 7 must not linger beside Tight, so the whole value is compared and not
         // just its kind.
         EXPECT_EQ(r.channels[2].squelch, (codeplug_squelch{codeplug_squelch::tight, 0}));
     }},
    {"SquelchLevelsKeptBetweenLevelRadios",
     &UV380,
     &RD5R,
     [](codeplug &cp) {
         cp.channels = {analog(1)};
         // Both radios store levels, so 3 is copied as it is, although Normal and Tight stand for
         // different levels on the two.
         cp.channels[0].squelch = level(3);
     },
     {}},
    {"SquelchNotKeptPerChannel",
     &UV380,
     &D868UV,
     [](codeplug &cp) {
         // Both settings differ from Normal and are lost. An analog channel that already is Normal
         // gives no line on this target, as BandwidthToTheNearest shows.
         cp.channels = {analog(1), analog(2)};
         cp.channels[0].squelch = level(4);
         cp.channels[1].squelch = codeplug_squelch{codeplug_squelch::tight, 0};
     },
     {"Channel 1 'Ch1': squelch 4 -> Normal (this radio keeps no squelch per channel).\n",
      "Channel 2 'Ch2': squelch Tight -> Normal (this radio keeps no squelch per channel).\n"}},

    // Time-out: the nearest allowed value, never "none" for a set one.
    {"TimeoutToTheNearestAllowed",
     &UV380,
     &UV380,
     [](codeplug &cp) {
         // 600 is over the limit of 37 steps of 15. 20 is 5 from 15 and 10 from 30, so it becomes
         // 15. 7 is nearer to 0 than to 15, but 0 would switch the time-out off, so it becomes 15
         // as well. 555 is the limit itself and gives no line.
         cp.channels = {channel(1), channel(2), channel(3), channel(4), channel(5)};
         cp.channels[0].timeout = 600;
         cp.channels[1].timeout = 20;
         cp.channels[2].timeout = 7;
         cp.channels[3].timeout = 555;
         // The largest 32-bit int: adding half a step to round it would overflow, so it has to
         // reach the limit some other way.
         cp.channels[4].timeout = 2147483647;
     },
     {"Channel 1 'Ch1': timeout 600 -> 555 (this radio allows at most 555 seconds).\n",
      "Channel 2 'Ch2': timeout 20 -> 15 (this radio sets the time-out in steps of 15 "
      "seconds).\n",
      "Channel 3 'Ch3': timeout 7 -> 15 (this radio sets the time-out in steps of 15 "
      "seconds).\n",
      "Channel 5 'Ch5': timeout 2147483647 -> 555 (this radio allows at most 555 seconds).\n"}},
    {"TimeoutNotKeptPerChannel",
     &UV380,
     &D868UV,
     [](codeplug &cp) {
         // Channel 2 has time-out 0 and becomes unset without a line, as it had no time-out to
         // lose.
         cp.channels = {channel(1), channel(2)};
         cp.channels[0].timeout = 180;
     },
     {"Channel 1 'Ch1': timeout 180 -> - (this radio keeps no time-out per channel).\n"},
     [](const codeplug &r) { EXPECT_FALSE(r.channels[1].timeout); }},
    {"TimeoutFromARadioWithoutOne",
     &D868UV,
     &UV380,
     [](codeplug &cp) {
         cp.channels = {channel(1)};
         // Unset is not 0: the UV380 has to store something, so it takes its default of 60
         // seconds, and that is reported.
         cp.channels[0].timeout.reset();
     },
     {"Channel 1 'Ch1': timeout - -> 60 (the source radio keeps no time-out per channel; this "
      "radio's default).\n"},
     [](const codeplug &r) { EXPECT_EQ(r.channels[0].timeout, 60); }},
    {"TimeoutDefaultNone",
     &D868UV,
     &RD5R,
     [](codeplug &cp) {
         cp.channels = {channel(1)};
         // Here the default is 0, so an unset time-out turns into none and no line is due.
         cp.channels[0].timeout.reset();
     },
     {},
     [](const codeplug &r) { EXPECT_EQ(r.channels[0].timeout, 0); }},

    // Names: cut to the width, characters the radio lacks become '?', a name where the radio
    // needs one.
    {"NameCutToTheWidth",
     &UV380,
     &RD5R,
     [](codeplug &cp) {
         // The name has 16 characters, one more than this radio keeps for a scan list.
         cp.scanlists = {{1, "Sixteen chars!!!", {}, {}, {}, {}}};
     },
     {"Scanlist 1 'Sixteen chars!!!': name 'Sixteen chars!!!' -> 'Sixteen chars!!' (this radio "
      "keeps 15 characters).\n"}},
    {"EightBitNames",
     &UV380,
     &RD5R,
     [](codeplug &cp) {
         // Both names take 8 bytes as UTF-8, though they have 5 and 6 characters, and arrive
         // unchanged.
         cp.channels = {channel(1), channel(2)};
         cp.channels[0].name = "Жук 1";
         cp.channels[1].name = "Café ½";
         // The members are radio ID, name and the two intro lines. The name of 10 characters is
         // cut to 8 and the first line of 19 to 16; "73" fits.
         cp.settings = {2345001, "Wavewright", "Welcome to the club", "73"};
     },
     {"Name: 'Wavewright' -> 'Wavewrig' (this radio keeps 8 characters).\n",
      "Intro Line 1: 'Welcome to the club' -> 'Welcome to the c' (this radio keeps 16 "
      "characters).\n"},
     [](const codeplug &r) {
         EXPECT_EQ(r.channels[0].name, "Жук 1");
         EXPECT_EQ(r.channels[1].name, "Café ½");
     }},

    // Text of the 8-bit radios: UTF-8 as their scripts store it, and bytes that are no UTF-8
    // (escaped in the model) kept as they are between them.
    {"Utf8NamesOfEightBitRadiosToATyt",
     &D868UV,
     &UV380,
     [](codeplug &cp) {
         // Both names hold characters outside ASCII that fit a 16-bit field, so nothing is
         // reported.
         cp.channels = {channel(1)};
         cp.channels[0].name = "Müller";
         cp.contacts = {
             {1, "Jürgen Ø", codeplug_call::private_call, 2345678, codeplug_alert::none}};
     },
     {},
     [](const codeplug &r) {
         EXPECT_EQ(r.channels[0].name, "Müller");
         EXPECT_EQ(r.contacts[0].name, "Jürgen Ø");
     }},
    {"TytNameToAnEightBitRadio",
     &UV380,
     &RD5R,
     [](codeplug &cp) {
         cp.channels = {channel(1)};
         // One 16-bit unit, U+00E9, on the source radio; the check on the field's bytes expects
         // its two UTF-8 bytes.
         cp.channels[0].name = "é";
     },
     {},
     [](const codeplug &r) { EXPECT_EQ(field_bytes(r.channels[0].name), "\xC3\xA9"); }},
    {"BytesThatAreNoUtf8BetweenEightBitRadios",
     &RD5R,
     &GD77,
     [](codeplug &cp) {
         cp.channels = {channel(1), channel(2)};
         // 0xE9 would have to be followed by continuation bytes and 0x85 is one without a start,
         // so neither is UTF-8.
         cp.channels[0].name = read_bytes("Caf\xE9 \x85");
         // These four bytes are valid UTF-8 for a character outside the BMP. Read from a field
         // they survive byte for byte, while the same character put straight into a name becomes
         // '?' in a later case.
         cp.channels[1].name = read_bytes("Hi \xF0\x9F\x98\x80");
     },
     {},
     [](const codeplug &r) {
         // The model's text holds escapes in place of such bytes, so the comparison is made on the
         // bytes a field would get.
         EXPECT_EQ(field_bytes(r.channels[0].name), "Caf\xE9 \x85");
         EXPECT_EQ(field_bytes(r.channels[1].name), "Hi \xF0\x9F\x98\x80");
     }},
    {"BytesThatAreNoUtf8ToATyt",
     &RD5R,
     &UV380,
     [](codeplug &cp) {
         // 0xE9 turns into its ISO 8859-1 character é. 0x93 and 0x94 are control codes in that set
         // and turn into '?'.
         cp.channels = {channel(1), channel(2)};
         cp.channels[0].name = read_bytes("Caf\xE9");
         cp.channels[1].name = read_bytes("\x93Quoted\x94 \xE9");
         // The cut counts characters: Ä, the escape character, "[2J", a space and "Hell" make 10.
         cp.settings = {2345001, "", read_bytes("\xC4\x1B[2J Hello 73"), ""};
     },
     // Report lines show a control character as '?'.
     {"Channel 2 '?Quoted? é': name '?Quoted? é' -> '?Quoted? é' (the control bytes 0x93 and "
      "0x94 become '?').\n",
      "Intro Line 1: 'Ä?[2J Hello 73' -> 'Ä?[2J Hell' (this radio keeps 10 characters).\n"},
     [](const codeplug &r) {
         // Channel 1 has no line above, because the report shows the byte 0xE9 as é too and
         // nothing is lost.
         EXPECT_EQ(r.channels[0].name, "Café");
         EXPECT_EQ(r.channels[1].name, "?Quoted? é");
         // The escape character itself is kept in the result; the '?' stands for it in the report
         // line only.
         EXPECT_EQ(r.settings.intro_line_1, "Ä\x1B[2J Hell");
     }},
    {"NameThatATytTakesForNoName",
     &D868UV,
     &UV380,
     [](codeplug &cp) {
         cp.channels = {channel(1)};
         // Stored as the first 16-bit unit, 0xFFFF would look like erased memory and the whole
         // name would be lost. Replacing that one character keeps the "x" behind it.
         cp.channels[0].name = "\xEF\xBF\xBFx";  // U+FFFF: an erased first unit
     },
     {"Channel 1 '\xEF\xBF\xBFx': name '\xEF\xBF\xBFx' -> '?x' (characters this radio cannot "
      "show become '?').\n"}},
    {"BytesThatAreNoUtf8InReportLines",
     &RD5R,
     &D868UV,
     [](codeplug &cp) {
         // Capitals apply to the ASCII letters here: "caf" becomes "CAF", while the bytes 0xE9 and
         // 0x85 stay as they are and are shown as é and '?'.
         cp.settings = {2345001, "", read_bytes("caf\xE9 \x85"), ""};
     },
     {"Intro Line 1: 'café ?' -> 'CAFé ?' (this radio shows intro lines in capitals).\n"},
     [](const codeplug &r) { EXPECT_EQ(field_bytes(r.settings.intro_line_1), "CAF\xE9 \x85"); }},
    {"Utf8NameCutAtACharacterBoundary",
     &UV380,
     &RD5R,
     [](codeplug &cp) {
         cp.channels = {channel(1)};
         // 16 characters but 17 bytes, as é takes two. A cut at 16 bytes would leave half of é, so
         // the whole character goes and 15 bytes remain.
         cp.channels[0].name = "Repeater Nord 1é";
         // 14 characters in exactly 16 bytes, the most that fits, so there is no line for the
         // zone.
         cp.zones = {{1, "Grüße aus Bonn", {1}, {}}};
     },
     {"Channel 1 'Repeater Nord 1é': name 'Repeater Nord 1é' -> 'Repeater Nord 1' (this radio "
      "keeps 16 bytes).\n"},
     [](const codeplug &r) { EXPECT_EQ(r.zones[0].name, "Grüße aus Bonn"); }},
    {"CharactersOutsideTheBmpToAnEightBitRadio",
     &UV380,
     &D868UV,
     [](codeplug &cp) {
         cp.channels = {channel(1)};
         // One character of four UTF-8 bytes, or two 16-bit units, becomes a single '?'.
         cp.channels[0].name = "Hi \xF0\x9F\x98\x80 ok";
     },
     {"Channel 1 'Hi \xF0\x9F\x98\x80 ok': name 'Hi \xF0\x9F\x98\x80 ok' -> 'Hi ? ok' "
      "(characters this radio cannot show become '?').\n"}},
    {"UnnamedEntriesGetANameWhereTheRadioNeedsOne",
     &D868UV,
     &UV380,
     [](codeplug &cp) {
         // The made-up name uses the entry's own number, which is why 7 and 2 are not the first
         // ones. The lines still show the entry under its old, empty name.
         cp.channels = {channel(7)};
         cp.channels[0].name = "";
         cp.zones = {{2, "", {7}, {}}};
         cp.contacts = {{1, "", codeplug_call::group, 91, codeplug_alert::none}};
     },
     {"Channel 7 '': name '' -> 'Channel 7' (this radio keeps no channel without a name).\n",
      "Zone 2 '': name '' -> 'Zone 2' (this radio keeps no zone without a name).\n",
      "Contact 1 '': name '' -> 'Contact 1' (this radio keeps no contact without a name).\n"}},

    // Tones the target lacks are dropped.
    {"TonesTheRadioLacks",
     &D868UV,
     &UV380,
     [](codeplug &cp) {
         cp.channels = {analog(1), analog(2)};
         // Without this the Normal squelch would become a level and add a line for both channels.
         for (codeplug_channel &c : cp.channels) c.squelch = level(1);
         // Four tones are set and three are missing on the target; DCS 17 is known to it and stays
         // without a line.
         cp.channels[0].rx_tone = ctcss(625);
         cp.channels[0].tx_tone = dcs(777);
         cp.channels[1].rx_tone = ctcss(1234);
         cp.channels[1].tx_tone = dcs(17);
     },
     {"Channel 1 'Ch1': receive tone 62.5 -> - (this radio has no 62.5 tone).\n",
      "Channel 1 'Ch1': transmit tone D777N -> - (this radio has no D777N tone).\n",
      "Channel 2 'Ch2': receive tone 123.4 -> - (this radio has no 123.4 tone).\n"}},
    {"OneCustomTonePerChannel",
     &D868UV,
     &D868UV,
     [](codeplug &cp) {
         cp.channels = {analog(1), analog(2)};
         // 123.4 and 131.1 are both custom tones and compete for one place: the transmit tone
         // keeps it and the receive tone goes.
         cp.channels[0].rx_tone = ctcss(1234);
         cp.channels[0].tx_tone = ctcss(1311);
         // 67.0 is a standard tone, so channel 2 needs the custom place once and keeps both tones.
         cp.channels[1].rx_tone = ctcss(1234);
         cp.channels[1].tx_tone = ctcss(670);
     },
     {"Channel 1 'Ch1': receive tone 123.4 -> - (this radio holds one custom tone per "
      "channel).\n"}},

    // Admit criteria and bandwidths the target lacks.
    {"AdmitCriteriaTheRadioLacks",
     &D868UV,
     &RD5R,
     [](codeplug &cp) {
         // Channels 2 and 3 ask for the same Tone criterion in different modes, since the target's
         // criteria are looked up by mode and the line names it.
         cp.channels = {channel(1), analog(2), channel(3)};
         cp.channels[0].admit = codeplug_admit::other_color_code;
         cp.channels[1].admit = codeplug_admit::tone;
         // A level the target can hold, which keeps a squelch line out of the report.
         cp.channels[1].squelch = level(5);
         cp.channels[2].admit = codeplug_admit::tone;
     },
     {"Channel 1 'Ch1': admit NColor -> Free (this radio has no NColor admit criterion for "
      "digital channels).\n",
      "Channel 2 'Ch2': admit Tone -> Free (this radio has no Tone admit criterion for analog "
      "channels).\n",
      "Channel 3 'Ch3': admit Tone -> Free (this radio has no Tone admit criterion for digital "
      "channels).\n"}},
    {"BandwidthToTheNearest",
     &UV380,
     &D868UV,
     [](codeplug &cp) {
         cp.channels = {analog(1)};
         // 20 kHz is 5 from 25 and 7.5 from 12.5.
         cp.channels[0].bandwidth_hz = 20000;
     },
     {"Channel 1 'Ch1': width 20 -> 25 (this radio has 12.5 and 25 kHz).\n"}},
    {"TimeSlotAndColorCode",
     &D868UV,
     &UV380,
     [](codeplug &cp) {
         cp.channels = {channel(1)};
         // A bad slot goes to 1, although 2 would be nearer, while a color code that is too high
         // goes to the highest one, 15. The color code is reported first.
         cp.channels[0].time_slot = 3;
         cp.channels[0].color_code = 20;
     },
     {"Channel 1 'Ch1': color code 20 -> 15 (a color code is 0 to 15).\n",
      "Channel 1 'Ch1': slot 3 -> 1 (a time slot is 1 or 2).\n"}},

    // Zones: list B merged or split, lists cut, members that are not converted.
    {"ZoneListBMergedWhereBothFit",
     &UV380,
     &D868UV,
     [](codeplug &cp) {
         add_channels(cp, 3);
         // Channel 1 is in both lists and appears once in the merged one. The line prints list B
         // in ascending order, 1,3, though it is stored as 3,1.
         cp.zones = {{1, "Home", {1, 2}, {3, 1}}};
     },
     {"Zone 1 'Home': list B 1,3 -> merged into the zone's list 1-3 (this radio has one channel "
      "list per zone).\n"},
     [](const codeplug &r) {
         EXPECT_EQ(r.zones[0].list_a, (std::vector<int>{1, 2, 3}));
     }},
    {"ZoneListBSplitIntoAZoneOfItsOwn",
     &UV380,
     &MD380,
     [](codeplug &cp) {
         add_channels(cp, 20);
         // The 20 channels together do not fit one zone here, so list B moves to the first free
         // number, 3. The name already has 16 characters, so it is cut to 14 to make room for "
         // B".
         cp.zones = {{1, "Hilltop repeater", range(1, 10), range(11, 20)}, {2, "Next", {1}, {}}};
     },
     {"Zone 1 'Hilltop repeater': list B 11-20 -> zone 3 'Hilltop repeat B' (this radio has one "
      "channel list per zone).\n"},
     [](const codeplug &r) {
         // An ASSERT, because the checks below index zones[2] and must not run on a shorter list.
         ASSERT_EQ(r.zones.size(), 3u);
         EXPECT_EQ(r.zones[2].number, 3);
         EXPECT_EQ(r.zones[2].list_a, range(11, 20));
         EXPECT_EQ(r.zones[0].list_a, range(1, 10));
     }},
    {"ZoneListBWithoutAFreeNumber",
     &UV380,
     &MD380,
     [](codeplug &cp) {
         add_channels(cp, 20);
         // Takes up zone numbers 1 to 250 so that none is free for a split; zone 1 then gets the
         // two long lists.
         for (int z = 1; z <= 250; z++) cp.zones.push_back({z, "Z" + std::to_string(z), {1}, {}});
         cp.zones[0] = {1, "Z1", range(1, 10), range(11, 20)};
     },
     {"Zone 1 'Z1': list B 11-20 -> - (this radio has one channel list per zone; no zone number "
      "is free for it).\n"}},
    {"ZoneListBOfChannelsNotConverted",
     &UV380,
     &MD380,
     [](codeplug &cp) {
         cp.channels = {channel(1), channel(1500)};
         // Without channel 1500 list B is empty, so there is nothing to merge or split, and the
         // line gives the lost channel as the reason.
         cp.zones = {{1, "Z", {1}, {1500}}};
     },
     {"Channel 1500 'Ch1500': dropped (this radio has 1000 channels).\n",
      "Zone 1 'Z': list B 1500 -> - (channel 1500 is not converted).\n"}},
    {"ZoneListCutAndMembersNotConverted",
     &D868UV,
     &UV380,
     [](codeplug &cp) {
         add_channels(cp, 70);
         cp.channels.push_back(channel(3500));
         std::vector<int> list = range(1, 70);
         // 71 members: 3500 is taken out first, then the remaining 70 are cut to 64. Both reasons
         // share one line, joined by a semicolon.
         list.push_back(3500);
         cp.zones = {{1, "Big", list, {}}};
     },
     {"Channel 3500 'Ch3500': dropped (this radio has 3000 channels).\n",
      "Zone 1 'Big': channels 1-70,3500 -> 1-64 (channel 3500 is not converted; this radio keeps "
      "64 channels in list A).\n"}},

    // Scan lists.
    {"ScanListChannels",
     &D868UV,
     &UV380,
     [](codeplug &cp) {
         add_channels(cp, 40);
         // The members after the name are priority channels 1 and 2, the transmit channel and the
         // list. Sel is kept; just the list of 40 is cut.
         cp.scanlists = {{1, "All", {}, {}, {codeplug_channel_ref::selected, 0}, range(1, 40)}};
     },
     {"Scanlist 1 'All': channels 1-40 -> 1-31 (this radio keeps 31 channels per scan list).\n"}},
    {"ScanListTransmitChannelSelOrLast",
     &UV380,
     &D868UV,
     [](codeplug &cp) {
         add_channels(cp, 5);
         // Channel 5 is converted and is a member, yet this target cannot name a fixed transmit
         // channel, so Sel takes its place.
         cp.scanlists = {{1, "S", {}, {}, {codeplug_channel_ref::channel, 5}, {5}}};
     },
     {"Scanlist 1 'S': transmit channel 5 -> Sel (this radio's transmit channel is Sel or "
      "Last).\n"}},
    {"ScanListSelAndLastKept",
     &D868UV,
     &RD5R,
     [](codeplug &cp) {
         add_channels(cp, 2);
         // Scan list 1 has no members and is kept all the same. In scan list 2 the order 2, 1 must
         // survive, since the order of members is part of the data.
         cp.scanlists = {
             {1, "S", {codeplug_channel_ref::selected, 0}, {}, {codeplug_channel_ref::last, 0}, {}},
             {2, "T", {}, {}, {codeplug_channel_ref::selected, 0}, {2, 1}}};
     },
     {},
     [](const codeplug &r) {
         ASSERT_EQ(r.scanlists.size(), 2u);
         EXPECT_EQ(r.scanlists[0].priority_1.kind, codeplug_channel_ref::selected);
         EXPECT_EQ(r.scanlists[0].tx_channel.kind, codeplug_channel_ref::last);
         EXPECT_EQ(r.scanlists[1].tx_channel.kind, codeplug_channel_ref::selected);
         EXPECT_EQ(r.scanlists[1].members, (std::vector<int>{2, 1}));
     }},
    {"ScanListTransmitChannelFromAHidRadio",
     &GD77,
     &D868UV,
     [](codeplug &cp) {
         add_channels(cp, 5);
         // The priority channels, a fixed channel 4 and Sel, pass without a line, which separates
         // them from the transmit channel's limits.
         cp.scanlists = {{1,
                          "S",
                          {codeplug_channel_ref::channel, 4},
                          {codeplug_channel_ref::selected, 0},
                          {codeplug_channel_ref::channel, 5},
                          range(1, 5)}};
     },
     {"Scanlist 1 'S': transmit channel 5 -> Sel (this radio's transmit channel is Sel or "
      "Last).\n"}},
    {"ScanListReferencesToChannelsNotConverted",
     &UV380,
     &MD380,
     [](codeplug &cp) {
         cp.channels = {channel(1), channel(2000)};
         // Channel 2000 is used in three places and each gives its own line. A lost priority
         // channel is cleared, but a lost transmit channel falls back to Last.
         cp.scanlists = {{1,
                          "S",
                          {codeplug_channel_ref::channel, 2000},
                          {codeplug_channel_ref::channel, 1},
                          {codeplug_channel_ref::channel, 2000},
                          {1, 2000}}};
     },
     {"Channel 2000 'Ch2000': dropped (this radio has 1000 channels).\n",
      "Scanlist 1 'S': priority channel 1 2000 -> - (channel 2000 is not converted).\n",
      "Scanlist 1 'S': transmit channel 2000 -> Last (channel 2000 is not converted).\n",
      "Scanlist 1 'S': channels 1,2000 -> 1 (channel 2000 is not converted).\n"}},
    {"ScanListPastTheCount",
     &UV380,
     &GD77,
     [](codeplug &cp) {
         cp.channels = {channel(1)};
         // The channel's reference has to be cleared together with the dropped scan list, or it
         // would point at nothing.
         cp.channels[0].scan_list = 100;
         cp.scanlists = {{100, "Far", {}, {}, {}, {1}}};
     },
     {"Channel 1 'Ch1': scan list 100 -> - (scan list 100 is not converted).\n",
      "Scanlist 100 'Far': dropped (this radio has 64 scan lists).\n"}},

    // Contacts.
    {"ContactsRenumberedWithoutGaps",
     &UV380,
     &D868UV,
     [](codeplug &cp) {
         cp.channels = {channel(1)};
         cp.channels[0].contact = 3;
         // Contact 2 is absent, so closing the gap makes 3 into 2. The references of the channel
         // and the group list follow without lines of their own, because they still mean the same
         // contact.
         cp.contacts = {{1, "Ann", codeplug_call::group, 91, codeplug_alert::none},
                        {3, "Bob", codeplug_call::private_call, 2345678, codeplug_alert::ring}};
         cp.grouplists = {{1, "G", {3, 1}}};
     },
     {"Contact 3 'Bob': number 3 -> 2 (this radio keeps its contacts without gaps).\n"},
     [](const codeplug &r) {
         EXPECT_EQ(r.channels[0].contact, 2);
         EXPECT_EQ(r.contacts[1].number, 2);
         // The order 3, 1 is kept as 2, 1; renumbering does not sort the list.
         EXPECT_EQ(r.grouplists[0].members, (std::vector<int>{2, 1}));
     }},
    {"ContactPastTheCount",
     &UV380,
     &MD380,
     [](codeplug &cp) {
         cp.channels = {channel(1)};
         // The one contact is past the limit of 1000, so the channel ends up without a contact.
         cp.channels[0].contact = 1001;
         cp.contacts = {{1001, "Far", codeplug_call::group, 91, codeplug_alert::none}};
     },
     {"Channel 1 'Ch1': contact 1001 -> - (contact 1001 is not converted).\n",
      "Contact 1001 'Far': dropped (this radio has 1000 contacts).\n"}},
    {"ContactsTheRadioCannotHold",
     &D868UV,
     &UV380,
     [](codeplug &cp) {
         // 16777216 is 2^24, one more than a 24-bit ID can hold. Contacts 3 and 4 keep their
         // numbers although 1 and 2 are dropped, as this family allows gaps.
         cp.contacts = {{1, "Odd", codeplug_call::unknown, 91, codeplug_alert::none},
                        {2, "Big", codeplug_call::group, 16777216, codeplug_alert::none},
                        {3, "On", codeplug_call::group, 92, codeplug_alert::online},
                        {4, "Huh", codeplug_call::group, 93, codeplug_alert::unknown}};
     },
     {"Contact 1 'Odd': dropped (its call type is unknown).\n",
      "Contact 2 'Big': dropped (call ID 16777216 is no DMR ID).\n",
      "Contact 3 'On': alert Online -> + (this radio has no Online alert).\n",
      "Contact 4 'Huh': alert Unknown -> - (its alert is unknown).\n"}},

    // Group lists.
    {"GroupListsWithoutContacts",
     &UV380,
     &D868UV,
     [](codeplug &cp) {
         cp.channels = {channel(1)};
         cp.channels[0].group_list = 1;
         // Group list 1 is empty from the start, while list 2 names a contact 5 that does not
         // exist. Both are dropped, but with different reasons.
         cp.grouplists = {{1, "Empty", {}}, {2, "Lost", {5}}};
     },
     {"Channel 1 'Ch1': group list 1 -> - (group list 1 is not converted).\n",
      "Grouplist 1 'Empty': dropped (this radio keeps no group list without contacts).\n",
      "Grouplist 2 'Lost': dropped (none of its contacts is converted).\n"}},
    {"GroupListContactsCut",
     &D868UV,
     &RD5R,
     [](codeplug &cp) {
         // Twenty contacts with call IDs 91 to 110, so that the list's members exist and the cut
         // comes from the list's length alone.
         for (int n = 1; n <= 20; n++)
             cp.contacts.push_back({n, "C", codeplug_call::group, 90u + n, codeplug_alert::none});
         cp.grouplists = {{1, "A long group list name", range(1, 20)}};
     },
     {"Grouplist 1 'A long group list name': name 'A long group list name' -> 'A long group lis' "
      "(this radio keeps 16 characters).\n",
      "Grouplist 1 'A long group list name': contacts 1-20 -> 1-15 (this radio keeps 15 contacts "
      "per group list).\n"}},

    {"Rd5rGroupListOf15Contacts",
     &GD77,
     &RD5R,
     [](codeplug &cp) {
         for (int n = 1; n <= 16; n++)
             cp.contacts.push_back({n, "C", codeplug_call::group, 90u + n, codeplug_alert::none});
         // One list over the limit and one exactly at it: 15 contacts pass without a line.
         cp.grouplists = {{1, "G", range(1, 16)}, {2, "H", range(1, 15)}};
     },
     {"Grouplist 1 'G': contacts 1-16 -> 1-15 (this radio keeps 15 contacts per group list).\n"}},
    {"Gd77GroupListsOneToForty",
     &UV380,
     &GD77,
     [](codeplug &cp) {
         cp.channels = {channel(1)};
         cp.channels[0].group_list = 41;
         for (int n = 1; n <= 32; n++)
             cp.contacts.push_back({n, "C", codeplug_call::group, 90u + n, codeplug_alert::none});
         // The room depends on the list's number: list 39 keeps its 32 contacts, list 40 has
         // places for 16, and 41 is past the last one. Channel 1 refers to 41 and loses the
         // reference.
         cp.grouplists = {
             {39, "Full", range(1, 32)}, {40, "Last", range(1, 20)}, {41, "Past", {1}}};
     },
     {"Channel 1 'Ch1': group list 41 -> - (group list 41 is not converted).\n",
      "Grouplist 40 'Last': contacts 1-20 -> 1-16 (this radio keeps 16 contacts in group list "
      "40).\n",
      "Grouplist 41 'Past': dropped (this radio has 40 group lists).\n"},
     [](const codeplug &r) {
         // Stops here when a list is missing, as the next lines index both.
         ASSERT_EQ(r.grouplists.size(), 2u);
         EXPECT_EQ(r.grouplists[0].members, range(1, 32));
         EXPECT_EQ(r.grouplists[1].members, range(1, 16));
     }},
    {"Rd5rCounts",
     &UV380,
     &RD5R,
     [](codeplug &cp) {
         // The pairs below sit on both sides of the RD-5R's limits: 1024 channels, 250 scan lists,
         // 256 contacts, 64 group lists and 32 messages. The last accepted entries refer to one
         // another, so their references are tested at the limit too.
         cp.channels = {channel(1024), channel(1025)};
         cp.scanlists = {{250, "S250", {}, {}, {}, {1024}}, {251, "S251", {}, {}, {}, {}}};
         cp.contacts = {{256, "C256", codeplug_call::group, 9, codeplug_alert::none},
                        {257, "C257", codeplug_call::group, 9, codeplug_alert::none}};
         cp.grouplists = {{64, "G64", {256}}, {65, "G65", {}}};
         cp.messages = {{32, "Last"}, {33, "Past"}};
     },
     {"Channel 1025 'Ch1025': dropped (this radio has 1024 channels).\n",
      "Scanlist 251 'S251': dropped (this radio has 250 scan lists).\n",
      "Contact 257 'C257': dropped (this radio has 256 contacts).\n",
      "Grouplist 65 'G65': dropped (this radio has 64 group lists).\n",
      "Message 33 'Past': dropped (this radio has 32 messages).\n"}},
    {"PowerAndWidthOnTheHidRadios",
     &UV380,
     &GD77,
     [](codeplug &cp) {
         // Several fields of one channel change at once, which fixes the order of its lines:
         // power, squelch, width.
         cp.channels = {analog(1)};
         cp.channels[0].power = codeplug_power::mid;
         cp.channels[0].squelch = level(1);
         cp.channels[0].bandwidth_hz = 20000;
     },
     {"Channel 1 'Ch1': power Mid -> Low (this radio has Low and High power).\n",
      "Channel 1 'Ch1': squelch 1 -> Normal (this radio sets the squelch Normal or Tight).\n",
      "Channel 1 'Ch1': width 20 -> 25 (this radio has 12.5 and 25 kHz).\n"}},

    // Messages and the general settings.
    {"Messages",
     &D868UV,
     &UV380,
     [](codeplug &cp) {
         // The text is cut from 150 to 144 characters. The line names the message by its full old
         // text, so that appears twice.
         cp.messages = {{1, std::string(150, 'x')}, {60, "Late"}};
     },
     {"Message 1 '" + std::string(150, 'x') + "': text '" + std::string(150, 'x') + "' -> '" +
          std::string(144, 'x') + "' (this radio keeps 144 characters).\n",
      "Message 60 'Late': dropped (this radio has 50 messages).\n"}},
    {"GeneralSettings",
     &UV380,
     &D868UV,
     [](codeplug &cp) {
         // "WAVEWRIGHT" is in capitals already and "Club Station" fits, so one line remains.
         cp.settings = {2345001, "Club Station", "Hello", "WAVEWRIGHT"};
     },
     {"Intro Line 1: 'Hello' -> 'HELLO' (this radio shows intro lines in capitals).\n"}},
    {"GeneralSettingsCut",
     &D868UV,
     &RD5R,
     [](codeplug &cp) {
         // 20000000 is above the 24-bit limit of 16777215, so the target's own ID is left in
         // place.
         cp.settings = {20000000, "Club Station", "A", "B"};
     },
     {"ID: 20000000 -> this radio's own (20000000 is no DMR ID).\n",
      "Name: 'Club Station' -> 'Club Sta' (this radio keeps 8 characters).\n"}},
    // A source whose ID was never set would clear the target's: that one is kept, and since
    // the source loses nothing by it, no line is reported (a strict conversion goes on).
    {"RadioIdNeverSet",
     &D868UV,
     &UV380,
     [](codeplug &cp) {
         // The result has to be unset rather than 0, as an unset ID is what leaves the target's
         // own one alone.
         cp.settings = {0, "Club", "", ""};
     },
     {},
     [](const codeplug &r) { EXPECT_FALSE(r.settings.radio_id); }},
    {"RadioIdKept",
     &RD5R,
     &UV380,
     [](codeplug &cp) {
         // 2^24 - 1, the highest ID that passes; the contact case above drops the next number.
         cp.settings = {16777215, "Club", "", ""};
     },
     {},
     [](const codeplug &r) { EXPECT_EQ(r.settings.radio_id, 16777215u); }},
};

// Makes one test per row, so a failing rule is reported by itself and can be run alone through the
// test filter.
INSTANTIATE_TEST_SUITE_P(Rules, ConvertRule, testing::ValuesIn(rule_cases),
                         [](const testing::TestParamInfo<RuleCase> &info) {
                             return std::string(info.param.rule);
                         });

// Four channels go in and 1500 is dropped, so the summary counts the 3 in the result. The two
// changes are that drop and the power going from Mid to Low.
TEST(ConvertSummary, CountsWhatIsConvertedAndTheChanges) {
    codeplug source;
    add_channels(source, 3);
    source.channels[0].power = codeplug_power::mid;
    source.channels.push_back(channel(1500));
    source.zones = {{1, "Z", {1}, {}}};
    source.contacts = {{1, "C", codeplug_call::group, 9, codeplug_alert::none}};
    codeplug_conversion c = convert_codeplug(source, UV380, MD380);
    EXPECT_EQ(codeplug_summary_line(c),
              "Converted 3 channels, 1 zones, 0 scanlists, 1 contacts, 0 grouplists, 0 messages; "
              "2 changes.\n");
}

TEST(ConvertSummary, SameFamilyChangesNothing) {
    codeplug source;
    add_channels(source, 2);
    source.channels.push_back(analog(3));
    // Replaces the Normal of analog(), which this family would store as level 1 and report.
    source.channels[2].squelch = level(3);
    source.channels[2].rx_tone = ctcss(885);
    // Uses list B as well, which other families would merge or split.
    source.zones = {{1, "Z", {1, 2}, {3}}};
    codeplug_conversion c = convert_codeplug(source, UV380, UV380);
    EXPECT_TRUE(c.changes.empty());
    // An empty report would not reveal a value lost without a line, so the whole result is
    // compared with the source too.
    EXPECT_TRUE(c.result == source);
}

}  // namespace
