// Writing an image file to a radio: the file is read and checked before the radio is touched
// (no codeplug, a script in its place: refused with nothing sent); an image of another family
// than the radio on the cable, or of another model of its family, is refused before anything
// is written and the radio let go; what the verifier finds is told, not refused; --force
// writes what only the check or the model refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/radio.h"
#include "radios/md380/layout.h"
#include "tests/support/emulated.h"
#include "tests/util/printable.h"

namespace {

using ww_test::TempDir;

const char *const REBOOT = "DFU DNLOAD cmd=91-05";
const char *const WRITES[] = {"DFU ERASE", "DFU DNLOAD block", "SER WRITE", "HID WRITE"};

// The image file of an empty radio of the model, as the emulator holds it.
std::string empty_image(const char *radio) {
    TempDir dir;
    EmulatedRadio empty;
    empty.radio = radio;
    empty.extra = {"--save-image", dir.file("empty.img")};
    EmulatedRun e = run_emulated(empty, {"/bin/true"}, dir);
    EXPECT_EQ(e.run.status, 0) << e.run.err;
    return ww_test::read_file(dir.file("empty.img"));
}

void expect_no_write(const EmulatedRun &e) {
    for (const char *write : WRITES) EXPECT_EQ(log_lines(e.log, write).size(), 0u) << write;
}

struct Mismatch {
    const char *radio;    // identifier of the emulated radio
    const char *model;    // its model name
    const char *source;   // identifier of the radio whose empty image is written
    const char *owner;    // how the hint names what the image is for
    const char *release;  // the log line of the radio's release
};

void PrintTo(const Mismatch &c, std::ostream *out) {
    *out << c.source << " on " << c.radio;
}

class WriteRadioTest : public testing::TestWithParam<Mismatch> {};

TEST_P(WriteRadioTest, ImageOfAnotherFamilyIsRefused) {
    REQUIRE_EMULATOR();
    const Mismatch &c = GetParam();
    TempDir dir;
    ww_test::write_file(dir.file("other.img"), empty_image(c.source));
    EmulatedRadio radio;
    radio.radio = c.radio;
    EmulatedRun e = run_emulated(radio, wavewright({"-w", "other.img"}), dir);
    EXPECT_EQ(e.run.status, 255);
    std::string article = c.model[0] == 'A' ? "an " : "a ";
    EXPECT_EQ(e.run.err, std::string("Connect to ") + c.model +
                             ".\nRead codeplug from file 'other.img'.\n"
                             "Incompatible image - cannot upload.\n"
                             "hint: the radio on the cable is " +
                             article + c.model + ", 'other.img' an image of " + c.owner +
                             "; 'wavewright --convert other.img' moves its codeplug onto this "
                             "radio.\nClose device.\n");
    expect_no_write(e);
    EXPECT_EQ(log_lines(e.log, c.release).size(), 1u) << e.log;
}

INSTANTIATE_TEST_SUITE_P(
    Families, WriteRadioTest,
    testing::Values(
        Mismatch{"MD-UV380", "TYT MD-UV380", "DR780", "the TYT MD-380 family", REBOOT},
        Mismatch{"DR780", "TYT MD-380", "MD-UV380", "the TYT MD-UV380 family", REBOOT},
        Mismatch{"MD9600", "TYT MD-9600", "D878UV", "an Anytone AT-D878UV", REBOOT},
        Mismatch{"D868UVE", "Anytone AT-D868UV", "MD-UV380", "the TYT MD-UV380 family", "SER END"},
        Mismatch{"BF-5R", "Baofeng RD-5R", "MD-760P", "a Radioddity GD-77", "HID ENDR"},
        Mismatch{"MD-760P", "Radioddity GD-77", "BF-5R", "a Baofeng RD-5R", "HID ENDR"},
        Mismatch{"BF-5R", "Baofeng RD-5R", "DR780", "the TYT MD-380 family", "HID ENDR"}));

// An image of another model of the family would change the model the radio keeps: refused,
// unless --force, which says what it does. The radio then holds the image's model header.
TEST(WriteRadio, ImageOfAnotherModelNeedsForce) {
    REQUIRE_EMULATOR();
    TempDir dir;
    ww_test::write_file(dir.file("d878uv.img"), empty_image("D878UV"));
    EmulatedRadio radio;
    radio.radio = "D6X2UV";
    EmulatedRun e = run_emulated(radio, wavewright({"-w", "d878uv.img"}), dir);
    EXPECT_EQ(e.run.status, 255);
    EXPECT_EQ(e.run.err,
              "Connect to BTECH DMR-6x2.\nRead codeplug from file 'd878uv.img'.\n"
              "Incompatible image - cannot upload.\n"
              "hint: the radio on the cable is a BTECH DMR-6x2, 'd878uv.img' an image of an "
              "Anytone AT-D878UV; 'wavewright --convert d878uv.img' moves its codeplug onto this "
              "radio, and --force writes the image as it is.\nClose device.\n");
    expect_no_write(e);

    radio.extra = {"--save-image", dir.file("after.img")};
    e = run_emulated(radio, wavewright({"--force", "-w", "d878uv.img"}), dir);
    EXPECT_EQ(e.run.status, 0) << e.run.err;
    EXPECT_NE(e.run.err.find("Read codeplug from file 'd878uv.img'.\n"
                             "Warning: --force: writing an image of an Anytone AT-D878UV onto a "
                             "BTECH DMR-6x2, which then holds that model's header.\n"
                             "Write device: "),
              std::string::npos)
        << e.run.err;
    EXPECT_EQ(ww_test::read_file(dir.file("after.img")).substr(0, 6), "D878UV");
}

// Files that are no codeplug: refused before the radio is touched at all, the file named.
struct NotCodeplug {
    const char *name;
    std::string image;
    std::string message;  // after the line that names the file read
};

void PrintTo(const NotCodeplug &c, std::ostream *out) {
    *out << c.name;
}

std::string random_bytes(size_t n) {
    std::string bytes(n, '\0');
    uint32_t state = 99;
    for (char &b : bytes) {
        state = state * 1103515245 + 12345;
        b = static_cast<char>(state >> 16);
    }
    return bytes;
}

const char *const FORCE_HINT =
    "hint: random bytes, or a zeroed or damaged copy? 'wavewright --force -w x.img' writes it all "
    "the same.\n";

class NotCodeplugTest : public testing::TestWithParam<NotCodeplug> {};

TEST_P(NotCodeplugTest, IsRefusedBeforeTheRadioIsTouched) {
    REQUIRE_EMULATOR();
    TempDir dir;
    ww_test::write_file(dir.file("x.img"), GetParam().image);
    EmulatedRadio radio;
    radio.radio = "DR780";
    EmulatedRun e = run_emulated(radio, wavewright({"-w", "x.img"}), dir);
    EXPECT_EQ(e.run.status, 255);
    EXPECT_EQ(e.run.err, "Read codeplug from file 'x.img'.\n" + GetParam().message);
    EXPECT_EQ(log_lines(e.log, "DFU").size(), 0u) << e.log;
}

INSTANTIATE_TEST_SUITE_P(
    Files, NotCodeplugTest,
    testing::Values(
        NotCodeplug{"Zeroed", std::string(0x40000, '\0'),
                    std::string("x.img: no codeplug image of the TYT MD-380 family: 1 value "
                                "that no such radio stores.\n"
                                "hint: the first: Image: every byte after its header is zero.\n") +
                        FORCE_HINT},
        NotCodeplug{"Truncated", std::string(0x40000 - 1024, '\xff'),
                    "x.img: Unrecognized file size 261120 bytes.\n"},
        NotCodeplug{"ScriptInItsPlace", "Radio: TYT MD-380\nName: Club\n",
                    "x.img: Unrecognized file size 29 bytes.\n"
                    "hint: 'x.img' is a text file, not a codeplug image: a script is applied to "
                    "the radio with 'wavewright -c x.img'.\n"}),
    [](const testing::TestParamInfo<NotCodeplug> &info) { return info.param.name; });

// Random bytes: refused, naming the first value no radio stores; --force writes them, saying so.
TEST(WriteRadio, RandomBytesNeedForce) {
    REQUIRE_EMULATOR();
    TempDir dir;
    ww_test::write_file(dir.file("x.img"), random_bytes(0x40000));
    EmulatedRadio radio;
    radio.radio = "DR780";
    EmulatedRun e = run_emulated(radio, wavewright({"-w", "x.img"}), dir);
    EXPECT_EQ(e.run.status, 255);
    EXPECT_TRUE(
        e.run.err.starts_with("Read codeplug from file 'x.img'.\nx.img: no codeplug "
                              "image of the TYT MD-380 family: "))
        << e.run.err;
    EXPECT_NE(e.run.err.find("\nhint: the first: "), std::string::npos) << e.run.err;
    EXPECT_TRUE(e.run.err.ends_with(FORCE_HINT)) << e.run.err;
    EXPECT_EQ(log_lines(e.log, "DFU").size(), 0u);

    e = run_emulated(radio, wavewright({"--force", "-w", "x.img"}), dir, 60);
    EXPECT_EQ(e.run.status, 0) << e.run.err;
    EXPECT_NE(e.run.err.find("Connect to TYT MD-380.\nRead codeplug from file 'x.img'.\n"
                             "Warning: --force: x.img: no codeplug image of the TYT MD-380 "
                             "family: "),
              std::string::npos)
        << e.run.err;
    EXPECT_NE(e.run.err.find("); written all the same.\nWrite device: "), std::string::npos)
        << e.run.err;
}

// What the verifier finds in an image that is a codeplug (a channel's contact that is not in
// use) is told in a warning, and the image is written: a radio's own backup always goes back.
TEST(WriteRadio, VerifierFindingsAreWarnings) {
    REQUIRE_EMULATOR();
    TempDir dir;
    memset(radio_image, 0xFF, md380_params.image_size);
    uv380_channel &ch = *uv380_channel_at(md380_params, 1);
    uv380_reset_channel(md380_params, &ch);
    ch.name.set(0, 'A');
    ch.set_mode_and_bandwidth(uv380_channel::MODE_DIGITAL, 0);
    ch.contact_index.set(5);
    ww_test::write_file(dir.file("x.img"), std::string(reinterpret_cast<const char *>(radio_image),
                                                       md380_params.image_size));
    EmulatedRadio radio;
    radio.radio = "DR780";
    EmulatedRun e = run_emulated(radio, wavewright({"-w", "x.img"}), dir, 60);
    EXPECT_EQ(e.run.status, 0) << e.run.err;
    EXPECT_TRUE(
        e.run.err.starts_with("Connect to TYT MD-380.\nRead codeplug from file 'x.img'.\n"
                              "Warning: Channel 1 'A': contact 5 not found.\n"
                              "Write device: "))
        << e.run.err;
}

}  // namespace
