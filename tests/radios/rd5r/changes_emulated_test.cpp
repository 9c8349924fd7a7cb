// Configuring the RD-5R and GD-77 with --changes-only against the emulated HID radio: only the
// 128-byte blocks holding a changed byte are written, then the write is ended as always.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "radios/gd77/layout.h"
#include "radios/rd5r/layout.h"
#include "tests/support/emulated.h"

namespace {

using ww_test::TempDir;

struct HidRadio {
    const char *ident;
    const char *squelch;  // a squelch value of the radio's analog channels
};

void PrintTo(const HidRadio &r, std::ostream *out) {
    *out << r.ident;
}

// Channel 1 in bank 0, channel 500 in bank 3 (memory above 64 KiB, the upper bank); with
// `far` as the name of channel 500.
std::string script(const HidRadio &r, const char *far = "Far") {
    char text[256];
    snprintf(text, sizeof text,
             "Analog\n"
             "    1   Calling  145.500 +0 High - - - - %s - - 12.5\n"
             "  500   %-8s 146.500 +0 High - - - - %s - - 12.5\n",
             r.squelch, far, r.squelch);
    return text;
}
std::string one_changed(const HidRadio &r) {
    return script(r, "Farther");
}

EmulatedRun configure(const HidRadio &r, const std::vector<std::string> &args,
                      const std::string &text, const std::string &memory,
                      std::string *after = nullptr,
                      const std::vector<std::string> &emulator_args = {}) {
    return configure_radio(r.ident, args, text, memory, RD5R_IMAGE_SIZE, after, emulator_args);
}

// The radio as the script leaves it, stamped on 21 June 2018 at 14:05: every later
// configuration stamps another date (the stamp has no seconds).
std::string primed(const HidRadio &r, EmulatedRun *run = nullptr) {
    std::string memory;
    EmulatedRun e = configure(r, {"-c"}, script(r), "", &memory);
    EXPECT_EQ(e.run.status, 0) << e.run.err;
    if (run) *run = e;
    if (memory.size() == RD5R_IMAGE_SIZE)
        memory.replace(RD5R_STAMP, RD5R_STAMP_SIZE, "\x20\x18\x06\x21\x14\x05");
    return memory;
}

std::string without_stamp(std::string memory) {
    return memory.replace(RD5R_STAMP, RD5R_STAMP_SIZE, RD5R_STAMP_SIZE, '\0');
}

// The blocks the log shows written (each as its four 32-byte pieces), by whole address.
std::vector<int> written_blocks(const std::string &log) {
    std::vector<int> blocks;
    unsigned bank = 0;
    for (const std::string &line : log_lines(log, "HID ")) {
        unsigned n, addr;
        if (sscanf(line.c_str(), "HID BANK %u", &n) == 1) bank = n * 0x10000;
        if (sscanf(line.c_str(), "HID WRITE addr=%x", &addr) == 1 && addr % RD5R_BLOCK_SIZE == 0)
            blocks.push_back(static_cast<int>((bank + addr) / RD5R_BLOCK_SIZE));
    }
    return blocks;
}

bool transferred(int block) {
    for (const rd5r_block_range &range : RD5R_TRANSFER_BLOCKS)
        if (block >= range.first && block <= range.last) return true;
    return false;
}

class HidChanges : public testing::TestWithParam<HidRadio> {};

TEST_P(HidChanges, OneChannelWritesItsBlocksAndTheStamps) {
    REQUIRE_EMULATOR();
    std::string before = primed(GetParam()), whole, changes;
    EmulatedRun w = configure(GetParam(), {"-c"}, one_changed(GetParam()), before, &whole);
    ASSERT_EQ(w.run.status, 0) << w.run.err;
    EmulatedRun c =
        configure(GetParam(), {"--changes-only", "-c"}, one_changed(GetParam()), before, &changes);
    ASSERT_EQ(c.run.status, 0) << c.run.err;
    ASSERT_EQ(changes.size(), RD5R_IMAGE_SIZE);
    EXPECT_TRUE(without_stamp(changes) == without_stamp(whole)) << "as -c leaves it";

    // The blocks the whole upload changed, in ascending order: the stamp's (block 1) and
    // channel 500's; then the end of the write.
    std::vector<int> changed;
    for (int b = 0; b < static_cast<int>(RD5R_IMAGE_SIZE / RD5R_BLOCK_SIZE); b++)
        if (transferred(b) && whole.compare(b * RD5R_BLOCK_SIZE, RD5R_BLOCK_SIZE, before,
                                            b * RD5R_BLOCK_SIZE, RD5R_BLOCK_SIZE) != 0)
            changed.push_back(b);
    ASSERT_GE(changed.size(), 2u);
    ASSERT_LE(changed.size(), 3u);  // a record may straddle two blocks
    EXPECT_EQ(changed.front(), 1);
    EXPECT_GE(changed.back(), 512) << "channel 500 lies in the upper bank";
    EXPECT_EQ(written_blocks(c.log), changed);
    EXPECT_EQ(log_lines(c.log, "HID WRITE").size(), 4 * changed.size());
    EXPECT_EQ(last_request(c.log), "HID ENDW");
    EXPECT_NE(c.run.err.find("Write device:  done.\nWrote " + std::to_string(changed.size()) +
                             " of 957 blocks of 128 bytes (only the changes).\nClose device.\n"),
              std::string::npos)
        << c.run.err;
}

TEST_P(HidChanges, UnchangedScriptWritesNothingAndReleasesTheRadio) {
    REQUIRE_EMULATOR();
    std::string before = primed(GetParam()), after;
    EmulatedRun e =
        configure(GetParam(), {"--changes-only", "-c"}, script(GetParam()), before, &after);
    expect_nothing_written(e);
    EXPECT_TRUE(after == before) << "not even the date is written";
    EXPECT_EQ(log_lines(e.log, "HID WRITE").size(), 0u);
    EXPECT_EQ(log_lines(e.log, "HID ENDW").size(), 0u) << "the session ends as after a read";
}

INSTANTIATE_TEST_SUITE_P(BothRadios, HidChanges,
                         testing::Values(HidRadio{"BF-5R", "5"}, HidRadio{"MD-760P", "Normal"}),
                         [](const testing::TestParamInfo<HidRadio> &info) {
                             return std::string(info.param.ident) == "BF-5R" ? "Rd5r" : "Gd77";
                         });

// The failure that ended a run: its last line.
std::string failure(const std::string &err) {
    size_t end = err.size() - (err.ends_with("\n") ? 1 : 0);
    size_t start = err.rfind('\n', end - 1);
    return err.substr(start == std::string::npos ? 0 : start + 1);
}

// A fault of the HID radio, as emulator options: at the first block written (request n), or
// at the end of the write (request n of that run).
struct HidFault {
    const char *name;
    const char *option;  // "--fault" or "--signal"
    const char *value;   // the option's value without its request number
    int before;          // 1: the fault takes effect after the request before n
    bool at_end_of_write;
};

void PrintTo(const HidFault &f, std::ostream *out) {
    *out << f.name;
}

class HidChangesFaults : public testing::TestWithParam<HidFault> {};

// A radio that fails during the upload of only the changes ends the run as it ends the whole
// upload, with the same status, message and release.
TEST_P(HidChangesFaults, EndAsTheWholeUploadEnds) {
    REQUIRE_EMULATOR();
    const HidFault &fault = GetParam();
    const HidRadio rd5r{"BF-5R", "5"};
    const std::vector<std::string> modes[] = {{"-c"}, {"--changes-only", "-c"}};
    // The priming run is a whole configuration: its download is the one of both runs below,
    // and after it both write block 1 first (the new date).
    EmulatedRun prime;
    std::string before = primed(rd5r, &prime);
    ASSERT_EQ(prime.run.status, 0) << prime.run.err;
    int at[2];
    at[0] = at[1] = request_number(prime.log, "HID WRITE");
    if (fault.at_end_of_write) {
        at[0] = request_number(prime.log, "HID ENDW");
        EmulatedRun clean = configure(rd5r, modes[1], one_changed(rd5r), before);
        at[1] = request_number(clean.log, "HID ENDW");
    }
    ASSERT_GT(at[0], 0);
    ASSERT_GT(at[1], 0);

    EmulatedRun ends[2];
    for (int k = 0; k < 2; k++)
        ends[k] = configure(
            rd5r, modes[k], one_changed(rd5r), before, nullptr,
            {fault.option, std::string(fault.value) + std::to_string(at[k] - fault.before)});
    EXPECT_EQ(ends[1].run.status, ends[0].run.status);
    EXPECT_EQ(failure(ends[1].run.err), failure(ends[0].run.err));
    EXPECT_EQ(last_request(ends[1].log), last_request(ends[0].log));
    EXPECT_LT(ends[1].run.seconds, 20);
}

INSTANTIATE_TEST_SUITE_P(
    Rd5r, HidChangesFaults,
    testing::Values(HidFault{"BadAck", "--fault", "bad-ack:", 0, false},
                    HidFault{"Silent", "--fault", "silent-after:", 1, false},
                    HidFault{"Vanish", "--fault", "vanish:", 1, false},
                    HidFault{"BadFraming", "--fault", "bad-framing:", 0, false},
                    HidFault{"ZeroLength", "--fault", "zero-length:", 0, false},
                    HidFault{"ShortReply", "--fault", "short-reply:", 0, false},
                    HidFault{"BadLength", "--fault", "bad-length:", 0, false},
                    HidFault{"Sigint", "--signal", "INT:", 0, false},
                    HidFault{"EndOfWriteRefused", "--fault", "bad-ack:", 0, true}),
    [](const testing::TestParamInfo<HidFault> &info) { return info.param.name; });

}  // namespace
