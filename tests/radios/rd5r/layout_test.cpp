// The RD-5R memory map, record access, erasing, the scan list append rule and image files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "radios/rd5r/family.h"
#include "radios/rd5r/rd5r.h"
#include "tests/radios/rd5r/fixture.h"
#include "tests/support/run.h"
#include "util/error.h"

namespace {

using namespace rd5r_test;

// Pins down where the RD-5R's tables lie in the global radio_image, when a record counts as
// present, what erasing leaves behind, and how image files are checked, loaded and saved. Expected
// offsets are written out as numbers, so a shifted structure fails here. The tests share
// radio_image, so those that depend on its bytes fill it first, with blank_image, full_image or
// memset. Channels are addressed by an index from 0, while zones, scan lists, contacts and group
// lists are addressed by a number from 1.
const rd5r_family &F = rd5r_params;

// The result is also the position in a saved image file, since files hold the image byte for byte.
size_t offset_of(const void *record) {
    return static_cast<const uint8_t *>(record) - radio_image;
}

// A bank is a 16-byte bitmap followed by 128 records of 56 bytes, 0x1C10 bytes together. Bank 0
// stands apart with its bitmap at 0x3780; banks 1 to 7 follow one another, so the records of bank
// 7 begin at 0xB1C0 + 6 * 0x1C10 = 0x15A20.
TEST(Rd5rLayout, ChannelsLieInEightBanksBehindTheirBitmaps) {
    EXPECT_EQ(offset_of(rd5r_channel_record(0)), 0x3790u);
    EXPECT_EQ(offset_of(rd5r_channel_record(127)), 0x5358u);  // channel 128, last of bank 0
    EXPECT_EQ(offset_of(rd5r_channel_record(128)), 0xB1C0u);  // channel 129, first of bank 1
    EXPECT_EQ(offset_of(rd5r_channel_record(1023)), 0x15A20u + 127 * 56);

    blank_image(F);
    EXPECT_FALSE(rd5r_have_channels(rd5r_channel::MODE_ANALOG));
    // A record with a name and frequencies is absent while its bit is clear.
    set_text(rd5r_channel_record(129)->name, "Ghost");
    EXPECT_EQ(rd5r_get_channel(129), nullptr);
    rd5r_set_channel_present(129, true);
    EXPECT_EQ(radio_image[0xB1B0], 0x02);  // bank 1, slot 1: bit 1 of the bitmap's byte 0
    EXPECT_EQ(rd5r_get_channel(129), rd5r_channel_record(129));
    EXPECT_TRUE(rd5r_have_channels(rd5r_channel::MODE_ANALOG));
    EXPECT_FALSE(rd5r_have_channels(rd5r_channel::MODE_DIGITAL));
    // Indexes outside 0 to 1023 must give null, not the address of whatever lies next to the
    // banks.
    EXPECT_EQ(rd5r_get_channel(-1), nullptr);
    EXPECT_EQ(rd5r_get_channel(1024), nullptr);
}

TEST(Rd5rLayout, RecordsOfTheOtherTables) {
    EXPECT_EQ(offset_of(rd5r_zone_at(250)), 0x8030u + 249 * 48);
    EXPECT_EQ(offset_of(rd5r_scanlist_at(F, 250)), 0x17720u + 249 * 88);
    EXPECT_EQ(offset_of(rd5r_scanlist_present_at(F, 250)), 0x17620u + 249);
    EXPECT_EQ(offset_of(rd5r_contact_at(F, 256)), 0x1788u + 255 * 24);
    // A group list is handed out as separate pointers because its count byte lies in an array of
    // its own, ahead of the names and contacts.
    rd5r_grouplist g = rd5r_grouplist_at(F, 64);
    EXPECT_EQ(offset_of(g.name), 0x1D6A0u + 63 * 48);
    EXPECT_EQ(offset_of(g.contacts), 0x1D6A0u + 63 * 48 + 16);
    EXPECT_EQ(offset_of(g.count), 0x1D620u + 63);
    EXPECT_EQ(offset_of(&rd5r_messages_at()->text[31]), 0x170u + 31 * 144);
}

TEST(Rd5rLayout, PresenceOfZonesScanListsContactsAndGroupLists) {
    blank_image(F);
    set_text(rd5r_zone_at(9)->name, "Z");
    EXPECT_EQ(rd5r_get_zone(9), nullptr);
    rd5r_zone_bitmap_at()->set(8, true);
    // Zone 9 is bit 8 counted from 0, so it lands in bit 0 of the second bitmap byte.
    EXPECT_EQ(radio_image[0x8011], 0x01);
    EXPECT_EQ(rd5r_get_zone(9), rd5r_zone_at(9));
    EXPECT_EQ(rd5r_get_zone(251), nullptr);

    EXPECT_EQ(rd5r_get_scanlist(F, 3), nullptr);
    *rd5r_scanlist_present_at(F, 3) = 7;  // any non-zero byte
    EXPECT_EQ(rd5r_get_scanlist(F, 3), rd5r_scanlist_at(F, 3));
    EXPECT_EQ(rd5r_get_scanlist(F, 251), nullptr);

    // A contact exists by its name alone, whatever its other bytes hold.
    rd5r_contact &c = *rd5r_contact_at(F, 4);
    c.call_id.set(1234);
    EXPECT_EQ(rd5r_get_contact(F, 4), nullptr);
    // A first name byte of 0x00 means no contact, just like the 0xFF an erased name holds.
    c.name.b[0] = 0x00;
    EXPECT_EQ(rd5r_get_contact(F, 4), nullptr);
    set_text(c.name, "X");
    EXPECT_EQ(rd5r_get_contact(F, 4), &c);
    EXPECT_EQ(rd5r_get_contact(F, 0), nullptr);
    EXPECT_EQ(rd5r_get_contact(F, 257), nullptr);

    // The count byte alone decides. It holds the number of contacts plus one, so 1 is a list that
    // exists but is empty.
    EXPECT_FALSE(rd5r_have_grouplist(F, 2));
    *rd5r_grouplist_at(F, 2).count = 1;
    EXPECT_TRUE(rd5r_have_grouplist(F, 2));
    EXPECT_FALSE(rd5r_have_grouplist(F, 65));
}

TEST(Rd5rLayout, ErasedRecordsHoldTheirDefaults) {
    // 0x5A differs from both values that erasing fills with, 0x00 and 0xFF, so a byte missed
    // inside a table and a byte overwritten past its end both show up.
    memset(radio_image, 0x5A, RD5R_IMAGE_SIZE);
    rd5r_erase_channel(F, 4);
    // Bytes 16-23 are 400 MHz twice in little-endian BCD, bytes 42 and 44 the two colour codes,
    // and 0x82 in byte 51 is high power with 25 kHz width.
    const uint8_t channel[56] = {
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00,
        0x05, 0x00, 0x50, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x16, 0x00,
        0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x82, 0x00, 0x00, 0x00, 0x05};
    EXPECT_EQ(memcmp(rd5r_channel_record(4), channel, 56), 0);
    EXPECT_EQ(rd5r_get_channel(4), nullptr);
    // Bit 4 was set in 0x5A, so the byte must become 0x4A.
    EXPECT_EQ(radio_image[0x3780], 0x5A & ~0x10);  // only the channel's own bit is cleared

    rd5r_erase_zones();
    EXPECT_EQ(rd5r_zone_at(1)->name.b[0], 0);
    EXPECT_EQ(rd5r_zone_at(250)->channels.get(15), 0);
    EXPECT_EQ(radio_image[0x802E], 0);
    // The 250 zones fill 31 bitmap bytes and two bits of the last one, which goes from 0x5A to
    // 0x58.
    EXPECT_EQ(radio_image[0x802F], 0x5A & ~0x03);  // bits of zones 251-256 are not zones
    EXPECT_EQ(radio_image[0xAF10], 0x5A);

    rd5r_erase_scanlists(F);
    EXPECT_EQ(*rd5r_scanlist_present_at(F, 250), 0);
    EXPECT_EQ(radio_image[0x17620 + 250], 0x5A);
    EXPECT_EQ(rd5r_scanlist_at(F, 250)->reserved_87.get(), 0xFF);
    EXPECT_EQ(radio_image[0x1CD10], 0x5A);

    rd5r_erase_contacts(F);
    const rd5r_contact &c = *rd5r_contact_at(F, 256);
    EXPECT_EQ(c.name.b[15], 0xFF);
    EXPECT_EQ(c.call_id.get(), 0u);
    EXPECT_EQ(c.all_call.get(), 0);
    EXPECT_EQ(radio_image[0x2F88], 0x5A);

    rd5r_erase_grouplists(F);
    EXPECT_EQ(radio_image[0x1D620], 0);
    EXPECT_EQ(radio_image[0x1E29F], 0);
    EXPECT_EQ(radio_image[0x1E2A0], 0x5A);

    rd5r_erase_messages();
    // The erased range starts at 0x128 and ends with the last text: 0x170 + 32 * 144 = 0x1370 is
    // the first byte left alone.
    EXPECT_EQ(radio_image[0x127], 0x5A);
    EXPECT_EQ(radio_image[0x128], 0);
    EXPECT_EQ(radio_image[0x136F], 0);
    EXPECT_EQ(radio_image[0x1370], 0x5A);
}

// Members are stored as the channel index plus 2 less one, that is index 7 as 8, with 1 for the
// selected channel and 0 for a free slot.
TEST(Rd5rLayout, ScanListAppendKeepsTheSelectedChannelFirst) {
    blank_image(F);
    EXPECT_FALSE(rd5r_scanlist_append(F, 1, 5)) << "an absent list takes nothing";
    *rd5r_scanlist_present_at(F, 1) = 1;
    memset(rd5r_scanlist_at(F, 1), 0, sizeof(rd5r_scanlist));
    const rd5r_scanlist &s = *rd5r_scanlist_at(F, 1);

    EXPECT_TRUE(rd5r_scanlist_append(F, 1, 0));  // the selected channel only
    EXPECT_EQ(s.member.get(0), 1);
    EXPECT_EQ(s.member.get(1), 0);
    EXPECT_TRUE(rd5r_scanlist_append(F, 1, 7));
    EXPECT_TRUE(rd5r_scanlist_append(F, 1, 7));  // twice: one entry
    EXPECT_EQ(s.member.get(1), 8);
    EXPECT_EQ(s.member.get(2), 0);
    // These 30 channels and the earlier 7 fill slots 1 to 31; slot 0 belongs to the selected
    // channel.
    for (int c = 100; c < 130; c++) EXPECT_TRUE(rd5r_scanlist_append(F, 1, c));
    EXPECT_EQ(s.member.get(31), 130);
    EXPECT_FALSE(rd5r_scanlist_append(F, 1, 200)) << "a 32nd distinct channel";
    EXPECT_TRUE(rd5r_scanlist_append(F, 1, 129)) << "one it holds is still fine";
}

TEST(Rd5rLayout, FrequenciesOfTheTwoBands) {
    for (double mhz : {136.0, 174.99999, 400.0, 480.999, 446.00625})
        EXPECT_TRUE(rd5r_is_valid_frequency(mhz)) << mhz;
    // The upper band edges, 175 and 481, are themselves outside. NaN compares false with
    // everything, so a check that only looks for values too low or too high would let it through.
    for (double mhz : {135.99999, 175.0, 399.9, 481.0, 0.0, -146.0, 1e300, std::nan("")})
        EXPECT_FALSE(rd5r_is_valid_frequency(mhz)) << mhz;
}

TEST(Rd5rLayout, DmrIdsAreEightBcdDigitsMostSignificantFirst) {
    bcd8 id;
    id.set(3100001);
    EXPECT_EQ(memcmp(id.b, "\x03\x10\x00\x01", 4), 0);
    EXPECT_EQ(id.get(), 3100001u);
    // The largest DMR ID uses all eight digits, so a dropped top digit would show.
    id.set(16777215);
    EXPECT_EQ(memcmp(id.b, "\x16\x77\x72\x15", 4), 0);
}

// Image files: exactly 128 KiB, read and saved as they are.
class Rd5rImageFile : public testing::Test {
  protected:
    // What read_image says about a file of `size` bytes ("" when it loads).
    std::string read(size_t size) {
        std::string path = dir_.file("x.img");
        ww_test::write_file(path, std::string(size, 'x'));
        FILE *img = fopen(path.c_str(), "rb");
        std::string message;
        // A refused file raises Fatal; catching it here lets the file be closed and the text be
        // compared.
        try {
            radio_rd5r.read_image(&radio_rd5r, img);
        } catch (const Fatal &e) {
            message = e.what();
        }
        fclose(img);
        return message;
    }
    ww_test::TempDir dir_;
};

TEST_F(Rd5rImageFile, OnlyTheRadiosSizeLoads) {
    // One byte past the image is cleared as well, so that the last check can show that loading
    // stops at 0x20000.
    memset(radio_image, 0, RD5R_IMAGE_SIZE + 1);
    EXPECT_EQ(read(0x20001), "Unrecognized file size 131073 bytes.\n");
    EXPECT_EQ(radio_image[0], 0) << "nothing is read";
    EXPECT_EQ(read(0x20000), "");
    EXPECT_EQ(radio_image[0x1FFFF], 'x');
    EXPECT_EQ(radio_image[0x20000], 0);
}

TEST_F(Rd5rImageFile, SaveWritesTheImageAsItStands) {
    full_image(F, 2);
    // The copy is taken before saving, so a save that changed the image on its way out would not
    // match.
    std::vector<uint8_t> image = image_copy();
    std::string path = dir_.file("saved.img");
    FILE *out = fopen(path.c_str(), "wb");
    radio_rd5r.save_image(&radio_rd5r, out);
    // Closing flushes the buffered bytes; read before that, the file could be short.
    fclose(out);
    std::string saved = ww_test::read_file(path);
    EXPECT_TRUE(saved == std::string(image.begin(), image.end()));
}

// The first bytes of the image decide: blank_image puts the family's header there, and overwriting
// it is enough for a refusal.
TEST(Rd5rImage, CompatibleOnlyWithItsOwnHeader) {
    blank_image(F);
    EXPECT_TRUE(radio_rd5r.is_compatible(&radio_rd5r));
    memcpy(radio_image, "MD-760P", 7);
    EXPECT_FALSE(radio_rd5r.is_compatible(&radio_rd5r));
    memcpy(radio_image, "bf-5r", 5);
    EXPECT_FALSE(radio_rd5r.is_compatible(&radio_rd5r));
}

}  // namespace
