/*
 * Builds D868UV family radio images in the global radio_image for tests, and takes such images
 * through the driver's script printer and the script parser. Both image builders first fill the
 * whole image with nonsense bytes and then erase the tables, so a byte that a record builder fails
 * to write does not pass for a zero. The other helpers work on whatever image was left there last.
 * Two of them walk the region map with a running offset, because the image packs the radio's
 * scattered regions end to end.
 */
#include "tests/radios/d868uv/fixture.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <string>

#include "frontend/radio.h"
#include "radios/d868uv/layout.h"
#include "radios/d868uv/map.h"
#include "radios/d868uv/transfer.h"
#include "util/text.h"

namespace d868uv_test {

void make_empty_image(const char *header) {
    // The pattern depends only on the offset and repeats every 256 bytes: byte 0 is 0xA5, byte 1
    // is 0xA5 ^ 0x1D = 0xB8.
    for (uint32_t i = 0; i < D868UV_IMAGE_SIZE; i++)
        radio_image[i] = static_cast<uint8_t>(0xA5 ^ (i * 29));
    // The terminator is not copied, so these zeros end the header text. That needs a header
    // shorter than 64 characters.
    memset(radio_image, 0, 64);
    memcpy(radio_image, header, strlen(header));
    d868uv_erase_all_tables();
    // Erasing the tables does not reach the radio ID or the intro lines, so they would keep the
    // scramble unless they are cleared here.
    memset(d868uv_radio_id_at(), 0, sizeof(d868uv_radio_id));
    d868uv_settings *s = d868uv_settings_at();
    memset(s->intro_line_1.b, 0, D868UV_INTRO_LINE_SIZE);
    memset(s->intro_line_2.b, 0, D868UV_INTRO_LINE_SIZE);
}

namespace {

// Source of all random content of one image. Each draw advances the same engine, so adding,
// dropping or moving a draw changes everything drawn after it for a given seed.
struct Generator {
    std::mt19937 rng;
    explicit Generator(unsigned seed) : rng(seed) {}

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
            // One pick in 41 asks for a space and one for the high byte. A space at either end, or
            // a high byte in an upper-case name, falls through to an ordinary character, so names
            // neither start nor end with a space.
            int pick = uniform(0, 40);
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
        std::string s = name(16);
        // A round adds at most 2 + 16 characters to a text shorter than max - 20, so the loop
        // cannot pass max. The cut below matters only when max is smaller than the first word.
        while (static_cast<int>(s.size()) < max - 20 && uniform(0, 12))
            s += std::string(uniform(1, 2), ' ') + name(16);
        return s.substr(0, max);
    }

    double frequency() {
        // Drawn as a whole number of 10 Hz steps, so 13600000 is 136 MHz and 48099999 is 480.99999
        // MHz. The two ranges are 136-175 and 400-481 MHz, upper ends excluded.
        int hz10 = coin() ? uniform(13600000, 17499999) : uniform(40000000, 48099999);
        return hz10 / 1e5;
    }

    // Returns the signed form the channel setup takes: 0 for no tone, a negative value for CTCSS
    // in tenths of a hertz, a positive value for a DCS code plus one. The added one keeps code 000
    // apart from no tone.
    int tone() {
        switch (uniform(0, 3)) {
            case 0:
                return 0;
            case 1:
                return -d868uv_ctcss_table[uniform(0, D868UV_CTCSS_TABLE_SIZE - 1)];
            case 2: {
                int t;
                // Redraws until the tone is missing from the table, so this case always exercises
                // the custom tone, from 60.0 to 299.9 Hz.
                do t = uniform(600, 2999);
                while (std::find(d868uv_ctcss_table, d868uv_ctcss_table + D868UV_CTCSS_TABLE_SIZE,
                                 t) != d868uv_ctcss_table + D868UV_CTCSS_TABLE_SIZE);
                return -t;
            }
            default:
                return uniform(0, 0777) + (coin() ? D868UV_DCS_INVERTED : 0) + 1;
        }
    }

    // Distinct numbers lo..hi in ascending order, as the printer writes them back.
    std::vector<int> members(int count, int lo, int hi) {
        // The set drops repeats, so the loop runs until enough distinct numbers are in. The count
        // must not exceed hi - lo + 1, or it would never end. Runs stop at hi: start 8, length 5
        // and hi 10 add 8, 9 and 10.
        std::set<int> s;
        bool runs = coin();
        while (static_cast<int>(s.size()) < count) {
            int start = uniform(lo, hi);
            int len = runs ? uniform(1, 20) : 1;
            for (int n = start; n <= hi && n < start + len && static_cast<int>(s.size()) < count;
                 n++)
                s.insert(n);
        }
        return {s.begin(), s.end()};
    }
};

}  // namespace

void full_image(const RadioDriver *radio, const char *header, unsigned seed, int percent) {
    Generator g(seed);
    // Rounds down, so a small table can come out empty: 1 % of 64 is 0.
    auto part = [percent](int count) { return count * percent / 100; };
    // All table sizes are fixed before any record is built, since channels refer to scan lists,
    // group lists and contacts that are written only later.
    const int nchan = part(D868UV_CHANNEL_COUNT), nzones = part(D868UV_ZONE_COUNT),
              nscanl = part(D868UV_SCANLIST_COUNT);
    const int ncontacts = part(D868UV_CONTACT_COUNT), nglists = part(D868UV_GROUPLIST_COUNT),
              nmessages = part(D868UV_MESSAGE_COUNT);
    for (uint32_t i = 0; i < D868UV_IMAGE_SIZE; i++) radio_image[i] = static_cast<uint8_t>(g.rng());
    memcpy(radio_image, header, strlen(header));
    d868uv_erase_all_tables();

    for (int n = 0; n < nchan; n++) {
        bool digital = g.coin();
        double rx = g.frequency();
        double tx = rx;
        switch (g.uniform(0, 3)) {
            case 0:
                break;
            case 1:
                tx = g.frequency();
                break;
            default:
                tx = rx + (g.coin() ? 1 : -1) * g.uniform(1, 900000) / 1e5;
                // A shifted transmit frequency outside both bands falls back to the receive
                // frequency: 138 MHz minus 5 MHz is 133, so the channel becomes simplex.
                if (tx < 136 || (tx >= 175 && tx < 400) || tx >= 481) tx = rx;
                break;
        }
        // Held in a local so that the pointer from c_str() stays valid until the setup call at the
        // end of the loop.
        std::string name = g.name(16);
        d868uv_channel_setup c{.mode = digital ? static_cast<int>(d868uv_channel::MODE_DIGITAL)
                                               : static_cast<int>(d868uv_channel::MODE_ANALOG),
                               .name = name.c_str(),
                               .power = g.uniform(0, 3),
                               .scanlist = g.uniform(0, nscanl),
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
            c.grouplist = g.uniform(0, nglists);
            c.contact = g.uniform(0, ncontacts);
        } else {
            const int admits[] = {d868uv_channel::ADMIT_ALWAYS, d868uv_channel::ADMIT_FREE,
                                  d868uv_channel::ADMIT_TONE};
            c.admit = admits[g.uniform(0, 2)];
            c.rx_tone = g.tone();
            c.tx_tone = g.tone();
            c.bandwidth = g.coin();
        }
        d868uv_setup_channel(radio, n, c);
    }

    for (int z = 0; z < nzones; z++) {
        d868uv_zone_bitmap_at()->set(z);
        store_8bit_name(d868uv_zone_name_at(z)->name.b, g.name(16).c_str(), 16, 0);
        // Zones 7, 57, 107 and so on are in use but have no channels.
        int count = z % 50 == 7 ? 0 : g.uniform(1, D868UV_ZONE_SLOTS);
        // Zones take channel indexes from 0, while the scan lists below take channel numbers from
        // 1.
        for (int n : g.members(part(count), 0, nchan - 1)) d868uv_zone_add_channel(z, n);
    }

    for (int s = 0; s < nscanl; s++) {
        auto priority = [&]() -> uint16_t {
            switch (g.uniform(0, 2)) {
                case 0:
                    return D868UV_NONE_16;
                case 1:
                    return d868uv_scanlist::PRIORITY_CURRENT;
                default:
                    return static_cast<uint16_t>(g.uniform(1, nchan));
            }
        };
        uint16_t p1 = priority(), p2 = priority();
        d868uv_setup_scanlist(
            s, g.name(16).c_str(), p1, p2,
            g.coin() ? d868uv_scanlist::TXDESIG_LAST : d868uv_scanlist::TXDESIG_SELECTED);
        for (int n : g.members(part(g.uniform(0, D868UV_SCANLIST_SLOTS)), 1, nchan))
            d868uv_scanlist_add_channel(s, n);
    }

    // All contacts at once: the index in one pass, as inserting each in turn would leave it.
    for (int c = 0; c < ncontacts; c++)
        d868uv_build_contact(c, g.name(16).c_str(), g.uniform(0, 2),
                             static_cast<uint32_t>(g.uniform(1, 16777215)), g.uniform(0, 2));
    d868uv_rebuild_contacts_index();

    // A group list without members counts as absent: every one keeps at least one.
    for (int l = 0; l < nglists; l++) {
        d868uv_setup_grouplist(l, g.name(35).c_str());
        for (int c : g.members(std::max(1, part(D868UV_GROUPLIST_SLOTS)), 1, ncontacts))
            d868uv_grouplist_add_contact(l, c);
    }

    for (int m = 0; m < nmessages; m++)
        store_8bit_name(d868uv_message_at(m)->text.b, g.text(D868UV_MESSAGE_TEXT_SIZE).c_str(),
                        D868UV_MESSAGE_TEXT_SIZE, 0);

    d868uv_number_to_bcd_be(d868uv_radio_id_at()->dmr_id,
                            static_cast<uint32_t>(g.uniform(1, 16777215)));
    store_8bit_name(d868uv_radio_id_at()->name.b, g.name(16).c_str(), 16, 0);
    d868uv_settings *s = d868uv_settings_at();
    store_8bit_upper(s->intro_line_1.b, g.name(14, true).c_str(), D868UV_INTRO_LINE_SIZE, 0);
    store_8bit_upper(s->intro_line_2.b, g.name(14, true).c_str(), D868UV_INTRO_LINE_SIZE, 0);
    s->intro_flag = 1;
}

d868uv_channel_setup digital_channel(const char *name, double rx_mhz, double tx_mhz) {
    return {.mode = d868uv_channel::MODE_DIGITAL,
            .name = name,
            .power = d868uv_channel::POWER_LOW,
            .rx_mhz = rx_mhz,
            .tx_mhz = tx_mhz,
            .color_code = 1,
            .time_slot = 1,
            .contact = 1};
}

void clear_unused_chunks() {
    uint32_t offset = 0;
    for (const d868uv_memory_region &r : d868uv_region_map) {
        if (r.length == 0) break;
        // Called for what it does to the buffer; the result is ignored. Region lengths have to be
        // multiples of 64, as the last call also covers a full chunk.
        for (uint32_t d = 0; d < r.length; d += 64)
            d868uv_is_unused_chunk(r.address + d, offset + d, radio_image + offset + d, 64);
        offset += r.length;
    }
}

std::vector<std::string> region_loads(const std::string &path) {
    std::vector<std::string> loads;
    uint32_t offset = 0;
    for (const d868uv_memory_region &r : d868uv_region_map) {
        if (r.length == 0) break;
        bool erased = true;
        for (uint32_t i = 0; i < r.length && erased; i++) erased = radio_image[offset + i] == 0xFF;
        if (!erased) {
            char option_text[512];
            // Address in hex, offset and length in decimal: "0x2500000:img:4096:512". The path
            // must leave the whole text within 511 characters.
            snprintf(option_text, sizeof option_text, "0x%x:%s:%u:%u", r.address, path.c_str(),
                     offset, r.length);
            loads.push_back(option_text);
        }
        // Skipped regions still occupy the image file, so the offset moves on for them too.
        offset += r.length;
    }
    return loads;
}

std::string print_script(const RadioDriver *radio, int verbose) {
    return printed([&](FILE *out) { radio->print_config(radio, out, verbose); });
}

void apply_script(const RadioDriver *radio, const std::string &script) {
    char path[] = "/tmp/d868uv-script-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) abort();
    FILE *f = fdopen(fd, "w");
    fwrite(script.data(), 1, script.size(), f);
    // Closing flushes the text to disk before the parser opens the file by name.
    fclose(f);
    // The parser is given only a path, so the driver is set beforehand. It stays set after the
    // call.
    active_driver = radio;
    try {
        radio_parse_config(path);
    } catch (...) {
        // A script error must reach the test unchanged, but the temporary file has to go first.
        unlink(path);
        throw;
    }
    unlink(path);
}

}  // namespace d868uv_test
