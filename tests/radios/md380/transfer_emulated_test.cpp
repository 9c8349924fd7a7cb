// The MD-380 family against the emulated radio: read, write and configure over DFU.
#include <gtest/gtest.h>

#include <filesystem>

#include <csignal>
#include <string>
#include <vector>

#include "tests/support/emulated.h"

namespace {

using ww_test::TempDir;

// The image is 256 blocks of 1024 bytes, the count the tests look for in the log, and four erase
// sectors of 64 KiB.
constexpr unsigned IMAGE_SIZE = 0x40000;
constexpr unsigned ABOVE_SIZE = 0x10000;  // radio memory just above the image, to see it kept

// A radio whose first 256 KiB hold `image` and whose next 64 KiB hold a pattern.
EmulatedRadio md380_radio(const TempDir &dir, const std::string &image,
                          const std::string &ident = "DR780") {
    std::string above(ABOVE_SIZE, '\0');
    // The value follows the address and wraps at 256, so a sector that is erased or zeroed no
    // longer compares equal.
    for (size_t i = 0; i < above.size(); i++) above[i] = static_cast<char>(i * 7 + 3);
    ww_test::write_file(dir.file("radio.img"), image);
    ww_test::write_file(dir.file("above.bin"), above);
    EmulatedRadio radio;
    radio.radio = ident;
    radio.loads = {"0:" + dir.file("radio.img"), "0x40000:" + dir.file("above.bin")};
    // The saved range is IMAGE_SIZE + ABOVE_SIZE = 0x50000 bytes, so one dump shows both the image
    // and the memory behind it as the run left them.
    radio.extra = {"--save", "0:0x50000:" + dir.file("after.bin")};
    return radio;
}

// A codeplug image stamped with a fixed date, with a pattern in memory after the channels,
// which the program carries along without interpreting it.
std::string sample_image() {
    std::string image(IMAGE_SIZE, '\0');
    // Moving on by 1024 bytes adds 1664 to the shifted value, which is 128 modulo 256.
    // Neighbouring blocks of the pattern therefore differ in each byte, and two swapped ones fail
    // the comparison.
    for (size_t i = 0x2F000; i < image.size(); i++) image[i] = static_cast<char>(i * 13 >> 3);
    const char stamp[] = "\x20\x19\x05\x17\x12\x34\x56\x0d\x01\x00\x01";
    // Both lengths are given because the stamp holds a zero byte: taken as a C string it would end
    // after nine of its eleven bytes. The first seven are the date in BCD, which the read test
    // expects printed as 2019-05-17 12:34:56.
    image.replace(0x2001, 11, stamp, 11);
    return image;
}

TEST(Md380Transfer, ReadGivesTheImageWithEightMarks) {
    REQUIRE_EMULATOR();
    TempDir dir;
    std::string image = sample_image();
    EmulatedRun e = run_emulated(md380_radio(dir, image), wavewright({"-r"}), dir);
    ASSERT_EQ(e.run.status, 0) << e.run.err;
    // Cut before "Close device.", so the comparison covers the connection and the progress marks;
    // 256 blocks under eight marks make 32 blocks a mark.
    EXPECT_EQ(e.run.err.substr(0, e.run.err.find("Close device.")),
              "Connect to TYT MD-380.\nRead device: ######## done.\n");
    EXPECT_EQ(ww_test::read_file(dir.file("device.img")), image);
    EXPECT_NE(e.run.out.find("Last Programmed Date: 2019-05-17 12:34:56\n"), std::string::npos);
    // The identification plus one upload per block.
    EXPECT_EQ(log_lines(e.log, "DFU UPLOAD").size(), 1u + 256u);
}

TEST(Md380Transfer, WriteTouchesOnlyTheImageAndKeepsItsStamp) {
    REQUIRE_EMULATOR();
    for (const std::vector<std::string> &args : {std::vector<std::string>{"-w", "new.img"}}) {
        TempDir dir;
        // The radio starts with 0x55 throughout while the new image is mostly zeros, so a block
        // that is skipped stands out in after.bin.
        std::string old_image(IMAGE_SIZE, '\x55');
        std::string image = sample_image();
        ww_test::write_file(dir.file("new.img"), image);
        EmulatedRadio radio = md380_radio(dir, old_image);
        EmulatedRun e = run_emulated(radio, wavewright(args), dir);
        ASSERT_EQ(e.run.status, 0) << e.run.err;
        EXPECT_NE(e.run.err.find("Write device: ############ done.\nClose device.\n"),
                  std::string::npos)
            << e.run.err;  // four erase marks and eight for the blocks
        // One erase for each 64 KiB of the image. The list is compared whole, because a fifth
        // erase at 0x040000 would wipe the pattern stored there.
        EXPECT_EQ(log_lines(e.log, "DFU ERASE"),
                  (std::vector<std::string>{"DFU ERASE addr=0x000000", "DFU ERASE addr=0x010000",
                                            "DFU ERASE addr=0x020000", "DFU ERASE addr=0x030000"}));
        EXPECT_EQ(log_lines(e.log, "DFU DNLOAD block=").size(), 256u);
        EXPECT_EQ(log_lines(e.log, "ERROR"), std::vector<std::string>{});
        std::string after = ww_test::read_file(dir.file("after.bin"));
        // This has to hold before the substr() calls below: with too short a file,
        // substr(IMAGE_SIZE) would throw instead of reporting a failed check.
        ASSERT_EQ(after.size(), IMAGE_SIZE + ABOVE_SIZE);
        EXPECT_EQ(after.substr(0, IMAGE_SIZE), image)
            << "the stamp of the file is written as it is";
        EXPECT_EQ(after.substr(IMAGE_SIZE), ww_test::read_file(dir.file("above.bin")));
    }
}

TEST(Md380Transfer, ConfigureRestampsAndKeepsABackup) {
    REQUIRE_EMULATOR();
    TempDir dir;
    std::string image = sample_image();
    ww_test::write_file(dir.file("empty.conf"), "# nothing to change\n");
    EmulatedRun e =
        run_emulated(md380_radio(dir, image, "TP660"), wavewright({"-c", "empty.conf"}), dir);
    ASSERT_EQ(e.run.status, 0) << e.run.err;
    EXPECT_NE(e.run.err.find("Connect to Zastone DP880.\n"), std::string::npos);
    EXPECT_EQ(ww_test::read_file(dir.file("backup.img")), image);
    std::string after = ww_test::read_file(dir.file("after.bin")).substr(0, IMAGE_SIZE);
    EXPECT_NE(after.substr(0x2001, 7), image.substr(0x2001, 7)) << "a new date is stamped";
    EXPECT_EQ(after.substr(0x2008, 4), std::string("\x0d\x01\x00\x01", 4));
    // The old date goes back into the copy, at 0x2001 to 0x2007, so that one comparison covers the
    // whole image except the date, which depends on the clock.
    after.replace(0x2001, 7, image.substr(0x2001, 7));
    EXPECT_EQ(after, image) << "nothing else changes";
}

TEST(Md380Transfer, NoContactsDatabase) {
    REQUIRE_EMULATOR();
    TempDir dir;
    ww_test::write_file(dir.file("users.csv"), "Radio ID,Callsign,Name,City,State,Country,R\n");
    EmulatedRun e = run_emulated(md380_radio(dir, sample_image(), "ZN><:"),
                                 wavewright({"-u", "users.csv"}), dir);
    EXPECT_EQ(e.run.status, 255);
    EXPECT_EQ(e.run.err,
              "Connect to Radtel RT-27D.\n"
              "Radtel RT-27D does not support CSV database.\nClose device.\n");
    // The refusal has to come before any erase, or the radio would lose memory to a database it
    // does not support.
    EXPECT_EQ(log_lines(e.log, "DFU ERASE").size(), 0u);
    EXPECT_EQ(log_lines(e.log, "DFU DNLOAD block").size(), 0u);
    EXPECT_EQ(log_lines(e.log, "DFU DNLOAD cmd=91-05").size(), 1u) << "the radio restarts";

    // Nor is there one to read back: no file is made.
    EmulatedRun r = run_emulated(md380_radio(dir, sample_image(), "DR780"),
                                 wavewright({"--read-contacts", "back.csv"}), dir);
    EXPECT_EQ(r.run.status, 255);
    EXPECT_EQ(r.run.err,
              "Connect to TYT MD-380.\n"
              "TYT MD-380 does not support CSV database.\nClose device.\n");
    EXPECT_EQ(log_lines(r.log, "DFU UPLOAD block").size(), 1u) << "the identification only";
    EXPECT_FALSE(std::filesystem::exists(dir.file("back.csv")));
}

// A refused script and a signal in the middle of a write let the radio go: it is rebooted
// (a write erases from request 26 and writes its blocks from request 51).
TEST(Md380Transfer, FailureAndSignalRebootTheRadio) {
    REQUIRE_EMULATOR();
    // Request 400 comes after request 51, so the signal strikes when the erasing is over.
    const ReleaseCase cases[] = {
        {"BadScript", {"-c", "bad.conf"}, {}, 255, "Invalid line: 'Bogus'\n", DFU_REBOOT},
        signal_case("SignalDuringWrite", {"-w", "new.img"}, 400, SIGINT, DFU_REBOOT),
    };
    for (const ReleaseCase &c : cases) {
        TempDir dir;
        ww_test::write_file(dir.file("bad.conf"), "Bogus\n");
        ww_test::write_file(dir.file("new.img"), sample_image());
        EmulatedRadio radio = md380_radio(dir, sample_image());
        // Added to the options md380_radio() has set, not put in their place, so that --save stays
        // in force. BadScript adds none and fails by its script alone.
        radio.extra.insert(radio.extra.end(), c.emulator.begin(), c.emulator.end());
        expect_released(run_emulated(radio, wavewright(c.args), dir), c);
    }
}

}  // namespace
