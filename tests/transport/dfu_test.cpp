// The DFU transport against the emulated TYT radios, through the transport client.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/transport/emulated.h"

namespace {

using ww_test::TempDir;

// The default model serves the tests that examine the protocol and not a particular radio.
EmulatedRadio dfu_radio(const std::string &id = "MD-UV380") {
    EmulatedRadio radio;
    radio.radio = id;
    return radio;
}

// Trace of wait_dfu_idle finding the device idle at once.
const std::string IDLE = "--- Send GETSTATE [1]\n--- Recv 02\n";
// What follows a command in the emulated bootloader: GETSTATUS reports it busy for 5 ms, after
// which it sits in dfuDNLOAD-IDLE, which the idle wait aborts.
const std::string AFTER_COMMAND =
    "--- Send GETSTATUS [6]\n--- Recv 00-05-00-00-04-00\n"
    "--- Send GETSTATE [1]\n--- Recv 05\n--- Send ABORT\n" +
    IDLE;
// Status after a block upload: no error, no wait, and state 9, dfuUPLOAD-IDLE. No idle wait
// follows it, so a trace goes straight on to the next command.
const std::string UPLOAD_STATUS = "--- Send GETSTATUS [6]\n--- Recv 00-00-00-00-09-00\n";

// Builds the trace of a whole identification with -t: idle wait, vendor commands 91-01 and a2-01,
// a 64-byte upload, then the address pointer set to 0 (21 and four address bytes). The reply is
// the identifier padded with zeros, so "MD-UV380" reads 4d-44-2d-55-56-33-38-30 followed by 56
// times 00.
std::string identify_trace(const std::string &ident) {
    std::string ident_bytes;
    // Room for "-", two hex digits and the terminating null.
    char byte[4];
    for (int i = 0; i < 64; i++) {
        // Held as unsigned char, so a byte above 0x7f could not be sign-extended and print more
        // than two digits.
        unsigned char c = i < static_cast<int>(ident.size()) ? ident[i] : 0;
        snprintf(byte, sizeof byte, i ? "-%02x" : "%02x", c);
        ident_bytes += byte;
    }
    return IDLE + "--- Send DNLOAD [2] 91-01\n" + AFTER_COMMAND + "--- Send DNLOAD [2] a2-01\n" +
           AFTER_COMMAND + "--- Send UPLOAD [64]\n--- Recv " + ident_bytes + "\n" + UPLOAD_STATUS +
           "--- Send DNLOAD [5] 21-00-00-00-00\n" + AFTER_COMMAND;
}

class DfuTest : public ClientTest {};

class DfuIdentify : public DfuTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(DfuIdentify, ReportsTheIdentifierOfTheRadio) {
    EmulatedRun r = run(dfu_radio(GetParam()), {"identify", "dfu"});
    EXPECT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_EQ(r.run.out, std::string("ident: ") + GetParam() + "\n");
    EXPECT_EQ(r.run.err, "");
}

INSTANTIATE_TEST_SUITE_P(EveryDfuRadio, DfuIdentify,
                         ::testing::Values("DR780", "MD390", "MD-UV380", "MD-UV390", "2017",
                                           "MD9600", "DM-1701", "ZD3688", "TP660", "ZN><:"));

// Checks the requests as the emulator logged them, independent of the client's trace. The log
// gives the address pointer its own SETADDR entry, so the DNLOAD entries are the two vendor
// commands alone.
TEST_F(DfuTest, OpeningSendsTheVendorCommandsThenReadsTheIdentificationAtAddressZero) {
    EmulatedRun r = run(dfu_radio(), {"identify", "dfu"});
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    std::vector<std::string> commands = log_lines(r.log, "DFU DNLOAD");
    std::vector<std::string> setaddr = log_lines(r.log, "DFU SETADDR");
    EXPECT_EQ(commands, (std::vector<std::string>{"DFU DNLOAD cmd=91-01", "DFU DNLOAD cmd=a2-01"}));
    EXPECT_EQ(log_lines(r.log, "DFU UPLOAD"),
              (std::vector<std::string>{"DFU UPLOAD block=0 len=64"}));
    EXPECT_EQ(setaddr, (std::vector<std::string>{"DFU SETADDR addr=0x000000"}));
    // The address pointer is set after the identification, not before.
    EXPECT_LT(r.log.find("DFU UPLOAD block=0"), r.log.find("DFU SETADDR"));
    EXPECT_EQ(log_lines(r.log, "ERROR"), std::vector<std::string>{});
}

TEST_F(DfuTest, ImageBlocksMapToTheirDeviceBlocks) {
    EmulatedRadio radio = dfu_radio();
    // Image block 255 is device block 255, 256..2047 sit 832 blocks higher, 2048 is unchanged.
    radio.loads = {load(255 * 1024, 16, 0x11, "b255"), load(0x110000, 16, 0x22, "b256"),
                   load(2879 * 1024, 16, 0x33, "b2047"), load(0x200000, 16, 0x44, "b2048")};
    EmulatedRun r = run(radio, {"identify", "dfu", "read-block", "255", "16", "read-block", "256",
                                "16", "read-block", "2047", "16", "read-block", "2048", "16"});
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    // The number on the wire is the device block plus 2, since DfuSe keeps the lowest values for
    // commands. Image block 255 is sent as 257, block 256 as 256 + 832 + 2 = 1090, block 2047 as
    // 2881 and block 2048 as 2050.
    EXPECT_EQ(
        log_lines(r.log, "DFU UPLOAD block="),
        (std::vector<std::string>{"DFU UPLOAD block=0 len=64", "DFU UPLOAD block=257 len=16",
                                  "DFU UPLOAD block=1090 len=16", "DFU UPLOAD block=2881 len=16",
                                  "DFU UPLOAD block=2050 len=16"}));
    // Each address was loaded with its own fill byte, so a wrong mapping shows up in the data as
    // well as in the log. The addresses count 1024 bytes per block even though only 16 are read.
    EXPECT_EQ(
        ww_test::matching_lines(r.run.out, "data: "),
        (std::vector<std::string>{"data: " + hex_fill(16, 0x11), "data: " + hex_fill(16, 0x22),
                                  "data: " + hex_fill(16, 0x33), "data: " + hex_fill(16, 0x44)}));
}

TEST_F(DfuTest, WrittenBlockLandsAtItsDeviceAddressAfterAnErase) {
    EmulatedRadio radio = dfu_radio();
    // Saves 32 bytes from 0x110000, twice what is written, so the bytes after the block can be
    // checked too.
    radio.extra = {"--save", "0x110000:32:" + dir.file("saved")};
    EmulatedRun r = run(
        radio, {"identify", "dfu", "erase", "0", "0xd0000", "write-block", "256", "16", "0x5a"});
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_EQ(log_lines(r.log, "DFU DNLOAD block="),
              (std::vector<std::string>{"DFU DNLOAD block=1090 len=16"}));
    EXPECT_EQ(log_lines(r.log, "ERROR"), std::vector<std::string>{});
    // Image block 256 is at (256 + 832) * 1024 = 0x110000. The 16 bytes behind the written ones
    // must still hold 0xff, the erased value.
    EXPECT_EQ(ww_test::read_file(dir.file("saved")),
              std::string(16, '\x5a') + std::string(16, '\xff'));
    // The write is followed by the status and the wait for dfuIDLE.
    std::string tail = r.log.substr(r.log.find("DFU DNLOAD block=1090"));
    EXPECT_EQ(tail,
              "DFU DNLOAD block=1090 len=16\nDFU GETSTATUS\nDFU GETSTATE\nDFU ABORT\n"
              "DFU GETSTATE\n");
}

// The range is given as command-line text, with the end exclusive. The addresses are the 64 KiB
// device blocks in the order they must be erased, and the marks are all that may appear on
// standard error.
struct EraseCase {
    const char *start;
    const char *end;
    std::vector<std::string> addresses;
    std::string marks;
};

void PrintTo(const EraseCase &c, std::ostream *out) {
    *out << c.start << ".." << c.end << " -> " << c.addresses.size() << " blocks, marks \""
         << c.marks << "\"";
}

class DfuErase : public DfuTest, public ::testing::WithParamInterface<EraseCase> {};

TEST_P(DfuErase, ErasesTheRadiosBlocksWithProgressMarks) {
    const EraseCase &c = GetParam();
    EmulatedRun r = run(dfu_radio(), {"identify", "dfu", "erase", c.start, c.end});
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    std::vector<std::string> expected;
    for (const std::string &addr : c.addresses) expected.push_back("DFU ERASE addr=" + addr);
    EXPECT_EQ(log_lines(r.log, "DFU ERASE"), expected);
    EXPECT_EQ(r.run.err, c.marks);
    // The vendor command comes first, the address pointer goes back to 0 at the end.
    std::string erase_part = r.log.substr(r.log.find("DFU SETADDR addr=0x000000") + 1);
    // The + 1 above drops the first letter of the identification's SETADDR entry, so it no longer
    // matches. What remains holds only the erase's own requests; otherwise the 91-01 and the
    // SETADDR of the identification could satisfy these checks.
    EXPECT_NE(erase_part.find("DFU DNLOAD cmd=91-01"), std::string::npos);
    EXPECT_LT(erase_part.find("DFU DNLOAD cmd=91-01"), erase_part.find("DFU ERASE"));
    EXPECT_GT(erase_part.rfind("DFU SETADDR addr=0x000000"), erase_part.rfind("DFU ERASE"));
}

// The first two cases print one mark per block: four for the low blocks, then 4 + 13 = 17 when the
// blocks from 0x110000 to 0x1d0000 are added. The last two differ by a single block, the one that
// carries the mark.
INSTANTIATE_TEST_SUITE_P(
    Ranges, DfuErase,
    ::testing::Values(
        EraseCase{"0", "0x40000", {"0x000000", "0x010000", "0x020000", "0x030000"}, "####"},
        EraseCase{"0",
                  "0xd0000",
                  {"0x000000", "0x010000", "0x020000", "0x030000", "0x110000", "0x120000",
                   "0x130000", "0x140000", "0x150000", "0x160000", "0x170000", "0x180000",
                   "0x190000", "0x1a0000", "0x1b0000", "0x1c0000", "0x1d0000"},
                  std::string(17, '#')},
        // Outside the image one mark per 512 KiB: the block at 0x270000 carries it.
        EraseCase{
            "0x200000",
            "0x270000",
            {"0x200000", "0x210000", "0x220000", "0x230000", "0x240000", "0x250000", "0x260000"},
            ""},
        EraseCase{"0x200000",
                  "0x280000",
                  {"0x200000", "0x210000", "0x220000", "0x230000", "0x240000", "0x250000",
                   "0x260000", "0x270000"},
                  "#"}));

// With one -t the block read has no "Recv" line, although the identification's upload shows its
// reply in full. Block 5 was not loaded with anything and reads as 0xff.
TEST_F(DfuTest, TraceOfIdentificationAndBlockReadWithOneT) {
    EmulatedRun r = run(dfu_radio(), {"-t", "identify", "dfu", "read-block", "5", "16"});
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_EQ(r.run.out, identify_trace("MD-UV380") + "ident: MD-UV380\n" +
                             "--- Send UPLOAD [16]\n" + UPLOAD_STATUS +
                             "data: " + hex_fill(16, 0xff) + "\n");
    EXPECT_EQ(r.run.err, "");
}

TEST_F(DfuTest, TwoTsAlsoDumpTheBlockData) {
    EmulatedRadio radio = dfu_radio();
    radio.loads = {load(5 * 1024, 4, 0xab, "b5")};
    EmulatedRun r = run(radio, {"-t", "-t", "identify", "dfu", "read-block", "5", "4", "erase", "0",
                                "0x10000", "write-block", "3", "3", "0x5a"});
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    // 16 is the length of "ident: MD-UV380\n", so the text starts with the trace of the block
    // read.
    std::string after_ident = r.run.out.substr(r.run.out.find("ident: MD-UV380\n") + 16);
    EXPECT_EQ(after_ident.substr(0, after_ident.find("data: ")),
              "--- Send UPLOAD [4]\n--- Recv ab-ab-ab-ab\n" + UPLOAD_STATUS);
    // The length [3] singles out the block write: vendor commands send 2 bytes, erase and address
    // commands 5.
    std::string write = after_ident.substr(after_ident.rfind("--- Send DNLOAD [3]"));
    EXPECT_EQ(write, "--- Send DNLOAD [3] 5a-5a-5a\n" + AFTER_COMMAND);
}

TEST_F(DfuTest, OneTTracesTheWriteWithoutItsData) {
    EmulatedRun r = run(dfu_radio(), {"-t", "identify", "dfu", "erase", "0", "0x10000",
                                      "write-block", "3", "3", "0x5a"});
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    std::string write = r.run.out.substr(r.run.out.rfind("--- Send DNLOAD [3]"));
    // The blank after [3] stays even though the data is left out.
    EXPECT_EQ(write, "--- Send DNLOAD [3] \n" + AFTER_COMMAND);
    // The erase: vendor command, the four low blocks (an erase from 0 always takes them all),
    // the address pointer back to 0.
    std::string erase = r.run.out.substr(r.run.out.find("ident: MD-UV380\n") + 16);
    erase = erase.substr(0, erase.find("--- Send DNLOAD [3]"));
    // The erase begins with its own GETSTATUS. It reports state 2, dfuIDLE, because the
    // identification ended idle, so the wait after it needs no ABORT.
    std::string expected = "--- Send GETSTATUS [6]\n--- Recv 00-00-00-00-02-00\n" + IDLE +
                           "--- Send DNLOAD [2] 91-01\n" + AFTER_COMMAND;
    // An erase is 41 followed by the address, low byte first. The loop fills in the third address
    // byte: "01" gives 41-00-00-01-00, which is 0x010000.
    for (const char *block : {"00", "01", "02", "03"})
        expected += std::string("--- Send DNLOAD [5] 41-00-00-") + block + "-00\n" + AFTER_COMMAND;
    expected += "--- Send DNLOAD [5] 21-00-00-00-00\n" + AFTER_COMMAND;
    EXPECT_EQ(erase, expected);
}

TEST_F(DfuTest, RebootSendsTheRestartCommandOnceIdle) {
    EmulatedRun r = run(dfu_radio(), {"identify", "dfu", "-t", "reboot"});
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    std::string reboot = r.run.out.substr(r.run.out.find("ident: MD-UV380\n") + 16);
    // The trace announces the command before the idle wait, but the device sees the wait first: in
    // the log below only GETSTATUS follows the DNLOAD. The radio restarts, so no idle wait comes
    // after that status.
    EXPECT_EQ(reboot, "--- Send DNLOAD [2] 91-05\n" + IDLE +
                          "--- Send GETSTATUS [6]\n--- Recv 00-05-00-00-04-00\n");
    EXPECT_EQ(r.log.substr(r.log.rfind("DFU DNLOAD")), "DFU DNLOAD cmd=91-05\nDFU GETSTATUS\n");
}

// The first reboot and close run before anything was opened, the last reboot after an open that
// found no device. All of them must pass without output or failure.
TEST_F(DfuTest, ClosedTransportIgnoresRebootAndClose) {
    EmulatedRadio radio;
    radio.none = true;
    EmulatedRun r = run(radio, {"reboot", "close", "identify", "dfu", "reboot"});
    EXPECT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_EQ(r.run.out, "ident: none\n");
    EXPECT_EQ(r.run.err, "");
}

// To the client a missing device is no failure, so the status stays 0. The line goes to standard
// error, unlike the trace of requests, which is on standard output.
TEST_F(DfuTest, MissingDeviceIsTracedOnlyWithT) {
    EmulatedRadio radio;
    radio.none = true;
    EmulatedRun r = run(radio, {"-t", "identify", "dfu"});
    EXPECT_EQ(r.run.status, 0);
    EXPECT_EQ(r.run.err, "Cannot find USB device 0483:df11\n");
}

// wait_dfu_idle: the state the device starts in, the trace of the first wait.
struct StateCase {
    // The state the emulated device is put in before the first request, and the exact trace until
    // it reports dfuIDLE.
    int state;
    std::string trace;
};

void PrintTo(const StateCase &c, std::ostream *out) {
    *out << "state " << c.state;
}

class DfuIdleWait : public DfuTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(DfuIdleWait, BringsTheDeviceToDfuIdle) {
    const StateCase &c = GetParam();
    EmulatedRadio radio = dfu_radio();
    radio.faults = {"state:" + std::to_string(c.state)};
    EmulatedRun r = run(radio, {"-t", "identify", "dfu"});
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_EQ(r.run.out.substr(0, c.trace.size()), c.trace);
    // 26 is the length of the expected line. Finding the first vendor command right here shows
    // that the wait sent nothing beyond the trace compared above.
    EXPECT_EQ(r.run.out.substr(c.trace.size(), 26), "--- Send DNLOAD [2] 91-01\n");
}

// The state is printed in hex, so state 10 reads "0a".
std::string first_state(int state) {
    char text[64];
    snprintf(text, sizeof text, "--- Send GETSTATE [1]\n--- Recv %02x\n", state);
    return text;
}

// The recovery depends on the state: appIDLE (0) is left with DETACH, dfuERROR (10) with
// CLRSTATUS, and the download and upload states 3, 5 and 9 with ABORT. State 4, dfuDNBUSY, turns
// into 5 on the second poll and then still needs the ABORT.
INSTANTIATE_TEST_SUITE_P(
    States, DfuIdleWait,
    ::testing::Values(StateCase{0, first_state(0) + "--- Send DETACH\n" + IDLE},
                      StateCase{10, first_state(10) + "--- Send CLRSTATUS\n" + IDLE},
                      StateCase{3, first_state(3) + "--- Send ABORT\n" + IDLE},
                      StateCase{5, first_state(5) + "--- Send ABORT\n" + IDLE},
                      StateCase{9, first_state(9) + "--- Send ABORT\n" + IDLE},
                      // Busy states are polled again after a pause, without a request.
                      StateCase{1, first_state(1) + IDLE},
                      StateCase{4, first_state(4) + first_state(5) + "--- Send ABORT\n" + IDLE},
                      StateCase{8, first_state(8) + IDLE}));

class DfuFault : public FaultTest {};

TEST_P(DfuFault, EndsWithItsMessage) {
    expect_fault_ends_run(dfu_radio());
}

// The fault numbers count requests, so a change to the identification sequence shifts them. After
// "silent-after:1" the first GETSTATE is answered and the vendor command fails. Request 19 is the
// block transfer itself, or for a reboot the GETSTATE of its idle wait, which is why that message
// names wait_dfu_idle. Image block 300 is reported as device block 300 + 832 = 1132, without the 2
// added on the wire. The codes -9 and -4 are libusb's pipe and no-device errors.
INSTANTIATE_TEST_SUITE_P(
    Faults, DfuFault,
    ::testing::Values(
        FaultCase{
            {"silent"}, {"identify", "dfu"}, "wait_dfu_idle: cannot get state: -9: Pipe error\n"},
        FaultCase{{"busy"},
                  {"identify", "dfu"},
                  "wait_dfu_idle: device not idle after 5 seconds, state=4\n"},
        // Requests of the identification: 18; the 19th is the block read.
        FaultCase{{"silent-after:18"},
                  {"identify", "dfu", "read-block", "7", "16"},
                  "dfu_read_block: cannot read block 7, nbytes = 16: -9: Pipe error\n"},
        FaultCase{{"silent-after:18"},
                  {"identify", "dfu", "write-block", "300", "16", "0"},
                  "dfu_write_block: cannot write block 1132, nbytes = 16: -9: Pipe error\n"},
        FaultCase{{"silent-after:18"},
                  {"identify", "dfu", "reboot"},
                  "wait_dfu_idle: cannot get state: -9: Pipe error\n"},
        FaultCase{{"silent-after:1"},
                  {"identify", "dfu"},
                  "md380_command: cannot send command: -9: Pipe error\n"},
        // A GETSTATUS that reports a failure (errWRITE) ends the request it follows: the
        // address pointer (request 14 of the identification), a block read or written.
        FaultCase{{"bad-status:14"},
                  {"identify", "dfu"},
                  "set_address: cannot send command: status 3: errWRITE\n"},
        FaultCase{{"bad-status:19"},
                  {"identify", "dfu", "read-block", "7", "16"},
                  "dfu_read_block: cannot read block 7, nbytes = 16: status 3: errWRITE\n"},
        FaultCase{{"bad-status:19"},
                  {"identify", "dfu", "write-block", "300", "16", "0"},
                  "dfu_write_block: cannot write block 1132, nbytes = 16: status 3: errWRITE\n"},
        FaultCase{{"vanish:18"},
                  {"identify", "dfu", "read-block", "7", "16"},
                  "dfu_read_block: cannot read block 7, nbytes = 16: -4: No such device (it may "
                  "have been disconnected)\n"}));

}  // namespace
