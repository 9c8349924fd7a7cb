// A full generated image of each model, printed and applied back through the script reader:
// every byte of the image must come back.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "frontend/radio.h"
#include "radios/d868uv/d868uv.h"
#include "radios/d868uv/family.h"
#include "radios/d868uv/layout.h"
#include "tests/radios/d868uv/fixture.h"
#include "util/text.h"

using namespace d868uv_test;

namespace {

// Overwrites every byte that the script carries, so that only the script can bring it back.
void scramble_interpreted(unsigned seed) {
    // The generator's output depends on the seed alone, so a failing run repeats with the same
    // garbage.
    std::mt19937 rng(seed);
    auto garble = [&](void *p, size_t n) {
        uint8_t *b = static_cast<uint8_t *>(p);
        for (size_t i = 0; i < n; i++) b[i] = static_cast<uint8_t>(rng());
    };
    garble(d868uv_channel_at(0), D868UV_CHANNEL_COUNT * D868UV_CHANNEL_SIZE);
    garble(d868uv_channel_bitmap_at()->bytes, D868UV_CHANNEL_BITMAP_BYTES);
    garble(d868uv_zone_bitmap_at()->bytes, D868UV_ZONE_BITMAP_BYTES);
    garble(d868uv_scanlist_bitmap_at()->bytes, D868UV_ZONE_BITMAP_BYTES);
    for (int z = 0; z < D868UV_ZONE_COUNT; z++) {
        // This is read before the next line garbles the member list; afterwards the first slot
        // would hold random bytes and say nothing about the zone.
        bool has_members = d868uv_zone_list_at(z)->channels.get(0) != D868UV_NONE_16;
        garble(d868uv_zone_list_at(z)->channels.bytes(), 2 * D868UV_ZONE_SLOTS);
        garble(d868uv_zone_name_at(z)->name.b, 16);
        // The per-zone channels are written only when a zone gets a member.
        if (has_members) {
            // For a zone without members these two bytes must keep their values: the script has no
            // line that would restore them, and the final comparison would fail.
            garble(d868uv_settings_at()->zone_channel_a.slot[z].b, 2);
            garble(d868uv_settings_at()->zone_channel_b.slot[z].b, 2);
        }
    }
    garble(d868uv_scanlist_at(0), D868UV_SCANLIST_COUNT * D868UV_SCANLIST_SIZE);
    garble(d868uv_contact_at(0), D868UV_CONTACT_COUNT * D868UV_CONTACT_SIZE);
    garble(d868uv_contacts_index_at(), sizeof(d868uv_contacts_index));
    garble(d868uv_contact_bitmap_at()->bytes, D868UV_CONTACT_BITMAP_BYTES);
    garble(d868uv_grouplist_at(0), D868UV_GROUPLIST_COUNT * D868UV_GROUPLIST_SIZE);
    garble(d868uv_message_at(0), D868UV_MESSAGE_COUNT * D868UV_MESSAGE_SIZE);
    garble(d868uv_radio_id_at()->dmr_id.b, 4);
    garble(d868uv_radio_id_at()->name.b, 16);
    garble(d868uv_settings_at()->intro_line_1.b, D868UV_INTRO_LINE_SIZE);
    garble(d868uv_settings_at()->intro_line_2.b, D868UV_INTRO_LINE_SIZE);
    // This is a fixed 0 and not a random byte; if the generated image holds another value here,
    // applying the script has to put it back.
    d868uv_settings_at()->intro_flag = 0;
}

struct Model {
    const RadioDriver *radio;
    const char *header;
};

// GoogleTest finds this function by its name and the parameter's type, and uses it to show the
// model in messages instead of a dump of the struct's bytes.
void PrintTo(const Model &m, std::ostream *out) {
    *out << m.header << " (" << m.radio->name << ")";
}

class D868uvRoundTrip : public ::testing::TestWithParam<Model> {};

TEST_P(D868uvRoundTrip, FullImageComesBackByteForByte) {
    const Model &m = GetParam();
    active_driver = m.radio;
    full_image(m.radio, m.header, 868);
    // The image is one global buffer that scrambling and applying both overwrite, so the expected
    // bytes need a copy of their own.
    std::vector<uint8_t> original(radio_image, radio_image + D868UV_IMAGE_SIZE);
    std::string script = print_script(m.radio, 1);

    // Contact 10000 is a row of its own, not taken for a header.
    EXPECT_NE(script.find("\n 10000  "), std::string::npos);
    scramble_interpreted(878);
    // Without this check the comparison at the end could pass on an image that was never
    // disturbed.
    ASSERT_NE(memcmp(radio_image, original.data(), D868UV_IMAGE_SIZE), 0);

    apply_script(m.radio, script);
    VerifyResult verified = d868uv_verify_config(m.radio);
    std::string messages = verified.text();
    EXPECT_TRUE(verified.ok()) << messages;
    EXPECT_NE(messages.find("Total 4000 channels, 250 zones, 250 scanlists, 10000 contacts, "
                            "250 grouplists.\n"),
              std::string::npos)
        << messages;

    // A loop instead of one memcmp, so that the first differing byte can be reported by its place;
    // FAIL then leaves the test.
    for (uint32_t i = 0; i < D868UV_IMAGE_SIZE; i++) {
        if (radio_image[i] != original[i]) {
            long region_offset = 0;
            int entry = 0;
            // Adds up region lengths until the region holding byte i is reached. With lengths 64
            // and 128, byte 100 would be reported as region 1, +36.
            while (region_offset + d868uv_region_map[entry].length <= i)
                region_offset += d868uv_region_map[entry++].length;
            FAIL() << "image offset " << i << " (region " << entry << ", +" << i - region_offset
                   << "): " << int(radio_image[i]) << " instead of " << int(original[i]);
        }
    }
    // Printing the restored image has to give the same text again, so the script is stable as well
    // as complete.
    EXPECT_EQ(print_script(m.radio, 1), script);
}

INSTANTIATE_TEST_SUITE_P(AllModels, D868uvRoundTrip,
                         ::testing::Values(Model{&radio_d868uv, "D868UVE"},
                                           Model{&radio_d878uv, "D878UV"},
                                           Model{&radio_dmr6x2, "D6X2UV"}));

}  // namespace
