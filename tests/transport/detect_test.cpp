// Detection and release of the radio, through the real program: "wavewright -u FILE" detects
// the radio, tries the contacts file (missing here, so the update is refused) and releases it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/transport/emulated.h"

namespace {

using ww_test::TempDir;

const std::vector<std::string> DETECT_ONLY = {"-u", "missing.csv"};
// Its exit status once a radio was found: the missing file, or a model without a contacts
// database, refuses the update.
constexpr int REFUSED = 255;

// Base of the detection tests. GoogleTest builds a new fixture for each test, so no test sees
// files that another one left in the directory.
class DetectTest : public ::testing::Test {
  protected:
    void SetUp() override { REQUIRE_EMULATOR(); }

    EmulatedRun run(const EmulatedRadio &radio, const std::vector<std::string> &args) {
        return run_emulated(radio, wavewright(args), dir);
    }

    TempDir dir;
};

// Keeps the newline, so callers compare whole lines and can use the size to skip past the line.
// Text without a newline gives "", because npos + 1 wraps to 0.
std::string first_line(const std::string &text) {
    return text.substr(0, text.find('\n') + 1);
}

// One row of the expected detection table: the identifier the emulated radio answers with, the
// name the program must print for it, and the transport it is reached through.
struct Model {
    const char *ident;
    const char *name;
    const char *transport;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the identifier for a
// failed case; without it the parameter would be dumped as raw bytes.
void PrintTo(const Model &m, std::ostream *out) {
    *out << m.ident;
}

class DetectModel : public DetectTest, public ::testing::WithParamInterface<Model> {};

TEST_P(DetectModel, ConnectsToTheModelAndReleasesIt) {
    EmulatedRadio radio;
    radio.radio = GetParam().ident;
    EmulatedRun r = run(radio, DETECT_ONLY);
    EXPECT_EQ(r.run.status, REFUSED) << r.run.err;
    EXPECT_EQ(first_line(r.run.err), std::string("Connect to ") + GetParam().name + ".\n");
    EXPECT_EQ(ww_test::count_lines(r.run.err, "Close device."), 1);
    // The refusal comes first, then the release.
    std::string refusal = r.run.err.substr(first_line(r.run.err).size());
    // The whole remainder after the "Connect to" line is compared, so an extra line or a release
    // before the refusal fails. Either refusal is accepted for each model: the test does not pin
    // down which models have a contacts database.
    EXPECT_TRUE(refusal == "missing.csv: No such file or directory\nClose device.\n" ||
                refusal == std::string(GetParam().name) +
                               " does not support CSV database.\nClose device.\n")
        << r.run.err;
}

TEST_P(DetectModel, RecognisesTheIdentifierInLowerCase) {
    std::string lower = GetParam().ident;
    // The cast to unsigned char is needed because tolower is undefined for negative values.
    // "MD-UV380" becomes "md-uv380"; an identifier of digits alone, such as "2017", stays as it
    // is.
    for (char &c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    EmulatedRadio radio;
    radio.radio = lower;
    radio.transport = GetParam().transport;
    EmulatedRun r = run(radio, DETECT_ONLY);
    EXPECT_EQ(r.run.status, REFUSED) << r.run.err;
    EXPECT_EQ(first_line(r.run.err), std::string("Connect to ") + GetParam().name + ".\n");
}

// Each row runs both tests above. A new model needs its exact printed name here, since the
// "Connect to" line is compared in full.
INSTANTIATE_TEST_SUITE_P(
    EveryModel, DetectModel,
    ::testing::Values(
        Model{"DR780", "TYT MD-380", "dfu"}, Model{"MD390", "TYT MD-390", "dfu"},
        Model{"MD-UV380", "TYT MD-UV380", "dfu"}, Model{"MD-UV390", "TYT MD-UV390", "dfu"},
        Model{"2017", "TYT MD-2017", "dfu"}, Model{"MD9600", "TYT MD-9600", "dfu"},
        Model{"BF-5R", "Baofeng RD-5R", "hid"}, Model{"DM-1701", "Retevis RT84", "dfu"},
        Model{"MD-760P", "Radioddity GD-77", "hid"},
        Model{"D868UVE", "Anytone AT-D868UV", "serial"},
        Model{"D878UV", "Anytone AT-D878UV", "serial"}, Model{"D6X2UV", "BTECH DMR-6x2", "serial"},
        Model{"ZD3688", "Zastone D900", "dfu"}, Model{"TP660", "Zastone DP880", "dfu"},
        Model{"ZN><:", "Radtel RT-27D", "dfu"}));

class DetectUnknown : public DetectTest, public ::testing::WithParamInterface<const char *> {};

// The identifier names no model, so the parameter has to say which transport the emulated radio
// uses. Comparing all of standard error also shows that neither "Connect to" nor "Close device."
// is printed.
TEST_P(DetectUnknown, IdentifierOutsideTheTableEndsTheRun) {
    EmulatedRadio radio;
    radio.radio = "XYZ";
    radio.transport = GetParam();
    EmulatedRun r = run(radio, DETECT_ONLY);
    EXPECT_EQ(r.run.status, 255);
    EXPECT_EQ(r.run.err, "Unrecognized radio 'XYZ'.\n");
}

INSTANTIATE_TEST_SUITE_P(EveryTransport, DetectUnknown, ::testing::Values("dfu", "hid", "serial"));

// Without -t the failed probes stay silent: these two lines are all that is written.
TEST_F(DetectTest, NoRadioGivesTheTwoLines) {
    EmulatedRadio radio;
    radio.none = true;
    EmulatedRun r = run(radio, DETECT_ONLY);
    EXPECT_EQ(r.run.status, 255);
    EXPECT_EQ(r.run.out, "");
    EXPECT_EQ(r.run.err, "No radio detected.\nCheck your USB cable!\n");
}

// The full comparison fixes the probe order: DFU, HID, then serial. The misses go to standard
// error, ahead of the final two lines, and standard output stays empty.
TEST_F(DetectTest, NoRadioWithTraceShowsTheThreeProbesFirst) {
    EmulatedRadio radio;
    radio.none = true;
    EmulatedRun r = run(radio, {"-t", "-u", "missing.csv"});
    EXPECT_EQ(r.run.status, 255);
    EXPECT_EQ(r.run.out, "");
    EXPECT_EQ(r.run.err,
              "Cannot find USB device 0483:df11\n"
              "Cannot find USB device 15a2:0073\n"
              "Cannot find USB device 28e9:018a\n"
              "No radio detected.\nCheck your USB cable!\n");
}

// One miss followed directly by "---Send " means that the second probe found the radio. Only the
// start is compared, as the rest of the trace belongs to the HID exchange.
TEST_F(DetectTest, HidIsProbedAfterDfu) {
    EmulatedRadio radio;
    radio.radio = "MD-760P";
    EmulatedRun r = run(radio, {"-t", "-u", "missing.csv"});
    EXPECT_EQ(r.run.status, REFUSED) << r.run.err;
    std::string expected = "Cannot find USB device 0483:df11\n---Send ";
    EXPECT_EQ(r.run.err.substr(0, expected.size()), expected);
}

TEST_F(DetectTest, SerialIsProbedLast) {
    EmulatedRadio radio;
    radio.radio = "D6X2UV";
    EmulatedRun r = run(radio, {"-t", "-u", "missing.csv"});
    EXPECT_EQ(r.run.status, REFUSED) << r.run.err;
    std::string probes = "Cannot find USB device 0483:df11\nCannot find USB device 15a2:0073\n";
    // 13 is the length of "----Send [7] ", so the comparison stops just before the bytes that were
    // sent.
    EXPECT_EQ(r.run.err.substr(0, probes.size() + 13), probes + "----Send [7] ");
    EXPECT_EQ(first_line(r.run.out), "Serial port: /dev/ttyACM0\n");
}

// Release: the DFU radio is restarted, the serial one leaves programming mode, the HID one
// gets nothing more.
TEST_F(DetectTest, ReleaseOfADfuRadioRestartsIt) {
    EmulatedRadio radio;
    radio.radio = "MD-UV380";
    EmulatedRun r = run(radio, DETECT_ONLY);
    ASSERT_EQ(r.run.status, REFUSED) << r.run.err;
    // The last upload of block 0 is the identification read, so the tail holds the end of the
    // identification and the whole release. The release is its last three entries: one GETSTATE
    // that finds the device idle, the restart command 91-05, and its GETSTATUS.
    EXPECT_EQ(r.log.substr(r.log.rfind("DFU UPLOAD block=0")),
              "DFU UPLOAD block=0 len=64\nDFU GETSTATUS\nDFU SETADDR addr=0x000000\n"
              "DFU GETSTATUS\nDFU GETSTATE\nDFU ABORT\nDFU GETSTATE\n"
              "DFU GETSTATE\nDFU DNLOAD cmd=91-05\nDFU GETSTATUS\n");
}

// The refused update is a failure: the HID radio's session is ended with ENDR (nothing was
// written), where a run that completes only closes the device.
TEST_F(DetectTest, ReleaseOfAHidRadioEndsItsSession) {
    EmulatedRadio radio;
    radio.radio = "BF-5R";
    EmulatedRun r = run(radio, DETECT_ONLY);
    ASSERT_EQ(r.run.status, REFUSED) << r.run.err;
    EXPECT_EQ(r.log, "HID PRG1\nHID PRG2\nHID PRG3\nHID ENDR\n");
}

TEST_F(DetectTest, ReleaseOfASerialRadioEndsProgramming) {
    EmulatedRadio radio;
    radio.radio = "D868UVE";
    EmulatedRun r = run(radio, DETECT_ONLY);
    ASSERT_EQ(r.run.status, REFUSED) << r.run.err;
    // This is the whole log: the radio enters programming mode, is identified and leaves again,
    // with no memory access in between.
    EXPECT_EQ(r.log, "SER PROGRAM\nSER IDENT\nSER END\n");
}

// A radio that answers but does not identify itself: detection finds no radio.
struct RefusalCase {
    // The message is the diagnostic line, newline included, that must come before the two "No
    // radio detected" lines.
    const char *ident;
    const char *fault;
    const char *message;
};

void PrintTo(const RefusalCase &c, std::ostream *out) {
    *out << c.ident << " " << c.fault;
}

class DetectRefusal : public DetectTest, public ::testing::WithParamInterface<RefusalCase> {};

// A failed identification must end like an absent radio, apart from the diagnostic in front. The
// time limit makes the test fail if detection lingers over a radio that keeps giving wrong
// answers.
TEST_P(DetectRefusal, IsNoRadio) {
    EmulatedRadio radio;
    radio.radio = GetParam().ident;
    radio.faults = {GetParam().fault};
    EmulatedRun r = run(radio, DETECT_ONLY);
    EXPECT_EQ(r.run.status, 255);
    EXPECT_EQ(r.run.err,
              std::string(GetParam().message) + "No radio detected.\nCheck your USB cable!\n");
    EXPECT_LT(r.run.seconds, 10);
}

// The two serial cases fail at successive steps of the handshake: "bad-ident" spoils the first
// acknowledge, "bad-ident2" the reply after it.
INSTANTIATE_TEST_SUITE_P(
    Faults, DetectRefusal,
    ::testing::Values(
        RefusalCase{"D878UV", "bad-ident",
                    "serial_identify: Wrong PRG acknowledge 4e-4f-15, expected 51-58-06\n"},
        RefusalCase{"D878UV", "bad-ident2",
                    "serial_identify: Wrong PRG2 reply 4e-...-15, expected 49-...-06\n"},
        RefusalCase{"BF-5R", "bad-ident",
                    "hid_identify: Wrong PRD acknowledge 0x42, expected 0x41\n"}));

// A radio the user may not open. Root opens anything, so the program runs as "nobody"; it gets
// a copy of itself in a directory that user can reach.
class DetectPermission : public DetectTest, public ::testing::WithParamInterface<Model> {
  protected:
    // A member and not a local of the helper, so the copied program still exists while the run
    // uses it.
    TempDir programs;
};

// The refusal is said once: for a USB device by detection, for the tty by the open that failed.
// The hints name the rules (this build's, from the source tree, unless a package installed
// them), the reload, and the group that "nobody" lacks for a remote login.
TEST_P(DetectPermission, DeniedAccessNamesTheDeviceAndTheRules) {
    const Model &m = GetParam();
    EmulatedRadio radio;
    radio.radio = m.ident;
    radio.faults = {"deny"};
    EmulatedRun r = run_emulated(radio, as_nobody(programs, DETECT_ONLY), dir);
    EXPECT_EQ(r.run.status, 255);
    bool serial = std::string(m.transport) == "serial";
    // The serial text names the tty and the system's own error; the USB texts differ only in the
    // device's vendor and product numbers.
    std::string refusal = serial ? "/dev/ttyACM0: Permission denied\n"
                          : std::string(m.transport) == "dfu"
                              ? "Found USB device 0483:df11, but access to it was denied.\n"
                              : "Found USB device 15a2:0073, but access to it was denied.\n";
    EXPECT_TRUE(r.run.err.starts_with(refusal)) << r.run.err;
    EXPECT_EQ(ww_test::count_lines(r.run.err, "denied"), 1) << r.run.err;
    std::vector<std::string> hints = ww_test::matching_lines(r.run.err, "hint: ");
    // ASSERT, because the lines below index both hints.
    ASSERT_EQ(hints.size(), 2u) << r.run.err;
    EXPECT_NE(hints[0].find("60-wavewright.rules"), std::string::npos) << hints[0];
    EXPECT_NE(hints[0].find("'sudo udevadm control --reload-rules'"), std::string::npos);
    std::string group = serial ? "dialout" : "plugdev";
    EXPECT_EQ(hints[1], "hint: logged in remotely (ssh), you need the group " + group +
                            ": 'sudo adduser nobody " + group + "', then log in again.");
    // The 2 stands for the newlines that matching_lines strips from the two hints; the refusal
    // still has its own. Equal sizes therefore mean that nothing else was printed.
    EXPECT_EQ(r.run.err.size(), refusal.size() + hints[0].size() + hints[1].size() + 2);
    // An empty log shows that the program sent the radio no request at all.
    EXPECT_EQ(r.log, "");
}

// The counterpart of the test above: the same account without the "deny" fault gets through to the
// refused update. It shows that the denial comes from the device's access rights and not from
// running as "nobody".
TEST_P(DetectPermission, SameUserIsServedWhenTheDeviceIsOpen) {
    EmulatedRadio radio;
    radio.radio = GetParam().ident;
    EmulatedRun r = run_emulated(radio, as_nobody(programs, DETECT_ONLY), dir);
    EXPECT_EQ(r.run.status, REFUSED) << r.run.err;
    EXPECT_EQ(first_line(r.run.err), std::string("Connect to ") + GetParam().name + ".\n");
}

// One model per transport, so that each branch of the expected refusal is taken.
INSTANTIATE_TEST_SUITE_P(EveryTransport, DetectPermission,
                         ::testing::Values(Model{"MD-UV380", "TYT MD-UV380", "dfu"},
                                           Model{"BF-5R", "Baofeng RD-5R", "hid"},
                                           Model{"D878UV", "Anytone AT-D878UV", "serial"}));

// Reads the rules file itself and needs no emulator, hence the plain TEST without the fixture.
TEST(UdevRules, GrantTheSeatUserAccessToTheThreeInterfaces) {
    std::string rules = ww_test::read_file(WW_UDEV_RULES);
    for (const char *ids : {"ATTR{idVendor}==\"0483\", ATTR{idProduct}==\"df11\"",
                            "ATTR{idVendor}==\"15a2\", ATTR{idProduct}==\"0073\"",
                            "ATTR{idVendor}==\"28e9\", ATTR{idProduct}==\"018a\""}) {
        std::vector<std::string> lines = ww_test::matching_lines(rules, ids);
        // Exactly one line may hold each pair of numbers. ASSERT also keeps lines[0] from being
        // read when there is none.
        ASSERT_EQ(lines.size(), 1u) << ids;
        EXPECT_NE(lines[0].find("TAG+=\"uaccess\""), std::string::npos) << lines[0];
    }
    // Searches for the vendor number alone, so every line that mentions it is checked, not just
    // the one with the pair. The property tells ModemManager to leave the port alone; otherwise it
    // could open and probe it.
    std::vector<std::string> serial = ww_test::matching_lines(rules, "\"28e9\"");
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(serial.empty());
    for (const std::string &line : serial)
        EXPECT_NE(line.find("ENV{ID_MM_DEVICE_IGNORE}=\"1\""), std::string::npos) << line;
}

}  // namespace
