/*
 * Turns the description of a radio into an emulator command line, runs a program under it, and
 * searches or checks the text that comes back. run_emulated does the running; configure_radio sits
 * on top of it and adds a script, a memory image to load and one to save. The log is read as one
 * entry per line, in order, and the functions that look for requests by number or position skip
 * its ERROR lines. The two expect functions judge a finished run.
 */
#include "tests/support/emulated.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sstream>

EmulatedRun run_emulated(const EmulatedRadio &radio, const std::vector<std::string> &program,
                         const ww_test::TempDir &dir, double timeout_seconds) {
    std::vector<std::string> args;
    if (!radio.radio.empty()) args.insert(args.end(), {"--radio", radio.radio});
    if (!radio.transport.empty()) args.insert(args.end(), {"--transport", radio.transport});
    if (radio.none) args.push_back("--none");
    for (const std::string &fault : radio.faults) args.insert(args.end(), {"--fault", fault});
    for (const std::string &load : radio.loads) args.insert(args.end(), {"--load", load});
    args.insert(args.end(), radio.extra.begin(), radio.extra.end());
    std::string log_path = dir.file("emulator.log");
    args.insert(args.end(), {"--log", log_path});

    ww_test::RunOptions options;
    // The program runs inside the directory, so files written there can be named without a path,
    // as configure_radio does with club.conf.
    options.cwd = dir.path();
    options.timeout_seconds = timeout_seconds;
    options.stderr_terminal = radio.stderr_terminal;
    EmulatedRun result;
    result.run = ww_test::run_command(ww_test::emulator_command(args, program), options);
    // A log that cannot be opened is no failure here: the text stays empty, and a check that needs
    // a request will report it.
    FILE *log = fopen(log_path.c_str(), "r");
    if (log) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, log)) > 0) result.log.append(buffer, n);
        fclose(log);
    }
    return result;
}

std::vector<std::string> wavewright(const std::vector<std::string> &args) {
    std::vector<std::string> argv = {ww_test::program_path("wavewright")};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

std::string hex_fill(int count, unsigned value) {
    char byte[3];
    // Only the low eight bits count, which keeps the output at two digits and within the
    // three-byte buffer: 0x1ff gives ff.
    snprintf(byte, sizeof byte, "%02x", value & 0xff);
    std::string text;
    for (int i = 0; i < count; i++) text += byte;
    return text;
}

std::vector<std::string> log_lines(const std::string &log, const std::string &prefix) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
    return lines;
}

// The ASSERT macros return from this function alone, so the calling test continues after a fatal
// failure here.
void expect_released(const EmulatedRun &e, const ReleaseCase &c) {
    EXPECT_EQ(e.run.status, c.status) << e.run.err;
    EXPECT_FALSE(e.run.timed_out);
    EXPECT_LT(e.run.seconds, 10);
    // The cause first, then the release ("Close device." and whatever the release reports).
    size_t at = e.run.err.rfind(c.message);
    ASSERT_NE(at, std::string::npos) << e.run.err;
    // The first release line must not start before the end of the message; a run that prints no
    // such line is accepted.
    size_t close = e.run.err.find("Close device.\n");
    if (close != std::string::npos) {
        EXPECT_GE(close, at + c.message.size()) << e.run.err;
    }
    if (!c.release) return;
    // Nothing but the reboot's GETSTATUS after the release.
    std::vector<std::string> lines = log_lines(e.log, "");
    while (!lines.empty() && lines.back() == "DFU GETSTATUS") lines.pop_back();
    ASSERT_FALSE(lines.empty()) << "empty log";
    EXPECT_EQ(lines.back(), c.release) << e.log.substr(e.log.size() > 600 ? e.log.size() - 600 : 0);
}

std::string before_release(const std::string &err) {
    size_t at = err.rfind("Close device.\n");
    return at == std::string::npos ? err : err.substr(0, at);
}

// For SIGTERM at request 5 the option is TERM:5, the expected status 128 + 15 = 143 and the
// message "Interrupted by SIGTERM.". A signal other than SIGINT and SIGTERM is taken for SIGHUP.
ReleaseCase signal_case(const char *name, std::vector<std::string> args, int request, int signal,
                        const char *release) {
    const char *word = signal == SIGINT ? "INT" : signal == SIGTERM ? "TERM" : "HUP";
    return {name,
            std::move(args),
            {"--signal", std::string(word) + ":" + std::to_string(request)},
            128 + signal,
            std::string("Interrupted by SIG") + word + ".\n",
            release};
}

int request_number(const std::string &log, const std::string &prefix, bool last) {
    int n = 0, found = 0;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        // Counting these would shift the later numbers away from the emulator's. For the lines A,
        // ERROR, B, B the prefix B gives 2, or 3 with `last`.
        if (line.starts_with("ERROR")) continue;  // a note, not a request
        n++;
        if (line.starts_with(prefix)) {
            found = n;
            if (!last) break;
        }
    }
    return found;
}

std::string last_request(const std::string &log) {
    std::istringstream in(log);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.starts_with("ERROR")) last = line;
    return last;
}

EmulatedRun configure_radio(const std::string &ident, const std::vector<std::string> &args,
                            const std::string &script, const std::string &memory,
                            unsigned save_size, std::string *after,
                            const std::vector<std::string> &emulator_args) {
    ww_test::TempDir dir;
    ww_test::write_file(dir.file("club.conf"), script);
    EmulatedRadio radio;
    radio.radio = ident;
    if (!memory.empty()) {
        ww_test::write_file(dir.file("before.bin"), memory);
        radio.loads = {"0:" + dir.file("before.bin")};
    }
    if (after)
        radio.extra = {"--save", "0:" + std::to_string(save_size) + ":" + dir.file("after.bin")};
    radio.extra.insert(radio.extra.end(), emulator_args.begin(), emulator_args.end());
    std::vector<std::string> argv = args;
    argv.push_back("club.conf");
    EmulatedRun e = run_emulated(radio, wavewright(argv), dir, 120);
    // Must come after the run and before dir is destroyed, which deletes the file. If nothing was
    // saved, read_file records a test failure and the text becomes empty.
    if (after) *after = ww_test::read_file(dir.file("after.bin"));
    return e;
}

void expect_nothing_written(const EmulatedRun &e) {
    EXPECT_EQ(e.run.status, 0) << e.run.err;
    EXPECT_TRUE(
        e.run.err.ends_with("Nothing changed: nothing written to the radio.\n"
                            "Close device.\n"))
        << e.run.err;
    // The closing words alone would not show that no write step had begun earlier in the run.
    EXPECT_EQ(e.run.err.find("Write device:"), std::string::npos) << e.run.err;
}
