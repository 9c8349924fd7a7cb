/*
 * Builds the command lines and input files that transport tests hand to the emulator, and holds
 * the shared check that a faulted run stops with status 255 and exactly the expected message.
 */
#include "tests/transport/emulated.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

std::vector<std::string> client(const std::vector<std::string> &args) {
    std::vector<std::string> argv = {WW_TRANSPORT_CLIENT};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

std::vector<std::string> as_nobody(const ww_test::TempDir &programs,
                                   const std::vector<std::string> &args) {
    std::string copy = programs.file("wavewright");
    // The copy is made once per directory; later calls with the same `programs` reuse it.
    if (!std::filesystem::exists(copy))
        std::filesystem::copy_file(ww_test::program_path("wavewright"), copy);
    // Mode 0755 lets user 65534 enter the directory and execute the copy.
    chmod(programs.path().c_str(), 0755);
    chmod(copy.c_str(), 0755);
    std::vector<std::string> argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                                     copy};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

std::string ClientTest::load(unsigned addr, int n, unsigned value, const std::string &name) {
    ww_test::write_file(dir.file(name), std::string(n, static_cast<char>(value)));
    char option_text[64];
    // For addr 0x80 the result is "0x80:" followed by the file's path.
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
    EXPECT_EQ(r.run.err, c.message);
}
