// A full generated image of each model, printed and applied back through the script reader:
// every byte of the image must come back.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "frontend/driver.h"
#include "radios/d868uv/d868uv.h"
#include "radios/d868uv/records.h"
#include "tests/radios/d868uv/fixture.h"
#include "util/text.h"

using namespace d868uv_test;

namespace {

// Overwrites every byte that the script carries, so that only the script can bring it back.
void scramble_interpreted(unsigned seed) {
    std::mt19937 rng(seed);
    auto garble = [&](void *p, size_t n) {
        uint8_t *b = static_cast<uint8_t *>(p);
        for (size_t i = 0; i < n; i++) b[i] = static_cast<uint8_t>(rng());
    };
    garble(channel_record(0), NCHAN * CHANNEL_SIZE);
    garble(channel_bitmap()->bytes, CHANNEL_BITMAP_BYTES);
    garble(zone_bitmap()->bytes, ZONE_BITMAP_BYTES);
    garble(scanlist_bitmap()->bytes, ZONE_BITMAP_BYTES);
    for (int z = 0; z < NZONES; z++) {
        bool has_members = zone_list(z)->channels.get(0) != NONE_16;
        garble(zone_list(z)->channels.bytes(), 2 * ZONE_SLOTS);
        garble(zone_name(z)->name.b, 16);
        // The per-zone channels are written only when a zone gets a member.
        if (has_members) {
            garble(settings_block()->zone_channel_a.slot[z].b, 2);
            garble(settings_block()->zone_channel_b.slot[z].b, 2);
        }
    }
    garble(scanlist_record(0), NSCANL * SCANLIST_SIZE);
    garble(contact_record(0), NCONTACTS * CONTACT_SIZE);
    garble(contacts_index(), sizeof(d868uv_contacts_index));
    garble(contact_bitmap()->bytes, CONTACT_BITMAP_BYTES);
    garble(grouplist_record(0), NGLISTS * GLIST_SIZE);
    garble(message_record(0), NMESSAGES * MESSAGE_SIZE);
    garble(radio_id_entry()->dmr_id.b, 4);
    garble(radio_id_entry()->name.b, 16);
    garble(settings_block()->intro_line_1.b, INTRO_LINE_SIZE);
    garble(settings_block()->intro_line_2.b, INTRO_LINE_SIZE);
    settings_block()->intro_flag = 0;
}

struct Model {
    const RadioDriver *radio;
    const char *header;
};

void PrintTo(const Model &m, std::ostream *out) {
    *out << m.header << " (" << m.radio->name << ")";
}

class D868uvRoundTrip : public ::testing::TestWithParam<Model> {};

TEST_P(D868uvRoundTrip, FullImageComesBackByteForByte) {
    const Model &m = GetParam();
    active_driver = m.radio;
    full_image(m.radio, m.header, 868);
    std::vector<uint8_t> original(radio_image, radio_image + MEMSZ);
    std::string script = print_script(m.radio, 1);

    // Contact 10000 is a row of its own, not taken for a header.
    EXPECT_NE(script.find("\n 10000  "), std::string::npos);
    scramble_interpreted(878);
    ASSERT_NE(memcmp(radio_image, original.data(), MEMSZ), 0);

    testing::internal::CaptureStderr();
    apply_script(m.radio, script);
    int verified = d868uv_verify_config(m.radio);
    std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(verified, 1) << messages;
    EXPECT_NE(messages.find("Total 4000 channels, 250 zones, 250 scanlists, 10000 contacts, "
                            "250 grouplists.\n"),
              std::string::npos)
        << messages;

    for (uint32_t i = 0; i < MEMSZ; i++) {
        if (radio_image[i] != original[i]) {
            long region_offset = 0;
            int entry = 0;
            while (region_offset + d868uv_region_map[entry].length <= i)
                region_offset += d868uv_region_map[entry++].length;
            FAIL() << "image offset " << i << " (region " << entry << ", +" << i - region_offset
                   << "): " << int(radio_image[i]) << " instead of " << int(original[i]);
        }
    }
    EXPECT_EQ(print_script(m.radio, 1), script);
}

INSTANTIATE_TEST_SUITE_P(AllModels, D868uvRoundTrip,
                         ::testing::Values(Model{&radio_d868uv, "D868UVE"},
                                           Model{&radio_d878uv, "D878UV"},
                                           Model{&radio_dmr6x2, "D6X2UV"}));

}  // namespace
