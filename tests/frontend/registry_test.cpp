// The table of supported radios: every record names its family, the families tell their records
// apart by tag, and the "Radio" line of a script accepts any model of the active record's family.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "frontend/radio.h"

namespace {

TEST(Registry, EveryRecordNamesItsFamilyAndItsFolder) {
    std::set<std::string> tags;
    for (const RadioTableEntry *e = radio_table; e->ident; e++) {
        const RadioDriver &r = *e->device;
        ASSERT_NE(r.family, nullptr) << r.name;
        EXPECT_FALSE(r.family->image_sizes.empty()) << r.name;
        // The tag is the folder of the family's example script.
        EXPECT_TRUE(std::filesystem::exists(std::string(EXAMPLE_DIR) + "/" + r.family->tag +
                                            "/example.conf"))
            << r.family->tag;
        if (r.image_header) {
            EXPECT_LE(strlen(r.image_header), IMAGE_HEADER_BYTES) << r.name;
        }
        tags.insert(r.family->tag);
    }
    EXPECT_EQ(tags, (std::set<std::string>{"uv380", "md380", "rd5r", "gd77", "d868uv"}));
}

// Records of one family share their operations; records of two families never do.
TEST(Registry, RecordsOfOneFamilyShareTheirOperations) {
    for (const RadioTableEntry *a = radio_table; a->ident; a++) {
        for (const RadioTableEntry *b = radio_table; b->ident; b++) {
            bool same = radio_same_family(a->device, b->device);
            EXPECT_EQ(same, a->device->print_config == b->device->print_config)
                << a->device->name << " / " << b->device->name;
            EXPECT_EQ(same, strcmp(a->device->family->name, b->device->family->name) == 0);
        }
    }
}

// Two records with the same operations but other tags are two families: the tag decides, not
// the code the records point to.
TEST(Registry, TheTagTellsTheFamily) {
    const RadioDriver *uv380 = radio_by_name("TYT MD-UV380");
    ASSERT_NE(uv380, nullptr);
    RadioFamily other = *uv380->family;
    other.tag = "other";
    RadioDriver copy = *uv380;
    copy.family = &other;
    EXPECT_FALSE(radio_same_family(&copy, uv380));
    EXPECT_TRUE(radio_same_family(radio_by_name("Retevis RT84"), uv380));

    const RadioDriver *saved = active_driver;
    active_driver = &copy;
    EXPECT_EQ(radio_is_same_family("TYT MD-UV390"), 0);
    active_driver = uv380;
    EXPECT_EQ(radio_is_same_family("tyt md-uv390"), 1);
    EXPECT_EQ(radio_is_same_family("Retevis RT84"), 1);
    EXPECT_EQ(radio_is_same_family("TYT MD-380"), 0);
    EXPECT_EQ(radio_is_same_family("Radioddity GD-77"), 0);
    active_driver = radio_by_name("Baofeng RD-5R");
    EXPECT_EQ(radio_is_same_family("Radioddity GD-77"), 0);
    EXPECT_EQ(radio_is_same_family("baofeng rd-5r"), 1);
    active_driver = saved;
}

}  // namespace
