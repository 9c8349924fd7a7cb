// Records of the D868UV family: lookups, list members, erasing and the builders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

#include "frontend/radio.h"
#include "radios/d868uv/d868uv.h"
#include "radios/d868uv/layout.h"
#include "tests/radios/d868uv/fixture.h"

namespace {

// Gives each test scrambled memory with empty tables, so tests can reuse record 0 without seeing
// one another's data. A builder that leaves a byte of its record unwritten shows up as leftover
// 0xFF from the erase.
class D868uvRecords : public ::testing::Test {
  protected:
    void SetUp() override {
        // Radio memory as left by other software: nothing is zero or 0xFF by accident.
        for (uint32_t i = 0; i < D868UV_IMAGE_SIZE; i++)
            radio_image[i] = static_cast<uint8_t>(0x5A ^ (i * 13));
        d868uv_erase_all_tables();
    }
};

// Turns a radio address into a pointer into the packed image. The address must lie in a mapped
// region.
uint8_t *image_at(uint32_t address) {
    return radio_image + d868uv_image_offset_of(address);
}

// Base setup that the tests copy and then change. Its references count from 1 with 0 for none,
// while the records store them from 0: scan list 3 is stored as 2, group list 4 as 3, contact 12
// as 11. The underscore in the name is stored as a space.
d868uv_channel_setup digital_setup() {
    return {.mode = d868uv_channel::MODE_DIGITAL,
            .name = "Local_DMR",
            .power = d868uv_channel::POWER_HIGH,
            .scanlist = 3,
            .rx_mhz = 439.5625,
            .tx_mhz = 431.9625,
            .receive_only = 0,
            .admit = d868uv_channel::ADMIT_COLOR,
            .color_code = 7,
            .time_slot = 2,
            .grouplist = 4,
            .contact = 12,
            .rx_tone = 0,
            .tx_tone = 0,
            .bandwidth = 0};
}

TEST_F(D868uvRecords, DigitalChannelIsBuiltWithEveryDefault) {
    d868uv_setup_channel(&radio_d868uv, 6, digital_setup());
    // Frequencies are BCD in 10 Hz steps, highest digits first: 439.5625 MHz is 43956250, stored
    // as 43 95 62 50. The offset is 439.5625 - 431.9625 = 7.6 MHz, or 00760000. The custom tone is
    // little-endian binary: 2511 is 0x09CF, stored as CF 09.
    const uint8_t expected[64] = {
        0x43,
        0x95,
        0x62,
        0x50,  // receive 439.5625
        0x00,
        0x76,
        0x00,
        0x00,                // offset 7.6 MHz
        0x80 | 0x08 | 0x01,  // minus, high, digital
        0x00,
        0x00,
        0x00,  // no tones
        0x00,
        0x00,
        0x00,
        0x00,  // DCS words
        0xCF,
        0x09,  // custom CTCSS 251.1 Hz
        0x00,
        0x00,  //
        11,
        0x00,  // contact 12
        0x00,
        0x00,
        0x00,
        0x00,  //
        0x03,  // admit color
        2,     // scan list 3
        3,     // group list 4
        0x00,
        0x00,
        0x00,  //
        7,     // color code
        0x01,  // slot 2
        0x00,  //
        'L',
        'o',
        'c',
        'a',
        'l',
        ' ',
        'D',
        'M',
        'R',
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0x00,
        0x00,
        0x00,  //
        0x00,  // byte 54
        0,
        0,
        0,
        0,
        0,
        0,
        0,  // 55-61
        0x00,
        0x00,
    };
    const uint8_t *actual = reinterpret_cast<const uint8_t *>(d868uv_channel_at(6));
    // Comparing vectors rather than using memcmp makes a failure print both byte sequences.
    EXPECT_EQ(std::vector<uint8_t>(actual, actual + 64),
              std::vector<uint8_t>(expected, expected + 64));
    EXPECT_TRUE(d868uv_get_channel(6));
    EXPECT_FALSE(d868uv_get_channel(5));
    // Channel 6 is bit 6 of the first bitmap byte, 1 << 6 = 0x40. The clear bit 5 also shows that
    // building one channel does not mark its neighbour.
    EXPECT_EQ(d868uv_channel_bitmap_at()->bytes[0], 0x40);
}

TEST_F(D868uvRecords, Dmr6x2KeepsTheScanListInByte54) {
    d868uv_setup_channel(&radio_dmr6x2, 0, digital_setup());
    const uint8_t *ch = reinterpret_cast<const uint8_t *>(d868uv_channel_at(0));
    // The same scan list 3 that the D868UV stores as 2 in byte 27 goes to byte 54 on this model,
    // and byte 27 stays 0.
    EXPECT_EQ(ch[27], 0);
    EXPECT_EQ(ch[54], 2);
    for (int i = 55; i <= 61; i++) EXPECT_EQ(ch[i], 0xFF) << i;
    EXPECT_EQ(ch[62], 0);

    // The other two models must not pick up the DMR-6X2 layout: byte 27 holds the list, and the
    // bytes from 54 on are zero rather than 0xFF.
    for (const RadioDriver *r : {&radio_d868uv, &radio_d878uv}) {
        d868uv_setup_channel(r, 1, digital_setup());
        ch = reinterpret_cast<const uint8_t *>(d868uv_channel_at(1));
        EXPECT_EQ(ch[27], 2) << r->name;
        EXPECT_EQ(ch[54], 0) << r->name;
        EXPECT_EQ(ch[55], 0) << r->name;
    }

    d868uv_channel_setup none = digital_setup();
    // No scan list is 0xFF in the field of this model, since 0 there would mean list 1. The field
    // used by the other models stays 0 all the same.
    none.scanlist = 0;
    d868uv_setup_channel(&radio_dmr6x2, 2, none);
    EXPECT_EQ(d868uv_channel_at(2)->scan_list_6x2, 0xFF);
    EXPECT_EQ(d868uv_channel_at(2)->scan_list, 0);
}

TEST_F(D868uvRecords, OffsetDirectionAndDistance) {
    struct Case {
        double rx, tx;
        unsigned direction;
        uint8_t offset[4];
    };
    // Offsets are the absolute distance in BCD 10 Hz steps: 446.00625 - 146.0 = 300.00625 MHz is
    // 30000625, stored as 30 00 06 25. The simplex case does not store zero: the direction says
    // none and the distance is 00010000, which is 100 kHz.
    const Case cases[] = {
        {446.0, 441.0, d868uv_channel::OFFSET_MINUS, {0x00, 0x50, 0x00, 0x00}},
        {145.6, 146.2, d868uv_channel::OFFSET_PLUS, {0x00, 0x06, 0x00, 0x00}},
        {146.52, 146.52, d868uv_channel::OFFSET_NONE, {0x00, 0x01, 0x00, 0x00}},
        {146.0, 446.00625, d868uv_channel::OFFSET_PLUS, {0x30, 0x00, 0x06, 0x25}},
    };
    for (const Case &c : cases) {
        d868uv_channel_setup s = digital_setup();
        s.rx_mhz = c.rx;
        s.tx_mhz = c.tx;
        d868uv_setup_channel(&radio_d868uv, 0, s);
        EXPECT_EQ(d868uv_channel_at(0)->offset_direction(), c.direction) << c.tx;
        EXPECT_EQ(memcmp(d868uv_channel_at(0)->tx_offset.b, c.offset, 4), 0) << c.tx;
    }
}

TEST_F(D868uvRecords, ToneSelectsTableIndexOrCustomValue) {
    struct Case {
        int tenths;
        uint8_t index;
        uint16_t custom;
    };
    // A tone from the table stores its index and leaves the custom field at its default of 2511:
    // 62.5 Hz is index 0, 67.0 Hz index 1, 254.1 Hz index 50. A tone outside the table, here 123.4
    // Hz, gets index 51 and puts its own value in the custom field.
    const Case cases[] = {
        {670, 1, 2511}, {625, 0, 2511}, {1598, 27, 2511}, {2541, 50, 2511}, {1234, 51, 1234}};
    for (const Case &c : cases) {
        d868uv_channel_setup s = digital_setup();
        s.mode = d868uv_channel::MODE_ANALOG;
        // Negative values select CTCSS; positive ones would be read as DCS.
        s.rx_tone = -c.tenths;
        d868uv_setup_channel(&radio_d868uv, 0, s);
        const d868uv_channel *ch = d868uv_channel_at(0);
        EXPECT_TRUE(ch->rx_ctcss_on());
        EXPECT_FALSE(ch->tx_ctcss_on());
        EXPECT_EQ(ch->rx_ctcss_index, c.index) << c.tenths;
        EXPECT_EQ(ch->custom_ctcss.get(), c.custom) << c.tenths;
    }
}

TEST_F(D868uvRecords, DcsAndSharedCustomTone) {
    d868uv_channel_setup s = digital_setup();
    s.mode = d868uv_channel::MODE_ANALOG;
    // DCS codes are written in octal and passed plus one, so code 023 (19) goes in as 20.
    s.rx_tone = 023 + 1;                         // D023N
    s.tx_tone = 0754 + D868UV_DCS_INVERTED + 1;  // D754I
    d868uv_setup_channel(&radio_d868uv, 0, s);
    const d868uv_channel *ch = d868uv_channel_at(0);
    // The low two bits describe receive and the next two transmit, with 1 for CTCSS and 2 for DCS:
    // 2 | 2 << 2 = 0x0A here, and 1 | 1 << 2 = 0x05 for the two CTCSS tones below.
    EXPECT_EQ(ch->tone_flags, 0x0A);
    EXPECT_EQ(ch->rx_dcs_code.get(), 023);
    // An inverted code carries the extra bit 0x200: 0754 is 492, so the stored word is 492 + 512 =
    // 1004.
    EXPECT_EQ(ch->tx_dcs_code.get(), 0754 | 0x200);

    // A custom transmit tone replaces the custom receive tone in the one shared field.
    s.rx_tone = -1234;
    s.tx_tone = -1111;
    d868uv_setup_channel(&radio_d868uv, 0, s);
    // The pointer taken earlier looks straight into the image, so it sees the second setup without
    // another lookup.
    EXPECT_EQ(ch->tone_flags, 0x05);
    EXPECT_EQ(ch->rx_ctcss_index, 51);
    EXPECT_EQ(ch->tx_ctcss_index, 51);
    EXPECT_EQ(ch->custom_ctcss.get(), 1111);
}

TEST_F(D868uvRecords, ListsRefuseDuplicatesAndReportFull) {
    struct Case {
        const char *what;
        int capacity;
        bool (*add)(int);
    };
    // The three lists share one test body. The zone adder takes an index from 0 and the other two
    // a number from 1, so the zone case passes v - 1 and all three store the same values.
    const Case cases[] = {
        {"zone", D868UV_ZONE_SLOTS, [](int v) { return d868uv_zone_add_channel(0, v - 1); }},
        {"scan list", D868UV_SCANLIST_SLOTS,
         [](int v) { return d868uv_scanlist_add_channel(0, v); }},
        {"group list", D868UV_GROUPLIST_SLOTS,
         [](int v) { return d868uv_grouplist_add_contact(0, v); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.add(5));
        EXPECT_TRUE(c.add(5));  // already there: unchanged
        // Adds capacity - 1 distinct values to the 5 already there, which fills the list exactly.
        // The values stay below 999, so the last check really offers a new member.
        for (int v = 100; v < 100 + c.capacity - 1; v++) ASSERT_TRUE(c.add(v));
        EXPECT_TRUE(c.add(5));     // full, but holds the value
        EXPECT_FALSE(c.add(999));  // one more distinct member
    }
    // Members keep the order in which they were added: 5 is stored as 4 in the first slot and 100
    // as 99 in the second. The repeated 5 took no slot.
    EXPECT_EQ(d868uv_zone_list_at(0)->channels.get(0), 4);
    EXPECT_EQ(d868uv_zone_list_at(0)->channels.get(1), 99);
    EXPECT_EQ(d868uv_scanlist_at(0)->channels.get(0), 4);
    EXPECT_EQ(d868uv_grouplist_at(0)->contacts[1].get(), 99u);
}

TEST_F(D868uvRecords, ZoneKeepsItsFirstTwoChannelsForBothSides) {
    d868uv_zone_add_channel(0, 9);
    d868uv_zone_add_channel(0, 19);
    d868uv_zone_add_channel(0, 29);
    d868uv_zone_add_channel(1, 9);
    d868uv_zone_add_channel(249, 3);
    d868uv_settings *s = d868uv_settings_at();
    // The first channel of a zone goes to both sides, the second replaces side B, and later ones
    // change neither. Zone 0 therefore ends with 9 and 19, while zone 1, with a single channel,
    // has 9 on both.
    EXPECT_EQ(s->zone_channel_a.get(0), 9);
    EXPECT_EQ(s->zone_channel_b.get(0), 19);
    EXPECT_EQ(s->zone_channel_a.get(1), 9);
    EXPECT_EQ(s->zone_channel_b.get(1), 9);
    // Zone 250's entries sit where the radio looks for them.
    EXPECT_EQ(image_at(0x25002F2), s->zone_channel_a.slot[249].b);
    EXPECT_EQ(image_at(0x25004F2), s->zone_channel_b.slot[249].b);
    EXPECT_EQ(s->zone_channel_a.get(249), 3);
}

TEST_F(D868uvRecords, ContactsIndexStaysSorted) {
    d868uv_setup_contact(4, "Five", d868uv_contact::CALL_GROUP, 1234567,
                         d868uv_contact::ALERT_NONE);
    d868uv_setup_contact(2, "Three", d868uv_contact::CALL_PRIVATE, 3, d868uv_contact::ALERT_RING);
    d868uv_setup_contact(4, "Five", d868uv_contact::CALL_GROUP, 1234567,
                         d868uv_contact::ALERT_NONE);  // again: no duplicate
    const d868uv_contacts_index *index = d868uv_contacts_index_at();
    // Contact 2 was added after contact 4 but comes first, and the repeated setup of 4 left no
    // second entry.
    EXPECT_EQ(index->slot[0].get(), 2u);
    EXPECT_EQ(index->slot[1].get(), 4u);
    EXPECT_EQ(index->slot[2].get(), D868UV_NONE_32);
    EXPECT_TRUE(d868uv_get_contact(2));
    EXPECT_FALSE(d868uv_get_contact(3));
    const uint8_t *ct = reinterpret_cast<const uint8_t *>(d868uv_contact_at(4));
    EXPECT_EQ(ct[0], d868uv_contact::CALL_GROUP);
    // The ID is eight BCD digits, highest first: 1234567 becomes 01 23 45 67.
    EXPECT_EQ(ct[35], 0x01);
    EXPECT_EQ(ct[36], 0x23);
    EXPECT_EQ(ct[37], 0x45);
    EXPECT_EQ(ct[38], 0x67);
    EXPECT_EQ(ct[99], 0);
    // This bitmap is inverted, with a clear bit for a contact in use. Contacts 2 and 4 are bits
    // 0x04 and 0x10, so the byte is 0xEB.
    EXPECT_EQ(d868uv_contact_bitmap_at()->bytes[0], static_cast<uint8_t>(~0x14));
}

// Whatever order the contacts are built in, the index holds every contact in use once,
// ascending, and then empty slots: for a few, for many with repeats, and for the full table.
TEST_F(D868uvRecords, ContactsIndexIsSortedInAnyInsertionOrder) {
    // A fixed seed keeps the chosen contacts and the shuffles the same from run to run.
    std::mt19937 rng(12);
    std::vector<int> some;
    for (int i = 0; i < 3000; i++) some.push_back(static_cast<int>(rng() % D868UV_CONTACT_COUNT));
    std::vector<int> all(D868UV_CONTACT_COUNT);
    std::iota(all.begin(), all.end(), 0);
    for (const std::vector<int> *contacts : {&some, &all}) {
        std::vector<int> ascending = *contacts;
        std::sort(ascending.begin(), ascending.end());
        std::vector<int> descending(ascending.rbegin(), ascending.rend());
        std::vector<int> shuffled = *contacts;
        std::shuffle(shuffled.begin(), shuffled.end(), rng);
        // The expected index is the sorted input without repeats, padded with empty slots to the
        // full table, so stale entries behind the last contact fail the comparison too.
        std::vector<uint32_t> expected(ascending.begin(), ascending.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        expected.resize(D868UV_CONTACT_COUNT, D868UV_NONE_32);

        for (const auto &[order, sequence] : {std::pair{"ascending", &ascending},
                                              {"descending", &descending},
                                              {"random", &shuffled}}) {
            SCOPED_TRACE(testing::Message() << contacts->size() << " contacts " << order);
            // Each order starts from an empty table; otherwise the entries of the previous order
            // would already be in place and hide an insertion error.
            d868uv_erase_contacts();
            for (int c : *sequence)
                d868uv_setup_contact(c, "C", d868uv_contact::CALL_PRIVATE, 1000 + c,
                                     d868uv_contact::ALERT_NONE);
            const d868uv_contacts_index *index = d868uv_contacts_index_at();
            std::vector<uint32_t> actual;
            for (int i = 0; i < D868UV_CONTACT_COUNT; i++) actual.push_back(index->slot[i].get());
            ASSERT_EQ(actual, expected);
        }
    }
}

TEST_F(D868uvRecords, ScanListBuilderDefaults) {
    // Priority 0 counts as a channel in use and D868UV_NONE_16 as none, so only the first of the
    // two sets its bit in byte 1.
    d868uv_setup_scanlist(17, "Scan", 0, D868UV_NONE_16, d868uv_scanlist::TXDESIG_LAST);
    const uint8_t *sl = reinterpret_cast<const uint8_t *>(d868uv_scanlist_at(17));
    EXPECT_TRUE(d868uv_get_scanlist(17));
    EXPECT_EQ(sl[1], 1);  // only priority channel 1 in use
    EXPECT_EQ(sl[2], 0);
    EXPECT_EQ(sl[4], 0xFF);
    EXPECT_EQ(sl[6], 20);
    EXPECT_EQ(sl[8], 30);
    EXPECT_EQ(sl[10], 31);
    EXPECT_EQ(sl[12], 31);
    EXPECT_EQ(sl[14], 4);
    EXPECT_EQ(memcmp(sl + 15, "Scan\0", 5), 0);
    // The member slots are 100 bytes of 0xFF, meaning empty, and the rest of the 192-byte record
    // is zero.
    for (int i = 32; i < 132; i++) ASSERT_EQ(sl[i], 0xFF) << i;
    for (int i = 132; i < 192; i++) ASSERT_EQ(sl[i], 0) << i;
    EXPECT_EQ(d868uv_scanlist_address(17), 0x010C0200u);
}

TEST_F(D868uvRecords, GroupListNeedsNameAndFirstMember) {
    d868uv_setup_grouplist(3, "Local");
    EXPECT_FALSE(d868uv_grouplist_present(3));  // named, no member
    d868uv_grouplist_add_contact(3, 1);
    EXPECT_TRUE(d868uv_grouplist_present(3));
    // Clears only the name and leaves the member in place, which shows that either one missing
    // makes the list absent.
    memset(d868uv_grouplist_at(3)->name.b, 0, 35);
    EXPECT_FALSE(d868uv_grouplist_present(3));
    // Valid indexes end at 249, so the lookup has to answer false for 250.
    EXPECT_FALSE(d868uv_grouplist_present(250));
}

TEST_F(D868uvRecords, ErasingLeavesTheRadiosOwnBytes) {
    // SetUp has already erased the tables, so the image is filled again; otherwise the erase under
    // test would find nothing to change.
    for (uint32_t i = 0; i < D868UV_IMAGE_SIZE; i++)
        radio_image[i] = static_cast<uint8_t>(i * 31 + 7);
    std::vector<uint8_t> before(radio_image, radio_image + D868UV_IMAGE_SIZE);
    d868uv_erase_all_tables();

    // Which bytes each erase may change, and to what.
    std::vector<int> expect(D868UV_IMAGE_SIZE, -1);  // -1: unchanged
    auto fill = [&](size_t offset, size_t length, int value) {
        for (size_t i = 0; i < length; i++) expect[offset + i] = value;
    };
    fill(D868UV_OFFSET_CHANNELS, D868UV_CHANNEL_COUNT * 64, 0xFF);
    fill(D868UV_OFFSET_CHANNEL_BITMAP, 500, 0);
    for (int z = 0; z < D868UV_ZONE_COUNT; z++) {
        // A zone name fills 16 bytes of a 32-byte step and a channel list 500 of 512. The bytes in
        // between are not part of the record and must survive the erase.
        fill(D868UV_OFFSET_ZONE_NAMES + 32 * z, 16, 0xFF);
        fill(D868UV_OFFSET_ZONE_LISTS + 512 * z, 500, 0xFF);
    }
    fill(D868UV_OFFSET_ZONE_BITMAP, 32, 0);
    fill(D868UV_OFFSET_SCANLISTS, 250 * 192, 0xFF);
    fill(D868UV_OFFSET_SCANLIST_BITMAP, 32, 0);
    fill(D868UV_OFFSET_CONTACTS, 10000 * 100, 0xFF);
    fill(D868UV_OFFSET_CONTACTS_INDEX, 40000, 0xFF);
    // Empty is 0xFF here, unlike the other bitmaps, because a set bit marks an unused contact:
    // 1250 bytes hold 10000 bits.
    fill(D868UV_OFFSET_CONTACT_BITMAP, 1250, 0xFF);
    fill(D868UV_OFFSET_GROUPLISTS, 250 * 320, 0xFF);
    fill(D868UV_OFFSET_MESSAGES, 100 * 256, 0xFF);
    for (uint32_t i = 0; i < D868UV_IMAGE_SIZE; i++) {
        int want = expect[i] < 0 ? before[i] : expect[i];
        // Stops at the first wrong byte, since one misplaced erase could otherwise report
        // thousands.
        ASSERT_EQ(radio_image[i], want) << "offset " << i;
    }
}

}  // namespace
