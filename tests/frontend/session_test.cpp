// The radio session from the front end's side, against the emulated radios: a radio is let go on
// every way a run can end, a complete read is saved even when the radio does not take its
// release, a signal while a file is saved leaves the old file, and a backup is never lost.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/emulated.h"

namespace {

using ww_test::TempDir;

// Every entry of a directory, by name.
std::vector<std::string> entries(const TempDir &dir) {
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The HID radios: detection opens their session, and every way the run fails afterwards, before
// anything was written, must end it again (ENDR).
class HidRelease : public testing::TestWithParam<ReleaseCase> {};

TEST_P(HidRelease, SessionIsEnded) {
    REQUIRE_EMULATOR();
    TempDir dir;
    // An empty MD-380: an image of another family, refused once the radio is known.
    ww_test::write_file(dir.file("other.img"), std::string(0x40000, '\xff'));
    ww_test::write_file(dir.file("users.csv"), "Radio ID,Callsign,Name,City,State,Country,R\n");
    EmulatedRadio radio;
    radio.radio = "BF-5R";
    radio.extra = GetParam().emulator;
    expect_released(run_emulated(radio, wavewright(GetParam().args), dir), GetParam());
}

ReleaseCase identification_fault(const char *name, const char *fault, const char *message,
                                 const char *release = HID_END_READ) {
    return {name, {"-r"}, {"--fault", fault}, 255, message, release};
}

INSTANTIATE_TEST_SUITE_P(
    Paths, HidRelease,
    testing::Values(
        ReleaseCase{"RefusedImage",
                    {"-w", "other.img"},
                    {},
                    255,
                    "Incompatible image - cannot upload.\n",
                    HID_END_READ},
        ReleaseCase{"NoContactsDatabase",
                    {"-u", "users.csv"},
                    {},
                    255,
                    "Baofeng RD-5R does not support CSV database.\n",
                    HID_END_READ},
        // Request 3 ends the identification: the signal comes before the contacts update.
        signal_case("SignalAfterIdentification", {"-u", "users.csv"}, 3, SIGINT, HID_END_READ),
        signal_case("SignalDuringIdentification", {"-u", "users.csv"}, 2, SIGTERM, HID_END_READ),
        // Faults in the middle of the identification: the radio took "PROGRA" and is asked to
        // end the session, although it was never announced.
        identification_fault("BadFraming", "bad-framing:2", "incorrect reply\n"),
        identification_fault("ShortReply", "short-reply:2",
                             "Short read: 20 bytes instead of 42!\n"),
        identification_fault("Silent", "silent-after:1",
                             "hid_send_recv: no response from HID device to 6 requests\n"),
        identification_fault("Vanished", "vanish:1",
                             "Error -4 receiving data via interrupt transfer: No such device "
                             "(it may have been disconnected)\n",
                             nullptr)),
    [](const testing::TestParamInfo<ReleaseCase> &info) { return info.param.name; });

constexpr unsigned MD380_IMAGE = 0x40000;

// An MD-380 with empty tables and a pattern in the memory after them (which the program carries
// without interpreting it); its image is what a read gives.
EmulatedRadio md380_radio(const TempDir &dir, std::string &image, char seed = 0) {
    image.assign(MD380_IMAGE, '\0');
    for (size_t i = 0x2F000; i < image.size(); i++) image[i] = static_cast<char>(i * 7 + seed);
    ww_test::write_file(dir.file("radio.bin"), image);
    EmulatedRadio radio;
    radio.radio = "DR780";
    radio.loads = {"0:" + dir.file("radio.bin")};
    return radio;
}

// A read of the MD-380 takes requests 1-530 (the last block's GETSTATUS); the reboot follows.
constexpr int LAST_READ_REQUEST = 530;

TEST(Session, CompleteReadIsSavedWhenTheRadioIsGoneBeforeItsRelease) {
    REQUIRE_EMULATOR();
    TempDir dir;
    std::string image;
    EmulatedRadio radio = md380_radio(dir, image);
    radio.faults = {"vanish:" + std::to_string(LAST_READ_REQUEST)};
    EmulatedRun e = run_emulated(radio, wavewright({"-r"}), dir);
    EXPECT_EQ(e.run.status, 255);
    EXPECT_NE(e.run.err.find("Read device: ######## done.\nClose device.\n"
                             "wait_dfu_idle: cannot get state: -4: No such device (it may have "
                             "been disconnected)\nWrite codeplug to file 'device.img'.\n"),
              std::string::npos)
        << e.run.err;
    EXPECT_TRUE(ww_test::read_file(dir.file("device.img")) == image);
    EXPECT_NE(ww_test::read_file(dir.file("device.conf")).find("Radio: TYT MD-380\n"),
              std::string::npos);
}

// A signal that comes once the radio has been let go, while device.img is written: the old file
// stays as it was and no temporary file is left.
TEST(Session, SignalWhileSavingLeavesTheOldFile) {
    REQUIRE_EMULATOR();
    TempDir dir;
    std::string image;
    EmulatedRadio radio = md380_radio(dir, image);
    radio.extra = {"--signal", "TERM:" + std::to_string(LAST_READ_REQUEST + 4)};  // the reboot
    ww_test::write_file(dir.file("device.img"), "the old image");
    EmulatedRun e = run_emulated(radio, wavewright({"-r"}), dir);
    EXPECT_EQ(e.run.status, 128 + SIGTERM);
    EXPECT_TRUE(
        e.run.err.ends_with("Close device.\nWrite codeplug to file 'device.img'.\n"
                            "Interrupted by SIGTERM.\n"))
        << e.run.err;
    EXPECT_EQ(ww_test::read_file(dir.file("device.img")), "the old image");
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"device.img", "emulator.log", "radio.bin"}));
}

// -c saves the radio's memory as backup.img before anything changes. An older backup.img with
// other content is kept under the date it was written; one with the same content is not copied.
TEST(Session, ConfigureKeepsAnOlderBackupThatDiffers) {
    REQUIRE_EMULATOR();
    TempDir dir;
    std::string image;
    EmulatedRadio radio = md380_radio(dir, image);
    ww_test::write_file(dir.file("empty.conf"), "# nothing to change\n");
    std::string old_backup = "the only good backup";
    ww_test::write_file(dir.file("backup.img"), old_backup);
    chmod(dir.file("backup.img").c_str(), 0640);
    struct tm when = {};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 24;
    when.tm_hour = 18;
    when.tm_min = 15;
    when.tm_isdst = -1;
    timeval times[2] = {{mktime(&when), 0}, {mktime(&when), 0}};
    ASSERT_EQ(utimes(dir.file("backup.img").c_str(), times), 0);

    EmulatedRun e = run_emulated(radio, wavewright({"-c", "empty.conf"}), dir);
    ASSERT_EQ(e.run.status, 0) << e.run.err;
    const std::string kept = "backup-20261224-181500.img";
    EXPECT_NE(e.run.err.find("Keep the previous backup as file '" + kept +
                             "'.\nWrite codeplug to file 'backup.img'.\n"),
              std::string::npos)
        << e.run.err;
    EXPECT_EQ(ww_test::read_file(dir.file(kept)), old_backup);
    struct stat st;
    ASSERT_EQ(stat(dir.file(kept).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_mtime, times[1].tv_sec);
    EXPECT_TRUE(ww_test::read_file(dir.file("backup.img")) == image);

    // Again with a radio that holds something else: the backup of the first run is kept too,
    // beside the first one. The same radio once more: nothing new is kept.
    std::string second;
    EmulatedRadio changed = md380_radio(dir, second, 1);
    e = run_emulated(changed, wavewright({"-c", "empty.conf"}), dir);
    ASSERT_EQ(e.run.status, 0) << e.run.err;
    e = run_emulated(changed, wavewright({"-c", "empty.conf"}), dir);
    ASSERT_EQ(e.run.status, 0) << e.run.err;
    EXPECT_EQ(e.run.err.find("Keep the previous backup"), std::string::npos) << e.run.err;
    int backups = 0;
    for (const std::string &name : entries(dir))
        if (name.starts_with("backup")) backups++;
    EXPECT_EQ(backups, 3);
    EXPECT_TRUE(ww_test::read_file(dir.file("backup.img")) == second);
}

// A script line the radio's family refuses is reported once the radio has identified itself,
// before its memory is read: the radio only identified itself and was let go, and nothing was
// saved.
struct EarlyRefusal {
    const char *ident;
    std::vector<std::string> identification;  // the requests of the identification
    const char *release;
};

void PrintTo(const EarlyRefusal &c, std::ostream *out) {
    *out << c.ident;
}

class ScriptCheckedBeforeTheRead : public testing::TestWithParam<EarlyRefusal> {};

TEST_P(ScriptCheckedBeforeTheRead, NothingIsReadFromTheRadio) {
    REQUIRE_EMULATOR();
    TempDir dir;
    ww_test::write_file(dir.file("club.conf"),
                        "# club channels\nName: Club\nDigital\n"
                        "    1   Hilltop  439,4125 -7.6 High - - - - 1 1 - -\n");
    EmulatedRadio radio;
    radio.radio = GetParam().ident;
    EmulatedRun e = run_emulated(radio, wavewright({"-c", "club.conf"}), dir);
    EXPECT_EQ(e.run.status, 255) << e.run.err;
    EXPECT_EQ(e.run.err.find("Read device:"), std::string::npos) << e.run.err;
    EXPECT_NE(e.run.err.find("Read configuration from file 'club.conf'.\n"
                             "Bad receive frequency.\n"
                             "Invalid line: '    1   Hilltop  439,4125 -7.6 High - - - - 1 1 - -'\n"
                             "hint: line 4, column 3 (Receive): '439,4125'; write the decimal "
                             "point as a point: 439.4125.\n"
                             "Close device.\n"),
              std::string::npos)
        << e.run.err;
    std::vector<std::string> requests;
    for (const std::string &r : log_lines(e.log, ""))
        if (!r.starts_with("DFU GETST") && r != "DFU ABORT") requests.push_back(r);
    std::vector<std::string> expected = GetParam().identification;
    expected.push_back(GetParam().release);
    EXPECT_EQ(requests, expected);
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"club.conf", "emulator.log"}));
}

// What identification asks of each kind of radio (the DFU radios' state polls left out).
const std::vector<std::string> dfu_identification = {"DFU DNLOAD cmd=91-01", "DFU DNLOAD cmd=a2-01",
                                                     "DFU UPLOAD block=0 len=64",
                                                     "DFU SETADDR addr=0x000000"};
const std::vector<std::string> hid_identification = {"HID PRG1", "HID PRG2", "HID PRG3"};
const std::vector<std::string> serial_identification = {"SER PROGRAM", "SER IDENT"};

INSTANTIATE_TEST_SUITE_P(EveryFamily, ScriptCheckedBeforeTheRead,
                         testing::Values(EarlyRefusal{"MD-UV380", dfu_identification, DFU_REBOOT},
                                         EarlyRefusal{"DR780", dfu_identification, DFU_REBOOT},
                                         EarlyRefusal{"BF-5R", hid_identification, HID_END_READ},
                                         EarlyRefusal{"MD-760P", hid_identification, HID_END_READ},
                                         EarlyRefusal{"D878UV", serial_identification, SERIAL_END}),
                         [](const testing::TestParamInfo<EarlyRefusal> &info) {
                             std::string name = info.param.ident;
                             std::erase(name, '-');
                             return name;
                         });

// A file that cannot be saved is known before the radio is read: the run ends before the radio
// is touched, with the words the saving would have ended in, and says nothing else.
TEST(Session, UnsavableFileEndsTheRunBeforeTheRead) {
    REQUIRE_EMULATOR();
    struct Case {
        std::vector<std::string> args;
        const char *blocked;  // a directory where the file would go
    };
    const Case cases[] = {
        {{"-r"}, "device.img"},
        {{"-r"}, "device.conf"},
        {{"-c", "empty.conf"}, "backup.img"},
        {{"--convert", "empty.conf"}, "backup.img"},
    };
    for (const Case &c : cases) {
        TempDir dir;
        std::string image;
        EmulatedRadio radio = md380_radio(dir, image);
        ww_test::write_file(dir.file("empty.conf"), "Radio: TYT MD-380\n");
        ASSERT_EQ(mkdir(dir.file(c.blocked).c_str(), 0700), 0);
        EmulatedRun e = run_emulated(radio, wavewright(c.args), dir);
        EXPECT_EQ(e.run.status, 255) << c.blocked;
        EXPECT_EQ(e.run.err, std::string(c.blocked) + ": cannot write file: Is a directory\n");
        EXPECT_EQ(log_lines(e.log, "DFU").size(), 0u) << c.blocked << "\n" << e.log;
    }
}

// An image given where the script belongs: the reader's refusal, then a hint saying what the
// file is and how an image is written.
TEST(Session, ImageInPlaceOfTheScriptIsNamed) {
    REQUIRE_EMULATOR();
    TempDir dir;
    std::string image;
    EmulatedRadio radio = md380_radio(dir, image);
    ww_test::write_file(dir.file("old.img"), std::string(MD380_IMAGE, '\xff'));
    EmulatedRun e = run_emulated(radio, wavewright({"-c", "old.img"}), dir);
    EXPECT_EQ(e.run.status, 255);
    EXPECT_TRUE(
        e.run.err.ends_with("'\nhint: 'old.img' is a codeplug image, not a script: "
                            "'wavewright -w old.img' writes it to the radio.\n"
                            "Close device.\n"))
        << e.run.err.substr(e.run.err.size() > 400 ? e.run.err.size() - 400 : 0);
}

}  // namespace
