// Displaying an image's script: written in large pieces, and in its order against warnings on
// standard error when both streams go to one file (as with 2>&1).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "frontend/radio.h"
#include "tests/frontend/capture.h"
#include "tests/util/memstream.h"
#include "util/error.h"

namespace {

// What the file behind standard output holds now, without flushing anything.
std::string file_of_stdout() {
    std::string text;
    char buf[4096];
    ssize_t n;
    for (off_t at = 0; (n = pread(1, buf, sizeof buf, at)) > 0; at += n) text.append(buf, n);
    return text;
}

std::string seen_before_warning;  // what had reached the file when the printer warned

// A printer with a warning in the middle of its script, as printers warn about odd records.
void warning_printer(const RadioDriver *, FILE *out, int) {
    for (int i = 1; i <= 100; i++) fprintf(out, "line %d\n", i);
    seen_before_warning = file_of_stdout();
    warn("Warning: record %d is odd.\n", 101);
    for (int i = 101; i <= 200; i++) fprintf(out, "line %d\n", i);
}

RadioDriver warning_radio = [] {
    RadioDriver r = empty_driver("Warner");
    r.print_config = warning_printer;
    return r;
}();

TEST(Display, KeepsTheOrderOfWarningsAndGivesStdoutBack) {
    ScratchDir dir;
    fflush(stdout);
    fflush(stderr);
    int saved_out = dup(1), saved_err = dup(2);
    int file = open("both", O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(file, 0);
    dup2(file, 1);
    dup2(file, 2);  // 2>&1
    close(file);

    FILE *before = stdout;
    active_driver = &warning_radio;
    int failure = radio_display_config(0);
    FILE *after = stdout;
    std::string written = file_of_stdout();

    fflush(stdout);
    dup2(saved_out, 1);
    dup2(saved_err, 2);
    close(saved_out);
    close(saved_err);

    std::string expected, first_part;
    for (int i = 1; i <= 100; i++) first_part += "line " + std::to_string(i) + "\n";
    expected = first_part + "Warning: record 101 is odd.\n";
    for (int i = 101; i <= 200; i++) expected += "line " + std::to_string(i) + "\n";
    // The script is not written line by line: nothing had gone out before the warning.
    EXPECT_EQ(seen_before_warning, "");
    EXPECT_EQ(failure, 0);
    EXPECT_EQ(written, expected);
    // The program's own standard output, with its line buffering, is the one in use again.
    EXPECT_EQ(after, before);
}

// The real program, its standard error sent to the file of its standard output: the message
// that it reads the image comes first, then the whole script (10000 contact rows, more than the
// display buffer holds) with the printer's warning about the empty radio ID right after the
// ID line it is about.
TEST(Display, ProgramWithBothStreamsInOneFile) {
    ScratchDir dir;
    std::string image(1606528, '\0');
    image.replace(0, 7, "D868UVE");  // every contact bit clear: all 10000 in use
    for (size_t c = 0; c < 10000; c++)
        image[525888 + 100 * c + 38] = 1;  // each with the call ID 1, so that only the ID warns
    write_file("radio.img", image);
    ww_test::RunOptions in_dir;
    in_dir.cwd = dir.path();
    ww_test::RunResult r = ww_test::run_command(
        {"/bin/sh", "-c", "exec \"$0\" radio.img >out 2>&1", ww_test::program_path("wavewright")},
        in_dir);
    ASSERT_EQ(r.status, 0) << r.err;

    active_driver = nullptr;
    testing::internal::CaptureStderr();
    radio_read_image("radio.img");
    testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    std::string script = printed([](FILE *out) { radio_print_config(out, 1); });
    std::string warnings = testing::internal::GetCapturedStderr();
    ASSERT_NE(warnings, "");
    const std::string id_line = "\nID: 0\n";
    size_t at = script.find(id_line);
    ASSERT_NE(at, std::string::npos);
    at += id_line.size();
    std::string expected = "Read codeplug from file 'radio.img'.\n" + script.substr(0, at) +
                           warnings + script.substr(at);
    // The generated-by line carries the date, which may turn between the two.
    auto without_date = [](std::string text) {
        size_t at = text.find("# Configuration generated ");
        if (at != std::string::npos) text.erase(at, text.find('\n', at) - at);
        return text;
    };
    EXPECT_GT(script.size(), 256u * 1024);
    EXPECT_EQ(without_date(read_file("out")), without_date(expected));
}

// An empty codeplug prints no table at all: on a terminal, a hint says where the example
// scripts are (installed, or in the source tree of a build that was not), and which is this
// radio's. Into a pipe, and with anything in the codeplug, there is none.
TEST(Display, EmptyCodeplugOnATerminalNamesTheExamples) {
    ScratchDir dir;
    write_file("empty.img", std::string(262144, '\xff'));
    write_file("club.conf", "Analog\n 1 A 145.5 +0 High - - - - Normal - - 12.5\n");
    ASSERT_EQ(run_cli({"-c", "empty.img", "club.conf"}).status, 0);
    ww_test::RunOptions terminal;
    terminal.cwd = dir.path();
    terminal.stdout_terminal = true;
    const std::string wavewright = ww_test::program_path("wavewright");
    ww_test::RunResult r = ww_test::run_command({wavewright, "empty.img"}, terminal);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string start =
        "Read codeplug from file 'empty.img'.\n"
        "hint: the codeplug holds nothing yet: the example scripts in ";
    const std::string end = " show every table (this radio's: md380/example.conf).\n";
    ASSERT_TRUE(r.err.starts_with(start) && r.err.ends_with(end)) << r.err;
    std::string examples = r.err.substr(start.size(), r.err.size() - start.size() - end.size());
    EXPECT_TRUE(std::filesystem::exists(examples + "/md380/example.conf")) << examples;

    r = ww_test::run_command({wavewright, "device.img"}, terminal);
    EXPECT_EQ(r.err, "Read codeplug from file 'device.img'.\n");
    ww_test::RunOptions pipe;
    pipe.cwd = dir.path();
    r = ww_test::run_command({wavewright, "empty.img"}, pipe);
    EXPECT_EQ(r.err, "Read codeplug from file 'empty.img'.\n");
}

}  // namespace
