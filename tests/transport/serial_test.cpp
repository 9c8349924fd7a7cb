// The serial transport against the emulated Anytone radios, through the transport client.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/transport/emulated.h"

namespace {

using ww_test::TempDir;

// Builds the radio that most tests here start from. The identifier defaults to D878UV, which is
// why the fixed traces and "ident:" lines below can name that model; a test then sets its loads,
// faults or extra arguments on the returned copy before running it.
EmulatedRadio serial_radio(const std::string &id = "D878UV") {
    EmulatedRadio radio;
    radio.radio = id;
    return radio;
}

class SerialTest : public ClientTest {};

class SerialIdentify : public SerialTest, public ::testing::WithParamInterface<const char *> {};

// No "close" is given on the command line, so the "SER END" in the log comes from the client
// itself, which closes every transport after its last command.
TEST_P(SerialIdentify, ReportsTheIdentifierAndEndsProgrammingAtClose) {
    EmulatedRun r = run(serial_radio(GetParam()), {"identify", "serial"});
    EXPECT_EQ(r.run.status, 0) << r.run.err;
    // The client prints only the "ident:" line; the "Serial port:" line comes from the transport.
    EXPECT_EQ(r.run.out, std::string("Serial port: /dev/ttyACM0\nident: ") + GetParam() + "\n");
    EXPECT_EQ(r.run.err, "");
    EXPECT_EQ(r.log, "SER PROGRAM\nSER IDENT\nSER END\n");
}

INSTANTIATE_TEST_SUITE_P(EverySerialRadio, SerialIdentify,
                         ::testing::Values("D868UVE", "D878UV", "D6X2UV"));

// The "-t" stands before "identify", so the whole exchange is traced: three requests, each
// followed by its reply, in the order PROGRAM, IDENT, END. The number in brackets is the count of
// bytes. The trace goes to standard error, so the output can still be compared separately.
TEST_F(SerialTest, TraceOfTheIdentification) {
    EmulatedRun r = run(serial_radio(), {"-t", "identify", "serial"});
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_EQ(r.run.err,
              "----Send [7] 50-52-4f-47-52-41-4d\n"
              "----Recv [3] 51-58-06\n"
              "----Send [1] 02\n"
              "----Recv [16] 49-44-38-37-38-55-56-00-00-00-00-00-00-00-00-06\n"
              "----Send [3] 45-4e-44\n"
              "----Recv [1] 06\n");
}

// Here "-t" comes after "identify serial", so the first two exchanges are not traced and exactly
// three sends remain: two reads and the closing one.
TEST_F(SerialTest, ReadingOneHundredTwentyEightBytesTakesTwoCommands) {
    EmulatedRadio radio = serial_radio();
    // Different fill bytes for the two halves make a swapped or repeated block visible in the
    // data; 0x00800000 + 64 gives the second address, 0x00800040.
    radio.loads = {load(0x00800000, 64, 0x12, "first"), load(0x00800040, 64, 0x34, "second")};
    EmulatedRun r = run(radio, {"identify", "serial", "-t", "serial-read", "0x00800000", "128"});
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    // A read command is six bytes: 52, the address with its high byte first, and the length.
    // 00-80-00-40 is therefore address 0x00800040, and the last 40 is 64 bytes.
    EXPECT_EQ(
        ww_test::matching_lines(r.run.err, "----Send"),
        (std::vector<std::string>{"----Send [6] 52-00-80-00-00-40",
                                  "----Send [6] 52-00-80-00-40-40", "----Send [3] 45-4e-44"}));
    EXPECT_EQ(log_lines(r.log, "SER READ"),
              (std::vector<std::string>{"SER READ addr=0x00800000", "SER READ addr=0x00800040"}));
    EXPECT_EQ(ww_test::matching_lines(r.run.out, "data: "),
              std::vector<std::string>{"data: " + hex_fill(64, 0x12) + hex_fill(64, 0x34)});
}

// At the paced line each 72-byte read reply comes as a packet of 64 bytes and one of 8; both
// are read, and in their order.
TEST_F(SerialTest, RepliesInTwoPacketsAreReadWhole) {
    EmulatedRadio radio = serial_radio();
    radio.extra = {"--pace", "115200"};
    // The same two fills as in the unpaced test, so the expected data differs if the packets of
    // two replies are mixed up.
    radio.loads = {load(0x00800000, 64, 0x12, "first"), load(0x00800040, 64, 0x34, "second")};
    EmulatedRun r = run(radio, {"identify", "serial", "serial-read", "0x00800000", "128"});
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    // Without "-t", a retry after a bad reply would leave its message here. Empty output shows
    // that both replies were accepted the first time.
    EXPECT_EQ(r.run.err, "");
    EXPECT_EQ(ww_test::matching_lines(r.run.out, "data: "),
              std::vector<std::string>{"data: " + hex_fill(64, 0x12) + hex_fill(64, 0x34)});
}

TEST_F(SerialTest, WritePacketCarriesTheChecksumOfAddressLengthAndData) {
    EmulatedRadio radio = serial_radio();
    // The saved range is 32 bytes although only 16 are written, and the memory starts as zeros, so
    // the second half shows whether anything was written past the end.
    radio.extra = {"--save", "0x00800000:32:" + dir.file("saved"), "--fill", "0"};
    EmulatedRun r =
        run(radio, {"identify", "serial", "-t", "serial-write", "0x00800000", "16", "0xff"});
    // The leading 0x57 is not part of the sum: with it the checksum would be 0xd7 instead of 0x80.
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    // (0x80 + 0x10 + 16 * 0xff) modulo 256 = 0x80, then the trailing 0x06.
    std::string data;
    // Each byte brings its own trailing dash, so the checksum can follow the sixteenth one
    // directly.
    for (int i = 0; i < 16; i++) data += "ff-";
    EXPECT_EQ(ww_test::matching_lines(r.run.err, "----Send [24]"),
              std::vector<std::string>{"----Send [24] 57-00-80-00-00-10-" + data + "80-06"});
    EXPECT_EQ(log_lines(r.log, "ERROR"), std::vector<std::string>{});
    EXPECT_EQ(ww_test::read_file(dir.file("saved")),
              std::string(16, '\xff') + std::string(16, '\0'));
}

// The length is 0, but the client still takes a fill byte after it, hence the second "0". No write
// command may reach the radio, and an empty write is not a failure.
TEST_F(SerialTest, WritingNothingSendsNothing) {
    EmulatedRun r =
        run(serial_radio(), {"identify", "serial", "serial-write", "0x00800000", "0", "0"});
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_EQ(log_lines(r.log, "SER WRITE"), std::vector<std::string>{});
}

// The number in this fault counts spoiled replies, so the first three are bad and the fourth is
// good. Every retry asks for the same address again, and only then does the reading move on: four
// requests for 0x00800000 and one for 0x00800040.
TEST_F(SerialTest, ThreeBadChecksumsAreRetried) {
    EmulatedRadio radio = serial_radio();
    radio.faults = {"bad-checksum:3"};
    EmulatedRun r = run(radio, {"identify", "serial", "serial-read", "0x00800000", "128"});
    EXPECT_EQ(r.run.status, 0) << r.run.err;
    // Without loads the memory reads as 0xff. The sum of address, length and data is 0x80 + 0x40 +
    // 64 * 0xff, which modulo 256 is 0x80: the first number in the message. The values are printed
    // in hexadecimal without a prefix.
    EXPECT_EQ(r.run.err,
              "serial_read_region: Wrong read checksum 80, expected 81\n"
              "serial_read_region: Wrong read checksum 80, expected 81\n"
              "serial_read_region: Wrong read checksum 80, expected 81\n");
    EXPECT_EQ(log_lines(r.log, "SER READ"),
              (std::vector<std::string>{"SER READ addr=0x00800000", "SER READ addr=0x00800000",
                                        "SER READ addr=0x00800000", "SER READ addr=0x00800000",
                                        "SER READ addr=0x00800040"}));
    EXPECT_EQ(ww_test::matching_lines(r.run.out, "data: "),
              std::vector<std::string>{"data: " + hex_fill(128, 0xff)});
}

// One bad reply more than the test above, which fixes the limit at three retries of a block. The
// failure reaches the client as a Fatal, and that gives status 255.
TEST_F(SerialTest, FourthBadChecksumEndsTheRun) {
    EmulatedRadio radio = serial_radio();
    radio.faults = {"bad-checksum:4"};
    EmulatedRun r = run(radio, {"identify", "serial", "serial-read", "0x00800000", "128"});
    EXPECT_EQ(r.run.status, 255);
    EXPECT_EQ(
        ww_test::count_lines(r.run.err, "serial_read_region: Wrong read checksum 80, expected 81"),
        4);
    // Everything from the last message on is exactly that message, so no other error text follows
    // it.
    EXPECT_EQ(r.run.err.substr(r.run.err.rfind("serial_read_region")),
              "serial_read_region: Wrong read checksum 80, expected 81\n");
    // All four requests were for the first block; 0x00800040 is not asked for once the run has
    // failed.
    EXPECT_EQ(log_lines(r.log, "SER READ").size(), 4u);
}

// Identification refused on every attempt: all ten are made, then the last reply is reported.
struct RefusalCase {
    // Passed to the emulated radio as it stands. Without a number after a colon the fault holds
    // for every attempt.
    std::string fault;
    // All that standard error may contain. As it is compared whole, a message printed once per
    // attempt would fail the test.
    std::string message;
    size_t ident_requests;  // identification requests sent in the ten attempts
};

// Shows the fault name when a case fails, where GoogleTest would otherwise dump the bytes of the
// struct.
inline void PrintTo(const RefusalCase &c, std::ostream *out) {
    *out << c.fault;
}

class SerialRefusal : public SerialTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SerialRefusal, IsAskedTenTimes) {
    EmulatedRadio radio = serial_radio();
    radio.faults = {GetParam().fault};
    EmulatedRun r = run(radio, {"identify", "serial"});
    // A radio that cannot be identified is no failure for the client: serial_identify returns
    // null, "ident: none" is printed and the status stays 0.
    EXPECT_EQ(r.run.status, 0);
    EXPECT_EQ(r.run.out, "Serial port: /dev/ttyACM0\nident: none\n");
    EXPECT_EQ(r.run.err, GetParam().message);
    EXPECT_EQ(log_lines(r.log, "SER PROGRAM").size(), 10u);
    EXPECT_EQ(log_lines(r.log, "SER IDENT").size(), GetParam().ident_requests);
    // Nine pauses of half a second between the attempts.
    EXPECT_GT(r.run.seconds, 4.4);
    // Nine pauses make 4.5 seconds, so the lower bound of 4.4 leaves a little room for timing. The
    // upper bound catches attempts that wait for a time-out although a reply has come.
    EXPECT_LT(r.run.seconds, 10);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SerialRefusal,
    ::testing::Values(
        // Programming mode refused: the identification is never asked for.
        RefusalCase{"bad-ident",
                    "serial_identify: Wrong PRG acknowledge 4e-4f-15, expected 51-58-06\n", 0},
        // Programming mode taken, the identification reply wrong at both ends.
        RefusalCase{"bad-ident2",
                    "serial_identify: Wrong PRG2 reply 4e-...-15, expected 49-...-06\n", 10}));

// In "bad-ack" the number says which reply is spoiled, not how many. Reply 1 answers PROGRAM and
// reply 2 the identification, so the first attempt fails at its second step. The log shows that
// the next one starts over from PROGRAM instead of repeating only the identification.
TEST_F(SerialTest, WrongIdentificationReplyIsRetriedFromProgram) {
    EmulatedRadio radio = serial_radio();
    radio.faults = {"bad-ack:2"};
    EmulatedRun r = run(radio, {"identify", "serial"});
    EXPECT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_EQ(r.run.out, "Serial port: /dev/ttyACM0\nident: D878UV\n");
    EXPECT_EQ(r.log, "SER PROGRAM\nSER IDENT\nSER PROGRAM\nSER IDENT\nSER END\n");
}

// A line without any reply is given up sooner than one with wrong replies: three requests here,
// ten attempts in SerialRefusal.
TEST_F(SerialTest, SilentLineIsGivenUpAfterThreeAttempts) {
    EmulatedRadio radio = serial_radio();
    radio.faults = {"silent"};
    EmulatedRun r = run(radio, {"identify", "serial"});
    EXPECT_EQ(r.run.status, 0);
    EXPECT_EQ(r.run.out, "Serial port: /dev/ttyACM0\nident: none\n");
    EXPECT_EQ(r.run.err, "serial_identify: No reply from /dev/ttyACM0 to 3 requests\n");
    EXPECT_EQ(log_lines(r.log, "SER PROGRAM").size(), 3u);
    EXPECT_LT(r.run.seconds, 10);
}

// The radio stays silent from "END" on: the time-out is traced, and a radio in programming
// mode that does not take "END" is a failed close.
TEST_F(SerialTest, TimeOutsAreTracedOnStandardOutput) {
    EmulatedRadio radio = serial_radio();
    // Two replies are allowed, for PROGRAM and for the identification, so the first request left
    // unanswered is "END".
    radio.faults = {"silent-after:2"};
    EmulatedRun r = run(radio, {"identify", "serial", "-t", "close"});
    EXPECT_EQ(r.run.status, 255) << r.run.err;
    EXPECT_EQ(r.run.out,
              "Serial port: /dev/ttyACM0\nident: D878UV\n"
              "serial_read: no characters to read\n");
    // Only the end is compared, because "-t" also puts the trace of the sent "END" on standard
    // error.
    EXPECT_TRUE(r.run.err.ends_with("serial_close: /dev/ttyACM0 did not answer END\n"))
        << r.run.err;
}

TEST_F(SerialTest, MissingPortIsTracedOnlyWithT) {
    EmulatedRadio radio;
    radio.none = true;
    // Nothing found is a result and not a failure: the client prints -1 and goes on to "close",
    // which must accept a port that was never opened.
    EmulatedRun quiet = run(radio, {"find", "serial", "close"});
    EXPECT_EQ(quiet.run.out, "found: -1\n");
    EXPECT_EQ(quiet.run.err, "");
    EmulatedRun traced = run(radio, {"-t", "find", "serial"});
    EXPECT_EQ(traced.run.err, "Cannot find USB device 28e9:018a\n");
}

class SerialFault : public FaultTest {};

// The cases are instantiated further down, after IDENTIFY_AND_READ, which most of them use as
// their command line.
TEST_P(SerialFault, EndsWithItsMessage) {
    expect_fault_ends_run(serial_radio());
}

// 64 bytes take a single read command. Its reply is then the third of the run, after those to
// PROGRAM and the identification, and the numbers in the fault names below count on that.
const std::vector<std::string> IDENTIFY_AND_READ = {"identify", "serial", "serial-read",
                                                    "0x00800000", "64"};

// A line that drops once the last reply is in: what was read stays read, but the radio did not
// take its "END", and closing says so (after closing the port all the same).
TEST_F(SerialTest, LineDroppingBeforeEndIsAFailedClose) {
    EmulatedRadio radio = serial_radio();
    // The third reply is the one to the read, so the line is gone just when "END" is due.
    radio.faults = {"vanish:3"};
    std::vector<std::string> args = IDENTIFY_AND_READ;
    args.push_back("close");
    EmulatedRun r = run(radio, args);
    EXPECT_EQ(r.run.status, 255) << r.run.err;
    EXPECT_EQ(r.run.err, "serial_read: read error\n");
    EXPECT_NE(r.run.out.find("data: " + hex_fill(64, 0xff)), std::string::npos) << r.run.out;
}

// How the radio did not take "END" is what the release reports. (A port whose radio never
// acknowledged "PROGRAM" is let go without a word: SilentLineIsGivenUpAfterThreeAttempts.)
struct EndCase {
    const char *fault;
    // The whole "release: " line expected from the client; an empty string would mean that no such
    // line is printed.
    std::string release;
};

class SerialEnd : public SerialTest, public ::testing::WithParamInterface<EndCase> {};

// Unlike "close", "release" returns the problem as text instead of throwing, so the run ends with
// status 0 and the problem appears on standard output.
TEST_P(SerialEnd, ReleaseReportsIt) {
    EmulatedRadio radio = serial_radio();
    radio.faults = {GetParam().fault};
    EmulatedRun r = run(radio, {"identify", "serial", "release"});
    EXPECT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_EQ(ww_test::matching_lines(r.run.out, "release: "),
              GetParam().release.empty() ? std::vector<std::string>{}
                                         : std::vector<std::string>{GetParam().release});
    EXPECT_TRUE(r.log.ends_with("SER END\n")) << r.log;
    EXPECT_LT(r.run.seconds, 10);
}

// Without a read in between, the third reply belongs to "END". The same "bad-ack:3" therefore hits
// the close here and the read or write in the SerialFault cases.
INSTANTIATE_TEST_SUITE_P(Answers, SerialEnd,
                         ::testing::Values(EndCase{"silent-after:2",
                                                   "release: serial_close: /dev/ttyACM0 did not "
                                                   "answer END"},
                                           EndCase{"bad-ack:3",
                                                   "release: serial_close: Wrong acknowledge 0x15, "
                                                   "expected 0x6"}));

// Each fault lets PROGRAM and the identification pass and hits the first read or write. A read
// reply must begin with 57 and end with 06: "bad-framing" spoils the first byte, "bad-ack" and
// "short-reply" the last. A write is answered by one byte, so the message gives that byte alone,
// and silence shows there as 0.
INSTANTIATE_TEST_SUITE_P(
    Faults, SerialFault,
    ::testing::Values(
        // A reply that never comes reads as zeros.
        FaultCase{{"silent-after:2"},
                  IDENTIFY_AND_READ,
                  "serial_read_region: Wrong read reply 00-...-00, expected 57-...-06\n"},
        FaultCase{{"bad-framing:3"},
                  IDENTIFY_AND_READ,
                  "serial_read_region: Wrong read reply 56-...-06, expected 57-...-06\n"},
        FaultCase{{"bad-ack:3"},
                  IDENTIFY_AND_READ,
                  "serial_read_region: Wrong read reply 57-...-15, expected 57-...-06\n"},
        FaultCase{{"bad-ack:3"},
                  {"identify", "serial", "serial-write", "0x00800000", "32", "0"},
                  "serial_write_region: Wrong acknowledge 0x15, expected 0x6\n"},
        FaultCase{{"silent-after:2"},
                  {"identify", "serial", "serial-write", "0x00800000", "16", "0"},
                  "serial_write_region: Wrong acknowledge 0, expected 0x6\n"},
        // A reply that stops after its first USB packet: the bytes that came are kept.
        FaultCase{{"short-reply:3"},
                  IDENTIFY_AND_READ,
                  "serial_read_region: Wrong read reply 57-...-00, expected 57-...-06\n"},
        // The line drops after the identification, before the read is answered.
        FaultCase{{"vanish:2"}, IDENTIFY_AND_READ, "serial_read: read error\n"}));

}  // namespace
