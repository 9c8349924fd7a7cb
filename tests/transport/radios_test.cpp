// Several radios on one computer, through the real program: --radios lists what is connected
// with its address, --device chooses one, and with more than one radio and no choice nothing is
// read or written. One run per radio: a port or interface that another program holds is
// refused at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/transport/emulated.h"

namespace {

using ww_test::TempDir;

EmulatedRadio radio_of(const std::string &ident, const std::vector<std::string> &faults = {}) {
    EmulatedRadio radio;
    radio.radio = ident;
    radio.faults = faults;
    return radio;
}

// The log lines of requests that read or change a radio's memory (not the identification).
std::vector<std::string> transfers(const std::string &log) {
    std::vector<std::string> lines;
    for (const char *prefix :
         {"DFU DNLOAD block", "DFU ERASE", "HID READ", "HID WRITE", "SER READ", "SER WRITE"})
        for (std::string &line : log_lines(log, prefix)) lines.push_back(line);
    for (std::string &line : log_lines(log, "DFU UPLOAD block="))
        if (line != "DFU UPLOAD block=0 len=64") lines.push_back(line);
    return lines;
}

// The image of an empty radio of this model, as the program reads it.
std::string blank_image(const TempDir &dir, const std::string &ident) {
    std::string path = dir.file(ident + ".img");
    ww_test::RunResult r = ww_test::run_command(
        ww_test::emulator_command({"--radio", ident, "--save-image", path}, {"true"}));
    EXPECT_EQ(r.status, 0) << r.err;
    return path;
}

class RadiosTest : public ::testing::Test {
  protected:
    void SetUp() override { REQUIRE_EMULATOR(); }

    EmulatedRun run(const EmulatedRadio &radio, const std::vector<std::string> &args) {
        return run_emulated(radio, wavewright(args), dir);
    }

    TempDir dir;
};

// One radio of each transport: its line, its address taken by --device, and an address where
// nothing is (or something else is) refused before anything is sent.
struct OneRadio {
    const char *ident;
    const char *line;       // the --radios line
    const char *address;    // its address
    const char *elsewhere;  // an address of the other kind
};

void PrintTo(const OneRadio &c, std::ostream *out) {
    *out << c.ident;
}

class OneRadioOfEachTransport : public RadiosTest,
                                public ::testing::WithParamInterface<OneRadio> {};

TEST_P(OneRadioOfEachTransport, IsListedWithItsAddressAndReleased) {
    EmulatedRun r = run(radio_of(GetParam().ident), {"--radios"});
    EXPECT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_EQ(r.run.out, GetParam().line);
    EXPECT_EQ(r.run.err, "");
    EXPECT_TRUE(transfers(r.log).empty()) << r.log;
    std::string release = last_request(r.log);
    if (release == "DFU GETSTATUS") release = log_lines(r.log, "DFU DNLOAD").back();
    EXPECT_TRUE(release == DFU_REBOOT || release == HID_END_READ || release == SERIAL_END) << r.log;
}

TEST_P(OneRadioOfEachTransport, IsReadAtItsAddress) {
    EmulatedRun r = run(radio_of(GetParam().ident), {"--device", GetParam().address, "-r"});
    EXPECT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_FALSE(transfers(r.log).empty());
    EXPECT_TRUE(std::filesystem::exists(dir.file("device.img")));
    // Also when listed alone.
    EmulatedRun listed =
        run(radio_of(GetParam().ident), {"--radios", "--device", GetParam().address});
    EXPECT_EQ(listed.run.status, 0) << listed.run.err;
    EXPECT_EQ(listed.run.out, GetParam().line);
}

TEST_P(OneRadioOfEachTransport, AnAddressWithoutARadioSendsNothing) {
    for (std::string address :
         {std::string("usb:1-9"), std::string("/dev/ttyACM7"), std::string(GetParam().elsewhere)}) {
        for (const std::vector<std::string> &args :
             {std::vector<std::string>{"--device", address, "-r"},
              std::vector<std::string>{"--radios", "--device", address}}) {
            EmulatedRun r = run(radio_of(GetParam().ident), args);
            EXPECT_EQ(r.run.status, 255) << address;
            EXPECT_EQ(r.run.out, "");
            EXPECT_EQ(r.run.err, "No radio answers at " + address +
                                     ".\nhint: 'wavewright --radios' lists the radios and their "
                                     "addresses.\n");
            EXPECT_EQ(r.log, "") << address;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Transports, OneRadioOfEachTransport,
    ::testing::Values(OneRadio{"DR780", "usb:1-1         TYT MD-380         DR780\n", "usb:1-1",
                               "/dev/ttyACM0"},
                      OneRadio{"MD-760P", "usb:1-1         Radioddity GD-77   MD-760P\n", "usb:1-1",
                               "/dev/ttyACM0"},
                      OneRadio{"D878UV", "/dev/ttyACM0    Anytone AT-D878UV  D878UV\n",
                               "/dev/ttyACM0", "usb:1-1"}));

TEST_F(RadiosTest, NoRadioIsAnEmptyList) {
    EmulatedRadio none;
    none.none = true;
    EmulatedRun r = run(none, {"--radios"});
    EXPECT_EQ(r.run.status, 0);
    EXPECT_EQ(r.run.out, "");
    EXPECT_EQ(r.run.err, "");
    // On a terminal a hint says what to do.
    none.stdout_terminal = true;
    r = run(none, {"--radios"});
    EXPECT_EQ(r.run.status, 0);
    EXPECT_EQ(r.run.out, "");
    EXPECT_EQ(r.run.err,
              "hint: no radio is connected: plug in its programming cable and switch it on.\n");
}

// Two radios: without --device no memory is read or written on either, and the refusal lists
// both; with --device the chosen one is used and nothing at all is sent to the other.
struct TwoRadios {
    const char *name;
    const char *first, *second;
    const char *first_line, *second_line;
    const char *second_address;
};

void PrintTo(const TwoRadios &c, std::ostream *out) {
    *out << c.name;
}

class TwoRadiosAtOnce : public RadiosTest, public ::testing::WithParamInterface<TwoRadios> {
  protected:
    EmulatedRadio both() {
        EmulatedRadio radio = radio_of(GetParam().first);
        radio.also = {radio_of(GetParam().second)};
        return radio;
    }
    // The radios in the order they are listed (DFU, HID, serial; by address).
    std::string list() { return std::string(GetParam().first_line) + GetParam().second_line; }
};

TEST_P(TwoRadiosAtOnce, BothAreListedAndReleased) {
    EmulatedRun r = run(both(), {"--radios"});
    EXPECT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_EQ(r.run.out, list());
    EXPECT_EQ(r.run.err, "");
    for (const std::string &log : {r.log, r.other_logs[0]}) {
        EXPECT_TRUE(transfers(log).empty()) << log;
        EXPECT_TRUE(log.find("DNLOAD cmd=91-05") != std::string::npos ||
                    log.ends_with("HID ENDR\n") || log.ends_with("SER END\n"))
            << log;
    }
}

TEST_P(TwoRadiosAtOnce, WithoutADeviceNothingIsReadOrWritten) {
    std::string image = blank_image(dir, GetParam().second);
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"-w", image}, std::vector<std::string>{"-r"}}) {
        EmulatedRun r = run(both(), args);
        EXPECT_EQ(r.run.status, 255);
        const std::string &err = r.run.err;
        std::string first = GetParam().first_line;
        EXPECT_EQ(err, "More than one radio is connected:\n    " + first + "    " +
                           GetParam().second_line +
                           "hint: choose one with --device, as in 'wavewright --device " +
                           first.substr(0, first.find(' ')) + " ...'.\n");
        EXPECT_EQ(r.run.out, "");  // no serial port announced: none was taken
        EXPECT_EQ(ww_test::count_lines(err, "Close device."), 0) << err;
        EXPECT_TRUE(transfers(r.log).empty()) << r.log;
        EXPECT_TRUE(transfers(r.other_logs[0]).empty()) << r.other_logs[0];
        EXPECT_FALSE(std::filesystem::exists(dir.file("device.img")));
    }
}

TEST_P(TwoRadiosAtOnce, WithADeviceOnlyThatOneIsTouched) {
    std::string image = blank_image(dir, GetParam().second);
    EmulatedRun r = run(both(), {"--device", GetParam().second_address, "-w", image});
    EXPECT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_EQ(r.log, "");
    EXPECT_FALSE(transfers(r.other_logs[0]).empty());
    EXPECT_TRUE(r.run.err.ends_with("Close device.\n")) << r.run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, TwoRadiosAtOnce,
    ::testing::Values(
        TwoRadios{"DfuAndSerial", "DR780", "D878UV", "usb:1-1         TYT MD-380         DR780\n",
                  "/dev/ttyACM0    Anytone AT-D878UV  D878UV\n", "/dev/ttyACM0"},
        TwoRadios{"TwoOfOneModel", "DR780", "DR780", "usb:1-1         TYT MD-380         DR780\n",
                  "usb:1-4.2       TYT MD-380         DR780\n", "usb:1-4.2"},
        TwoRadios{"HidAndDfu", "BF-5R", "DR780", "usb:1-4.2       TYT MD-380         DR780\n",
                  "usb:1-1         Baofeng RD-5R      BF-5R\n", "usb:1-4.2"},
        TwoRadios{"TwoSerial", "D868UVE", "D6X2UV", "/dev/ttyACM0    Anytone AT-D868UV  D868UVE\n",
                  "/dev/ttyACM1    BTECH DMR-6x2      D6X2UV\n", "/dev/ttyACM1"}),
    [](const ::testing::TestParamInfo<TwoRadios> &info) { return info.param.name; });

// A device that answers nothing useful is listed too, and only a radio that answers is counted:
// with one beside it, the one that answers is used.
TEST_F(RadiosTest, ADeviceThatDoesNotIdentifyIsListedAndNotCounted) {
    EmulatedRadio radio = radio_of("BF-5R", {"bad-ident"});
    radio.also = {radio_of("D878UV")};
    EmulatedRun r = run(radio, {"--radios"});
    EXPECT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_EQ(r.run.out,
              "usb:1-1         does not identify  HID 15a2:0073\n"
              "/dev/ttyACM0    Anytone AT-D878UV  D878UV\n");
    EXPECT_EQ(r.run.err, "hid_identify: Wrong PRD acknowledge 0x42, expected 0x41\n");

    r = run(radio, {"-r"});
    EXPECT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_TRUE(
        r.run.err.starts_with("hid_identify: Wrong PRD acknowledge 0x42, expected 0x41\n"
                              "Connect to Anytone AT-D878UV.\n"))
        << r.run.err;
    EXPECT_TRUE(r.run.out.starts_with("Serial port: /dev/ttyACM0\n")) << r.run.out;
    EXPECT_TRUE(transfers(r.log).empty());
    EXPECT_FALSE(transfers(r.other_logs[0]).empty());
}

// A radio the user may not open, beside one that answers: listed as such. The program runs as
// "nobody" (root opens anything), from a copy in a directory that user can reach.
TEST_F(RadiosTest, ARefusedDeviceIsListed) {
    TempDir programs;
    EmulatedRadio radio = radio_of("MD-UV380", {"deny"});
    radio.also = {radio_of("D878UV")};
    EmulatedRun r = run_emulated(radio, as_nobody(programs, {"--radios"}), dir);
    EXPECT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_EQ(r.run.out,
              "usb:1-1         access denied      DFU 0483:df11\n"
              "/dev/ttyACM0    Anytone AT-D878UV  D878UV\n");
    EXPECT_EQ(r.log, "");
}

// One run per radio: while another program holds the radio (the transport client, identified
// and waiting), a run on it ends at once, saying so; the holder's session is not disturbed.
struct BusyCase {
    const char *ident;
    const char *transport;
    const char *message;
};

void PrintTo(const BusyCase &c, std::ostream *out) {
    *out << c.transport;
}

class BusyRadio : public RadiosTest, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(BusyRadio, SecondRunIsRefusedAtOnce) {
    const char *script =
        "\"$0\" identify \"$2\" touch held wait-for done & "
        "while [ ! -e held ]; do sleep 0.05; done; "
        "\"$1\" -r; status=$?; touch done; wait; exit $status";
    std::vector<std::string> argv = {"sh",
                                     "-c",
                                     script,
                                     WW_TRANSPORT_CLIENT,
                                     ww_test::program_path("wavewright"),
                                     GetParam().transport};
    EmulatedRun r = run_emulated(radio_of(GetParam().ident), argv, dir);
    EXPECT_EQ(r.run.status, 255) << r.run.err;
    EXPECT_EQ(r.run.err, std::string(GetParam().message) +
                             "hint: another program is using the radio; let it finish, then "
                             "try again.\n");
    EXPECT_LT(r.run.seconds, 10);
    // The holder identified the radio once and let it go at its end; the run sent nothing.
    EXPECT_EQ(transfers(r.log), std::vector<std::string>{});
    int identifications = 0;
    for (const char *request : {"DFU UPLOAD block=0", "HID PRG2", "SER IDENT"})
        identifications += ww_test::count_lines(r.log, request);
    EXPECT_EQ(identifications, 1) << r.log;
}

INSTANTIATE_TEST_SUITE_P(
    Transports, BusyRadio,
    ::testing::Values(
        BusyCase{"D878UV", "serial", "/dev/ttyACM0: Device or resource busy\n"},
        BusyCase{"DR780", "dfu", "Failed to claim USB interface: -6: Resource busy\n"},
        BusyCase{"BF-5R", "hid", "Failed to claim USB interface: -6: Resource busy\n"}));

// Beside another radio, a busy one still counts: the run does not guess which one was meant.
TEST_F(RadiosTest, ABusyRadioBesideAnotherIsNoChoice) {
    const char *script =
        "\"$0\" identify serial touch held wait-for done & "
        "while [ ! -e held ]; do sleep 0.05; done; "
        "\"$1\" --radios; \"$1\" -r; status=$?; touch done; wait; exit $status";
    EmulatedRadio radio = radio_of("D878UV");
    radio.also = {radio_of("DR780")};
    EmulatedRun r = run_emulated(
        radio, {"sh", "-c", script, WW_TRANSPORT_CLIENT, ww_test::program_path("wavewright")}, dir);
    EXPECT_EQ(r.run.status, 255) << r.run.err;
    std::string list =
        "usb:1-4.2       TYT MD-380         DR780\n"
        "/dev/ttyACM0    in use by another program serial 28e9:018a\n";
    EXPECT_NE(r.run.out.find(list), std::string::npos) << r.run.out;
    EXPECT_NE(r.run.err.find("More than one radio is connected:\n"
                             "    usb:1-4.2       TYT MD-380         DR780\n"
                             "    /dev/ttyACM0    in use by another program serial 28e9:018a\n"),
              std::string::npos)
        << r.run.err;
    EXPECT_TRUE(transfers(r.other_logs[0]).empty());
}

}  // namespace
