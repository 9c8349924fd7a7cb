// The codeplug adapter of both HID radios: the model filled from a full image is what its
// printed script holds, and writing the model into a blank image is what applying that script
// does, byte for byte; then the values the script shows in its own way (a squelch byte above 9,
// "???" admit, a scan list of only the selected channel, ...).
#include <gtest/gtest.h>

#include <cstring>

#include "codeplug/family.h"
#include "radios/gd77/layout.h"
#include "radios/rd5r/family.h"
#include "tests/radios/rd5r/fixture.h"

namespace {

using namespace rd5r_test;

struct HidRadio {
    const char *name;
    const rd5r_family *family;
};

void PrintTo(const HidRadio &r, std::ostream *out) {
    *out << r.name;
}

class HidCodeplug : public testing::TestWithParam<HidRadio> {
  protected:
    const rd5r_family &f() const { return *GetParam().family; }
    const RadioDriver *radio() const { return record_of(f()); }
    codeplug fill() const {
        codeplug model;
        radio()->codeplug->fill(radio(), model);
        return model;
    }
};

// The first byte outside the programming stamp where the two images differ, or "".
std::string first_difference(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b) {
    for (size_t i = 0; i < RD5R_IMAGE_SIZE; i++) {
        if (i >= RD5R_STAMP && i < RD5R_STAMP + RD5R_STAMP_SIZE) continue;
        if (a[i] != b[i]) {
            char text[64];
            snprintf(text, sizeof text, "offset 0x%05zx: 0x%02x, 0x%02x", i, a[i], b[i]);
            return text;
        }
    }
    return "";
}

TEST_P(HidCodeplug, ModelAndImageAreWhatThePrintedScriptGives) {
    full_image(f(), 21);
    codeplug model = fill();
    ASSERT_EQ(model.channels.size(), 1024u);
    std::string script = print_script(radio(), 1);

    active_driver = radio();
    blank_image(f());
    ASSERT_EQ(apply_script(script), "");
    std::vector<uint8_t> by_script = image_copy();
    EXPECT_TRUE(fill() == model) << "the model is not what the script holds";

    radio()->codeplug->blank(radio());
    EXPECT_EQ(print_script(radio(), 0),
              std::string("Radio: ") + radio()->name +
                  "\n\nID: 0\nName: -\nIntro Line 1: -\nIntro Line 2: -\n");
    radio()->codeplug->store(radio(), model);
    EXPECT_EQ(first_difference(image_copy(), by_script), "");
}

TEST_P(HidCodeplug, ValuesTheScriptShowsItsOwnWay) {
    blank_image(f());
    rd5r_channel_values analog{};
    analog.rx_freq = analog.tx_freq = bcd_of_10hz(14552000);
    analog.rx_tone = analog.tx_tone = 0xFFFF;
    rd5r_channel_values digital = analog;
    digital.digital = true;
    rd5r_write_channel(f(), 0, analog);
    rd5r_channel_record(0)->squelch.set(12);  // shown as 5 on the RD-5R
    rd5r_write_channel(f(), 1, digital);
    rd5r_channel_record(1)->admit_criteria.set(3);  // shown as "???"
    rd5r_write_channel(f(), 2, digital);
    rd5r_channel_record(2)->channel_mode.set(2);  // in neither channel table
    rd5r_setup_scanlist(f(), 1, RD5R_REF_SELECTED, 5, RD5R_REF_NONE);
    rd5r_setup_scanlist(f(), 2, RD5R_REF_NONE, RD5R_REF_NONE, RD5R_REF_SELECTED);
    rd5r_scanlist_append(f(), 2, 0);  // the selected channel alone: "Sel"
    rd5r_write_contact(f(), 3, rd5r_contact::TYPE_ALL, 16777215, true);
    set_text(rd5r_contact_at(f(), 3)->name, "All");
    rd5r_contact_at(f(), 3)->call_type.set(3);  // shown as "???"
    *rd5r_grouplist_at(f(), 2).count = RD5R_GROUPLIST_EMPTY;
    rd5r_set_message(4, reinterpret_cast<const uint8_t *>(""), 0);

    codeplug model = fill();
    ASSERT_EQ(model.channels.size(), 3u);
    if (f().squelch == rd5r_squelch_field::byte55_level) {
        EXPECT_EQ(model.channels[0].squelch, (codeplug_squelch{codeplug_squelch::level, 5}));
    }
    EXPECT_EQ(model.channels[1].admit, codeplug_admit::channel_free);
    EXPECT_EQ(model.channels[2].mode, codeplug_mode::other);
    ASSERT_EQ(model.scanlists.size(), 2u);
    EXPECT_EQ(model.scanlists[0].priority_1,
              (codeplug_channel_ref{codeplug_channel_ref::selected}));
    EXPECT_EQ(model.scanlists[0].priority_2,
              (codeplug_channel_ref{codeplug_channel_ref::channel, 4}));
    EXPECT_EQ(model.scanlists[0].tx_channel, (codeplug_channel_ref{codeplug_channel_ref::last}));
    EXPECT_EQ(model.scanlists[1].tx_channel,
              (codeplug_channel_ref{codeplug_channel_ref::selected}));
    EXPECT_TRUE(model.scanlists[0].members.empty() && model.scanlists[1].members.empty());
    ASSERT_EQ(model.contacts.size(), 1u);
    EXPECT_EQ(model.contacts[0].call_type, codeplug_call::unknown);
    EXPECT_EQ(model.contacts[0].alert, codeplug_alert::ring);
    ASSERT_EQ(model.grouplists.size(), 1u);
    EXPECT_TRUE(model.grouplists[0].members.empty());
    ASSERT_EQ(model.messages.size(), 1u);
    EXPECT_EQ(model.messages[0].text, "");

    // Written back as a printed script reads back: every scan list starts with the selected
    // channel, a group list's count byte is its contacts plus one, a message's length byte its
    // length plus one.
    model.scanlists[0].members = {7, 3};
    model.grouplists[0].members = {3};
    model.messages[0].text = "73";
    radio()->codeplug->store(radio(), model);
    EXPECT_EQ(image_bytes(f().scanlist_base + 16, 8), "01-00-08-00-04-00-00-00");
    EXPECT_EQ(rd5r_scanlist_at(f(), 2)->member.get(0), RD5R_REF_SELECTED);
    EXPECT_EQ(*rd5r_grouplist_at(f(), 2).count, 2);
    EXPECT_EQ(rd5r_messages_at()->length[3], 3);
    EXPECT_EQ(rd5r_messages_at()->count.get(), 1);
}

INSTANTIATE_TEST_SUITE_P(BothRadios, HidCodeplug,
                         testing::Values(HidRadio{"Rd5r", &rd5r_params},
                                         HidRadio{"Gd77", &gd77_params}),
                         [](const testing::TestParamInfo<HidRadio> &info) {
                             return std::string(info.param.name);
                         });

}  // namespace
