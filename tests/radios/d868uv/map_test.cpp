// The region map of the D868UV family and its image files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "frontend/radio.h"
#include "radios/d868uv/d868uv.h"
#include "radios/d868uv/family.h"
#include "radios/d868uv/layout.h"
#include "radios/d868uv/map.h"
#include "util/error.h"

namespace {

// Image offset of the region entry `i` (sum of the lengths before it).
uint32_t offset_of_entry(int i) {
    uint32_t sum = 0;
    // Regions lie back to back in the image, without the gaps between their radio addresses, so
    // entry 2 starts at 64 + 8192 = 8256.
    for (int k = 0; k < i; k++) sum += d868uv_region_map[k].length;
    return sum;
}

// Each offset is the sum of every length before it, so a wrong length inside a run also shows at
// the next row. Entries 34 to 283 are 250 regions of 192 bytes: 384192 + 250 * 192 = 432192, the
// offset of entry 284.
TEST(D868uvMap, RunsGiveTheEntriesOfTheTable) {
    struct Row {
        int entry;
        uint32_t address;
        uint32_t length;
        uint32_t offset;
    };
    // First entry of every run, and a few entries inside runs.
    const Row rows[] = {
        {0, 0x02FA0010, 64, 0},
        {1, 0x00800000, 8192, 64},
        {2, 0x00840000, 8192, 8256},
        {31, 0x00F80000, 8192, 245824},
        {32, 0x00FC0000, 2176, 254016},
        {33, 0x01000000, 128000, 256192},
        {34, 0x01080000, 192, 384192},
        {49, 0x01081E00, 192, 387072},
        {50, 0x010C0000, 192, 387264},
        {274, 0x01440000, 192, 430272},
        {283, 0x01441200, 192, 432000},
        {284, 0x01640000, 1600, 432192},
        {285, 0x01640800, 192, 433792},
        {286, 0x02140000, 2048, 433984},
        {297, 0x02400000, 2048, 456512},
        {298, 0x02440000, 1024, 458560},
        {299, 0x02480000, 448, 459584},
        {300, 0x02480200, 64, 460032},
        {301, 0x024C0000, 64, 460096},
        {302, 0x024C0C80, 64, 460160},
        {303, 0x024C0D00, 512, 460224},
        {304, 0x024C1000, 320, 460736},
        {305, 0x024C1280, 64, 461056},
        {306, 0x024C1300, 128, 461120},
        {307, 0x024C1400, 128, 461248},
        {308, 0x024C1500, 576, 461376},
        {309, 0x024C1800, 1280, 461952},
        {310, 0x024C2000, 1088, 463232},
        {311, 0x024C2600, 64, 464320},
        {312, 0x02500000, 1600, 464384},
        {313, 0x02501000, 64, 465984},
        {314, 0x02501100, 320, 466048},
        {315, 0x02540000, 8000, 466368},
        {316, 0x02580000, 8000, 474368},
        {317, 0x025C0000, 2176, 482368},
        {318, 0x025C0B00, 64, 484544},
        {319, 0x02600000, 40000, 484608},
        {320, 0x02640000, 1280, 524608},
        {321, 0x02680000, 1000000, 525888},
        {322, 0x02900000, 128, 1525888},
        {323, 0x02900100, 128, 1526016},
        {324, 0x02940000, 384, 1526144},
        {325, 0x02980000, 320, 1526528},
        {574, 0x0299F200, 320, 1606208},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.entry);
        EXPECT_EQ(d868uv_region_map[r.entry].address, r.address);
        EXPECT_EQ(d868uv_region_map[r.entry].length, r.length);
        EXPECT_EQ(offset_of_entry(r.entry), r.offset);
    }
    // A zero length marks the end of the table. The last region starts at 1606208 and holds 320
    // bytes, so the sum here must be 1606528.
    EXPECT_EQ(d868uv_region_map[575].length, 0u);
    EXPECT_EQ(offset_of_entry(575), D868UV_IMAGE_SIZE);
}

TEST(D868uvMap, EveryLengthIsAMultipleOf64AndOnlyBitmapsArePrefetched) {
    std::vector<int> prefetched;
    for (int i = 0; i < D868UV_REGION_COUNT; i++) {
        EXPECT_EQ(d868uv_region_map[i].length % 64, 0u) << i;
        // Zero means no prefetch. A nonzero value has to equal the region's own place in the
        // image, 461120 for entry 306 and 461376 for entry 308, so it must move whenever an
        // earlier region changes length.
        if (d868uv_region_map[i].prefetch_offset) {
            prefetched.push_back(i);
            EXPECT_EQ(d868uv_region_map[i].prefetch_offset, offset_of_entry(i));
        }
    }
    EXPECT_EQ(prefetched, (std::vector<int>{306, 308}));
}

// Banks are 0x40000 apart and lists within a bank 0x200 apart. List 17 is the second of the second
// bank: 0x01080000 + 0x40000 + 0x200 = 0x010C0200. Scan list s is region entry 34 + s.
TEST(D868uvMap, ScanListsAreBankedSixteenToABank) {
    for (int s = 0; s < D868UV_SCANLIST_COUNT; s++) {
        uint32_t expected = 0x01080000 + (s / 16) * 0x40000 + (s % 16) * 0x200;
        EXPECT_EQ(d868uv_region_map[34 + s].address, expected) << s;
    }
    EXPECT_EQ(d868uv_region_map[34 + 240].address, 0x01440000u);  // the last bank holds ten
}

// Every record of the family lies where the map puts it, by radio address and image offset.
TEST(D868uvMap, RecordOffsetsAgreeWithTheMap) {
    struct Area {
        const char *what;
        int count;
        uint32_t (*address)(int);
        long (*offset)(int);
        size_t size;
    };
    // Each offset formula is a region's image offset plus index times record size, written out
    // here so that it checks the map independently. The two channel records past the normal count
    // fill the rest of the last channel bank: record 4001 starts at 64 + 64 * 4001 = 256128 and
    // ends at 256192, where the zone lists begin.
    const Area areas[] = {
        {"channel", D868UV_CHANNEL_COUNT + 2, [](int n) { return d868uv_channel_address(n); },
         [](int n) { return 64L + 64L * n; }, 64},
        {"zone list", D868UV_ZONE_COUNT, [](int z) { return d868uv_zone_list_address(z); },
         [](int z) { return 256192L + 512L * z; }, 512},
        {"scan list", D868UV_SCANLIST_COUNT, [](int s) { return d868uv_scanlist_address(s); },
         [](int s) { return 384192L + 192L * s; }, 192},
        {"message", D868UV_MESSAGE_COUNT, [](int m) { return d868uv_message_address(m); },
         [](int m) { return 433984L + 256L * m; }, 256},
        {"zone name", D868UV_ZONE_COUNT, [](int z) { return d868uv_zone_name_address(z); },
         [](int z) { return 466368L + 32L * z; }, 32},
        {"radio id", 250, [](int r) { return d868uv_radio_id_address(r); },
         [](int r) { return 474368L + 32L * r; }, 32},
        {"contact", D868UV_CONTACT_COUNT, [](int c) { return d868uv_contact_address(c); },
         [](int c) { return 525888L + 100L * c; }, 100},
        {"group list", D868UV_GROUPLIST_COUNT, [](int g) { return d868uv_grouplist_address(g); },
         [](int g) { return 1526528L + 320L * g; }, 320},
    };
    for (const Area &a : areas) {
        for (int i = 0; i < a.count; i++) {
            uint32_t address = a.address(i);
            long offset = a.offset(i);
            // ASSERT stops at the first mismatch, because one shifted region would otherwise fail
            // for thousands of records.
            ASSERT_EQ(d868uv_image_offset_of(address), offset) << a.what << " " << i;
            // The whole record is in the same region, so it is contiguous in the image.
            ASSERT_EQ(d868uv_image_offset_of(address + a.size - 1), offset + long(a.size) - 1)
                << a.what << " " << i;
        }
    }
    // The 31 full banks hold 128 channels each, 3968 in all, so record 4001 is number 33 of the
    // last bank.
    EXPECT_EQ(d868uv_channel_address(4001), 0x00FC0000u + 33 * 64);
    EXPECT_EQ(reinterpret_cast<uint8_t *>(d868uv_channel_at(0)) - radio_image, 64);
    EXPECT_EQ(reinterpret_cast<uint8_t *>(d868uv_grouplist_at(249)) - radio_image,
              1526528 + 320 * 249);
}

// The end of a region is exclusive. The cases are 16 bytes below the first entry, one past the
// last channel bank, one past scan list 8 and one past the bitmap of entry 306.
TEST(D868uvMap, AddressesOutsideTheRegionsHaveNoOffset) {
    EXPECT_EQ(d868uv_image_offset_of(0x02FA0000), -1);
    EXPECT_EQ(d868uv_image_offset_of(0x00FC0000 + 2176), -1);
    EXPECT_EQ(d868uv_image_offset_of(0x01081000 + 192), -1);  // gap after a scan list
    EXPECT_EQ(d868uv_image_offset_of(0x024C1300 + 128), -1);
}

// The argument is the total that a walk over the regions came to. It is printed after "Should be",
// while MEMSZ shows the image size.
TEST(D868uvMap, WalkTotalOtherThanMemszEndsTheRun) {
    EXPECT_NO_THROW(d868uv_check_region_total(D868UV_IMAGE_SIZE));
    try {
        d868uv_check_region_total(0);
        // Reached only if nothing was thrown.
        FAIL();
    } catch (const Fatal &e) {
        EXPECT_STREQ(e.what(),
                     "\nWrong MEMSZ=1606528 for D868UV!\nShould be 0; check d868uv-map!\n");
    }
}

// A temporary file of the given bytes, positioned at its start.
FILE *file_of(const std::vector<uint8_t> &bytes) {
    // The caller closes the file, which also deletes it. The rewind is needed because writing
    // leaves the position at the end.
    FILE *f = tmpfile();
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
    rewind(f);
    return f;
}

// Returns the message of the Fatal that `op` throws, or an empty string if it throws nothing, so
// comparing with an expected message also fails when there was no error. Other exception types
// pass through.
std::string fatal_text(void (*op)(const RadioDriver *, FILE *), FILE *f) {
    try {
        op(&radio_d868uv, f);
    } catch (const Fatal &e) {
        return e.what();
    }
    return "";
}

TEST(D868uvImage, ReadRefusesOtherSizes) {
    for (size_t size : {size_t{0}, size_t{D868UV_IMAGE_SIZE - 1}, size_t{D868UV_IMAGE_SIZE + 1}}) {
        FILE *f = file_of(std::vector<uint8_t>(size, 0));
        EXPECT_EQ(fatal_text(d868uv_read_image, f),
                  "Unrecognized file size " + std::to_string(size) + " bytes.\n");
        fclose(f);
    }
}

// A memory stream has no file descriptor behind it, so the size cannot be asked of the system.
// This is a different error from a wrong size.
TEST(D868uvImage, ReadNeedsAFileWithASize) {
    char text[] = "x";
    FILE *f = fmemopen(text, 1, "r");
    EXPECT_EQ(fatal_text(d868uv_read_image, f), "Cannot get file size.\n");
    fclose(f);
}

TEST(D868uvImage, SaveAndReadBackKeepEveryByte) {
    // i * 7 alone repeats every 256 bytes. Adding i >> 9 makes neighbouring 512-byte blocks
    // differ: byte 0 is 0 and byte 512 is 1, so a block read back to its neighbour's place is
    // noticed.
    for (uint32_t i = 0; i < D868UV_IMAGE_SIZE; i++)
        radio_image[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
    std::vector<uint8_t> original(radio_image, radio_image + D868UV_IMAGE_SIZE);
    radio_image[D868UV_IMAGE_SIZE] = 0x5A;  // beyond the image: never saved
    FILE *f = tmpfile();
    d868uv_save_image(&radio_d868uv, f);
    EXPECT_EQ(ftell(f), long(D868UV_IMAGE_SIZE));
    // Without clearing, the comparison would pass even if the read stored nothing.
    memset(radio_image, 0, D868UV_IMAGE_SIZE);
    rewind(f);
    d868uv_read_image(&radio_d868uv, f);
    fclose(f);
    EXPECT_EQ(memcmp(radio_image, original.data(), D868UV_IMAGE_SIZE), 0);
}

// On Linux /dev/full opens normally, but writes to it fail as on a full disk.
TEST(D868uvImage, ShortWriteIsReported) {
    FILE *f = fopen("/dev/full", "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_NE(fatal_text(d868uv_save_image, f).find("Error writing image data"), std::string::npos);
    fclose(f);
}

// Each of the three drivers accepts all four good headers, not only its own. The match is
// case-sensitive, and "D868UV" without the final E is refused although "D878UV" is accepted.
TEST(D868uvImage, CompatibleWithAnyOfTheThreeHeaders) {
    struct Case {
        const char *header;
        int compatible;
    };
    const Case cases[] = {{"D868UVE", 1}, {"D878UV", 1}, {"D878UVE", 1}, {"D6X2UV", 1},
                          {"D868UV", 0},  {"d878uv", 0}, {"MD-760P", 0}};
    for (const Case &c : cases) {
        // Clears the previous header, since memcpy brings no terminator: the E of "D878UVE" would
        // otherwise remain behind "D6X2UV".
        memset(radio_image, 0, 64);
        memcpy(radio_image, c.header, strlen(c.header));
        for (const RadioDriver *r : {&radio_d868uv, &radio_d878uv, &radio_dmr6x2})
            EXPECT_EQ(d868uv_is_compatible(r), c.compatible) << c.header << " " << r->name;
    }
}

}  // namespace
