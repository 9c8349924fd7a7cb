// What a failed transfer tells the user after the transport's own message: what to check, and
// after a write that stopped half-way how to make the radio whole again. A radio that does not
// take its release at the end of a complete read ends the run as a failure, the read saved.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "tests/support/emulated.h"

namespace {

using ww_test::TempDir;

const std::string CHECK =
    "hint: check the cable, that the radio is switched on and in programming mode, and that no "
    "other program uses it.\n";
const std::string FROM_BACKUP =
    "hint: the radio may hold a partial codeplug; 'wavewright -w backup.img' writes back what it "
    "held before.\n";
const std::string FROM_IMAGE =
    "hint: the radio may hold a partial codeplug; 'wavewright -w blank.img' writes the whole image "
    "again.\n";
const std::string DATABASE =
    "hint: the radio's contacts database may be incomplete; 'wavewright -u users.csv' writes it "
    "again.\n";

// An empty MD-380 (or Anytone), its image as blank.img, a script that changes nothing and a
// contacts file in a directory of their own.
class TransportHints : public testing::Test {
  protected:
    void SetUp() override {
        REQUIRE_EMULATOR();
        ww_test::write_file(dir.file("empty.conf"), "# nothing to change\n");
        std::string csv = "Radio ID,Callsign,Name,City,State,Country,Remarks\n";
        for (int i = 1; i <= 3000; i++) csv += std::to_string(3100000 + i) + ",C,,,,,\n";
        ww_test::write_file(dir.file("users.csv"), csv);
    }

    // blank.img: the image of an empty radio of this model.
    void make_blank(const std::string &ident) {
        ww_test::RunResult r = ww_test::run_command(ww_test::emulator_command(
            {"--radio", ident, "--save-image", dir.file("blank.img")}, {"true"}));
        EXPECT_EQ(r.status, 0) << r.err;
    }

    EmulatedRun run(const std::string &ident, const std::vector<std::string> &args,
                    const std::vector<std::string> &emulator = {}) {
        EmulatedRadio radio;
        radio.radio = ident;
        radio.extra = emulator;
        return run_emulated(radio, wavewright(args), dir);
    }

    // The request number of the first log line starting with `prefix` in a run that goes well.
    int request_of(const std::string &ident, const std::vector<std::string> &args,
                   const std::string &prefix, bool last = false) {
        EmulatedRun clean = run(ident, args);
        EXPECT_EQ(clean.run.status, 0) << clean.run.err;
        int n = request_number(clean.log, prefix, last);
        EXPECT_GT(n, 0) << prefix;
        return n;
    }

    TempDir dir;
};

// The lines before the release: the failure's own, then the hints.
void expect_ends_with(const EmulatedRun &e, const std::string &ending) {
    EXPECT_EQ(e.run.status, 255);
    EXPECT_TRUE(before_release(e.run.err).ends_with(ending)) << e.run.err;
    EXPECT_NE(e.run.err.find("Close device.\n"), std::string::npos) << e.run.err;
}

TEST_F(TransportHints, AFailedReadSaysWhatToCheck) {
    EmulatedRun e = run("DR780", {"-r"}, {"--fault", "silent-after:40"});
    expect_ends_with(
        e, "dfu_read_block: cannot read block 11, nbytes = 1024: -9: Pipe error\n" + CHECK);
    // The configuration read is the same: nothing was written yet.
    e = run("DR780", {"-c", "empty.conf"}, {"--fault", "silent-after:40"});
    expect_ends_with(e, "Pipe error\n" + CHECK);
}

// A write that fails once the radio's memory began to change: what puts it right again.
TEST_F(TransportHints, AFailedWriteNamesTheRecovery) {
    make_blank("DR780");
    int erase = request_of("DR780", {"-w", "blank.img"}, "DFU ERASE");
    std::vector<std::string> fault = {"--fault", "silent-after:" + std::to_string(erase + 10)};
    expect_ends_with(run("DR780", {"-w", "blank.img"}, fault), CHECK + FROM_IMAGE);

    int read = request_of("DR780", {"-c", "empty.conf"}, "DFU ERASE");
    fault = {"--fault", "silent-after:" + std::to_string(read + 10)};
    expect_ends_with(run("DR780", {"-c", "empty.conf"}, fault), CHECK + FROM_BACKUP);
}

TEST_F(TransportHints, AnInterruptedWriteNamesTheRecovery) {
    make_blank("DR780");
    int erase = request_of("DR780", {"-w", "blank.img"}, "DFU ERASE");
    EmulatedRun e =
        run("DR780", {"-w", "blank.img"}, {"--signal", "INT:" + std::to_string(erase + 10)});
    EXPECT_EQ(e.run.status, 128 + SIGINT);
    EXPECT_TRUE(before_release(e.run.err).ends_with("Interrupted by SIGINT.\n" + FROM_IMAGE))
        << e.run.err;

    // The contacts database of an Anytone, half written.
    e = run("D878UV", {"-u", "users.csv"}, {"--signal", "INT:100"});
    EXPECT_EQ(e.run.status, 128 + SIGINT) << e.run.err;
    EXPECT_TRUE(before_release(e.run.err).ends_with("Interrupted by SIGINT.\n" + DATABASE))
        << e.run.err;
}

// Before anything was written the radio holds what it held: no recovery is named.
TEST_F(TransportHints, NothingWrittenNamesNoRecovery) {
    make_blank("DR780");
    int erase = request_of("DR780", {"-w", "blank.img"}, "DFU ERASE");
    EmulatedRun e =
        run("DR780", {"-w", "blank.img"}, {"--signal", "INT:" + std::to_string(erase - 1)});
    EXPECT_EQ(e.run.status, 128 + SIGINT);
    EXPECT_EQ(e.run.err.find("partial codeplug"), std::string::npos) << e.run.err;
    // A contacts update refused before anything was sent.
    e = run("DR780", {"-u", "users.csv"});
    EXPECT_EQ(e.run.status, 255);
    EXPECT_EQ(e.run.err.find("may be incomplete"), std::string::npos) << e.run.err;
}

// An Anytone that does not answer the END after a complete read: the read is saved, and the
// run ends with the release's message, as for a DFU radio that does not take its reboot.
TEST_F(TransportHints, ASerialRadioThatDoesNotTakeItsEndFailsTheReadSaved) {
    int end = request_of("D878UV", {"-r"}, "SER END");
    std::string image = ww_test::read_file(dir.file("device.img"));
    ASSERT_FALSE(image.empty());
    ww_test::write_file(dir.file("device.img"), "an older image");
    EmulatedRun e = run("D878UV", {"-r"}, {"--fault", "silent-after:" + std::to_string(end - 1)});
    EXPECT_EQ(e.run.status, 255);
    EXPECT_NE(e.run.err.find(" done.\nClose device.\nserial_close: /dev/ttyACM0 did not answer "
                             "END\nWrite codeplug to file 'device.img'.\n"),
              std::string::npos)
        << e.run.err;
    EXPECT_TRUE(
        e.run.err.ends_with("hint: the read is complete; switch the radio off and on to "
                            "end its programming mode.\n"))
        << e.run.err;
    EXPECT_TRUE(ww_test::read_file(dir.file("device.img")) == image);
}

}  // namespace
