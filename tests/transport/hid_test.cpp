// The HID transport against the emulated RD-5R and GD-77, through the transport client.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/transport/emulated.h"

namespace {

using ww_test::TempDir;

EmulatedRadio hid_radio(const std::string &id = "BF-5R") {
    EmulatedRadio radio;
    radio.radio = id;
    return radio;
}

// A 42-byte reply packet as the trace shows it: the header, the payload, zeros.
const std::string ACK_REPLY =
    "---Recv 03 00 01 00 41 00 00 00 00 00 00 00 00 00 00 00\n"
    "        00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"
    "        00 00 00 00 00 00 00 00 00 00\n";

class HidTest : public ClientTest {};

class HidIdentify : public HidTest, public ::testing::WithParamInterface<const char *> {};

// The identifier comes in a 16-byte field filled up with 0xff, so BF-5R has eleven filler bytes
// that must not reach the output. The log pins the identification at three requests, which the
// numbered faults in later tests count on.
TEST_P(HidIdentify, ReportsTheIdentifierWithoutItsPadding) {
    EmulatedRun r = run(hid_radio(GetParam()), {"identify", "hid"});
    EXPECT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_EQ(r.run.out, std::string("ident: ") + GetParam() + "\n");
    EXPECT_EQ(r.run.err, "");
    EXPECT_EQ(r.log, "HID PRG1\nHID PRG2\nHID PRG3\n");
}

INSTANTIATE_TEST_SUITE_P(EveryHidRadio, HidIdentify, ::testing::Values("BF-5R", "MD-760P"));

TEST_F(HidTest, TraceOfTheIdentification) {
    EmulatedRun r = run(hid_radio(), {"-t", "identify", "hid"});
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    // The third header byte is the payload length: 07 for the first request, 0x10 for the
    // identifier, 01 for an acknowledge. A sent packet is traced up to the end of its payload, a
    // received one at its full 42 bytes, zeros included.
    EXPECT_EQ(r.run.err, "---Send 01 00 07 00 02 50 52 4f 47 52 41\n" + ACK_REPLY +
                             "---Send 01 00 02 00 4d 02\n"
                             "---Recv 03 00 10 00 42 46 2d 35 52 ff ff ff ff ff ff ff\n"
                             "        ff ff ff ff 00 00 00 00 00 00 00 00 00 00 00 00\n"
                             "        00 00 00 00 00 00 00 00 00 00\n"
                             "---Send 01 00 01 00 41\n" +
                             ACK_REPLY);
}

TEST_F(HidTest, ReadRequestTracesFourHeaderBytesAndThePayload) {
    // Since -t comes after the identification, the read request is the first thing traced. The
    // address is block number times size: 4 * 32 = 128, sent as 00 80 between the command byte 52
    // and the count 20 (32 bytes).
    EmulatedRun r = run(hid_radio(), {"identify", "hid", "-t", "hid-read", "4", "32"});
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_EQ(r.run.err.substr(0, r.run.err.find('\n') + 1), "---Send 01 00 04 00 52 00 80 20\n");
}

TEST_F(HidTest, LongRequestTraceWrapsAfterSixteenBytes) {
    EmulatedRun r = run(hid_radio(), {"identify", "hid", "-t", "hid-write", "1", "32", "0x5a"});
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    std::string send = r.run.err.substr(0, r.run.err.find("---Recv"));
    // The payload is 4 + 32 = 36 bytes (0x24), for address 1 * 32 = 0x20. With the 4 header bytes
    // that makes 40, wrapped as 16, 16 and 8.
    EXPECT_EQ(send,
              "---Send 01 00 24 00 57 00 20 20 5a 5a 5a 5a 5a 5a 5a 5a\n"
              "        5a 5a 5a 5a 5a 5a 5a 5a 5a 5a 5a 5a 5a 5a 5a 5a\n"
              "        5a 5a 5a 5a 5a 5a 5a 5a\n");
}

TEST_F(HidTest, BlockOneIsFourReadsAndNoBankCommand) {
    EmulatedRadio radio = hid_radio();
    // Block 1 of 128 bytes starts at 1 * 128 = 0x80 and is fetched in 32-byte pieces, hence four
    // reads 0x20 apart.
    radio.loads = {load(0x80, 128, 0x3c, "block1")};
    EmulatedRun r = run(radio, {"identify", "hid", "hid-read", "1", "128"});
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    // The 9 skips "HID PRG3\n" itself, leaving just what was sent after the identification.
    EXPECT_EQ(r.log.substr(r.log.find("HID PRG3\n") + 9),
              "HID READ addr=0x0080\nHID READ addr=0x00a0\nHID READ addr=0x00c0\n"
              "HID READ addr=0x00e0\n");
    EXPECT_EQ(ww_test::matching_lines(r.run.out, "data: "),
              std::vector<std::string>{"data: " + hex_fill(128, 0x3c)});
}

TEST_F(HidTest, UpperBankIsSelectedAboveSixtyFourKibAndLeftAgainBelow) {
    EmulatedRadio radio = hid_radio();
    // 1024 * 64 = 0x10000 is the first address of the upper bank, and 1023 * 64 = 0xffc0 starts
    // the last 64-byte block below it.
    radio.loads = {load(0x10000, 64, 0x77, "upper"), load(0xffc0, 64, 0x66, "lower")};
    EmulatedRun r = run(radio, {"identify", "hid", "hid-read", "1024", "64", "hid-read", "1025",
                                "64", "hid-read", "1023", "64"});
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    // Block 1025 is in bank 1 too, so no second bank command goes out before it. Addresses are
    // relative to the bank: 0x10040 is sent as 0x0040.
    EXPECT_EQ(r.log.substr(r.log.find("HID PRG3\n") + 9),
              "HID BANK 1\nHID READ addr=0x0000\nHID READ addr=0x0020\n"
              "HID READ addr=0x0040\nHID READ addr=0x0060\n"
              "HID BANK 0\nHID READ addr=0xffc0\nHID READ addr=0xffe0\n");
    // The middle block, at 0x10040, lies just past the 64 loaded bytes and so reads as 0xff.
    EXPECT_EQ(
        ww_test::matching_lines(r.run.out, "data: "),
        (std::vector<std::string>{"data: " + hex_fill(64, 0x77), "data: " + hex_fill(64, 0xff),
                                  "data: " + hex_fill(64, 0x66)}));
}

TEST_F(HidTest, BlockFiveHundredTwelveOfOneHundredTwentyEightBytes) {
    // With 128-byte blocks the boundary falls at block 512: 512 * 128 = 0x10000, while 511 * 128 =
    // 0xff80 is still in bank 0.
    EmulatedRun r =
        run(hid_radio(), {"identify", "hid", "hid-read", "512", "128", "hid-read", "511", "128"});
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_EQ(log_lines(r.log, "HID BANK"), (std::vector<std::string>{"HID BANK 1", "HID BANK 0"}));
    std::vector<std::string> reads = log_lines(r.log, "HID READ");
    // Each block takes four reads, so index 4 is the first read of block 511. The assertion stops
    // the test before the indexing below could run past the end.
    ASSERT_EQ(reads.size(), 8u);
    EXPECT_EQ(reads[0], "HID READ addr=0x0000");
    EXPECT_EQ(reads[4], "HID READ addr=0xff80");
}

TEST_F(HidTest, WrittenPiecesLandInTheRadiosMemory) {
    EmulatedRadio radio = hid_radio();
    // Saves 96 bytes from 1026 * 64 = 0x10080: the 64 that are written and the 32 after them,
    // which must still be 0xff and so show that the write did not run over.
    radio.extra = {"--save", "0x10080:96:" + dir.file("saved")};
    EmulatedRun r =
        run(radio, {"identify", "hid", "hid-write", "1026", "64", "0x5a", "hid-write-finish"});
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_EQ(r.log.substr(r.log.find("HID PRG3\n") + 9),
              "HID BANK 1\nHID WRITE addr=0x0080\nHID WRITE addr=0x00a0\nHID ENDW\n");
    EXPECT_EQ(ww_test::read_file(dir.file("saved")),
              std::string(64, '\x5a') + std::string(32, '\xff'));
}

TEST_F(HidTest, EndOfReadIsSent) {
    EmulatedRun r = run(hid_radio(), {"identify", "hid", "hid-read-finish"});
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    // The prefix matches ENDR and ENDW alike, so a stray ENDW would fail the comparison too.
    EXPECT_EQ(log_lines(r.log, "HID END"), std::vector<std::string>{"HID ENDR"});
}

// After a failure the session is ended the way it went: ENDW once something was written since it
// began (or last ended), ENDR otherwise, and nothing when it has ended already.
TEST_F(HidTest, ReleaseEndsTheSessionTheWayItWent) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> ends;
    } cases[] = {
        {{"identify", "hid", "hid-read", "1", "32", "release"}, {"HID ENDR"}},
        {{"identify", "hid", "hid-write", "1", "32", "0", "release"}, {"HID ENDW"}},
        {{"identify", "hid", "hid-write", "1", "32", "0", "hid-write-finish", "hid-read", "1", "32",
          "release"},
         {"HID ENDW"}},
    };
    // In the third case the single ENDW is that of hid-write-finish: the read after it does not
    // open the session again, so release sends nothing.
    for (const Case &c : cases) {
        EmulatedRun r = run(hid_radio(), c.args);
        EXPECT_EQ(r.run.status, 0) << r.run.err;
        EXPECT_EQ(log_lines(r.log, "HID END"), c.ends) << r.log;
    }
    // A radio that does not answer the end is asked twice, then let go with the reason.
    EmulatedRadio radio = hid_radio();
    // The three identification requests are answered, and the end is the first to meet silence.
    // Its failure is reported on stdout and leaves the status at 0.
    radio.faults = {"silent-after:3"};
    EmulatedRun r = run(radio, {"identify", "hid", "release"});
    EXPECT_EQ(r.run.status, 0) << r.run.err;
    // Two tries only, where an ordinary request goes out six times before the run gives up.
    EXPECT_EQ(log_lines(r.log, "HID END"), (std::vector<std::string>{"HID ENDR", "HID ENDR"}));
    EXPECT_EQ(r.run.out,
              "ident: BF-5R\nrelease: hid_send_recv: no response from HID device to 2 requests\n");
    EXPECT_LT(r.run.seconds, 3);
}

TEST_F(HidTest, SilentReplyIsAskedAgain) {
    EmulatedRadio radio = hid_radio();
    // Two requests go unanswered and the third is answered, so PRG1 is logged three times and each
    // of the two silences leaves a trace line.
    radio.faults = {"reply-after:2"};
    EmulatedRun r = run(radio, {"-t", "identify", "hid"});
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_EQ(r.run.out, "ident: BF-5R\n");
    EXPECT_EQ(ww_test::count_lines(r.run.err, "No response from HID device!"), 2);
    EXPECT_EQ(r.log, "HID PRG1\nHID PRG1\nHID PRG1\nHID PRG2\nHID PRG3\n");
    // The request is traced once, however often it goes out.
    EXPECT_EQ(ww_test::count_lines(r.run.err, "---Send 01 00 07 00 02 50 52 4f 47 52 41"), 1);
}

TEST_F(HidTest, SilentReplyIsNotTracedWithoutT) {
    EmulatedRadio radio = hid_radio();
    radio.faults = {"reply-after:1"};
    EmulatedRun r = run(radio, {"identify", "hid"});
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_EQ(r.run.err, "");
}

TEST_F(HidTest, MissingDeviceIsTracedOnlyWithT) {
    EmulatedRadio radio;
    radio.none = true;
    EmulatedRun quiet = run(radio, {"find", "hid"});
    EXPECT_EQ(quiet.run.out, "found: -1\n");
    EXPECT_EQ(quiet.run.err, "");
    EmulatedRun traced = run(radio, {"-t", "find", "hid"});
    EXPECT_EQ(traced.run.err, "Cannot find USB device 15a2:0073\n");
}

// Identification that is not acknowledged: no identifier, and the run goes on.
struct RefusalCase {
    std::string fault;
    std::string message;
};

void PrintTo(const RefusalCase &c, std::ostream *out) {
    *out << c.fault << " -> " << c.message;
}

class HidRefusal : public HidTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(HidRefusal, GivesNoIdentifier) {
    EmulatedRadio radio = hid_radio();
    radio.faults = {GetParam().fault};
    EmulatedRun r = run(radio, {"identify", "hid"});
    // Status 0 sets a refusal apart from the faults of HidFault, which end the run with 255.
    EXPECT_EQ(r.run.status, 0);
    EXPECT_EQ(r.run.out, "ident: none\n");
    EXPECT_EQ(r.run.err, GetParam().message);
}

// The number after bad-ack counts requests from 1. The first and third are those answered by a
// lone 0x41; the second brings the identifier.
INSTANTIATE_TEST_SUITE_P(
    Faults, HidRefusal,
    ::testing::Values(
        RefusalCase{"bad-ident", "hid_identify: Wrong PRD acknowledge 0x42, expected 0x41\n"},
        RefusalCase{"bad-ack:1", "hid_identify: Wrong PRD acknowledge 0x42, expected 0x41\n"},
        RefusalCase{"bad-ack:3", "hid_identify: Wrong PRG2 acknowledge 0x42, expected 0x41\n"}));

TEST_F(HidTest, EndOfWriteNotAcknowledgedIsReportedAndTheRunGoesOn) {
    EmulatedRadio radio = hid_radio();
    // Requests 1 to 3 are the identification, so the fourth is the end of write. The data line
    // from the read that follows proves that the run went on.
    radio.faults = {"bad-ack:4"};
    EmulatedRun r = run(radio, {"identify", "hid", "hid-write-finish", "hid-read", "1", "32"});
    EXPECT_EQ(r.run.status, 0);
    EXPECT_EQ(r.run.err, "hid_write_finish: Wrong acknowledge 0x42, expected 0x41\n");
    EXPECT_EQ(ww_test::count_lines(r.run.out, "data: "), 1);
}

class HidFault : public FaultTest {};

TEST_P(HidFault, EndsWithItsMessage) {
    expect_fault_ends_run(hid_radio());
}

// The cases with :4, and silent-after:3, let the identification through and fail on the request
// after it. The 36 bytes expected for a 32-byte read include 4 besides the data. Block 600 of 128
// bytes is at 0x12c00, so its fourth request is the bank command, which is answered by an
// acknowledge; block 1 would need no bank command.
INSTANTIATE_TEST_SUITE_P(
    Faults, HidFault,
    ::testing::Values(
        FaultCase{{"silent"},
                  {"identify", "hid"},
                  "hid_send_recv: no response from HID device to 6 requests\n"},
        FaultCase{{"silent-after:3"},
                  {"identify", "hid", "hid-read", "1", "32"},
                  "hid_send_recv: no response from HID device to 6 requests\n"},
        // A completed reply without a single byte.
        FaultCase{{"zero-length"}, {"identify", "hid"}, "Short read: 0 bytes instead of 42!\n"},
        FaultCase{{"short-reply"}, {"identify", "hid"}, "Short read: 20 bytes instead of 42!\n"},
        FaultCase{{"bad-framing"}, {"identify", "hid"}, "incorrect reply\n"},
        FaultCase{
            {"bad-framing:4"}, {"identify", "hid", "hid-read", "1", "32"}, "incorrect reply\n"},
        // Well framed, but the length byte is one more than the payload asked for.
        FaultCase{{"bad-length"}, {"identify", "hid"}, "incorrect reply length 2, expected 1\n"},
        FaultCase{{"bad-length:4"},
                  {"identify", "hid", "hid-read", "1", "32"},
                  "incorrect reply length 37, expected 36\n"},
        FaultCase{{"bad-ack:4"},
                  {"identify", "hid", "hid-read", "600", "128"},
                  "hid_read_block: Wrong acknowledge 0x42, expected 0x41\n"},
        FaultCase{{"bad-ack:4"},
                  {"identify", "hid", "hid-write", "1", "32", "0"},
                  "hid_write_block: Wrong acknowledge 0x42, expected 0x41\n"},
        FaultCase{{"vanish:3"},
                  {"identify", "hid", "hid-read", "1", "32"},
                  "Error -4 receiving data via interrupt transfer: No such device (it may have "
                  "been disconnected)\n"}));

}  // namespace
