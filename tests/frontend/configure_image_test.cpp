// Applying a script to an image file: nothing is saved unless every line and the cross-check
// were accepted.
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/frontend/capture.h"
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
    // An image of 851968 zero bytes is recognised by its size alone, so the run gets past reading
    // it and fails because of the script.
    write_file("radio.img", std::string(851968, '\0'));
    write_file("s.conf", GetParam().script);

    // No device.img yet: none is created.
    CliResult r = run_cli({"-c", "radio.img", "s.conf"});
    EXPECT_EQ(r.status, 255);
    // Only the end is compared, as progress messages and single errors may come before the last
    // line.
    EXPECT_TRUE(r.err.ends_with(GetParam().last_error_line)) << r.err;
    EXPECT_NE(access("device.img", F_OK), 0);

    // An existing device.img stays byte for byte.
    write_file("device.img", "the previous result");
    // The second run repeats the same failure with a target present, which would expose code that
    // opens or truncates device.img before the script is accepted.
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

}  // namespace
