// Configuring a DFU radio with --changes-only against the emulated radio: only the 64 KiB
// sectors holding a changed byte are erased and rewritten, and the radio ends up as the whole
// upload leaves it. The MD-380 family runs the same code over its smaller image.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/emulated.h"

namespace {

using ww_test::TempDir;

constexpr size_t STAMP = 0x2001, STAMP_SIZE = 11;  // programming date and software version

struct DfuFamily {
    const char *radio;
    unsigned save_size;        // radio memory compared: the image and what lies behind it
    const char *script;        // channels in two 64 KiB sectors
    const char *one_changed;   // the same with one channel renamed
    std::vector<int> sectors;  // image sectors then written: the stamp's and the channel's
    int image_sectors;
};

void PrintTo(const DfuFamily &f, std::ostream *out) {
    *out << f.radio;
}

// The line the emulator logs for a data write of image block b (wValue = device block + 2).
std::string block_line(int b) {
    int device = b >= 256 && b < 2048 ? b + 832 : b;
    return "DFU DNLOAD block=" + std::to_string(device + 2) + " len=1024";
}

std::string with_stamp_of(std::string memory, const std::string &other) {
    memory.replace(STAMP, STAMP_SIZE, other.substr(STAMP, STAMP_SIZE));
    return memory;
}

EmulatedRun configure(const DfuFamily &f, const std::vector<std::string> &args, const char *script,
                      const std::string &memory, std::string *after,
                      const std::vector<std::string> &emulator_args = {}) {
    return configure_radio(f.radio, args, script, memory, f.save_size, after, emulator_args);
}

// The radio as the family's script leaves it.
std::string primed(const DfuFamily &f) {
    std::string memory;
    EmulatedRun e = configure(f, {"-c"}, f.script, "", &memory);
    EXPECT_EQ(e.run.status, 0) << e.run.err;
    return memory;
}

class DfuChanges : public testing::TestWithParam<DfuFamily> {
  protected:
    EmulatedRun configure(const std::vector<std::string> &args, const char *script,
                          const std::string &memory, std::string *after) {
        return ::configure(GetParam(), args, script, memory, after);
    }
    std::string primed() { return ::primed(GetParam()); }
};

TEST_P(DfuChanges, OneChannelWritesItsSectorAndTheStamps) {
    REQUIRE_EMULATOR();
    const DfuFamily &f = GetParam();
    std::string before = primed(), whole, changes;
    EmulatedRun w = configure({"-c"}, f.one_changed, before, &whole);
    ASSERT_EQ(w.run.status, 0) << w.run.err;
    EmulatedRun c = configure({"--changes-only", "-c"}, f.one_changed, before, &changes);
    ASSERT_EQ(c.run.status, 0) << c.run.err;
    ASSERT_EQ(changes.size(), f.save_size);
    EXPECT_TRUE(with_stamp_of(changes, whole) == whole) << "the radio holds what -c leaves";
    EXPECT_NE(changes.substr(STAMP, 7), before.substr(STAMP, 7)) << "and the new date";

    std::vector<std::string> erases, blocks;
    for (int s : f.sectors) {
        char line[64];
        int b = s * 64;
        snprintf(line, sizeof line, "DFU ERASE addr=0x%06x", (b >= 256 ? b + 832 : b) * 1024);
        erases.push_back(line);
        for (int k = 0; k < 64; k++) blocks.push_back(block_line(b + k));
    }
    EXPECT_EQ(log_lines(c.log, "DFU ERASE"), erases);
    EXPECT_EQ(log_lines(c.log, "DFU DNLOAD block="), blocks);
    EXPECT_EQ(log_lines(c.log, "ERROR"), std::vector<std::string>{});  // no write without erase
    // A mark per erased sector and per 32 blocks written.
    EXPECT_NE(
        c.run.err.find("Write device: ###### done.\nWrote 2 of " + std::to_string(f.image_sectors) +
                       " sectors of 64 KiB (only the changes).\nClose device.\n"),
        std::string::npos)
        << c.run.err;
}

TEST_P(DfuChanges, UnchangedScriptWritesNothingAndReleasesTheRadio) {
    REQUIRE_EMULATOR();
    std::string before = primed(), after;
    EmulatedRun e = configure({"--changes-only", "-c"}, GetParam().script, before, &after);
    expect_nothing_written(e);
    EXPECT_TRUE(after == before) << "not even the date is written";
    EXPECT_EQ(log_lines(e.log, "DFU ERASE").size(), 0u);
    EXPECT_EQ(log_lines(e.log, "DFU DNLOAD block=").size(), 0u);
    EXPECT_EQ(log_lines(e.log, "DFU DNLOAD cmd=91-05").size(), 1u) << "the radio is rebooted";
}

// An erased radio and a script that replaces the channel table: many sectors change, each is
// erased and written whole, and the radio ends up as with the whole upload.
TEST_P(DfuChanges, LargeChangeEndsAsTheWholeUpload) {
    REQUIRE_EMULATOR();
    std::string whole, changes;
    EmulatedRun w = configure({"-c"}, GetParam().script, "", &whole);
    ASSERT_EQ(w.run.status, 0) << w.run.err;
    EmulatedRun c = configure({"--changes-only", "-c"}, GetParam().script, "", &changes);
    ASSERT_EQ(c.run.status, 0) << c.run.err;
    EXPECT_TRUE(with_stamp_of(changes, whole) == whole);
    size_t erased = log_lines(c.log, "DFU ERASE").size();
    EXPECT_GE(erased, 3u);
    EXPECT_EQ(log_lines(c.log, "DFU DNLOAD block=").size(), 64 * erased);
    EXPECT_EQ(log_lines(c.log, "ERROR"), std::vector<std::string>{});
    EXPECT_NE(c.run.err.find("Wrote " + std::to_string(erased) + " of "), std::string::npos);
}

// Channel 1 at image 0x40000 (sector 4), channel 1500 at 0x57740 (sector 5).
const DfuFamily md_uv380{"MD-UV380",
                         0x1E0000,
                         "Analog\n"
                         "    1   Calling  145.500 +0 High - - - - 1 - - 12.5\n"
                         " 1500   Far      146.500 +0 High - - - - 1 - - 12.5\n",
                         "Analog\n"
                         "    1   Calling  145.500 +0 High - - - - 1 - - 12.5\n"
                         " 1500   Farther  146.500 +0 High - - - - 1 - - 12.5\n",
                         {0, 5},
                         13};
// Channel 1 at 0x1EE00 (sector 1), channel 1000 at 0x2E7C0 (sector 2).
const DfuFamily md380{"DR780",
                      0x50000,
                      "Analog\n"
                      "    1   Calling  145.500 +0 High - - - - Normal - - 12.5\n"
                      " 1000   Far      146.500 +0 High - - - - Normal - - 12.5\n",
                      "Analog\n"
                      "    1   Calling  145.500 +0 High - - - - Normal - - 12.5\n"
                      " 1000   Farther  146.500 +0 High - - - - Normal - - 12.5\n",
                      {0, 2},
                      4};

INSTANTIATE_TEST_SUITE_P(Families, DfuChanges, testing::Values(md_uv380, md380),
                         [](const testing::TestParamInfo<DfuFamily> &info) {
                             return std::string(info.param.radio) == "DR780" ? "Md380" : "MdUv380";
                         });

// The failure that ended a run: its last line, after the label and the progress marks.
std::string failure(const std::string &err) {
    size_t end = err.size() - (err.ends_with("\n") ? 1 : 0);
    size_t start = err.rfind('\n', end - 1);
    std::string line = err.substr(start == std::string::npos ? 0 : start + 1);
    if (line.starts_with("Write device: ")) line.erase(0, line.find_first_not_of("#", 14));
    return line;
}

// The emulator options of a fault that hits request n.
struct FaultKind {
    const char *name;
    std::vector<std::string> (*at)(int n);
};
const FaultKind dfu_faults[] = {
    {"silent",
     [](int n) {
         return std::vector<std::string>{"--fault", "silent-after:" + std::to_string(n - 1)};
     }},
    {"vanish",
     [](int n) {
         return std::vector<std::string>{"--fault", "vanish:" + std::to_string(n - 1)};
     }},
    {"bad-status",
     [](int n) {
         return std::vector<std::string>{"--fault", "bad-status:" + std::to_string(n - 1)};
     }},
    {"SIGINT",
     [](int n) {
         return std::vector<std::string>{"--signal", "INT:" + std::to_string(n)};
     }},
};

// A radio that fails during the upload of only the changes ends the run as it ends the whole
// upload, with the same status, message and release: at the first exchange of the upload, and
// at its first block written.
TEST(DfuChangesFaults, EndAsTheWholeUploadEnds) {
    REQUIRE_EMULATOR();
    std::string before = primed(md_uv380);
    struct Run {
        std::vector<std::string> args;
        std::string log;
    } runs[] = {{{"-c"}, ""}, {{"--changes-only", "-c"}, ""}};
    for (Run &r : runs) {
        EmulatedRun e = configure(md_uv380, r.args, md_uv380.one_changed, before, nullptr);
        ASSERT_EQ(e.run.status, 0) << e.run.err;
        r.log = e.log;
    }
    // The download is the same in both runs; after its last block and that block's status
    // request, the upload begins.
    int upload = request_number(runs[0].log, "DFU UPLOAD block=", true) + 2;
    ASSERT_EQ(upload, request_number(runs[1].log, "DFU UPLOAD block=", true) + 2);
    for (const FaultKind &fault : dfu_faults) {
        for (int at_write = 0; at_write < 2; at_write++) {
            EmulatedRun ends[2];
            for (int k = 0; k < 2; k++) {
                int n = at_write ? request_number(runs[k].log, "DFU DNLOAD block=") : upload;
                ends[k] = configure(md_uv380, runs[k].args, md_uv380.one_changed, before, nullptr,
                                    fault.at(n));
                EXPECT_LT(ends[k].run.seconds, 20) << fault.name;
            }
            std::string where = std::string(fault.name) + (at_write ? " at the first write" : "");
            // (A bad status at the upload's first exchange, a GETSTATUS whose status nothing
            // looks at, passes in both.)
            if (at_write) {
                EXPECT_NE(ends[0].run.status, 0) << where;
            }
            EXPECT_EQ(ends[1].run.status, ends[0].run.status) << where;
            EXPECT_EQ(failure(ends[1].run.err), failure(ends[0].run.err)) << where;
            EXPECT_EQ(last_request(ends[1].log), last_request(ends[0].log)) << where;
        }
    }
}

}  // namespace
