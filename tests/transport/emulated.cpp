/*
 * Builds the client's command line and the emulator's memory files, and checks that an injected
 * fault ends a run with status 255 and its message.
 */
#include "tests/transport/emulated.h"

#include <cstdio>

std::vector<std::string> client(const std::vector<std::string> &args) {
    std::vector<std::string> argv = {WW_TRANSPORT_CLIENT};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

std::string ClientTest::load(unsigned addr, int n, unsigned value, const std::string &name) {
    ww_test::write_file(dir.file(name), std::string(n, static_cast<char>(value)));
    // An address takes at most 0x, eight digits, a colon and the terminator: 12 bytes.
    char option_text[64];
    snprintf(option_text, sizeof option_text, "0x%x:", addr);
    return option_text + dir.file(name);
}

void FaultTest::expect_fault_ends_run(EmulatedRadio radio) {
    const FaultCase &c = GetParam();
    radio.faults = c.faults;
    EmulatedRun r = run(radio, c.args);
    EXPECT_EQ(r.run.status, 255);
    EXPECT_FALSE(r.run.timed_out);
    EXPECT_LT(r.run.seconds, 10);
    // Whole standard error: an extra message fails the case too.
    EXPECT_EQ(r.run.err, c.message);
}
