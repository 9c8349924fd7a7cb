// The RD-5R verifier: every broken reference is named, then the total.
#include <gtest/gtest.h>

#include <cstring>

#include "radios/rd5r/family.h"
#include "radios/rd5r/rd5r.h"
#include "tests/radios/rd5r/fixture.h"

namespace {

using namespace rd5r_test;

const rd5r_family &F = rd5r_params;
const RadioDriver *const radio = &radio_rd5r;

// The verifier's result and what it wrote.
std::pair<int, std::string> verify() {
    VerifyResult result = radio->verify_config(radio);
    return {result.ok(), result.text()};
}

// Channel numbers count from 1, while the presence bit and the record are indexed from 0, so
// channel 3 uses bit 2 and record 2. The record is returned so that a test can go on to set
// references in it.
rd5r_channel &present_channel(int number, const char *name) {
    rd5r_set_channel_present(number - 1, true);
    rd5r_channel &ch = *rd5r_channel_record(number - 1);
    set_text(ch.name, name);
    return ch;
}

TEST(Rd5rVerify, ConsistentImageGivesTheTotals) {
    full_image(F, 8);
    EXPECT_EQ(verify(),
              std::make_pair(1, std::string("Total 1024 channels, 250 zones, 250 "
                                            "scanlists, 256 contacts, 64 grouplists.\n")));
    // Blanking the image just verified also shows that the totals are counted afresh on each call,
    // with nothing carried over from the first.
    blank_image(F);
    EXPECT_EQ(verify(), std::make_pair(1, std::string("Total 0 channels, 0 zones, 0 scanlists, 0 "
                                                      "contacts, 0 grouplists.\n")));
}

// The expected text goes through channels, zones, scan lists and group lists in that order, and 3
// + 2 + 1 + 1 bad references make the 7 errors. The comparison is exact, so a change in the order
// of the lines fails too.
TEST(Rd5rVerify, EveryBrokenReferenceIsNamed) {
    blank_image(F);
    rd5r_channel &ch = present_channel(3, "Hill top");
    ch.scan_list_index.set(7);
    ch.contact_index.set(300);  // beyond the table: no contact
    ch.group_list_index.set(2);
    present_channel(1, "");  // its references are all 0: fine

    rd5r_zone_bitmap_at()->set(4, true);
    set_text(rd5r_zone_at(5)->name, "Z5");
    // Channel 3 exists, so this slot adds no line; 9 is absent and 1025 lies past the 1024
    // channels of the table.
    rd5r_zone_at(5)->channels.set(0, 3);
    rd5r_zone_at(5)->channels.set(1, 9);
    rd5r_zone_at(5)->channels.set(15, 1025);

    *rd5r_scanlist_present_at(F, 2) = 1;
    rd5r_scanlist &s = *rd5r_scanlist_at(F, 2);
    memset(&s, 0, sizeof s);
    set_text(s.name, "Scan list abcde");
    // Members hold the channel number plus 1, because 1 stands for the selected channel: 11 is
    // reported as channel 10.
    s.member.set(0, 1);      // the selected channel
    s.member.set(1, 4);      // channel 3
    s.member.set(2, 11);     // channel 10: absent
    s.priority_ch1.set(99);  // priorities are not checked

    *rd5r_grouplist_at(F, 64).count = 3;
    set_text(*rd5r_grouplist_at(F, 64).name, "TG");
    // Contact 1 is given only a name below, and that is enough for this reference to be found.
    rd5r_grouplist_at(F, 64).contacts[0].set(1);
    rd5r_grouplist_at(F, 64).contacts[15].set(6);  // the 16th slot is checked too
    set_text(rd5r_contact_at(F, 1)->name, "One");

    EXPECT_EQ(verify(),
              std::make_pair(0, std::string("Channel 3 'Hill top': scanlist 7 not found.\n"
                                            "Channel 3 'Hill top': contact 300 not found.\n"
                                            "Channel 3 'Hill top': grouplist 2 not found.\n"
                                            "Zone 5 'Z5': channel 9 not found.\n"
                                            "Zone 5 'Z5': channel 1025 not found.\n"
                                            "Scanlist 2 'Scan list abcde': channel 10 "
                                            "not found.\n"
                                            "Grouplist 64 'TG': contact 6 not found.\n"
                                            "Total 7 errors.\n")));
}

TEST(Rd5rVerify, ScanListSevenNotFound) {
    blank_image(F);
    present_channel(1, "A").scan_list_index.set(7);
    EXPECT_EQ(verify(), std::make_pair(0, std::string("Channel 1 'A': scanlist 7 not found.\n"
                                                      "Total 1 errors.\n")));
}

}  // namespace
