// Applying a script to an image file: nothing is saved unless every line and the cross-check
// were accepted.
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/frontend/capture.h"
#include "tests/support/run.h"
#include "tests/support/script_text.h"
#include "tests/util/printable.h"

namespace {

struct FailingScript {
    const char *script;
    const char *last_error_line;
};

void PrintTo(const FailingScript &c, std::ostream *out) {
    *out << c_literal(c.script) << " -> " << c_literal(c.last_error_line);
}

class ConfigureImageTest : public testing::TestWithParam<FailingScript> {};

TEST_P(ConfigureImageTest, FailureSavesNothing) {
    ScratchDir dir;
    write_file("radio.img", std::string(851968, '\0'));
    write_file("s.conf", GetParam().script);

    // No device.img yet: none is created.
    CliResult r = run_cli({"-c", "radio.img", "s.conf"});
    EXPECT_EQ(r.status, 255);
    EXPECT_TRUE(ww_test::without_hints(r.err).ends_with(GetParam().last_error_line)) << r.err;
    // A refused line is named in the hint that follows the refusal (the verifier's report
    // names its entries itself).
    if (!std::string(GetParam().last_error_line).starts_with("Total")) {
        ASSERT_FALSE(ww_test::hints_of(r.err).empty()) << r.err;
        EXPECT_TRUE(ww_test::hints_of(r.err)[0].starts_with("hint: line ")) << r.err;
    }
    EXPECT_NE(access("device.img", F_OK), 0);

    // An existing device.img stays byte for byte.
    write_file("device.img", "the previous result");
    r = run_cli({"-c", "radio.img", "s.conf"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(read_file("device.img"), "the previous result");
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ConfigureImageTest,
    testing::Values(
        FailingScript{"Analog\n 1 A 145.5 +0 High - - - - 1 - - 12.5\n"
                      " 2 B 999 +0 High - - - - 1 - - 12.5\n",
                      "Invalid line: ' 2 B 999 +0 High - - - - 1 - - 12.5'\n"},
        FailingScript{"Colour: red\n", "Unknown parameter: Colour = red\n"},
        FailingScript{"Radio: Anytone AT-D868UV\n", "Incompatible model: Anytone AT-D868UV\n"},
        FailingScript{"Analog\n 1 A 145.5 +0 High 3 - - - 1 - - 12.5\n", "Total 1 errors.\n"}));

TEST(ConfigureImage, SuccessSavesTheResult) {
    ScratchDir dir;
    write_file("radio.img", std::string(851968, '\0'));
    write_file("s.conf", "Analog\n 1 A 145.5 +0 High - - - - 1 - - 12.5\n");
    CliResult r = run_cli({"-c", "radio.img", "s.conf"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file("device.img").size(), 851968u);
    // Equal size with different content shows that the script changed the saved copy without
    // shortening or extending it.
    EXPECT_NE(read_file("device.img"), read_file("radio.img"));
}

// A name holding a control character, from a script applied to an image, is shown as "?" when
// the image is displayed, and the warning comes right after the line it is about, also when
// both streams go to one file.
TEST(ConfigureImage, DisplayShowsNoControlCharacterAndWarnsAfterItsLine) {
    ww_test::TempDir dir;
    write_file(dir.file("radio.img"), std::string(851968, '\0'));
    write_file(dir.file("s.conf"),
               "ID: 1234567\nName: a\x1b[2Jb\nDigital\n 1 x\x1by 146.52 +0 High - - - - 1 1 - -\n");
    ww_test::RunOptions in_dir;
    in_dir.cwd = dir.path();
    std::string wavewright = ww_test::program_path("wavewright");
    ww_test::RunResult r = ww_test::run_command({wavewright, "-c", "radio.img", "s.conf"}, in_dir);
    ASSERT_EQ(r.status, 0) << r.err;

    r = ww_test::run_command({"sh", "-c", "\"$0\" device.img 2>&1", wavewright}, in_dir);
    EXPECT_EQ(r.status, 0);
    script_text_test::expect_no_control_characters(r.out);
    using script_text_test::control, script_text_test::warning;
    EXPECT_NE(r.out.find("    1   x?y              146.520   +0       High  -    -   -  -      1  "
                         "   1    -    -\n" +
                         warning("Digital 1", control)),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\nName: a?[2Jb\n" + warning("Name", control)), std::string::npos)
        << r.out;
}

// The verifier's refusal names the channel as the radio would show it: its control character
// reaches the terminal as "?", as in every other message.
TEST(ConfigureImage, VerifierRefusalShowsNoControlCharacter) {
    ScratchDir dir;
    write_file("radio.img", std::string(851968, '\0'));
    write_file("s.conf", "Digital\n 1 x\x1by 146.52 +0 High 5 - - - 1 1 - -\n");
    CliResult r = run_cli({"-c", "radio.img", "s.conf"});
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.err.find("Channel 1 'x?y': scanlist 5 not found.\nTotal 1 errors.\nhint: "),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
}

// The image and the script in the wrong order, or a file of the wrong kind in either place: the
// refusal as it always was, then a hint saying what the file is and what to give.
TEST(ConfigureImage, FilesOfTheWrongKindAreNamed) {
    ScratchDir dir;
    write_file("radio.img", std::string(262144, '\xff'));
    write_file("club.conf", "Radio: TYT MD-380\nName: Club\n");
    write_file("other.conf", "Name: Club\n");
    CliResult r = run_cli({"-c", "club.conf", "radio.img"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err,
              "Read codeplug from file 'club.conf'.\n"
              "club.conf: Unrecognized file size 29 bytes.\n"
              "hint: 'club.conf' is a text file, not a codeplug image: the image comes first, "
              "'wavewright -c radio.img club.conf'.\n");
    r = run_cli({"-c", "club.conf", "other.conf"});
    EXPECT_TRUE(
        r.err.ends_with("hint: 'club.conf' is a text file, not a codeplug image: -c takes "
                        "the image first, then the script.\n"))
        << r.err;
    r = run_cli({"-c", "radio.img", "radio.img"});
    EXPECT_EQ(r.status, 255);
    EXPECT_TRUE(
        r.err.ends_with("'\nhint: 'radio.img' is a codeplug image, not a script: -c "
                        "takes the image first, then the script.\n"))
        << r.err.substr(r.err.size() > 300 ? r.err.size() - 300 : 0);
    // A script where the display wants an image.
    r = run_cli({"club.conf"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err,
              "Read codeplug from file 'club.conf'.\n"
              "club.conf: Unrecognized file size 29 bytes.\n"
              "hint: 'club.conf' is a text file, not a codeplug image: a script is applied to the "
              "radio with 'wavewright -c club.conf'.\n");
    EXPECT_NE(access("device.img", F_OK), 0);
}

}  // namespace
