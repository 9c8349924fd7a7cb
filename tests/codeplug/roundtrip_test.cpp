// A full image of one family converted to another and back, for every ordered pair of
// families: what both can hold comes back unchanged, field by field, and every difference is
// one of the changes the two conversions reported. On the way, each adapter writes exactly the
// fitted model (reading it back gives it again), keeps every byte it does not describe, and
// the result passes the target family's own verifier.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "codeplug/convert.h"
#include "codeplug/family.h"
#include "frontend/radio.h"
#include "radios/d868uv/d868uv.h"
#include "radios/d868uv/layout.h"
#include "radios/d868uv/map.h"
#include "radios/gd77/gd77.h"
#include "radios/gd77/layout.h"
#include "radios/md380/layout.h"
#include "radios/md380/md380.h"
#include "radios/rd5r/rd5r.h"
#include "radios/uv380/layout.h"
#include "radios/uv380/uv380.h"
#include "tests/codeplug/compare.h"
#include "tests/radios/d868uv/fixture.h"
#include "tests/radios/rd5r/fixture.h"
#include "tests/radios/uv380/fixture.h"

namespace {

struct Family {
    const char *name;
    const RadioDriver *radio;
    size_t image_size;
    // Fills radio_image with a full image of the family; seeds give different images.
    void (*full_image)(unsigned seed);
};

void PrintTo(const Family &f, std::ostream *out) {
    *out << f.name;
}

// Writes, as the name of an 8-bit radio's first channel, bytes the radio makers' software may
// leave there: ISO 8859-1 (E9), a control byte (85) and a character outside the Basic
// Multilingual Plane in UTF-8.
void raw_name(uint8_t *field, int n, uint8_t fill) {
    static const uint8_t bytes[] = {'C', 'a', 'f', 0xE9, ' ', 0x85, 0xF0, 0x9F, 0x98, 0x80};
    memset(field, fill, n);
    memcpy(field, bytes, sizeof bytes);
}

// One entry per family (and per model that keeps a field elsewhere).
const Family families[] = {
    {"uv380", &radio_md_uv380, 0xD0000,
     [](unsigned seed) { uv380_test::full_image(uv380_params, seed); }},
    {"md380", &radio_md380, 0x40000,
     [](unsigned seed) { uv380_test::full_image(md380_params, seed); }},
    {"d868uv", &radio_d868uv, D868UV_IMAGE_SIZE,
     [](unsigned seed) {
         d868uv_test::full_image(&radio_d868uv, "D868UVE", seed);
         raw_name(d868uv_channel_at(0)->name.b, 16, 0);
     }},
    {"dmr6x2", &radio_dmr6x2, D868UV_IMAGE_SIZE,
     [](unsigned seed) { d868uv_test::full_image(&radio_dmr6x2, "D6X2UV", seed); }},
    {"rd5r", &radio_rd5r, RD5R_IMAGE_SIZE,
     [](unsigned seed) {
         rd5r_test::full_image(rd5r_params, seed);
         raw_name(rd5r_channel_record(0)->name.b, 16, RD5R_TEXT_FILL);
     }},
    {"gd77", &radio_gd77, RD5R_IMAGE_SIZE,
     [](unsigned seed) { rd5r_test::full_image(gd77_params, seed); }},
};

// radio_image holds a full image of the family (made once per seed, then copied).
void load_full_image(const Family &f, unsigned seed) {
    static std::map<std::pair<const RadioDriver *, unsigned>, std::vector<uint8_t>> made;
    std::vector<uint8_t> &image = made[{f.radio, seed}];
    if (image.empty()) {
        f.full_image(seed);
        image.assign(radio_image, radio_image + f.image_size);
    }
    memcpy(radio_image, image.data(), f.image_size);
}

codeplug fill(const Family &f) {
    codeplug model;
    f.radio->codeplug->fill(f.radio, model);
    return model;
}

// Writes `model` into a full image of `to` and checks the adapter: reading gives the model
// back, the bits it writes do not depend on the image it writes into and every other bit is
// that image's, and the family's verifier accepts the result. Leaves the result in radio_image.
void store_and_check(const Family &to, unsigned seed, const codeplug &model) {
    std::vector<uint8_t> results[2], bases[2];
    for (int base = 0; base < 2; base++) {
        load_full_image(to, seed);
        // The second image has every byte inverted.
        if (base == 1)
            for (size_t i = 0; i < to.image_size; i++) radio_image[i] ^= 0xFF;
        bases[base].assign(radio_image, radio_image + to.image_size);
        to.radio->codeplug->store(to.radio, model);
        results[base].assign(radio_image, radio_image + to.image_size);
    }
    // Bit by bit: a presence bitmap's last byte may hold bits of entries and bits of nothing.
    size_t stray = 0;
    for (size_t i = 0; i < to.image_size; i++) {
        uint8_t written = ~(results[0][i] ^ results[1][i]);
        uint8_t kept = ~(results[0][i] ^ bases[0][i]) & ~(results[1][i] ^ bases[1][i]);
        if ((written | kept) != 0xFF) stray++;
    }
    EXPECT_EQ(stray, 0u) << "bytes that are neither the model's nor the image's";

    codeplug expected = model;
    codeplug held = fill(to);
    // A model without a radio ID keeps the image's (the bits above show it is kept).
    if (!expected.settings.radio_id) expected.settings.radio_id = held.settings.radio_id;
    EXPECT_TRUE(held == expected) << "reading back gives another model";
    VerifyResult verified = to.radio->verify_config(to.radio);
    EXPECT_TRUE(verified.ok()) << verified.text().substr(0, 2000);
}

class CodeplugRoundTrip : public testing::TestWithParam<std::tuple<Family, Family>> {};

TEST_P(CodeplugRoundTrip, WhatBothHoldComesBackAndEveryDifferenceIsReported) {
    const auto &[a, b] = GetParam();
    load_full_image(a, 1);
    codeplug original = fill(a);
    ASSERT_FALSE(original.channels.empty());

    codeplug_conversion there =
        convert_codeplug(original, *a.radio->codeplug->features, *b.radio->codeplug->features);
    store_and_check(b, 2, there.result);
    codeplug on_b = fill(b);
    codeplug_conversion back =
        convert_codeplug(on_b, *b.radio->codeplug->features, *a.radio->codeplug->features);
    store_and_check(a, 1, back.result);
    codeplug returned = fill(a);

    if (a.radio->codeplug == b.radio->codeplug) {
        EXPECT_TRUE(there.changes.empty()) << codeplug_change_line(there.changes[0]);
        EXPECT_TRUE(back.changes.empty());
        EXPECT_TRUE(returned == original);
    }
    std::vector<codeplug_change> reported = there.changes;
    reported.insert(reported.end(), back.changes.begin(), back.changes.end());
    ReportedChanges changes(reported);
    std::vector<field_difference> unexplained;
    // A byte that is no UTF-8 comes back from a TYT radio as the UTF-8 of its ISO 8859-1
    // character: the same text, without a report.
    const bool through_utf16 =
        a.radio->codeplug->features->text != b.radio->codeplug->features->text;
    for (const field_difference &d :
         field_differences(original, returned, *a.radio->codeplug->features, through_utf16))
        if (!changes.explain(d)) unexplained.push_back(d);
    EXPECT_TRUE(unexplained.empty())
        << unexplained.size()
        << " differences not reported, the first: " << difference_text(unexplained[0]);
}

INSTANTIATE_TEST_SUITE_P(Families, CodeplugRoundTrip,
                         testing::Combine(testing::ValuesIn(families), testing::ValuesIn(families)),
                         [](const testing::TestParamInfo<std::tuple<Family, Family>> &info) {
                             return std::string(std::get<0>(info.param).name) + "_to_" +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
