// Progress of -r, -w, -c and -u: the bar on a terminal, the "#" marks everywhere else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/emulated.h"
#include "tests/util/printable.h"

namespace {

using ww_test::TempDir;

// Runs the program against an emulated radio with stderr either piped or on a terminal, and
// compares the progress output of the two. The piped run comes first, because its step lines are
// the text the terminal run must end each step with. Within the terminal output the checks move
// forward step by step, so the steps must also appear in the listed order. Two further tests cover
// tracing, where no bar is drawn, and a radio that falls silent during a read.
const std::string csv =
    "Radio ID,Callsign,Name,City,State,Country,Remarks\n"
    "2345001,DL1ABC,Anna,Berlin,,Germany,\n";

struct ProgressCase {
    const char *name;
    const char *radio;
    std::vector<std::string> args;
    std::vector<std::string> steps;  // labels of the steps, in order
};

void PrintTo(const ProgressCase &c, std::ostream *out) {
    *out << c.name;
}

// The step lines as a file gets them: "Read device: ##### done.", one per step.
std::vector<std::string> plain_steps(const std::string &err,
                                     const std::vector<std::string> &steps) {
    // Lines come out in the order of the labels, not of the output. Only a line that begins with
    // its label counts, so a step missing or printed twice changes the total the caller compares.
    std::vector<std::string> lines;
    for (const std::string &label : steps)
        for (const std::string &line : ww_test::matching_lines(err, label))
            if (line.rfind(label, 0) == 0) lines.push_back(line);
    return lines;
}

class ProgressTest : public testing::TestWithParam<ProgressCase> {
  protected:
    EmulatedRun run(const ProgressCase &c, bool terminal) {
        // Every run has a directory of its own with all three input files, so both runs of a case
        // start from the same state.
        TempDir dir;
        ww_test::write_file(dir.file("users.csv"), csv);
        ww_test::write_file(dir.file("club.conf"), "Radio: TYT MD-UV380\nID: 2345001\n");
        // 0x40000 is 262144 bytes, a size by which an MD-380 image is recognised.
        ww_test::write_file(dir.file("md380.img"), std::string(0x40000, '\xff'));
        EmulatedRadio radio;
        radio.radio = c.radio;
        radio.stderr_terminal = terminal;
        return run_emulated(radio, wavewright(c.args), dir, 60);
    }
};

TEST_P(ProgressTest, TerminalShowsABarThenTheLineAFileGets) {
    REQUIRE_EMULATOR();
    const ProgressCase &c = GetParam();
    EmulatedRun file = run(c, false);
    ASSERT_EQ(file.run.status, 0) << file.run.err;
    EmulatedRun terminal = run(c, true);
    ASSERT_EQ(terminal.run.status, 0) << c_literal(terminal.run.err);

    // Into a pipe: no bar, nothing redrawn.
    EXPECT_EQ(file.run.err.find('\r'), std::string::npos) << c_literal(file.run.err);
    std::vector<std::string> plain = plain_steps(file.run.err, c.steps);
    // This has to stop the test, as plain[i] is indexed for every step below.
    ASSERT_EQ(plain.size(), c.steps.size()) << file.run.err;

    const std::string &err = terminal.run.err;
    size_t at = 0;
    for (size_t i = 0; i < c.steps.size(); i++) {
        // The bar: "\rRead device: [###---...]  42%  352/832 KiB  0:03 left" ...
        size_t bar = at;
        std::string first;
        // Redraws without a percentage are passed over; searching from bar + 1 makes each turn
        // advance.
        do {
            bar = err.find("\r" + c.steps[i], bar + 1);
            ASSERT_NE(bar, std::string::npos) << c.steps[i] << " in " << c_literal(err);
            // Takes the text up to the next carriage return, or to the end when none follows.
            first = err.substr(bar + 1, err.find('\r', bar + 1) - bar - 1);
        } while (first.find('%') == std::string::npos);
        EXPECT_NE(first.find("] "), std::string::npos) << c_literal(first);
        EXPECT_NE(first.find(" KiB  "), std::string::npos) << c_literal(first);
        EXPECT_NE(first.find(" left"), std::string::npos) << c_literal(first);
        EXPECT_LE(first.size() - 3, 79u) << "wider than the terminal: " << c_literal(first);
        // ... that reaches 100% and gives way to the line a file gets, marks and "done.".
        std::string closing = "\r\033[K" + plain[i] + "\n";
        size_t done = err.find(closing, bar);
        ASSERT_NE(done, std::string::npos) << c_literal(closing) << " in " << c_literal(err);
        // npos is larger than any position, so it would satisfy the next check by itself and is
        // ruled out first. The next check then ties the 100% to this step: one left by an earlier
        // step lies before bar.
        EXPECT_NE(err.rfind("100%", done), std::string::npos);
        EXPECT_GT(err.rfind("100%", done), bar);
        // The next step is looked for only behind this one's closing line.
        at = done + closing.size();
    }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, ProgressTest,
    testing::Values(
        ProgressCase{"AnytoneRead", "D878UV", {"-r"}, {"Read device: "}},
        ProgressCase{"Md380Read", "DR780", {"-r"}, {"Read device: "}},
        ProgressCase{"Md380Write", "DR780", {"-w", "md380.img"}, {"Write device: "}},
        ProgressCase{
            "Uv380Configure", "MD-UV380", {"-c", "club.conf"}, {"Read device: ", "Write device: "}},
        ProgressCase{"Uv380Contacts", "MD-UV380", {"-u", "users.csv"}, {"Erase: ", "Write: "}},
        ProgressCase{"AnytoneContacts", "D878UV", {"-u", "users.csv"}, {"Write: "}}),
    [](const testing::TestParamInfo<ProgressCase> &info) { return info.param.name; });

TEST(Progress, TracingOnATerminalDrawsNoBar) {
    REQUIRE_EMULATOR();
    TempDir dir;
    EmulatedRadio radio;
    radio.radio = "DR780";
    radio.stderr_terminal = true;
    EmulatedRun e = run_emulated(radio, wavewright({"-t", "-r"}), dir, 60);
    ASSERT_EQ(e.run.status, 0) << e.run.err;
    EXPECT_EQ(e.run.err.find('\r'), std::string::npos);
    EXPECT_EQ(e.run.err.find("Read device: "), std::string::npos);
    // Eight marks in a row show that progress is still reported, though without a label.
    EXPECT_NE(e.run.err.find(std::string(8, '#')), std::string::npos);
}

TEST(Progress, AFailureOnATerminalEndsTheBarLineBeforeItsMessage) {
    REQUIRE_EMULATOR();
    TempDir dir;
    EmulatedRadio radio;
    radio.radio = "MD-UV380";
    radio.faults = {"silent-after:300"};
    radio.stderr_terminal = true;
    EmulatedRun e = run_emulated(radio, wavewright({"-r"}), dir, 60);
    EXPECT_EQ(e.run.status, 255);
    // The bar gives way to the marks so far; the message starts a line of its own.
    size_t line = e.run.err.rfind("\r\033[KRead device: ");
    ASSERT_NE(line, std::string::npos) << c_literal(e.run.err);
    // Skips the four bytes "\r\033[K", so that rest begins with the label.
    std::string rest = e.run.err.substr(line + 4);
    size_t newline = rest.find('\n');
    ASSERT_NE(newline, std::string::npos) << c_literal(rest);
    // "Read device: " is 13 characters long, so from there to the newline only marks may stand; a
    // "done." would fail here.
    EXPECT_EQ(rest.substr(0, newline).find_first_not_of('#', 13), std::string::npos)
        << c_literal(rest);
    // Searching from the newline proves that the message comes after the line of marks.
    EXPECT_NE(rest.find("dfu_read_block", newline), std::string::npos) << c_literal(rest);
}

}  // namespace
