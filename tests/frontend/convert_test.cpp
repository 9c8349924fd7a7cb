// Moving a codeplug to a radio of another family: into an image file (--convert TARGET.img
// SOURCE) with the report, a script and the image it makes giving the same result, strict
// refusal and sources refused before anything is written; and onto an emulated radio
// (--convert SOURCE), which is written only after the backup and the verifier.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/frontend/capture.h"
#include "tests/support/conversion.h"
#include "tests/support/emulated.h"

namespace {

const std::string uv380_script =
    "Radio: TYT MD-UV380\n"
    "Digital Name             Receive   Transmit Power Scan TOT RO Admit  Color Slot RxGL "
    "TxContact\n"
    "    1   Hilltop_TG91     439.4125  -7.6     Mid   -    180 -  Color  1     1    1    1\n"
    "    2   Simplex          433.450   +0       High  -    -   -  Free   1     1    -    2\n"
    "Analog  Name             Receive   Transmit Power Scan TOT RO Admit  Sq RxTone TxTone Width\n"
    "    3   Ridge_R4         145.700   -0.6     High  -    60  -  Tone   3  -      88.5   20\n"
    "Zone    Name             Channels\n"
    "    1a  Home             1-2\n"
    "    1b  -                3\n"
    "Contact Name             Type    ID       RxTone\n"
    "    1   Worldwide        Group   91       -\n"
    "    2   Simplex_TG99     Group   99       +\n"
    "Grouplist Name             Contacts\n"
    "    1     Wide             1-2\n"
    "ID: 2345001\n"
    "Name: Club\n"
    "Intro Line 1: Hello\n";

// What moving uv380_script to an Anytone radio reports.
const std::string uv380_to_d868uv_report =
    "Convert TYT MD-UV380 codeplug to Anytone AT-D868UV.\n"
    "Channel 1 'Hilltop TG91': timeout 180 -> - (this radio keeps no time-out per channel).\n"
    "Channel 3 'Ridge R4': timeout 60 -> - (this radio keeps no time-out per channel).\n"
    "Channel 3 'Ridge R4': squelch 3 -> Normal (this radio keeps no squelch per channel).\n"
    "Channel 3 'Ridge R4': width 20 -> 25 (this radio has 12.5 and 25 kHz).\n"
    "Zone 1 'Home': list B 3 -> merged into the zone's list 1-3 (this radio has one channel list "
    "per zone).\n"
    "Intro Line 1: 'Hello' -> 'HELLO' (this radio shows intro lines in capitals).\n"
    "Converted 3 channels, 1 zones, 0 scanlists, 2 contacts, 1 grouplists, 0 messages; 6 "
    "changes.\n";

const std::string d868uv_script =
    "Radio: Anytone AT-D868UV\n"
    "Digital Name             Receive   Transmit Power Scan TOT RO Admit  Color Slot RxGL "
    "TxContact\n"
    "    1   Repeater         439.4125  -7.6     Turbo -    -   -  NColor 1     2    -    1\n"
    "Analog  Name             Receive   Transmit Power Scan TOT RO Admit  Squelch RxTone "
    "TxTone Width\n"
    "    2   Custom_tone      145.700   -0.6     Mid   -    -   -  -      Normal  123.4  88.5   "
    "25\n"
    "Contact Name             Type    ID       RxTone\n"
    "    1   Worldwide        Group   91       Online\n";

const std::string d868uv_to_md380_report =
    "Convert Anytone AT-D868UV codeplug to TYT MD-380.\n"
    "Channel 1 'Repeater': power Turbo -> High (this radio has Low and High power).\n"
    "Channel 1 'Repeater': timeout - -> 60 (the source radio keeps no time-out per channel; this "
    "radio's default).\n"
    "Channel 1 'Repeater': admit NColor -> Free (this radio has no NColor admit criterion for "
    "digital channels).\n"
    "Channel 2 'Custom tone': power Mid -> Low (this radio has Low and High power).\n"
    "Channel 2 'Custom tone': timeout - -> 60 (the source radio keeps no time-out per channel; "
    "this radio's default).\n"
    "Channel 2 'Custom tone': receive tone 123.4 -> - (this radio has no 123.4 tone).\n"
    "Contact 1 'Worldwide': alert Online -> + (this radio has no Online alert).\n"
    "Converted 2 channels, 0 zones, 0 scanlists, 1 contacts, 0 grouplists, 0 messages; 7 "
    "changes.\n";

const std::string rd5r_script =
    "Radio: Baofeng RD-5R\n"
    "Digital Name             Receive   Transmit Power Scan TOT RO Admit  Color Slot RxGL "
    "TxContact\n"
    "    1   Repeater_TG91    439.4125  -7.6     High  1    180 -  Color  1     2    1    1\n"
    "    2   Simplex          433.450   +0       Low   -    -   -  Free   1     1    -    2\n"
    "Analog  Name             Receive   Transmit Power Scan TOT RO Admit  Squelch RxTone "
    "TxTone Width\n"
    "    3   Ridge            145.700   -0.6     High  1    60  -  -      3       -      88.5   "
    "25\n"
    "    4   Quiet            145.500   +0       Low   -    -   +  Free   9       D023N  D023N  "
    "12.5\n"
    "Zone    Name             Channels\n"
    "    1   Home             1-4\n"
    "Scanlist Name            PCh1 PCh2 TxCh Channels\n"
    "    1    Scan_all        Sel  -    Last 1-4\n"
    "Contact Name             Type    ID       RxTone\n"
    "    1   Worldwide        Group   91       -\n"
    "    2   Local            Private 2345002  +\n"
    "Grouplist Name             Contacts\n"
    "    1     Wide             1-2\n"
    "Message Text\n"
    "    1   73 de the club\n"
    "ID: 2345001\n"
    "Name: Club\n"
    "Intro Line 1: Hello\n";

// Between the two HID radios only the squelch differs: a level becomes Normal or Tight.
const std::string rd5r_to_gd77_report =
    "Convert Baofeng RD-5R codeplug to Radioddity GD-77.\n"
    "Channel 3 'Ridge': squelch 3 -> Normal (this radio sets the squelch Normal or Tight).\n"
    "Channel 4 'Quiet': squelch 9 -> Tight (this radio sets the squelch Normal or Tight).\n"
    "Converted 4 channels, 1 zones, 1 scanlists, 2 contacts, 1 grouplists, 1 messages; 2 "
    "changes.\n";

// Image files with nothing in use, of each family's size and header.
void write_images() {
    write_file("uv380.img", std::string(851968, '\0'));
    write_file("md380.img", std::string(262144, '\0'));
    write_file("d868uv.img", "D868UVE" + std::string(1606528 - 7, '\0'));
    write_file("rd5r.img", "BF-5R" + std::string(131072 - 5, '\0'));
    write_file("gd77.img", "MD-760P" + std::string(131072 - 7, '\0'));
}

TEST(ConvertImage, ReportsEveryChangeAndSavesTheResult) {
    ScratchDir dir;
    write_images();
    write_file("club.conf", uv380_script);
    CliResult r = run_cli({"--convert", "d868uv.img", "club.conf"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(conversion_report(r.err), uv380_to_d868uv_report);
    // The result passed the Anytone verifier, then was saved.
    EXPECT_TRUE(
        r.err.ends_with("Total 3 channels, 1 zones, 0 scanlists, 2 contacts, 1 grouplists.\n"
                        "Write codeplug to file 'device.img'.\n"))
        << r.err;

    CliResult shown = run_cli({"device.img"});
    EXPECT_NE(shown.out.find("Radio: Anytone AT-D868UV\n"), std::string::npos);
    EXPECT_NE(shown.out.find("    1   Hilltop_TG91     439.4125  -7.6     Mid   -    -   -  "
                             "Color  1     1    1    1    # Worldwide\n"),
              std::string::npos)
        << shown.out;
    EXPECT_NE(shown.out.find("    1   Home             1-3\n"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("Intro Line 1: HELLO\n"), std::string::npos);
}

// Names of the 8-bit radios hold what their scripts store: UTF-8, or bytes of another 8-bit
// character set (a script in ISO 8859-1 here). A conversion carries the characters to a TYT
// radio, and every byte to another 8-bit radio.
struct TextCase {
    const char *name;
    std::string script;
    const char *target;
    std::string row_start;  // how the target's printed script shows the channel
};

void PrintTo(const TextCase &c, std::ostream *out) {
    *out << c.name;
}

class ConvertText : public testing::TestWithParam<TextCase> {};

TEST_P(ConvertText, NamesArriveAsTheScriptWroteThem) {
    const TextCase &c = GetParam();
    ScratchDir dir;
    write_images();
    write_file("source.conf", c.script);
    CliResult r = run_cli({"--convert", c.target, "source.conf"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(conversion_report(r.err).find(": name "), std::string::npos) << r.err;
    CliResult shown = run_cli({"device.img"});
    EXPECT_NE(shown.out.find("\n" + c.row_start), std::string::npos) << shown.out;
}

const std::string anytone_muller =
    "Radio: Anytone AT-D868UV\nAnalog\n 1 M\xC3\xBCller 145.5 +0 Low - - - - Normal - - 12.5\n";
const std::string rd5r_latin1 =
    "Radio: Baofeng RD-5R\nAnalog\n 1 Caf\xE9 145.5 +0 Low - - - - 5 - - 12.5\n";

INSTANTIATE_TEST_SUITE_P(
    EightBitNames, ConvertText,
    testing::Values(
        TextCase{"Utf8ToATyt", anytone_muller, "uv380.img", "    1   M\xC3\xBCller    "},
        TextCase{"Utf8BetweenEightBitRadios", anytone_muller, "rd5r.img",
                 "    1   M\xC3\xBCller    "},
        TextCase{"TytToAnEightBitRadio",
                 "Radio: TYT MD-UV380\nAnalog\n 1 \xC3\xA9_1 145.5 +0 Low - - - - 1 - - 12.5\n",
                 "gd77.img", "    1   \xC3\xA9_1     "},
        TextCase{"Iso8859BetweenEightBitRadios", rd5r_latin1, "d868uv.img", "    1   Caf\xE9     "},
        TextCase{"Iso8859ToATyt", rd5r_latin1, "md380.img", "    1   Caf\xC3\xA9     "}),
    [](const testing::TestParamInfo<TextCase> &info) { return info.param.name; });

struct SameResultCase {
    const char *source_radio;
    const char *source_base;  // image the script is applied to, to make the source image
    const std::string *script;
    const char *target;
    const std::string *report;
};

void PrintTo(const SameResultCase &c, std::ostream *out) {
    *out << c.source_radio << " -> " << c.target;
}

class ConvertScriptOrImage : public testing::TestWithParam<SameResultCase> {};

// The programming stamp of an image of this size: where it lies, and how long it is.
std::pair<size_t, size_t> stamp_of(size_t image_size) {
    if (image_size == 262144 || image_size == 851968) return {0x2001, 11};  // date and version
    if (image_size == 131072) return {0x88, 6};
    return {0, 0};  // the Anytone radios keep none
}

// A script converted, and the image that script makes converted, give the same image and the
// same report (the programming stamp aside).
TEST_P(ConvertScriptOrImage, GiveTheSameResult) {
    const SameResultCase &c = GetParam();
    ScratchDir dir;
    write_images();
    write_file("source.conf", *c.script);
    ASSERT_EQ(run_cli({"-c", c.source_base, "source.conf"}).status, 0);
    ASSERT_EQ(rename("device.img", "source.img"), 0);

    CliResult from_script = run_cli({"--convert", c.target, "source.conf"});
    ASSERT_EQ(from_script.status, 0) << from_script.err;
    std::string by_script = read_file("device.img");
    CliResult from_image = run_cli({"--convert", c.target, "source.img"});
    ASSERT_EQ(from_image.status, 0) << from_image.err;
    std::string by_image = read_file("device.img");

    EXPECT_EQ(conversion_report(from_script.err), *c.report);
    EXPECT_EQ(conversion_report(from_image.err), *c.report);
    ASSERT_EQ(by_script.size(), by_image.size());
    auto [stamp, length] = stamp_of(by_script.size());
    by_script.replace(stamp, length, by_image, stamp, length);
    EXPECT_TRUE(by_script == by_image);
}

INSTANTIATE_TEST_SUITE_P(Families, ConvertScriptOrImage,
                         testing::Values(SameResultCase{"uv380", "uv380.img", &uv380_script,
                                                        "d868uv.img", &uv380_to_d868uv_report},
                                         SameResultCase{"d868uv", "d868uv.img", &d868uv_script,
                                                        "md380.img", &d868uv_to_md380_report},
                                         SameResultCase{"rd5r", "rd5r.img", &rd5r_script,
                                                        "gd77.img", &rd5r_to_gd77_report}),
                         [](const testing::TestParamInfo<SameResultCase> &info) {
                             return std::string(info.param.source_radio) + "_script";
                         });

TEST(ConvertImage, StrictRefusesAnyChangeAndWritesNothing) {
    ScratchDir dir;
    write_images();
    write_file("club.conf", uv380_script);
    write_file("device.img", "the previous result");
    CliResult r = run_cli({"--strict", "--convert", "d868uv.img", "club.conf"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(conversion_report(r.err), uv380_to_d868uv_report);
    EXPECT_TRUE(r.err.ends_with("Conversion refused with --strict: 6 changes.\n")) << r.err;
    EXPECT_EQ(read_file("device.img"), "the previous result");

    // Within one family nothing changes, and strict lets it through.
    r = run_cli({"--convert", "--strict", "uv380.img", "club.conf"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("; 0 changes.\n"), std::string::npos) << r.err;
}

struct RefusedSource {
    const char *name;
    std::string script;
    const char *last_lines;
};

void PrintTo(const RefusedSource &c, std::ostream *out) {
    *out << c.name;
}

class ConvertRefusedSource : public testing::TestWithParam<RefusedSource> {};

TEST_P(ConvertRefusedSource, NothingIsSaved) {
    ScratchDir dir;
    write_images();
    write_file("source.conf", GetParam().script);
    CliResult r = run_cli({"--convert", "uv380.img", "source.conf"});
    EXPECT_EQ(r.status, 255);
    EXPECT_TRUE(ww_test::without_hints(r.err).ends_with(GetParam().last_lines)) << r.err;
    EXPECT_NE(access("device.img", F_OK), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ConvertRefusedSource,
    testing::Values(
        RefusedSource{"NoRadioLine", "Name: Club\n",
                      "source.conf: no 'Radio:' line tells which radio the script is for.\n"},
        RefusedSource{"UnknownRadio", "# made by hand\nRadio: Yaesu FT-1 # a guess\n",
                      "source.conf: unknown radio 'Yaesu FT-1'.\n"},
        // A script is checked by its own radio's parser and verifier.
        RefusedSource{"RefusedByItsOwnParser",
                      "Radio: TYT MD-380\nDigital\n 1 Ch 439.0 +0 Mid - - - - 1 1 - -\n",
                      "Bad power level.\nInvalid line: ' 1 Ch 439.0 +0 Mid - - - - 1 1 - -'\n"},
        RefusedSource{"RefusedByItsOwnVerifier",
                      "Radio: Anytone AT-D878UV\nDigital\n 1 Ch 439.0 +0 Low 7 - - - 1 1 - -\n",
                      "Channel 1 'Ch': scanlist 7 not found.\nTotal 1 errors.\n"},
        RefusedSource{"LineTooLong",
                      "Radio: Baofeng RD-5R\n# " + std::string(1024 * 1024, 'x') + "\n",
                      "source.conf: line 2 is longer than 1048576 bytes.\n"}),
    [](const testing::TestParamInfo<RefusedSource> &info) { return info.param.name; });

// A script from a pipe (--convert d868uv.img <(cat club.conf)) is read once: its Radio line
// and its tables come from that one reading.
TEST(ConvertImage, ScriptFromAPipe) {
    ScratchDir dir;
    write_images();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], uv380_script.data(), uv380_script.size()),
              static_cast<ssize_t>(uv380_script.size()));
    close(fds[1]);
    CliResult r = run_cli({"--convert", "d868uv.img", "/dev/fd/" + std::to_string(fds[0])});
    close(fds[0]);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(conversion_report(r.err), uv380_to_d868uv_report);
    EXPECT_TRUE(
        r.err.ends_with("Total 3 channels, 1 zones, 0 scanlists, 2 contacts, 1 grouplists.\n"
                        "Write codeplug to file 'device.img'.\n"))
        << r.err;
}

// Read whole into memory, a script source still has its bounds: a line of at most 1 MiB, as
// every script, and 64 MiB in all.
TEST(ConvertImage, ScriptSourceTooLong) {
    ScratchDir dir;
    write_images();
    std::string lines;
    const std::string line = "#" + std::string(1024 * 1024 - 2, ' ') + "\n";
    for (size_t size = 0; size <= 64 * 1024 * 1024; size += line.size()) lines += line;
    write_file("source.conf", "Radio: TYT MD-UV380\n" + lines);
    CliResult r = run_cli({"--convert", "uv380.img", "source.conf"});
    EXPECT_EQ(r.status, 255);
    EXPECT_TRUE(r.err.ends_with("source.conf: the script is longer than 67108864 bytes.\n"))
        << r.err.substr(0, 2000);
    EXPECT_NE(access("device.img", F_OK), 0);
}

// The result goes to device.img: a source of that name (or another name of that file) would be
// lost under it, and is refused before anything is read or written.
TEST(ConvertImage, TheResultNeverReplacesItsSource) {
    ScratchDir dir;
    write_images();
    write_file("club.conf", uv380_script);
    ASSERT_EQ(run_cli({"-c", "uv380.img", "club.conf"}).status, 0);
    const std::string source = read_file("device.img");
    ASSERT_EQ(link("device.img", "same.img"), 0);
    for (const char *name : {"device.img", "same.img"}) {
        CliResult r = run_cli({"--convert", "d868uv.img", name});
        EXPECT_EQ(r.status, 255);
        EXPECT_EQ(r.err, std::string(name) +
                             ": the conversion would save its result over its source.\n"
                             "hint: the result of --convert TARGET SOURCE is saved as device.img: "
                             "give the source another name first (mv " +
                             name + " old.img).\n");
        EXPECT_TRUE(read_file("device.img") == source);
    }
    // A copy under another name converts, and the target may be device.img itself.
    write_file("old.img", source);
    CliResult r = run_cli({"--convert", "d868uv.img", "old.img"});
    EXPECT_EQ(r.status, 0) << r.err;
    r = run_cli({"--convert", "device.img", "old.img"});
    EXPECT_EQ(r.status, 0) << r.err;
}

// A TYT radio whose ID was never set holds the erased 0xFFFFFF: like 0, that leaves the
// target's own ID, and is no change to report.
TEST(ConvertImage, AnErasedTytIdIsNeverSet) {
    ScratchDir dir;
    write_images();
    write_file("erased.img", std::string(262144, '\xff'));
    std::string target = read_file("rd5r.img");
    target.replace(0xE8, 4, "\x01\x23\x45\x67");
    write_file("rd5r.img", target);
    CliResult r = run_cli({"--convert", "rd5r.img", "erased.img"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(conversion_report(r.err),
              "Convert TYT MD-380 codeplug to Baofeng RD-5R.\n"
              "Converted 0 channels, 0 zones, 0 scanlists, 0 contacts, 0 grouplists, 0 messages; 0 "
              "changes.\n");
    CliResult shown = run_cli({"device.img"});
    EXPECT_NE(shown.out.find("\nID: 1234567\n"), std::string::npos) << shown.out;
}

// The lines a family prints about the programming stamp are no parameters of any script: every
// family's parser takes and ignores them, so a printed script never fails on its own header.
TEST(ScriptReadOnlyLines, EveryFamilyIgnoresThem) {
    ScratchDir dir;
    write_images();
    for (auto [image, radio] :
         {std::pair{"uv380.img", "TYT MD-UV390"}, std::pair{"md380.img", "Zastone D900"},
          std::pair{"d868uv.img", "BTECH DMR-6x2"}, std::pair{"rd5r.img", "Baofeng RD-5R"},
          std::pair{"gd77.img", "Radioddity GD-77"}}) {
        write_file("stamp.conf", std::string("Radio: ") + radio +
                                     "\nLast Programmed Date: 2024-01-31 23:59:58\n"
                                     "CPS Software Version: V=1.01\n"
                                     "Last Programmed Date: 2018-06-21 14:05\n");
        CliResult r = run_cli({"-c", image, "stamp.conf"});
        EXPECT_EQ(r.status, 0) << radio << ": " << r.err;
    }
}

// ---------------------------------------------------------------------------------------------
// Onto the attached radio

// The index of the first line of `log` that starts with one of `kinds`, or -1.
long first_line(const std::string &log, const std::vector<std::string> &kinds) {
    long index = 0;
    size_t at = 0;
    while (at < log.size()) {
        size_t end = log.find('\n', at);
        std::string line = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
        for (const std::string &k : kinds)
            if (line.starts_with(k)) return index;
        index++;
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return -1;
}

// The source image made by applying the Anytone script (it sets no radio ID), and an MD-380
// image the radio holds.
void make_radio_files(const ww_test::TempDir &dir) {
    ScratchDir scratch;
    write_images();
    write_file("source.conf", d868uv_script);
    ASSERT_EQ(run_cli({"-c", "d868uv.img", "source.conf"}).status, 0);
    write_file(dir.file("source.img"), read_file("device.img"));
    write_file("radio.conf",
               "Radio: TYT MD-380\nID: 1234567\nAnalog\n 7 Old 145.5 +0 High - - - - Normal - - "
               "12.5\n");
    ASSERT_EQ(run_cli({"-c", "md380.img", "radio.conf"}).status, 0);
    write_file(dir.file("radio.img"), read_file("device.img"));
}

EmulatedRun convert_on_md380(const ww_test::TempDir &dir, std::vector<std::string> args) {
    EmulatedRadio radio;
    radio.radio = "DR780";
    radio.loads = {"0:" + dir.file("radio.img")};
    radio.extra = {"--save", "0:0x40000:" + dir.file("memory.bin")};
    return run_emulated(radio, wavewright(args), dir, 60);
}

TEST(ConvertRadio, WritesOnlyAfterTheBackupAndTheVerifier) {
    REQUIRE_EMULATOR();
    ww_test::TempDir dir;
    make_radio_files(dir);
    EmulatedRun e = convert_on_md380(dir, {"--convert", "source.img"});
    ASSERT_EQ(e.run.status, 0) << e.run.err;
    EXPECT_EQ(conversion_report(e.run.err), d868uv_to_md380_report);

    // The radio's memory as it was, then the converted image, checked, then written.
    EXPECT_EQ(read_file(dir.file("backup.img")), read_file(dir.file("radio.img")));
    size_t backup = e.run.err.find("Write codeplug to file 'backup.img'.\n");
    size_t verified = e.run.err.find(
        "Total 2 channels, 0 zones, 0 scanlists, 1 contacts, 0 "
        "grouplists.\n",
        e.run.err.find("Convert "));
    size_t written = e.run.err.find("Write device: ");
    EXPECT_LT(backup, verified) << e.run.err;
    EXPECT_LT(verified, written) << e.run.err;
    EXPECT_TRUE(e.run.err.ends_with(" done.\nClose device.\n")) << e.run.err;
    long first_write = first_line(e.log, {"DFU ERASE", "DFU DNLOAD block"});
    ASSERT_GE(first_write, 0);
    EXPECT_EQ(ww_test::count_lines(e.log.substr(0, first_write), "DFU DNLOAD block"), 0);
    EXPECT_EQ(first_line(e.log.substr(e.log.find("DFU ERASE")), {"DFU UPLOAD block"}), -1)
        << "read after the first write";
    EXPECT_EQ(ww_test::count_lines(e.log, "ERROR"), 0) << e.log;

    // What the radio now holds.
    ScratchDir scratch;
    write_file("memory.img", read_file(dir.file("memory.bin")));
    CliResult shown = run_cli({"memory.img"});
    EXPECT_NE(shown.out.find("    1   Repeater         439.4125  -7.6     High  -    60  -  "
                             "Free   1     2    -    1    # Worldwide\n"),
              std::string::npos)
        << shown.out;
    EXPECT_NE(shown.out.find("    2   Custom_tone      145.700   -0.6     Low   -    60  -  -   "
                             "   Normal  -      88.5   25\n"),
              std::string::npos)
        << shown.out;
    EXPECT_EQ(shown.out.find("Old"), std::string::npos);
    // The source's ID was never set: the radio keeps its own.
    EXPECT_NE(shown.out.find("\nID: 1234567\n"), std::string::npos) << shown.out;
}

TEST(ConvertRadio, StrictRefusalWritesNothing) {
    REQUIRE_EMULATOR();
    ww_test::TempDir dir;
    make_radio_files(dir);
    EmulatedRun e = convert_on_md380(dir, {"--strict", "--convert", "source.img"});
    EXPECT_EQ(e.run.status, 255);
    EXPECT_TRUE(
        e.run.err.ends_with("Conversion refused with --strict: 7 changes.\nClose device.\n"))
        << e.run.err;
    EXPECT_EQ(first_line(e.log, {"DFU ERASE", "DFU DNLOAD block"}), -1) << e.log;
    EXPECT_NE(access(dir.file("backup.img").c_str(), F_OK), 0);
    EXPECT_EQ(read_file(dir.file("memory.bin")), read_file(dir.file("radio.img")));
}

TEST(ConvertRadio, ABadSourceLeavesTheRadioAlone) {
    REQUIRE_EMULATOR();
    ww_test::TempDir dir;
    make_radio_files(dir);
    write_file(dir.file("bad.conf"),
               "Radio: TYT MD-UV380\nAnalog\n 1 A 999 +0 High - - - - 1 - - 12.5\n");
    EmulatedRun e = convert_on_md380(dir, {"--convert", "bad.conf"});
    EXPECT_EQ(e.run.status, 255);
    EXPECT_EQ(e.run.err.find("Connect to"), std::string::npos) << e.run.err;
    EXPECT_EQ(e.log.find("DFU"), std::string::npos) << e.log;
}

// Over the serial line: a TYT script onto an Anytone radio.
TEST(ConvertRadio, ScriptOntoAnAnytoneRadio) {
    REQUIRE_EMULATOR();
    ww_test::TempDir dir;
    write_file(dir.file("club.conf"), uv380_script);
    write_file(dir.file("header.bin"), "D868UVE" + std::string(64 - 7, '\0'));
    EmulatedRadio radio;
    radio.radio = "D868UVE";
    radio.loads = {"0x2FA0010:" + dir.file("header.bin")};
    EmulatedRun e = run_emulated(radio, wavewright({"--convert", "club.conf"}), dir, 120);
    ASSERT_EQ(e.run.status, 0) << e.run.err;
    EXPECT_EQ(conversion_report(e.run.err), uv380_to_d868uv_report);
    EXPECT_EQ(read_file(dir.file("backup.img")).size(), 1606528u);
    long first_write = first_line(e.log, {"SER WRITE"});
    ASSERT_GE(first_write, 0);
    EXPECT_EQ(first_line(e.log.substr(e.log.find("SER WRITE")), {"SER READ"}), -1);
    EXPECT_LT(e.run.err.find("Write codeplug to file 'backup.img'.\n"),
              e.run.err.find("Write device: "));
}

}  // namespace
