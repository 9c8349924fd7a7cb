// The example scripts under examples/: each applies to a blank image of its family (the image
// of an empty radio, as the emulator saves it) and prints back the same tables.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/emulated.h"

namespace {

using ww_test::TempDir;

struct ExampleCase {
    const char *family;  // the directory under examples/
    const char *radio;   // an identifier of a radio of that family, for the empty radio
};

void PrintTo(const ExampleCase &c, std::ostream *out) {
    *out << c.family;
}

// The script's content without its comments and blank lines, blanks collapsed: the tables,
// their rows and the parameters. The stamp lines a printed script carries are left out.
std::vector<std::string> content(const std::string &script) {
    std::vector<std::string> lines;
    std::istringstream in(script);
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string word, joined;
        while (words >> word) joined += (joined.empty() ? "" : " ") + word;
        if (joined.empty() || joined.rfind("Last Programmed Date:", 0) == 0 ||
            joined.rfind("CPS Software Version:", 0) == 0)
            continue;
        lines.push_back(joined);
    }
    return lines;
}

class ExampleTest : public testing::TestWithParam<ExampleCase> {};

TEST_P(ExampleTest, AppliesToABlankImageAndPrintsBackTheSameTables) {
    REQUIRE_EMULATOR();
    const ExampleCase &c = GetParam();
    TempDir dir;
    std::string example = std::string(EXAMPLE_DIR) + "/" + c.family + "/example.conf";

    EmulatedRadio radio;
    radio.radio = c.radio;
    radio.extra = {"--save-image", dir.file("blank.img")};
    EmulatedRun blank = run_emulated(radio, {"true"}, dir);
    ASSERT_EQ(blank.run.status, 0) << blank.run.err;

    ww_test::RunOptions in_dir;
    in_dir.cwd = dir.path();
    ww_test::RunResult apply =
        ww_test::run_command(wavewright({"-c", "blank.img", example}), in_dir);
    ASSERT_EQ(apply.status, 0) << apply.err;
    ww_test::RunResult print = ww_test::run_command(wavewright({"device.img"}), in_dir);
    ASSERT_EQ(print.status, 0) << print.err;

    std::vector<std::string> expected = content(ww_test::read_file(example));
    EXPECT_GT(expected.size(), 20u);
    EXPECT_EQ(content(print.out), expected);
}

// One entry per family with an example script.
INSTANTIATE_TEST_SUITE_P(
    Families, ExampleTest,
    testing::Values(ExampleCase{"uv380", "MD-UV380"}, ExampleCase{"md380", "DR780"},
                    ExampleCase{"rd5r", "BF-5R"}, ExampleCase{"gd77", "MD-760P"},
                    ExampleCase{"d868uv", "D878UV"}),
    [](const testing::TestParamInfo<ExampleCase> &info) { return std::string(info.param.family); });

}  // namespace
