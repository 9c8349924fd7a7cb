// Transfers of the D868UV family against a radio faked in memory, the contact lookup table and
// the contacts database assembled from CSV text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/radio.h"
#include "radios/d868uv/d868uv.h"
#include "radios/d868uv/layout.h"
#include "radios/d868uv/transfer.h"
#include "tests/radios/d868uv/fixture.h"
#include "tests/support/contacts_files.h"
#include "tests/util/memstream.h"
#include "util/error.h"
#include "util/text.h"
#include "util/users.h"

using namespace d868uv_test;

namespace {

// The fake radio: its memory in image order, and every request made of it.
std::vector<uint8_t> radio_memory(D868UV_IMAGE_SIZE);
// The defaulted comparison lets whole request lists be checked with EXPECT_EQ, which covers order,
// address and length at once.
struct Request {
    uint32_t address;
    int length;
    bool operator==(const Request &) const = default;
};
// Shared by the fake callbacks and the tests. It only grows until someone clears it, so a test
// that makes a second transfer clears it in between.
std::vector<Request> requests;

// Stands in for the radio's read callback. The request is recorded before the address is checked,
// so an address outside the image still shows up in the list. ASSERT_GE leaves only this function,
// which is enough to keep a negative offset from being used as an index.
void fake_read(uint32_t address, uint8_t *data, int length) {
    requests.push_back({address, length});
    long offset = d868uv_image_offset_of(address);
    ASSERT_GE(offset, 0) << std::hex << address;
    memcpy(data, &radio_memory[offset], length);
}

// The counterpart for uploads: it changes radio_memory, so later comparisons against it see what
// was sent.
void fake_write(uint32_t address, const uint8_t *data, int length) {
    requests.push_back({address, length});
    long offset = d868uv_image_offset_of(address);
    ASSERT_GE(offset, 0) << std::hex << address;
    memcpy(&radio_memory[offset], data, length);
}

// Only records the request: the lookup table lies outside the image.
void record_write(uint32_t address, const uint8_t *, int length) {
    requests.push_back({address, length});
}

// Makes the image in radio_image the fake radio's memory, and scrambles radio_image.
void become_radio() {
    memcpy(radio_memory.data(), radio_image, D868UV_IMAGE_SIZE);
    // The pattern runs through all 256 byte values, so stale bytes stand out both from the radio's
    // data and from the 0xFF of skipped chunks. It also destroys the bitmaps in radio_image, so a
    // download can tell which records are in use only from the bitmaps it reads from the radio.
    for (uint32_t i = 0; i < D868UV_IMAGE_SIZE; i++) radio_image[i] = static_cast<uint8_t>(i * 3);
    requests.clear();
}

// Wide enough to take in the two extra slots at 0xFC0800 and 0xFC0840 besides the numbered
// channels.
bool in_channels(const Request &r) {
    return r.address >= 0x800000 && r.address < 0x1000000;
}
bool in_contacts(const Request &r) {
    return r.address >= 0x2680000 && r.address < 0x2900000;
}
// Adds the zone lists and scan lists. The upper end is exclusive: 0x1640000 is the first address
// behind them and is transferred whatever the bitmaps say.
bool in_records(const Request &r) {
    return in_channels(r) || in_contacts(r) || (r.address >= 0x1000000 && r.address < 0x1640000);
}

// Designated initializers have to follow the order in which the struct declares its fields, so a
// new field goes in at its declared place.
d868uv_channel_setup simple_channel() {
    return {.mode = d868uv_channel::MODE_DIGITAL,
            .name = "One",
            .power = d868uv_channel::POWER_LOW,
            .scanlist = 0,
            .rx_mhz = 439.0,
            .tx_mhz = 439.0,
            .receive_only = 0,
            .admit = 0,
            .color_code = 1,
            .time_slot = 1,
            .grouplist = 0,
            .contact = 0,
            .rx_tone = 0,
            .tx_tone = 0,
            .bandwidth = 0};
}

TEST(D868uvTransfer, OnlyChannelOneInUse) {
    make_empty_image("D868UVE");
    d868uv_setup_channel(&radio_d868uv, 0, simple_channel());
    become_radio();
    // The transfer prints progress marks to standard error; capturing them keeps the test output
    // readable.
    testing::internal::CaptureStderr();
    d868uv_download_regions(d868uv_region_map.data(), fake_read);
    testing::internal::GetCapturedStderr();

    // The two bitmap regions first, then channel 1 and the two extra slots, and no other
    // channel, zone list, scan list or contact.
    ASSERT_GE(requests.size(), 2u);
    // The bitmaps have to come first, because they decide which of the later chunks are worth
    // reading. Each is fetched in one request, unlike the 64-byte chunks that follow.
    EXPECT_EQ(requests[0], (Request{0x24C1300, 128}));
    EXPECT_EQ(requests[1], (Request{0x24C1500, 576}));
    std::vector<Request> records;
    for (size_t i = 2; i < requests.size(); i++) {
        EXPECT_EQ(requests[i].length, 64);
        if (in_records(requests[i])) records.push_back(requests[i]);
        EXPECT_NE(requests[i].address, 0x24C1300u);  // prefetched regions are not read again
    }
    EXPECT_EQ(records, (std::vector<Request>{{0x800000, 64}, {0xFC0800, 64}, {0xFC0840, 64}}));

    // Two chunks: the first 64 bytes of the image and then the record of channel 1.
    EXPECT_EQ(memcmp(radio_image, radio_memory.data(), 64 * 2), 0);
    // Channel 2 starts at 64 + 64 = 128 and channel 4000 ends at 64 + 64 * 4000 = 256064. The
    // skipped records must read as 0xFF, not as the scramble pattern.
    for (size_t i = 128; i < 64 + 64 * 4000; i++) ASSERT_EQ(radio_image[i], 0xFF) << i;
    // The two extra slots, 2 * 64 bytes, sit directly behind channel 4000.
    EXPECT_EQ(memcmp(radio_image + 256064, radio_memory.data() + 256064, 128), 0);
    EXPECT_EQ(
        memcmp(radio_image + 256192, radio_memory.data() + 256192, D868UV_IMAGE_SIZE - 256192) == 0,
        false);  // unused zone lists came back as 0xFF, not as the radio holds them
}

// Contact records are 100 bytes long and chunks 64, so a chunk can hold parts of two contacts and
// has to be transferred when either of them is in use. Contacts 1 and 3 are in use here, contact 2
// is not.
TEST(D868uvTransfer, ChunkStraddlingTwoContacts) {
    make_empty_image("D868UVE");
    d868uv_setup_contact(0, "One", d868uv_contact::CALL_GROUP, 1, d868uv_contact::ALERT_NONE);
    d868uv_setup_contact(2, "Three", d868uv_contact::CALL_GROUP, 3, d868uv_contact::ALERT_NONE);
    become_radio();
    testing::internal::CaptureStderr();
    d868uv_download_regions(d868uv_region_map.data(), fake_read);
    testing::internal::GetCapturedStderr();
    std::vector<uint32_t> chunks;
    // Turns addresses into chunk numbers within the contacts. Contact 3 takes bytes 200-299, which
    // lie in chunks 3 (192-255) and 4 (256-319).
    for (const Request &r : requests)
        if (in_contacts(r)) chunks.push_back((r.address - 0x2680000) / 64);
    // Bytes 0-127 hold contact 1, 192-319 contacts 2 and 3: the chunk at 128 is contact 2's
    // alone and stays out.
    EXPECT_EQ(chunks, (std::vector<uint32_t>{0, 1, 3, 4}));
    // Offset 200 is the third record, 2 * 100. Its 100 bytes come from two separate requests, so
    // this also checks that they were joined correctly.
    EXPECT_EQ(memcmp(d868uv_contact_at(2), &radio_memory[D868UV_OFFSET_CONTACTS + 200], 100), 0);
    EXPECT_STREQ(reinterpret_cast<const char *>(d868uv_contact_at(2)->name.b), "Three");

    // Upload sends the same chunks back, and the bitmaps with everything else.
    requests.clear();
    testing::internal::CaptureStderr();
    d868uv_upload_regions(d868uv_region_map.data(), fake_write);
    testing::internal::GetCapturedStderr();
    chunks.clear();
    bool bitmap_written = false;
    for (const Request &r : requests) {
        // An upload sends the bitmaps in 64-byte chunks too, without the long requests a download
        // starts with.
        EXPECT_EQ(r.length, 64);
        if (in_contacts(r)) chunks.push_back((r.address - 0x2680000) / 64);
        if (in_channels(r)) {
            EXPECT_GE(r.address, 0xFC0800u);  // only the two extra slots
        }
        bitmap_written |= r.address == 0x24C1500;
    }
    EXPECT_EQ(chunks, (std::vector<uint32_t>{0, 1, 3, 4}));
    EXPECT_TRUE(bitmap_written);
}

TEST(D868uvTransfer, FullRadioMovesEveryChunkWithAMarkPer32KiB) {
    make_empty_image("D878UV");
    // Marks everything as in use. For channels, zones and scan lists a set bit means in use; for
    // contacts it is the other way round, so their bitmap is filled with 0.
    memset(d868uv_channel_bitmap_at()->bytes, 0xFF, D868UV_CHANNEL_BITMAP_BYTES);
    memset(d868uv_zone_bitmap_at()->bytes, 0xFF, 32);
    memset(d868uv_scanlist_bitmap_at()->bytes, 0xFF, 32);
    memset(d868uv_contact_bitmap_at()->bytes, 0, D868UV_CONTACT_BITMAP_BYTES);
    // Fills the image with a pattern but leaves out the first 64 bytes and the three bitmap areas:
    // overwriting the bitmaps would turn records unused and their chunks would be skipped.
    for (uint32_t i = 64; i < D868UV_IMAGE_SIZE; i++)
        if (i < D868UV_OFFSET_CHANNEL_BITMAP || i >= D868UV_OFFSET_CHANNEL_BITMAP + 576)
            if (i < D868UV_OFFSET_ZONE_BITMAP || i >= D868UV_OFFSET_ZONE_BITMAP + 128)
                if (i < D868UV_OFFSET_CONTACT_BITMAP || i >= D868UV_OFFSET_CONTACT_BITMAP + 1280)
                    radio_image[i] = static_cast<uint8_t>(i * 11);
    become_radio();
    testing::internal::CaptureStderr();
    d868uv_download_regions(d868uv_region_map.data(), fake_read);
    std::string marks = testing::internal::GetCapturedStderr();
    // The division rounds down: 1606528 / 32768 gives 49 marks, and the last 896 bytes earn none.
    EXPECT_EQ(marks, std::string(D868UV_IMAGE_SIZE / 32768, '#'));
    // The two long bitmap requests cover 128 + 576 bytes; the other 1605824 bytes take 25091
    // requests of 64, so 25093 in all.
    EXPECT_EQ(requests.size(), 2 + (D868UV_IMAGE_SIZE - 128 - 576) / 64);
    EXPECT_EQ(memcmp(radio_image, radio_memory.data(), D868UV_IMAGE_SIZE), 0);
}

TEST(D868uvTransfer, EmptyMapFailsBeforeAnyTransfer) {
    // A map made of nothing but its zero terminator adds up to 0 bytes, which cannot match the
    // image size.
    const d868uv_memory_region empty[] = {{0, 0, 0}};
    requests.clear();
    for (int upload = 0; upload < 2; upload++) {
        try {
            if (upload)
                d868uv_upload_regions(empty, fake_write);
            else
                d868uv_download_regions(empty, fake_read);
            // Reached only when the call did not throw. ADD_FAILURE does not leave the test, so
            // the other direction is still tried.
            ADD_FAILURE();
        } catch (const Fatal &e) {
            EXPECT_STREQ(e.what(),
                         "\nWrong MEMSZ=1606528 for D868UV!\nShould be 0; check d868uv-map!\n");
        }
    }
    // The size check has to come before the first request, or a wrong map could write part of a
    // radio.
    EXPECT_TRUE(requests.empty());
}

TEST(D868uvTransfer, UnusedChunkIsFilledOnlyWhenAsked) {
    make_empty_image("D868UVE");
    uint8_t buffer[64];
    memset(buffer, 0, sizeof buffer);
    // With a null buffer the function only answers the question; with a buffer, as in the next
    // call, it also fills an unused chunk with 0xFF.
    EXPECT_TRUE(d868uv_is_unused_chunk(0x800040, 128, nullptr, 64));
    EXPECT_EQ(buffer[0], 0);
    EXPECT_TRUE(d868uv_is_unused_chunk(0x800040, 128, buffer, 64));
    EXPECT_EQ(buffer[63], 0xFF);
    EXPECT_FALSE(d868uv_is_unused_chunk(0xFC0800, 256064, buffer, 64));  // slot 4000
    EXPECT_FALSE(d868uv_is_unused_chunk(0x2FA0010, 0, buffer, 64));      // model header
    // The group lists are not governed by a use bitmap, so their chunks are always transferred,
    // even from an empty image.
    EXPECT_FALSE(d868uv_is_unused_chunk(0x2980000, D868UV_OFFSET_GROUPLISTS, buffer, 64));
    EXPECT_TRUE(d868uv_is_unused_chunk(0x1000000, D868UV_OFFSET_ZONE_LISTS, buffer, 64));
    // The third and last chunk of the last scan list: a list is 192 bytes, three chunks, and index
    // 249 is the highest of 250.
    EXPECT_TRUE(d868uv_is_unused_chunk(0x1441200 + 128, D868UV_OFFSET_SCANLISTS + 249 * 192 + 128,
                                       buffer, 64));
    // Offset 432192 is 256192 + 250 * 512 + 250 * 192, the first byte behind the zone lists and
    // scan lists, where skipping has to stop.
    EXPECT_FALSE(d868uv_is_unused_chunk(0x1640000, 432192, buffer, 64));
}

TEST(D868uvTransfer, ContactIdTableSortedByKey) {
    make_empty_image("D868UVE");
    // Even without contacts the table is not empty: it keeps one unused entry of 0xFF bytes,
    // rounded up to a whole chunk.
    EXPECT_EQ(d868uv_build_contact_id_table(), std::vector<uint8_t>(64, 0xFF));

    // Contacts 0 and 1 share an ID and differ in call type, contacts 2 and 3 share both, which
    // tests the key's lowest bit and the order of equal keys.
    d868uv_setup_contact(0, "a", d868uv_contact::CALL_GROUP, 1234567, d868uv_contact::ALERT_NONE);
    d868uv_setup_contact(1, "b", d868uv_contact::CALL_PRIVATE, 1234567, d868uv_contact::ALERT_NONE);
    d868uv_setup_contact(2, "c", d868uv_contact::CALL_PRIVATE, 91, d868uv_contact::ALERT_NONE);
    d868uv_setup_contact(3, "d", d868uv_contact::CALL_PRIVATE, 91, d868uv_contact::ALERT_NONE);
    std::vector<uint8_t> table = d868uv_build_contact_id_table();
    ASSERT_EQ(table.size(), 64u);  // 4 entries and one empty one
    // Reads a little-endian word. The cast of the top byte makes the whole result unsigned, as the
    // expected values are.
    auto word = [&](int i) {
        return table[i] | table[i + 1] << 8 | table[i + 2] << 16 | uint32_t(table[i + 3]) << 24;
    };
    // An entry is 8 bytes, a key and then the contact's index. The key is the ID in BCD shifted
    // left by one, with the lowest bit set for a group call: 91 becomes 0x91 << 1 = 0x122.
    EXPECT_EQ(word(0), 0x91u << 1);
    EXPECT_EQ(word(4), 2u);
    EXPECT_EQ(word(8), 0x91u << 1);
    EXPECT_EQ(word(12), 3u);  // equal keys keep contact order
    // 0x1234567 << 1 = 0x2468ACE for the private call, plus 1 for the group call. So contact 1
    // sorts before contact 0 although it was added later.
    EXPECT_EQ(word(16), 0x02468ACEu);
    EXPECT_EQ(word(20), 1u);
    EXPECT_EQ(word(24), 0x02468ACFu);
    EXPECT_EQ(word(28), 0u);
    for (size_t i = 32; i < 64; i++) EXPECT_EQ(table[i], 0xFF);

    // Seven entries and the empty one take exactly 8 * 8 = 64 bytes. The eighth contact below
    // brings it to 72, which rounds up to 128.
    for (int c = 4; c < 7; c++)
        d868uv_setup_contact(c, "x", d868uv_contact::CALL_ALL, 5, d868uv_contact::ALERT_NONE);
    EXPECT_EQ(d868uv_build_contact_id_table().size(), 64u);  // 7 entries + 1 empty
    d868uv_setup_contact(7, "x", d868uv_contact::CALL_ALL, 5, d868uv_contact::ALERT_NONE);
    EXPECT_EQ(d868uv_build_contact_id_table().size(), 128u);
    // In this bitmap a cleared bit marks a contact as in use, so the loop takes all 10000 into
    // use. 10001 entries of 8 bytes are 80008, rounded up to 80064.
    for (int c = 0; c < D868UV_CONTACT_COUNT; c++) d868uv_contact_bitmap_at()->clear(c);
    EXPECT_EQ(d868uv_build_contact_id_table().size(), 80064u);
}

// Writing only the changes: a radio with channels 1-3, zone 1 and contacts 1 and 2, downloaded,
// then edited; what goes out, and what is counted.
struct ChangeCase {
    const char *name;
    // A plain function pointer, so the lambdas in the table must not capture anything; they edit
    // the global image.
    void (*edit)();
    std::vector<Request> writes;  // beyond the chunks, the lookup table at 0x4280000
};

void PrintTo(const ChangeCase &c, std::ostream *out) {
    *out << c.name;
}

// The first chunk of each bitmap. Its 64 bytes cover 512 records, so it holds the bits of all the
// channels and zones that the edits touch.
constexpr uint32_t CHANNEL_BITMAP_CHUNK = 0x24C1500;
constexpr uint32_t ZONE_BITMAP_CHUNK = 0x24C1300;

void make_downloaded_radio() {
    make_empty_image("D878UV");
    for (int n = 0; n < 3; n++) d868uv_setup_channel(&radio_d878uv, n, simple_channel());
    d868uv_zone_bitmap_at()->set(0);
    store_8bit_name(d868uv_zone_name_at(0)->name.b, "Home", 16, 0);
    d868uv_zone_add_channel(0, 0);
    d868uv_setup_contact(0, "One", d868uv_contact::CALL_GROUP, 91, d868uv_contact::ALERT_NONE);
    d868uv_setup_contact(1, "Two", d868uv_contact::CALL_PRIVATE, 3100001,
                         d868uv_contact::ALERT_NONE);
    // Comes last, because the bitmaps set above decide which chunks count as unused. The image
    // then looks as it does after a download, which the zone case depends on.
    clear_unused_chunks();
}

class D868uvChanges : public testing::TestWithParam<ChangeCase> {};

TEST_P(D868uvChanges, OnlyTheChangedChunksInUse) {
    make_downloaded_radio();
    // Taken before the edit, so that it stands for what the radio holds and the edit is the only
    // difference.
    std::vector<uint8_t> baseline(radio_image, radio_image + D868UV_IMAGE_SIZE);
    GetParam().edit();

    requests.clear();
    // Without a write function the upload only counts. That count has to agree with the real run
    // below, since both compare the same image with the same baseline.
    ChangeCount counted =
        d868uv_upload_with_table(d868uv_region_map.data(), nullptr, baseline.data());
    EXPECT_TRUE(requests.empty()) << "counting sends nothing";
    testing::internal::CaptureStderr();
    ChangeCount sent =
        d868uv_upload_with_table(d868uv_region_map.data(), record_write, baseline.data());
    testing::internal::GetCapturedStderr();
    // Compares the order too: records go out in ascending address order, then the bitmap chunk,
    // and the lookup table last.
    EXPECT_EQ(requests, GetParam().writes);
    // Holds because each write expected in these cases is a single chunk of 64 bytes.
    EXPECT_EQ(sent.changed, static_cast<int>(requests.size()));
    EXPECT_EQ(counted.changed, sent.changed);

    // Out of as many chunks as the whole upload writes.
    requests.clear();
    testing::internal::CaptureStderr();
    ChangeCount whole = d868uv_upload_with_table(d868uv_region_map.data(), record_write, nullptr);
    testing::internal::GetCapturedStderr();
    int chunks = 0;
    // Adds up lengths instead of counting requests, so a request longer than 64 bytes counts as
    // all the chunks it covers.
    for (const Request &r : requests) chunks += r.length / 64;
    EXPECT_EQ(whole.total, chunks);
    EXPECT_EQ(whole.changed, chunks);
    // The total does not depend on the baseline: a partial upload reports its changes out of the
    // same number as a whole one.
    EXPECT_EQ(sent.total, chunks);
    EXPECT_STREQ(sent.unit, "chunks of 64 bytes");
}

// The contact cases follow from the 100-byte records. The second contact's name lies in the chunk
// at 64, while changing its ID from 3100001 to 3100002 alters only the last BCD byte, which lies
// in the chunk at 128. The table needs 3 entries of 8 bytes, so it goes out as one chunk. The
// lambda at the end supplies the test names, which have to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    D868uv, D868uvChanges,
    testing::Values(
        ChangeCase{"Unchanged", [] {}, {}},
        ChangeCase{"ChannelRenamed",
                   [] { store_8bit_name(d868uv_channel_at(1)->name.b, "Renamed", 16, 0); },
                   {{d868uv_channel_address(1), 64}}},
        // A new record goes with its bitmap chunk, a dropped one only as its bitmap chunk.
        ChangeCase{"ChannelAdded",
                   [] { d868uv_setup_channel(&radio_d878uv, 200, simple_channel()); },
                   {{d868uv_channel_address(200), 64}, {CHANNEL_BITMAP_CHUNK, 64}}},
        ChangeCase{"ChannelDropped",
                   [] { d868uv_channel_bitmap_at()->clear(2); },
                   {{CHANNEL_BITMAP_CHUNK, 64}}},
        // The download did not read the list of an unused zone: as the radio holds anything
        // there, the whole list goes out, even though it reads as the empty list it was filled
        // with.
        ChangeCase{"ZoneTakenIntoUse",
                   [] { d868uv_zone_bitmap_at()->set(7); },
                   {{d868uv_zone_list_address(7), 64},
                    {d868uv_zone_list_address(7) + 64, 64},
                    {d868uv_zone_list_address(7) + 128, 64},
                    {d868uv_zone_list_address(7) + 192, 64},
                    {d868uv_zone_list_address(7) + 256, 64},
                    {d868uv_zone_list_address(7) + 320, 64},
                    {d868uv_zone_list_address(7) + 384, 64},
                    {d868uv_zone_list_address(7) + 448, 64},
                    {ZONE_BITMAP_CHUNK, 64}}},
        // A name is no part of the lookup table; an ID is.
        ChangeCase{"ContactRenamed",
                   [] { store_8bit_name(d868uv_contact_at(1)->name.b, "Deux", 16, 0); },
                   {{d868uv_contact_address(0) + 64, 64}}},  // name bytes 101-116 of the contacts
        ChangeCase{"ContactNewId",
                   [] { d868uv_number_to_bcd_be(d868uv_contact_at(1)->call_id, 3100002); },
                   {{d868uv_contact_address(0) + 128, 64}, {D868UV_ADDR_CONTACT_ID_TABLE, 64}}}),
    [](const testing::TestParamInfo<ChangeCase> &info) { return info.param.name; });

// A baseline that differs in every byte: everything the whole upload writes goes out, in its
// order.
TEST(D868uvChanges, EverythingChangedWritesWhatTheWholeUploadWrites) {
    make_downloaded_radio();
    std::vector<uint8_t> baseline(radio_image, radio_image + D868UV_IMAGE_SIZE);
    // Inverting a byte always changes it, so no chunk can match by chance, the bitmaps included.
    for (uint8_t &b : baseline) b = static_cast<uint8_t>(~b);
    requests.clear();
    testing::internal::CaptureStderr();
    d868uv_upload_with_table(d868uv_region_map.data(), record_write, nullptr);
    std::string whole_marks = testing::internal::GetCapturedStderr();
    std::vector<Request> whole = requests;

    requests.clear();
    testing::internal::CaptureStderr();
    ChangeCount sent =
        d868uv_upload_with_table(d868uv_region_map.data(), record_write, baseline.data());
    // Progress marks have to match as well, so they follow the transfer in the same way with and
    // without a baseline.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), whole_marks);
    EXPECT_EQ(requests, whole);
    EXPECT_EQ(sent.changed, sent.total);
}

// The contacts database from CSV text.
struct Assembled {
    // Keeps this value when the assembly throws, because the assignment is never reached. A test
    // that expects success therefore has to check the refusal as well.
    d868uv_db_result result = d868uv_db_result::ok;
    std::string messages;  // on standard error
    std::string refusal;   // the message of a refused file, "" when it was taken
    d868uv_contacts_db db;
};

// The stream reads straight from the string's memory, which therefore has to stay alive until
// fclose. Mode "r" never writes to it, which is what makes the const_cast acceptable.
void assemble(const std::string &csv_text, Assembled &a, const UserSelection &selection = {}) {
    FILE *csv = fmemopen(const_cast<char *>(csv_text.data()), csv_text.size(), "r");
    testing::internal::CaptureStderr();
    try {
        a.result = d868uv_assemble_contacts_db(csv, a.db, selection);
    } catch (const Fatal &failure) {
        a.refusal = failure.what();
    }
    // Placed after the catch so that the capture also ends when the file was refused; GoogleTest
    // allows only one capture of standard error at a time.
    a.messages = testing::internal::GetCapturedStderr();
    fclose(csv);
}

const std::string header = "Radio ID,Callsign,Name,City,State,Country,Remarks\n";

uint32_t le32_at(const uint8_t *p) {
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}

TEST(D868uvDatabase, HeaderOnly) {
    Assembled a;
    assemble(header, a);
    ASSERT_EQ(a.result, d868uv_db_result::ok);
    EXPECT_EQ(a.messages,
              "Total 0 contacts, 0 bytes.\n"
              "Warning: no user rows to store: the radio's contacts database is left empty.\n");
    std::vector<d868uv_region_write> w = d868uv_contacts_db_writes(a.db);
    // The writes come in a fixed order: the map banks, then the 16-byte header, then the data.
    // Without users the map part drops out.
    ASSERT_EQ(w.size(), 2u);  // no map bank
    EXPECT_EQ(w[0].address, 0x44C0000u);
    EXPECT_EQ(w[0].length, 16);
    EXPECT_EQ(le32_at(w[0].data), 0u);
    // The second word of the header is the address just behind the data, which with 0 bytes is the
    // start of the data area itself.
    EXPECT_EQ(le32_at(w[0].data + 4), 0x4500000u);
    EXPECT_EQ(std::vector<uint8_t>(w[0].data + 8, w[0].data + 16), std::vector<uint8_t>(8, 0));
    EXPECT_EQ(w[1].address, 0x4500000u);
    // The data is written with zero padding, its length being (n + 63) / 16 * 16: for n = 0 that
    // is 63 / 16 * 16 = 48.
    EXPECT_EQ(w[1].length, 48);
    EXPECT_EQ(std::vector<uint8_t>(w[1].data, w[1].data + 48), std::vector<uint8_t>(48, 0));
}

TEST(D868uvDatabase, RecordsMapAndHeader) {
    Assembled a;
    assemble(header +
                 "3100002,AB1CDE,\"John\",  Town ,ST,Land,ok\n"
                 "1234567,XY9Z,A long first name here,B,C,D,E,extra\n",
             a);
    ASSERT_EQ(a.result, d868uv_db_result::ok);
    // Fields 3, 4, the callsign, then 5, 6, 7, each ended by 0; field 4 cut to 15.
    const uint8_t rec1[] = "\0\x03\x10\x00\x02\0John\0Town\0AB1CDE\0ST\0Land\0ok";
    EXPECT_EQ(memcmp(a.db.data.get(), rec1, sizeof rec1), 0);
    // The size of rec1 includes the literal's closing 0, which is the one that ends "ok". The
    // record is 34 bytes long, and the next one starts right behind it without padding.
    uint32_t second = sizeof rec1;
    // Compares 30 bytes: 6 for the ID, 17 for the name cut to 16 characters and its 0, 2 for "B"
    // and 5 for the callsign.
    EXPECT_EQ(memcmp(a.db.data.get() + second, "\0\x01\x23\x45\x67\0A long first nam\0B\0XY9Z", 30),
              0);
    EXPECT_EQ(a.messages, "Total 2 contacts, " + std::to_string(a.db.data_length) + " bytes.\n");
    // Map sorted by key, each entry pointing at its record.
    std::vector<d868uv_region_write> w = d868uv_contacts_db_writes(a.db);
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0].address, 0x4000000u);
    EXPECT_EQ(w[0].length, 16);
    // The second row has the lower ID and so comes first in the map, while its data stays in file
    // order. The keys are BCD shifted left by one, with the lowest bit left at 0.
    EXPECT_EQ(le32_at(w[0].data), 0x02468ACEu);
    EXPECT_EQ(le32_at(w[0].data + 4), second);
    EXPECT_EQ(le32_at(w[0].data + 8), 0x03100002u << 1);
    EXPECT_EQ(le32_at(w[0].data + 12), 0u);
    EXPECT_EQ(le32_at(w[1].data), 2u);
    EXPECT_EQ(le32_at(w[1].data + 4), 0x4500000u + a.db.data_length);
    EXPECT_EQ(w[2].length, int((a.db.data_length + 63) / 16 * 16));
}

TEST(D868uvDatabase, BadIdsStopTheImport) {
    struct Case {
        const char *row;
        std::string message;
    };
    const std::string id_hint = "hint: CSV line 3: a DMR ID is a number from 1 to 16777215.\n";
    const Case cases[] = {
        // The line as it stands in the file, not its fields as the record would keep them.
        {"16777216,AB1CD,John,A city longer than fifteen,ST,Land,ok\n",
         "Bad id: 16777216\nLine: '16777216,AB1CD,John,A city longer than fifteen,ST,Land,ok'\n" +
             id_hint},
        {"99999999999,X,,,,,\n", "Bad id: 99999999999\nLine: '99999999999,X,,,,,'\n" + id_hint},
        {"0,ZERO,,,,,\n", "Bad id: 0\nLine: '0,ZERO,,,,,'\n" + id_hint},
        {"x1,X,,,,,\n",
         "CSV line 3: the radio ID 'x1' is not a decimal number.\nhint: CSV line 3: 'x1,X,,,,,'\n"
         "hint: a radio ID is written in decimal digits only, such as 2621234.\n"},
    };
    for (const Case &c : cases) {
        Assembled a;
        assemble(header + "100,A,,,,,\n" + c.row + "200,B,,,,,\n", a);
        EXPECT_EQ(a.refusal, c.message);
        // A refused file prints nothing, not even the total for the good row before it.
        EXPECT_EQ(a.messages, "");
    }
    Assembled bounds;
    // 16777215 is the highest ID accepted, and a leading zero does not make a number octal: 0123
    // is stored as 123.
    assemble(header + "100,A,,,,,\n0123,B,,,,,\n16777215,TOP,,,,,\n", bounds);
    ASSERT_EQ(bounds.refusal, "");
    EXPECT_EQ(bounds.db.count, 3);
    EXPECT_EQ(le32_at(bounds.db.map[1].key), 0x123u << 1);
}

TEST(D868uvDatabase, DumpRowListsInsteadOfImporting) {
    // The dump row is recognised behind an ordinary row too. The second half shows that the word
    // has to match exactly: "DUMP" and "dumpe" are stored as users.
    Assembled a;
    assemble(header + "100,A,,,,,\n1,dump,,,,,\n", a);
    EXPECT_EQ(a.result, d868uv_db_result::dump);
    Assembled b;
    assemble(header + "1,DUMP,,,,,\n2,dumpe,,,,,\n", b);
    EXPECT_EQ(b.result, d868uv_db_result::ok);
    EXPECT_EQ(b.db.count, 2);
}

TEST(D868uvDatabase, RowsBeyondTheRadiosCapacity) {
    std::string csv = header;
    csv.reserve(160002 * 16);
    for (int i = 1; i <= 160001; i++)
        csv += std::to_string(i) + ",C" + std::to_string(i) + ",,,,,\n";
    Assembled a;
    assemble(csv, a);
    EXPECT_EQ(a.refusal,
              "Too many contacts!\nThis radio holds at most 160000 contacts.\n"
              "hint: choose the users to keep with --countries, --ids or --callsigns, or keep "
              "the first 160000 with --fill.\n");

    // Cuts the text just behind the newline that ends row 160000, which leaves a file of exactly
    // the radio's capacity.
    csv.resize(csv.rfind("\n160001,") + 1);
    Assembled b;
    assemble(csv, b);
    ASSERT_EQ(b.refusal, "");
    std::vector<d868uv_region_write> w = d868uv_contacts_db_writes(b.db);
    int map_banks = 0;
    // Map banks lie below the header's address, so the comparison adds 1 for each of them and 0
    // for the header and the data.
    for (const d868uv_region_write &r : w) map_banks += r.address < 0x44C0000;
    // 160000 entries at 16000 a bank fill ten banks. They start 0x40000 apart but hold only 8 *
    // 16000 = 128000 bytes each.
    EXPECT_EQ(map_banks, 10);
    EXPECT_EQ(w[9].address, 0x4000000u + 9 * 0x40000);
    EXPECT_EQ(w[9].length, 8 * 16000);
}

TEST(D868uvDatabase, DataBeyondTheRadiosDataAreaIsRefused) {
    // 107-byte records: 93458 of them fill the 10 000 000 bytes of the radio's data area.
    std::string csv = header;
    // Each text is as long as the record keeps it: 6 bytes for the ID, then 16 + 16 + 15 + 16 + 16
    // + 16 characters and six ending zeros make 107.
    std::string texts =
        ",CALLSIGN12345678,FIRSTNAME1234567,LASTNAME1234567,CITY567890123456,"
        "STATE67890123456,COUNTRY890123456\n";
    for (int i = 1; i <= 93500; i++) csv += std::to_string(1000000 + i) + texts;
    Assembled a;
    assemble(csv, a);
    EXPECT_EQ(a.refusal,
              "Too much contact data!\n"
              "This radio holds at most 10000000 bytes of contact data; row 93458 does not fit.\n"
              "hint: choose the users to keep with --countries, --ids or --callsigns, or keep "
              "the first rows that fit with --fill.\n");

    // With --fill the rows from the first that does not fit on are left out.
    UserSelection fill;
    fill.fill = true;
    Assembled filled;
    assemble(csv, filled, fill);
    ASSERT_EQ(filled.refusal, "");
    // 93457 * 107 = 9999899 bytes fit; one more record would make 10000006. The padded length,
    // 9999952, is within the limit too.
    EXPECT_EQ(filled.db.count, 93457);
    EXPECT_EQ(filled.db.data_length, 93457u * 107);
    EXPECT_LE(filled.db.written_length, 10000000u);
    EXPECT_EQ(filled.messages,
              "Total 93457 contacts, 9999899 bytes.\n"
              "Kept 93457 of 93500 users: 43 left out (the radio is full), 0 duplicates, 0 not "
              "selected.\n");
}

// A file as large as the published one: --fill keeps exactly the radio's capacity, the first
// rows of the file; --countries exactly the rows of those countries; without a choice the file
// is refused with the hint, and nothing is assembled.
TEST(D868uvDatabase, ChoosingFromThePublishedFileSize) {
    const std::string csv = ww_test::generated_users_csv(300000);
    Assembled refused;
    assemble(csv, refused);
    EXPECT_TRUE(refused.refusal.ends_with("keep the first 160000 with --fill.\n"))
        << refused.refusal;

    UserSelection fill;
    fill.fill = true;
    Assembled filled;
    assemble(csv, filled, fill);
    ASSERT_EQ(filled.refusal, "");
    ASSERT_EQ(filled.db.count, 160000);
    EXPECT_TRUE(filled.messages.ends_with(
        "Kept 160000 of 300000 users: 140000 left out (the radio is full), 0 duplicates, 0 not "
        "selected.\n"))
        << filled.messages;
    // The map points at the first 160000 rows: their IDs, in order.
    std::vector<uint32_t> keys;
    // The map is sorted by key, which the binary search below needs.
    for (int i = 0; i < filled.db.count; i++) keys.push_back(le32_at(filled.db.map[i].key));
    // Checks every 997th row, which samples the whole range without 160000 separate expectations.
    for (int i = 0; i < 160000; i += 997) {
        uint32_t bcd = 0, id = ww_test::generated_user_id(i);
        // Builds the BCD form digit by digit from the lowest: 91 gives 1, then 9 << 4, so 0x91.
        for (int shift = 0; id; shift += 4, id /= 10) bcd |= (id % 10) << shift;
        EXPECT_TRUE(std::binary_search(keys.begin(), keys.end(), bcd << 1)) << i;
    }
    EXPECT_EQ(keys.back(), 0x04679977u << 1);  // 1000000 + 23 * 159999 = 4679977

    UserSelection countries;
    // The names are matched without regard to case, and the accented spelling finds the rows that
    // are stored as "Osterreich".
    select_countries(countries, "germany,Österreich");
    Assembled chosen;
    assemble(csv, chosen, countries);
    ASSERT_EQ(chosen.refusal, "");
    EXPECT_EQ(chosen.db.count, 30000);
    EXPECT_TRUE(chosen.messages.ends_with(
        "Kept 30000 of 300000 users: 0 left out (the radio is full), 0 duplicates, 270000 not "
        "selected.\n"))
        << chosen.messages;
    // Every record is of one of the two countries: the fifth text of each record.
    const uint8_t *data = chosen.db.data.get();
    uint32_t at = 0;
    for (int n = 0; n < chosen.db.count; n++) {
        // Skips the fixed start of a record, a 0, four BCD bytes and another 0; the six texts
        // follow, each ended by a 0.
        at += 6;
        std::string text[6];
        for (std::string &t : text) {
            t = reinterpret_cast<const char *>(data + at);
            at += static_cast<uint32_t>(t.size()) + 1;
        }
        ASSERT_TRUE(text[4] == "Germany" || text[4] == "Osterreich") << n << " " << text[4];
    }
    // The walk ends exactly at the data's length, so there are no gaps between records and nothing
    // follows the last one.
    EXPECT_EQ(at, chosen.db.data_length);
}

// The database read back as CSV (d868uv_print_contacts_db) assembles to the same bytes again: the
// map, the header and the data.
TEST(D868uvDatabase, ReadBackGivesTheSameDatabase) {
    // The third text covers quoted commas, doubled quotes, repeated and leading spaces, and IDs
    // out of order. It ends with a second header line, which must not be refused as a user with a
    // bad ID.
    for (const std::string &csv :
         {ww_test::published_users_csv, ww_test::generated_users_csv(20000),
          header + "7,\"A,B\",\"Smith, John\",\"Q\"\"uote\",Sixteen chars!!!,\"a,\",,\n" +
              "5,X,A  B,,,,,\n" + "6,Y, Lead,,,,,\n" + header}) {
        Assembled first;
        assemble(csv, first);
        ASSERT_EQ(first.refusal, "");
        std::string text = printed([&](FILE *out) {
            d868uv_print_contacts_db(first.db.data.get(), first.db.data_length,
                                     static_cast<uint32_t>(first.db.count), out);
        });
        // The printed header has eight columns, while the one used in these tests has seven, so
        // the reader has to take both layouts.
        ASSERT_TRUE(text.starts_with(
            "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY,REMARKS\n"));

        Assembled again;
        assemble(text, again);
        ASSERT_EQ(again.refusal, "") << text;
        EXPECT_EQ(again.db.count, first.db.count);
        // Stops the test when the lengths differ, because the comparison below uses the first
        // database's length for both buffers.
        ASSERT_EQ(again.db.data_length, first.db.data_length);
        EXPECT_EQ(memcmp(again.db.data.get(), first.db.data.get(), first.db.written_length), 0);
        // Includes the entry behind the last user, so the end of the map has to match as well.
        EXPECT_EQ(memcmp(again.db.map.data(), first.db.map.data(), 8 * (first.db.count + 1)), 0);
        EXPECT_EQ(memcmp(again.db.header, first.db.header, 16), 0);
    }
}

TEST(D868uvDatabase, ReadBackOfBrokenDataIsRefused) {
    // Each of these records takes 13 bytes: 6 for the ID, 2 for the callsign and 1 for each of the
    // five empty texts. The byte numbers in the messages follow from that: 13 for user 2 and 26
    // for the end.
    Assembled a;
    assemble(header + "5,A,,,,,\n6,B,,,,,\n", a);
    // The refusal of the data as `length` bytes of `count` users, "" when it is read.
    auto refusal = [&](uint32_t length, uint32_t count) {
        std::string message;
        printed([&](FILE *out) {
            // Caught inside the callback, so the helper that owns the output stream returns
            // normally.
            try {
                d868uv_print_contacts_db(a.db.data.get(), length, count, out);
            } catch (const Fatal &failure) {
                message = failure.what();
            }
        });
        return message;
    };
    const std::string hint = "hint: 'wavewright -u FILE.csv' writes a new database.\n";
    EXPECT_EQ(refusal(a.db.data_length, 2), "");
    EXPECT_EQ(refusal(a.db.data_length, 3),
              "The radio's contacts database is not readable: user 3 (at byte 26 of the data) is "
              "broken.\n" +
                  hint);
    EXPECT_EQ(refusal(a.db.data_length, 1),
              "The radio's contacts database is not readable: 13 bytes of data follow the last "
              "of its 1 users.\n" +
                  hint);
    // One byte less cuts off the 0 that ends the last text of user 2; reading has to stop at the
    // given length and not run on to find it.
    EXPECT_EQ(refusal(a.db.data_length - 1, 2),
              "The radio's contacts database is not readable: user 2 (at byte 13 of the data) is "
              "broken.\n" +
                  hint);
    // Stays behind the other checks, because it damages the data that all of them share.
    a.db.data[1] = 0xA0;  // no BCD digit
    EXPECT_EQ(refusal(a.db.data_length, 2),
              "The radio's contacts database is not readable: user 1 (at byte 0 of the data) is "
              "broken.\n" +
                  hint);
}

}  // namespace
