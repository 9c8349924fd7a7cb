// Image files of the MD-UV380 family: the raw image, the makers' container, refusals.
#include <gtest/gtest.h>

#include <cstring>

#include "frontend/radio.h"
#include "radios/uv380/family.h"
#include "radios/uv380/uv380.h"
#include "tests/radios/uv380/fixture.h"
#include "util/error.h"

namespace {

using namespace uv380_test;

// Feeds files of several sizes to the MD-UV380 driver and checks what ends up in the shared global
// radio_image. Most cases build a byte pattern or fill, write it to a temporary file, load it
// through the driver and compare the image. The rest work on radio_image directly, for record
// offsets, compatibility and the programming stamp. As the image outlives a test, each case first
// puts the bytes it relies on into a known state.
constexpr size_t IMAGE = 0xD0000;

// The sequence repeats every 2048 bytes, and a shift of 16 bytes changes each byte by 6, so an
// unskipped gap shows up. With salt 7, byte 1 is (131 + 7) >> 3 = 17.
std::vector<uint8_t> pattern(size_t size, unsigned salt) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; i++) bytes[i] = static_cast<uint8_t>((i * 131 + salt) >> 3);
    return bytes;
}

// The file is closed on both ways out, and the exception goes on to the caller, which the refusal
// test needs to see Fatal.
void read_through_driver(const std::string &path) {
    FILE *f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    try {
        radio_md_uv380.read_image(&radio_md_uv380, f);
    } catch (...) {
        fclose(f);
        throw;
    }
    fclose(f);
}

TEST(Uv380Image, RawFileFillsTheImage) {
    std::vector<uint8_t> raw = pattern(IMAGE, 7);
    TempFile file(raw);
    memset(radio_image, 0, IMAGE);
    read_through_driver(file.path());
    EXPECT_EQ(image_copy(IMAGE), raw);
}

TEST(Uv380Image, ContainerGivesTheSameImageAsRawAndSavesRaw) {
    // 549-byte header, image 0-0x3FFFF, 16-byte gap, image 0x40000-0xCFFFF.
    std::vector<uint8_t> raw = pattern(IMAGE, 3);
    std::vector<uint8_t> container(549, 0xA5);
    container.insert(container.end(), raw.begin(), raw.begin() + 0x40000);
    container.insert(container.end(), 16, 0x5A);
    container.insert(container.end(), raw.begin() + 0x40000, raw.end());
    ASSERT_EQ(container.size(), 852533u);
    TempFile file(container);

    memset(radio_image, 0, IMAGE);
    read_through_driver(file.path());
    EXPECT_EQ(image_copy(IMAGE), raw);

    // The empty file only supplies a path. The braces matter: with std::string() the line would
    // declare a function.
    TempFile saved(std::string{});
    FILE *out = fopen(saved.path().c_str(), "wb");
    radio_md_uv380.save_image(&radio_md_uv380, out);
    // Closing flushes the buffered output, so it has to come before the file is read back.
    fclose(out);
    EXPECT_EQ(read_bytes(saved.path()), raw);
}

TEST(Uv380Image, ContainerThroughTheFrontEndMakesTheFirstModelActive) {
    std::vector<uint8_t> container(852533, 0x11);
    TempFile file(container);
    // Starting from another model makes the switch to radio_md_uv380 visible.
    active_driver = &radio_rt84;
    testing::internal::CaptureStderr();
    radio_read_image(file.path().c_str());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(active_driver, &radio_md_uv380);
    EXPECT_EQ(radio_image[0], 0x11);
}

TEST(Uv380Image, OtherSizesAreRefusedAndNothingIsRead) {
    // One byte to either side of the raw size, nothing at all, and one byte short of the
    // container.
    for (size_t size : {IMAGE + 1, IMAGE - 1, size_t{0}, size_t{852532}}) {
        TempFile file(std::vector<uint8_t>(size, 0x77));
        memset(radio_image, 0, IMAGE);
        try {
            read_through_driver(file.path());
            ADD_FAILURE() << "size " << size << " accepted";
        } catch (const Fatal &e) {
            EXPECT_EQ(e.what(), "Unrecognized file size " + std::to_string(size) + " bytes.\n");
        }
        EXPECT_EQ(radio_image[0], 0) << size;
    }
}

TEST(Uv380Image, AnyImageIsCompatible) {
    memset(radio_image, 0xFF, IMAGE);
    EXPECT_NE(radio_md_uv380.is_compatible(&radio_md_uv380), 0);
}

TEST(Uv380Image, RecordsLieWhereTheRadioKeepsThem) {
    const uv380_family &f = uv380_params;
    auto offset = [](const void *p) { return static_cast<const uint8_t *>(p) - radio_image; };
    // The last record is the strictest check, as an error in the record size adds up: 0x40000 +
    // 2999 * 64 = 0x6EDC0.
    EXPECT_EQ(offset(uv380_channel_at(f, 3000)), 0x6EDC0);
    EXPECT_EQ(offset(uv380_contact_at(f, 10000)), 0xC7E1C);
    EXPECT_EQ(offset(uv380_zone_ext_at(f, 250)), 0x3E9E0);
    EXPECT_EQ(offset(uv380_message_at(50)), 0x2180 + 49 * 288);
}

TEST(Uv380Image, TimestampStampsDateDigitsAndVersion) {
    // The stamp takes 7 date and 4 version bytes, 0x2001 to 0x200B. The 0xEE left on either side
    // proves that nothing else is written.
    memset(radio_image + 0x2000, 0xEE, 16);
    radio_md_uv380.update_timestamp(&radio_md_uv380);
    const uint8_t *stamp = radio_image + 0x2001;
    for (int i = 0; i < 7; i++) {
        EXPECT_LE(stamp[i] >> 4, 9) << i;
        EXPECT_LE(stamp[i] & 15, 9) << i;
    }
    EXPECT_EQ(stamp[0], 0x20);  // this century
    const uint8_t version[4] = {0x0D, 0x01, 0x00, 0x01};
    EXPECT_EQ(memcmp(radio_image + 0x2008, version, 4), 0);
    EXPECT_EQ(radio_image[0x2000], 0xEE);
    EXPECT_EQ(radio_image[0x200C], 0xEE);
    std::string printed = print_to_string([](FILE *out) { uv380_print_version(out); });
    EXPECT_NE(printed.find("CPS Software Version: V=1.01\n"), std::string::npos) << printed;
}

}  // namespace
