// Runs a program against one emulated radio and collects what happened: the program's output
// and status, and the emulator's log of requests.
#pragma once

#include <ostream>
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
    bool stdout_terminal = false;     // the same for standard output
    // Radios attached at the same time (behind a hub: usb:1-4.2, usb:1-4.3 ...; serial ones
    // from /dev/ttyACM1 when this one is serial too). Their `none` and terminals are not
    // used.
    std::vector<EmulatedRadio> also;
};

struct EmulatedRun {
    ww_test::RunResult run;
    std::string log;                      // the emulator's request log
    std::vector<std::string> other_logs;  // the logs of the radios `also` attached, in order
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
// Runs wavewright with `args` and then club.conf, holding `script`, against the radio `ident`
// whose memory from address 0 is `memory` (the emulator's empty radio when that is empty); with
// `after`, the radio's memory [0, save_size) afterwards goes there.
EmulatedRun configure_radio(const std::string &ident, const std::vector<std::string> &args,
                            const std::string &script, const std::string &memory,
                            unsigned save_size, std::string *after,
                            const std::vector<std::string> &emulator_args = {});

// A run with --changes-only of a script that changed nothing: it ended well and said so, with no
// write step.
void expect_nothing_written(const EmulatedRun &e);

// The number (counted from 1, as the emulator's faults and --signal count requests) of the
// log's first request starting with `prefix`, or with `last` of its last one; 0 when none.
int request_number(const std::string &log, const std::string &prefix, bool last = false);
// The log's last request (after a failure: how the radio was let go).
std::string last_request(const std::string &log);

// A run that must end with the radio let go: once connected, every failure and every signal
// ends the programming session as far as the radio still answers (the log shows it), then the
// run reports the failure and ends, well within ten seconds.
struct ReleaseCase {
    const char *name;
    std::vector<std::string> args;      // the program's arguments
    std::vector<std::string> emulator;  // further emulator options (--fault, --signal)
    int status;                         // 255, or 128 + the signal
    std::string message;                // how the failure's report ends (before the release)
    const char *release;                // the release in the log; null when the radio is gone
};

inline void PrintTo(const ReleaseCase &c, std::ostream *out) {
    *out << c.name;
}

// The release lines of the three transports in the emulator's log.
constexpr const char *DFU_REBOOT = "DFU DNLOAD cmd=91-05";
constexpr const char *SERIAL_END = "SER END";
constexpr const char *HID_END_READ = "HID ENDR";
constexpr const char *HID_END_WRITE = "HID ENDW";

// Standard error without the release that ends a failed run: everything before the last
// "Close device." line (all of it when there is none). A failure is reported first, then the
// radio is let go, and the release may add lines of its own.
std::string before_release(const std::string &err);
// The text without its "hint: " lines (what to check or do next, after the failure's own lines).
std::string without_hints(const std::string &err);

// The case of a run stopped by `signal` (SIGINT, SIGTERM or SIGHUP), which the emulated radio
// sends when it receives request number `request`.
ReleaseCase signal_case(const char *name, std::vector<std::string> args, int request, int signal,
                        const char *release);

// Checks the run against the case: status, message, time, and the release as the radio's last
// request (but for the GETSTATUS that follows a DFU reboot).
void expect_released(const EmulatedRun &e, const ReleaseCase &c);
