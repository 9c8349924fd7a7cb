// The transport client under the emulator: the shared emulator helpers plus the client.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/emulated.h"

// The transport client, with its arguments.
std::vector<std::string> client(const std::vector<std::string> &args);

// The real program with `args`, run as the user "nobody" (root opens any device node) from a
// copy of it in `programs`, a directory that user can reach.
std::vector<std::string> as_nobody(const ww_test::TempDir &programs,
                                   const std::vector<std::string> &args);

// A test that runs the client against an emulated radio in a directory of its own.
class ClientTest : public ::testing::Test {
  protected:
    void SetUp() override { REQUIRE_EMULATOR(); }

    EmulatedRun run(const EmulatedRadio &radio, const std::vector<std::string> &args) {
        return run_emulated(radio, client(args), dir);
    }

    // A file of `n` bytes of `value` in the test directory, as a --load of device address addr.
    std::string load(unsigned addr, int n, unsigned value, const std::string &name);

    ww_test::TempDir dir;
};

// A fault that ends the run: the emulator faults, the client's arguments, and the message.
struct FaultCase {
    std::vector<std::string> faults;
    std::vector<std::string> args;
    std::string message;
};

inline void PrintTo(const FaultCase &c, std::ostream *out) {
    *out << c.faults[0] << " -> " << c.message;
}

class FaultTest : public ClientTest, public ::testing::WithParamInterface<FaultCase> {
  protected:
    // Runs the case against `radio`: it must end with its message and status 255, well within
    // ten seconds.
    void expect_fault_ends_run(EmulatedRadio radio);
};
