// The MD-UV380 verifier: one line per broken reference, then the error count or the summary.
#include <gtest/gtest.h>

#include "radios/uv380/family.h"
#include "radios/uv380/uv380.h"
#include "tests/radios/uv380/fixture.h"

namespace {

using namespace uv380_test;

const uv380_family &F = uv380_params;
const RadioDriver *const radio = &radio_md_uv380;

struct Verified {
    int ok;
    std::string messages;
};

// Works on the image the test has just laid out, so full_image or blank_image and all edits must
// come before this call.
Verified verify() {
    Verified v{};
    VerifyResult result = radio->verify_config(radio);
    v.ok = result.ok();
    v.messages = result.text();
    return v;
}

// The reference points into the image itself, so a caller can go on to set further fields of the
// same channel.
uv380_channel &named_channel(int n, const char *name) {
    uv380_channel &ch = *uv380_channel_at(F, n);
    set_text(ch.name, name);
    return ch;
}

TEST(Uv380Verify, ConsistentImagePrintsTheSummary) {
    full_image(F);
    Verified v = verify();
    EXPECT_EQ(v.ok, 1);
    EXPECT_EQ(v.messages,
              "Total 3000 channels, 250 zones, 250 scanlists, 10000 contacts, 250 grouplists.\n");
}

TEST(Uv380Verify, ChannelReferringToAnUnnamedScanList) {
    blank_image(F);
    // Scan list 3 lies inside the table but has no name in a blank image, so it counts as missing.
    // The space in the channel's name comes out as an underscore in the message.
    named_channel(1, "My Ch").scan_list_index.set(3);
    Verified v = verify();
    EXPECT_EQ(v.ok, 0);
    EXPECT_EQ(v.messages, "Channel 1 'My_Ch': scanlist 3 not found.\nTotal 1 errors.\n");
}

TEST(Uv380Verify, EveryKindOfBrokenReference) {
    blank_image(F);
    uv380_channel &ch = named_channel(2, "Two");
    ch.scan_list_index.set(251);  // beyond the table
    ch.contact_index.set(10001);
    ch.group_list_index.set(7);
    named_channel(3, "Three").contact_index.set(65535);  // far beyond: must not be read
    uv380_zone &z = *uv380_zone_at(4);
    set_text(z.name, "Zone");
    z.member_a.set(0, 2);  // in use
    z.member_a.set(1, 9);
    uv380_zone_ext &ext = *uv380_zone_ext_at(F, 4);
    // Channel 3001 is one past the last of 3000. ext_a carries on the zone's A list, so its error
    // prints as 4a after the one from member_a, while member_b prints as 4b.
    ext.ext_a.set(0, 3001);
    ext.member_b.set(0, 10);
    uv380_zone_ext_at(F, 5)->member_b.set(0, 11);  // zone 5 has no name: not examined
    uv380_scanlist &s = *uv380_scanlist_at(6);
    set_text(s.name, "Scan");
    s.member.set(0, 12);
    s.priority_ch1.set(13);  // priority channels are not examined
    uv380_grouplist &g = *uv380_grouplist_at(8);
    set_text(g.name, "TG");
    g.member.set(0, 14);
    Verified v = verify();
    EXPECT_EQ(v.ok, 0);
    EXPECT_EQ(v.messages,
              "Channel 2 'Two': scanlist 251 not found.\n"
              "Channel 2 'Two': contact 10001 not found.\n"
              "Channel 2 'Two': grouplist 7 not found.\n"
              "Channel 3 'Three': contact 65535 not found.\n"
              "Zone 4a 'Zone': channel 9 not found.\n"
              "Zone 4a 'Zone': channel 3001 not found.\n"
              "Zone 4b 'Zone': channel 10 not found.\n"
              "Scanlist 6 'Scan': channel 12 not found.\n"
              "Grouplist 8 'TG': contact 14 not found.\n"
              "Total 9 errors.\n");
}

TEST(Uv380Verify, CountsOnlyEntriesInUse) {
    blank_image(F);
    named_channel(1, "One");
    named_channel(2, "Two").set_mode_and_bandwidth(0, 0);  // no mode: still a channel
    // Slot 10000 is the last contact, so the count must reach the end of the table. Contact 9 has
    // a name, but its byte 3 becomes 0xE0 with bits 0-4 clear, so it is left out and the total
    // stays at 1.
    uv380_contact &c = *uv380_contact_at(F, 10000);
    c.set_type_and_tone(1, 0);
    set_text(c.name, "C");
    set_text(uv380_contact_at(F, 9)->name, "Erased type");  // byte 3 0xFF has bits 0-4 set
    uv380_contact_at(F, 9)->flags_3.set(0xE0);
    Verified v = verify();
    EXPECT_EQ(v.ok, 1);
    EXPECT_EQ(v.messages, "Total 2 channels, 0 zones, 0 scanlists, 1 contacts, 0 grouplists.\n");
}

}  // namespace
