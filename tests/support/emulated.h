// Runs a program against one emulated radio and collects what happened: the program's output
// and status, and the emulator's log of requests.
#pragma once

#include <string>
#include <vector>

#include "tests/support/run.h"

struct EmulatedRadio {
    std::string radio;                // identifier the radio reports ("" = the emulator's default)
    std::string transport;            // "dfu", "hid" or "serial" ("" = the radio's own)
    std::vector<std::string> faults;  // --fault SPECs
    std::vector<std::string> loads;   // --load ADDR:FILE[:OFF[:LEN]]
    std::vector<std::string> extra;   // further emulator options
    bool none = false;                // no radio attached at all
    bool stderr_terminal = false;     // the program's standard error is a terminal
};

struct EmulatedRun {
    ww_test::RunResult run;
    std::string log;  // the emulator's request log
};

// Skips the calling test when the emulator or the program is not part of this build.
#define REQUIRE_EMULATOR()                                            \
    do {                                                              \
        if (ww_test::program_path("ww-emulator").empty() ||           \
            ww_test::program_path("wavewright").empty())              \
            GTEST_SKIP() << "ww-emulator or wavewright is not built"; \
    } while (0)

// Runs `program` (argv) under the emulator in the temporary directory `dir`.
EmulatedRun run_emulated(const EmulatedRadio &radio, const std::vector<std::string> &program,
                         const ww_test::TempDir &dir, double timeout_seconds = 20);

// The real program, with its arguments.
std::vector<std::string> wavewright(const std::vector<std::string> &args);

// `count` copies of the byte `value` as hexadecimal text, as the client prints data.
std::string hex_fill(int count, unsigned value);
// The log lines that start with `prefix`.
std::vector<std::string> log_lines(const std::string &log, const std::string &prefix);
