// The emulator's empty radios, as a user trying the program without a radio meets them: a model
// given alone reads as a radio with no configuration, and --save-image gives the image file
// that "wavewright -r" makes of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/emulated.h"

namespace {

using ww_test::TempDir;

struct EmptyRadioCase {
    const char *radio;        // the identifier the emulated radio reports
    const char *model;        // the model the program names
    const char *image_model;  // the model its image file opens as (TYT files do not tell)
};

void PrintTo(const EmptyRadioCase &c, std::ostream *out) {
    *out << c.radio;
}

class EmptyRadioTest : public testing::TestWithParam<EmptyRadioCase> {};

TEST_P(EmptyRadioTest, ReadsAsARadioWithNoConfiguration) {
    REQUIRE_EMULATOR();
    const EmptyRadioCase &c = GetParam();
    TempDir dir;
    EmulatedRadio radio;
    radio.radio = c.radio;
    radio.extra = {"--save-image", dir.file("saved.img")};
    EmulatedRun read = run_emulated(radio, wavewright({"-r"}), dir, 60);
    ASSERT_EQ(read.run.status, 0) << read.run.err;

    // The saved image is the one the program read.
    std::string image = ww_test::read_file(dir.file("device.img"));
    ASSERT_FALSE(image.empty());
    EXPECT_TRUE(image == ww_test::read_file(dir.file("saved.img")));

    // It opens as an image of the model, with every table empty.
    ww_test::RunOptions in_dir;
    in_dir.cwd = dir.path();
    ww_test::RunResult show = ww_test::run_command(wavewright({"saved.img"}), in_dir);
    ASSERT_EQ(show.status, 0) << show.err;
    EXPECT_NE(show.out.find(std::string("Radio: ") + c.image_model + "\n"), std::string::npos)
        << show.out;
    for (const char *table :
         {"Digital", "Analog", "Zone", "Scanlist", "Contact", "Grouplist", "Message"})
        EXPECT_EQ(show.out.find(std::string("\n") + table + " "), std::string::npos)
            << table << " in\n"
            << show.out;
    EXPECT_NE(show.out.find("Intro Line 1: -\n"), std::string::npos) << show.out;
    std::string conf = ww_test::read_file(dir.file("device.conf"));
    EXPECT_NE(conf.find(std::string("Radio: ") + c.model + "\n"), std::string::npos) << conf;
    // Reading it warned of nothing but the radio ID that was never set, and the radio's own
    // image goes back without a word.
    EXPECT_EQ(ww_test::count_lines(read.run.err, "Warning:"),
              ww_test::count_lines(read.run.err, "Warning: ID: 0 is no DMR ID"))
        << read.run.err;
    radio.extra = {};
    EmulatedRun write = run_emulated(radio, wavewright({"-w", "device.img"}), dir, 60);
    ASSERT_EQ(write.run.status, 0) << write.run.err;
    EXPECT_TRUE(write.run.err.starts_with(std::string("Connect to ") + c.model +
                                          ".\nRead codeplug from file 'device.img'.\n"
                                          "Write device: "))
        << write.run.err;
    EXPECT_EQ(write.run.err.find("Warning:"), std::string::npos) << write.run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Models, EmptyRadioTest,
    testing::Values(EmptyRadioCase{"MD-UV380", "TYT MD-UV380", "TYT MD-UV380"},
                    EmptyRadioCase{"DM-1701", "Retevis RT84", "TYT MD-UV380"},
                    EmptyRadioCase{"DR780", "TYT MD-380", "TYT MD-380"},
                    EmptyRadioCase{"BF-5R", "Baofeng RD-5R", "Baofeng RD-5R"},
                    EmptyRadioCase{"MD-760P", "Radioddity GD-77", "Radioddity GD-77"},
                    EmptyRadioCase{"D868UVE", "Anytone AT-D868UV", "Anytone AT-D868UV"},
                    EmptyRadioCase{"D878UV", "Anytone AT-D878UV", "Anytone AT-D878UV"},
                    EmptyRadioCase{"D6X2UV", "BTECH DMR-6x2", "BTECH DMR-6x2"}),
    [](const testing::TestParamInfo<EmptyRadioCase> &info) {
        std::string name;
        for (char ch : std::string(info.param.radio))
            if (isalnum(static_cast<unsigned char>(ch))) name += ch;
        return name;
    });

// A session of trying things: the radio programmed from an example is saved as an image, and
// a later emulated radio loaded from that image holds the same codeplug.
struct SessionCase {
    const char *radio;
    const char *family;  // examples/FAMILY/example.conf
};

void PrintTo(const SessionCase &c, std::ostream *out) {
    *out << c.family;
}

class EmulatorSessionTest : public testing::TestWithParam<SessionCase> {};

TEST_P(EmulatorSessionTest, SavedImageLoadsBackIntoTheNextRadio) {
    REQUIRE_EMULATOR();
    const SessionCase &c = GetParam();
    TempDir dir;
    std::string example = std::string(EXAMPLE_DIR) + "/" + c.family + "/example.conf";
    EmulatedRadio first;
    first.radio = c.radio;
    first.extra = {"--save-image", dir.file("radio.img")};
    EmulatedRun configure = run_emulated(first, wavewright({"-c", example}), dir, 60);
    ASSERT_EQ(configure.run.status, 0) << configure.run.err;

    EmulatedRadio second;
    second.radio = c.radio;
    second.extra = {"--load-image", dir.file("radio.img")};
    EmulatedRun read = run_emulated(second, wavewright({"-r"}), dir, 60);
    ASSERT_EQ(read.run.status, 0) << read.run.err;
    std::string saved = ww_test::read_file(dir.file("radio.img"));
    EXPECT_TRUE(ww_test::read_file(dir.file("device.img")) == saved);
    EXPECT_NE(ww_test::read_file(dir.file("device.conf")).find("Hilltop_TG91"), std::string::npos);

    // An image of another family is refused before the program starts.
    EmulatedRadio wrong;
    wrong.radio = std::string(c.radio) == "D878UV" ? "MD-UV380" : "D878UV";
    wrong.extra = {"--load-image", dir.file("radio.img")};
    EXPECT_EQ(run_emulated(wrong, {"true"}, dir).run.status, 125);
}

INSTANTIATE_TEST_SUITE_P(Families, EmulatorSessionTest,
                         testing::Values(SessionCase{"MD-UV380", "uv380"},
                                         SessionCase{"D878UV", "d868uv"}),
                         [](const testing::TestParamInfo<SessionCase> &info) {
                             return std::string(info.param.family);
                         });

// What the empty memory of a HID radio holds: the image header, and every presence mark of the
// codeplug cleared (the layouts of the RD-5R and the GD-77).
struct HidEmptyCase {
    const char *radio;
    uint32_t contacts, ncontacts;  // contact records of 24 bytes
    uint32_t scan_present, nscan;  // scan list present bytes
    uint32_t grouplist_area_end;   // member-count bytes and records, from 0x1d620
};

void PrintTo(const HidEmptyCase &c, std::ostream *out) {
    *out << c.radio;
}

class HidEmptyRadioTest : public testing::TestWithParam<HidEmptyCase> {};

TEST_P(HidEmptyRadioTest, MemoryHoldsAnEmptyCodeplug) {
    REQUIRE_EMULATOR();
    const HidEmptyCase &c = GetParam();
    TempDir dir;
    EmulatedRadio radio;
    radio.radio = c.radio;
    radio.extra = {"--save", "0:0x20000:" + dir.file("memory.bin"), "--save-image",
                   dir.file("image.img")};
    EmulatedRun e = run_emulated(radio, {"true"}, dir);
    ASSERT_EQ(e.run.status, 0) << e.run.err;
    std::string memory = ww_test::read_file(dir.file("memory.bin"));
    ASSERT_EQ(memory.size(), 0x20000u);
    EXPECT_EQ(ww_test::read_file(dir.file("image.img")), memory);

    auto bytes = [&](uint32_t at, uint32_t n) { return memory.substr(at, n); };
    auto zeros = [](uint32_t n) { return std::string(n, '\0'); };
    std::string id = c.radio;
    EXPECT_EQ(bytes(0, 128), id + std::string(128 - id.size(), '\xff'));
    EXPECT_EQ(bytes(0x88, 1), "\xff");                    // never programmed
    EXPECT_EQ(bytes(0xe8, 4), zeros(4));                  // DMR ID 0
    EXPECT_EQ(bytes(0x128, 0x170 - 0x128), zeros(0x48));  // no message
    EXPECT_EQ(bytes(0x8010, 32), zeros(32));              // no zone
    EXPECT_EQ(bytes(c.scan_present, c.nscan), zeros(c.nscan));
    EXPECT_EQ(bytes(0x1d620, c.grouplist_area_end - 0x1d620),
              zeros(c.grouplist_area_end - 0x1d620));
    // No channel in any of the eight banks.
    EXPECT_EQ(bytes(0x3780, 16), zeros(16));
    for (uint32_t bank = 1; bank < 8; bank++)
        EXPECT_EQ(bytes(0xb1b0 + (bank - 1) * 0x1c10, 16), zeros(16)) << "bank " << bank;
    // Every contact erased: name 0xFF, the rest zero.
    for (uint32_t k = 0; k < c.ncontacts; k++) {
        std::string contact = bytes(c.contacts + 24 * k, 24);
        ASSERT_EQ(contact, std::string(16, '\xff') + zeros(8)) << "contact " << k + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Models, HidEmptyRadioTest,
                         testing::Values(HidEmptyCase{"BF-5R", 0x1788, 256, 0x17620, 256, 0x1e2a0},
                                         HidEmptyCase{"MD-760P", 0x17620, 1024, 0x1790, 64,
                                                      0x1ee60}),
                         [](const testing::TestParamInfo<HidEmptyCase> &info) {
                             return std::string(info.param.radio[0] == 'B' ? "RD5R" : "GD77");
                         });

TEST(EmptyRadio, ALoadedRadioIsNotEmptied) {
    REQUIRE_EMULATOR();
    TempDir dir;
    ww_test::write_file(dir.file("pattern.bin"), std::string(64, 'P'));
    EmulatedRadio radio;
    radio.radio = "BF-5R";
    radio.loads = {"0x100:" + dir.file("pattern.bin")};
    radio.extra = {"--save", "0:0x20000:" + dir.file("memory.bin")};
    EmulatedRun e = run_emulated(radio, {"true"}, dir);
    ASSERT_EQ(e.run.status, 0) << e.run.err;
    std::string memory = ww_test::read_file(dir.file("memory.bin"));
    ASSERT_EQ(memory.size(), 0x20000u);
    EXPECT_EQ(memory.substr(0x100, 64), std::string(64, 'P'));
    // Everything else is the erased memory, as loaded radios always had it.
    EXPECT_EQ(memory.substr(0, 0x100), std::string(0x100, '\xff'));
    EXPECT_EQ(memory.substr(0x8010, 32), std::string(32, '\xff'));
}

}  // namespace
