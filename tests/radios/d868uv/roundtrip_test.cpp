// A full generated image of each model, printed and applied back through the script reader:
// every byte of the image must come back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "frontend/driver.h"
#include "radios/d868uv/d868uv.h"
#include "radios/d868uv/records.h"
#include "tests/radios/d868uv/fixture.h"
#include "util/text.h"

using namespace d868uv_test;

namespace {

// Draws random but valid channel, zone, contact and text values from one seeded engine and fills
// the global radio_image with them. For each model the test then prints a script from that image,
// keeps a copy, garbles the fields the script carries and applies the script to the damaged image.
// Comparing with the copy shows both that the script restored its fields and that bytes outside
// them were left alone. The steps depend on their order, since they share radio_image and the
// script has to be printed before the garbling.
struct Generator {
    std::mt19937 rng;
    explicit Generator(unsigned seed) : rng(seed) {}

    // Both ends are included. The engine is the only state kept between draws, so adding or
    // removing a draw shifts the values generated after it.
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool coin() { return uniform(0, 1); }

    // A name of 1..max characters that the script carries unchanged: letters, digits, some
    // punctuation, inner spaces (printed as "_") and a byte above 0x7F.
    std::string name(int max, bool upper_only = false) {
        static const char lower[] =
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,-/+";
        static const char upper[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-/";
        const char *set = upper_only ? upper : lower;
        int len = uniform(1, max);
        std::string s;
        for (int i = 0; i < len; i++) {
            int pick = uniform(0, 40);
            // At the first or last position a pick of 0 falls through to an ordinary character, so
            // no name starts or ends with a space.
            if (pick == 0 && i > 0 && i < len - 1)
                s += ' ';
            else if (pick == 1 && !upper_only)
                s += '\xE9';
            else
                s += set[uniform(0, static_cast<int>(strlen(set)) - 1)];
        }
        if (s == "-") s = "x";
        return s;
    }

    // A message: words separated by one or more spaces, no comment character.
    std::string text(int max) {
        // The loop stops adding at max - 20, and one round adds at most 2 spaces and 16
        // characters. With max 100 the last round starts at 79 or less and ends at 97 or less, so
        // the final substr does not cut a word or leave a trailing space.
        std::string s = name(16);
        while (static_cast<int>(s.size()) < max - 20 && uniform(0, 12))
            s += std::string(uniform(1, 2), ' ') + name(16);
        return s.substr(0, max);
    }

    // Drawn as a whole number of 10 Hz steps in one of two bands: 13600000 becomes 136.0 MHz,
    // 48099999 becomes 480.99999 MHz.
    double frequency() {
        int hz10 = coin() ? uniform(13600000, 17499999) : uniform(40000000, 48099999);
        return hz10 / 1e5;
    }

    // The sign carries the kind of tone: 0 is none, a negative value is a CTCSS tone, a positive
    // one a DCS code.
    int tone() {
        switch (uniform(0, 3)) {
            case 0:
                return 0;
            case 1:
                return -ctcss_table[uniform(0, CTCSS_TABLE_SIZE - 1)];
            case 2: {
                int t;
                // Redraws until the value is missing from ctcss_table, so this case covers tones
                // that the previous case cannot produce.
                do t = uniform(600, 2999);
                while (std::find(ctcss_table, ctcss_table + CTCSS_TABLE_SIZE, t) !=
                       ctcss_table + CTCSS_TABLE_SIZE);
                return -t;
            }
            default:
                // The 1 added at the end keeps DCS code 0 apart from the 0 that means no tone.
                return uniform(0, 0777) + (coin() ? DCS_INVERTED : 0) + 1;
        }
    }

    // Distinct numbers lo..hi in ascending order, as the printer writes them back.
    std::vector<int> members(int count, int lo, int hi) {
        // The set drops duplicates and sorts. The loop ends only once count distinct numbers
        // exist, so count must not exceed hi - lo + 1; a count of 0 gives an empty list.
        std::set<int> s;
        bool runs = coin();
        while (static_cast<int>(s.size()) < count) {
            int start = uniform(lo, hi);
            // With runs on, neighbouring numbers appear in stretches of up to 20, cut off at hi: a
            // start of 3995 with hi 4000 adds at most six numbers.
            int len = runs ? uniform(1, 20) : 1;
            for (int n = start; n <= hi && n < start + len && static_cast<int>(s.size()) < count;
                 n++)
                s.insert(n);
        }
        return {s.begin(), s.end()};
    }
};

// Fills radio_image with a radio in which every table is full, every byte outside the records
// random.
void generate_full_image(RadioDriver *radio, const char *header, unsigned seed) {
    Generator g(seed);
    // The noise has to come first, because the header, the erased tables and the records are all
    // laid over it.
    for (uint32_t i = 0; i < MEMSZ; i++) radio_image[i] = static_cast<uint8_t>(g.rng());
    memcpy(radio_image, header, strlen(header));
    erase_all_tables();

    for (int n = 0; n < NCHAN; n++) {
        bool digital = g.coin();
        double rx = g.frequency();
        double tx = rx;
        // A quarter of the channels are simplex, a quarter get an unrelated transmit frequency and
        // half get an offset of up to 9 MHz either way.
        switch (g.uniform(0, 3)) {
            case 0:
                break;
            case 1:
                tx = g.frequency();
                break;
            default:
                tx = rx + (g.coin() ? 1 : -1) * g.uniform(1, 900000) / 1e5;
                // An offset that leaves both bands falls back to simplex: 174 MHz plus 9 gives
                // 183, which lies in the gap, so tx becomes 174 again.
                if (tx < 136 || (tx >= 175 && tx < 400) || tx >= 481) tx = rx;
                break;
        }
        std::string name = g.name(16);
        channel_setup c{
            .mode = digital ? static_cast<int>(MODE_DIGITAL) : static_cast<int>(MODE_ANALOG),
            .name = name.c_str(),
            .power = g.uniform(0, 3),
            .scanlist = g.uniform(0, NSCANL),
            .rx_mhz = rx,
            .tx_mhz = tx,
            .receive_only = g.coin(),
            .admit = 0,
            .color_code = 0,
            .time_slot = 1,
            .grouplist = 0,
            .contact = 0,
            .rx_tone = 0,
            .tx_tone = 0,
            .bandwidth = 0};
        if (digital) {
            c.admit = g.uniform(0, 3);
            c.color_code = g.uniform(0, 15);
            c.time_slot = g.uniform(1, 2);
            c.grouplist = g.uniform(0, NGLISTS);
            c.contact = g.uniform(0, NCONTACTS);
        } else {
            // Picked from a list instead of a range, so that an analog channel gets one of these
            // three values and no other.
            const int admits[] = {ADMIT_ALWAYS, ADMIT_FREE, ADMIT_TONE};
            c.admit = admits[g.uniform(0, 2)];
            c.rx_tone = g.tone();
            c.tx_tone = g.tone();
            c.bandwidth = g.coin();
        }
        setup_channel(radio, n, c);
    }

    for (int z = 0; z < NZONES; z++) {
        zone_bitmap()->set(z);
        store_ascii_name(zone_name(z)->name.b, g.name(16).c_str(), 16, 0);
        // Zones 7, 57, 107 and so on stay without members but keep their bit and name, which
        // covers the empty zone in the script.
        int count = z % 50 == 7 ? 0 : g.uniform(1, ZONE_SLOTS);
        // Zone members are channel indexes from 0, while scan lists and group lists below are
        // filled with numbers from 1.
        for (int n : g.members(count, 0, NCHAN - 1)) zone_add_channel(z, n);
    }

    for (int s = 0; s < NSCANL; s++) {
        auto priority = [&]() -> uint16_t {
            switch (g.uniform(0, 2)) {
                case 0:
                    return NONE_16;
                case 1:
                    return PRIORITY_CURRENT;
                default:
                    return static_cast<uint16_t>(g.uniform(1, NCHAN));
            }
        };
        uint16_t p1 = priority(), p2 = priority();
        setup_scanlist(s, g.name(16).c_str(), p1, p2, g.coin() ? TXDESIG_LAST : TXDESIG_SELECTED);
        for (int n : g.members(g.uniform(0, SCANLIST_SLOTS), 1, NCHAN)) scanlist_add_channel(s, n);
    }

    for (int c = 0; c < NCONTACTS; c++)
        setup_contact(c, g.name(16).c_str(), g.uniform(0, 2),
                      static_cast<uint32_t>(g.uniform(1, 16777215)), g.uniform(0, 2));

    for (int l = 0; l < NGLISTS; l++) {
        setup_grouplist(l, g.name(35).c_str());
        // Group lists are always filled to the last slot, unlike zones and scan lists, whose
        // lengths vary.
        for (int c : g.members(GLIST_SLOTS, 1, NCONTACTS)) grouplist_add_contact(l, c);
    }

    for (int m = 0; m < NMESSAGES; m++)
        store_ascii_name(message_record(m)->text.b, g.text(MESSAGE_TEXT_SIZE).c_str(),
                         MESSAGE_TEXT_SIZE, 0);

    number_to_bcd_be(radio_id_entry()->dmr_id, static_cast<uint32_t>(g.uniform(1, 16777215)));
    store_ascii_name(radio_id_entry()->name.b, g.name(16).c_str(), 16, 0);
    d868uv_settings *s = settings_block();
    store_ascii_upper(s->intro_line_1.b, g.name(14, true).c_str(), INTRO_LINE_SIZE, 0);
    store_ascii_upper(s->intro_line_2.b, g.name(14, true).c_str(), INTRO_LINE_SIZE, 0);
    s->intro_flag = 1;
}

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
        // Must be read before the next line garbles the member list it looks at.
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
    // Set to 0 instead of a random byte, so that it is certain to differ from the 1 that was
    // generated.
    settings_block()->intro_flag = 0;
}

struct Model {
    RadioDriver *radio;
    const char *header;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of Model; without
// it a failing parameter is shown as raw bytes.
void PrintTo(const Model &m, std::ostream *out) {
    *out << m.header << " (" << m.radio->name << ")";
}

class D868uvRoundTrip : public ::testing::TestWithParam<Model> {};

TEST_P(D868uvRoundTrip, FullImageComesBackByteForByte) {
    const Model &m = GetParam();
    active_driver = m.radio;
    generate_full_image(m.radio, m.header, 868);
    std::vector<uint8_t> original(radio_image, radio_image + MEMSZ);
    std::string script = print_script(m.radio, 1);

    // Contact 10000 is a row of its own, not taken for a header.
    EXPECT_NE(script.find("\n 10000  "), std::string::npos);
    scramble_interpreted(878);
    // Guards against an empty success: if the garbling changed nothing, the comparison below would
    // prove nothing.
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

    // Compared byte by byte instead of with one memcmp, so that a failure can name the place. The
    // walk over the region map turns an image offset into a region index and a distance: with
    // regions of 64 and 128 bytes, offset 100 is region 1, +36.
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
    // The image is already known to be equal here, so a difference would come from state kept
    // outside it.
    EXPECT_EQ(print_script(m.radio, 1), script);
}

// Each instance rebuilds the whole image from the same seed, so the instances do not depend on
// each other's order.
INSTANTIATE_TEST_SUITE_P(AllModels, D868uvRoundTrip,
                         ::testing::Values(Model{&radio_d868uv, "D868UVE"},
                                           Model{&radio_d878uv, "D878UV"},
                                           Model{&radio_dmr6x2, "D6X2UV"}));

}  // namespace
