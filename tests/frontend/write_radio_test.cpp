// Writing an image file to a radio: an image of another family than the radio on the cable is
// refused before anything is written, and the radio is let go.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/emulated.h"
#include "tests/util/printable.h"

namespace {

const char *const REBOOT = "DFU DNLOAD cmd=91-05";

struct Mismatch {
    const char *radio;  // identifier of the emulated radio
    const char *model;  // its model name
    size_t image_size;
    const char *header;   // first bytes of the image file
    const char *release;  // the log line of the radio's release
};

void PrintTo(const Mismatch &c, std::ostream *out) {
    *out << c.image_size << " bytes " << c_literal(c.header) << " on " << c.radio;
}

class WriteRadioTest : public testing::TestWithParam<Mismatch> {};

TEST_P(WriteRadioTest, ImageOfAnotherFamilyIsRefused) {
    REQUIRE_EMULATOR();
    ww_test::TempDir dir;
    std::string image(GetParam().image_size, '\0');
    image.replace(0, strlen(GetParam().header), GetParam().header);
    ww_test::write_file(dir.file("other.img"), image);
    EmulatedRadio radio;
    radio.radio = GetParam().radio;
    EmulatedRun e = run_emulated(radio, wavewright({"-w", "other.img"}), dir);
    EXPECT_EQ(e.run.status, 255);
    EXPECT_EQ(e.run.err, std::string("Connect to ") + GetParam().model +
                             ".\nRead codeplug from file 'other.img'.\n"
                             "Incompatible image - cannot upload.\nClose device.\n");
    for (const char *write : {"DFU ERASE", "DFU DNLOAD block", "SER WRITE", "HID WRITE"})
        EXPECT_EQ(log_lines(e.log, write).size(), 0u) << write;
    EXPECT_EQ(log_lines(e.log, GetParam().release).size(), 1u) << e.log;
}

INSTANTIATE_TEST_SUITE_P(
    Families, WriteRadioTest,
    testing::Values(Mismatch{"MD-UV380", "TYT MD-UV380", 262144, "", REBOOT},
                    Mismatch{"DR780", "TYT MD-380", 851968, "", REBOOT},
                    Mismatch{"MD9600", "TYT MD-9600", 1606528, "D878UV", REBOOT},
                    Mismatch{"D868UVE", "Anytone AT-D868UV", 851968, "", "SER END"},
                    Mismatch{"BF-5R", "Baofeng RD-5R", 131072, "MD-760P", "HID ENDR"},
                    Mismatch{"MD-760P", "Radioddity GD-77", 131072, "BF-5R", "HID ENDR"},
                    Mismatch{"BF-5R", "Baofeng RD-5R", 262144, "", "HID ENDR"}));

}  // namespace
