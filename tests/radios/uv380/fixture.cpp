/*
 * Builds codeplug images and temporary files for the tests. A full image starts as random bytes
 * over the whole of radio_image; then each table is reset and its first records are filled with
 * random values whose references stay within the records in use. The draws come from one seeded
 * generator passed along by reference, so the same family, seed and percentage give the same
 * image, and adding or moving a draw shifts the values drawn after it. The image is shared, so
 * building one replaces what an earlier test left there.
 */
#include "tests/radios/uv380/fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "radios/uv380/codeplug.h"
#include "tests/util/memstream.h"
#include "util/encode.h"
#include "util/error.h"
#include "util/text.h"

namespace uv380_test {

void blank_image(const uv380_family &f) {
    uv380_blank_image(f);
}

// Here n counts 16-bit units, not bytes. Each character is stored low byte first, so "Ж" (U+0416)
// becomes 16 04. The field is zeroed beforehand, which ends a short text; a text of n units or
// more fills the field and leaves no terminating zero.
void set_text(uint8_t *field, int n, const char *utf8) {
    memset(field, 0, 2 * n);
    const char *p = utf8;
    for (int i = 0; i < n && *p; i++) {
        uint16_t c = next_utf8_char(&p);
        field[2 * i] = static_cast<uint8_t>(c);
        field[2 * i + 1] = static_cast<uint8_t>(c >> 8);
    }
}

namespace {

// A small deterministic generator, so every run builds the same image.
class Random {
  public:
    // A xorshift state of 0 would yield 0 forever; the added 1 makes seed 0 start from 1.
    explicit Random(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // lo..hi inclusive
    int range(int lo, int hi) { return lo + static_cast<int>(next() % (hi - lo + 1)); }
    bool coin() { return next() & 1; }

  private:
    uint32_t state_;
};

// Letters a name can hold and print back unchanged: no "_", "#", tab or control characters.
const char *const letters[] = {"A", "b", "Z", "9", "-",  "+",  ".", "é", "Ä", "ö", "ß",
                               "Ж", "ж", "Ω", "λ", "日", "本", "€", "ñ", "Ł", " "};

// Each entry of letters is a single 16-bit unit, so a name of max_units letters fits a field of
// that many units, although it may take more bytes in UTF-8.
std::string random_name(Random &rng, int max_units, bool spaces) {
    int len = rng.range(1, max_units);
    std::string name;
    for (int i = 0; i < len; i++) {
        // Leaving out the blank works by dropping the last entry, so the blank must stay last in
        // letters.
        int count = sizeof letters / sizeof letters[0] - (spaces ? 0 : 1);
        const char *c = letters[rng.range(0, count - 1)];
        // No blank at either end (a message's would be trimmed), no name of "-" alone (the
        // empty name).
        if (*c == ' ' && (i == 0 || i == len - 1)) c = "x";
        name += c;
    }
    if (name == "-") name = "Q";
    return name;
}

// Distinct ascending numbers 1..hi, count of them.
std::vector<int> random_list(Random &rng, int count, int hi) {
    std::vector<int> list;
    int at = 0;
    for (int i = 0; i < count; i++) {
        // The numbers that can still be skipped while leaving one for each entry to come. With
        // count 3 and hi 10 it is 7 at first, so the step is at most 1 + 7/3 = 3; taking the
        // largest step each time gives 3, 6, 10. The list stays within hi only if count is not
        // above hi.
        int room = hi - at - (count - i);
        int step = 1 + (room > 0 ? rng.range(0, rng.coin() ? 0 : room / (count - i)) : 0);
        at += step;
        list.push_back(at);
    }
    return list;
}

// Copies values starting at index from and zeroes the slots left over, so one list can be spread
// over two slot arrays by a second call with a higher from.
void fill_slots(le16 *slots, int n, const std::vector<int> &values, size_t from) {
    for (int i = 0; i < n; i++)
        slots[i].set(from + i < values.size() ? static_cast<uint16_t>(values[from + i]) : 0);
}

uint32_t random_freq(Random &rng) {
    // 136.00000-174.99999 or 400.00000-480.99999 MHz in 10 Hz steps (5 kHz-ish spread).
    bool vhf = rng.coin();
    uint32_t lo = vhf ? 13600000 : 40000000, hi = vhf ? 17499999 : 48099999;
    uint32_t units = lo + rng.next() % (hi - lo + 1);
    // Both lower limits are multiples of 250, so rounding down cannot leave the band.
    if (rng.coin()) units -= units % 250;  // often on a 2.5 kHz raster
    return units;
}

uint16_t random_tone(Random &rng) {
    switch (rng.range(0, 2)) {
        case 0:
            return 0xFFFF;
        case 1: {
            int tenths = ctcss_tones[rng.range(0, 49)];
            return static_cast<uint16_t>(bcd_of_10hz(static_cast<uint32_t>(tenths)));
        }
        default: {
            int code = dcs_codes[rng.range(0, 104)];
            return static_cast<uint16_t>((rng.coin() ? 0x8000 : 0xC000) |
                                         bcd_of_10hz(static_cast<uint32_t>(code)));
        }
    }
}

// How many records of the tables a channel refers to are in use.
struct uv380_fill {
    // These are the upper limits for the random indices in a channel; an index of 0, which refers
    // to no record, is drawn as well.
    int scanlists, contacts, grouplists;
};

// Odd channels are digital and even ones analog, so any image with two channels has both kinds.
// The record is reset first, so whatever is not set for its kind keeps the reset value.
void fill_channel(const uv380_family &f, const uv380_fill &fill, Random &rng, int n) {
    uv380_channel &ch = *uv380_channel_at(f, n);
    uv380_reset_channel(f, &ch);
    bool digital = n % 2 == 1;
    uint32_t rx = random_freq(rng);
    uint32_t tx = rx;
    uint32_t band_lo = rx < 40000000 ? 13600000 : 40000000;
    uint32_t band_hi = rx < 40000000 ? 17499999 : 48099999;
    switch (rng.range(0, 3)) {
        case 0:
            break;
        case 1:
            tx = rx + rng.range(1, 500000);  // up to 5 MHz above
            break;
        case 2:
            tx = rx - rng.range(1, 500000);
            break;
        default:
            tx = random_freq(rng);  // any band: printed as an absolute frequency
            band_lo = 0;
            band_hi = 0xFFFFFFFF;
    }
    // An offset that leaves the receive band falls back to the receive frequency: 174.00000 MHz
    // plus 2 MHz is above 174.99999, so tx becomes rx. The default case widened the limits, so its
    // frequency is kept.
    if (tx < band_lo || tx > band_hi) tx = rx;
    ch.rx_freq.set(bcd_of_10hz(rx));
    ch.tx_freq.set(bcd_of_10hz(tx));
    set_text(ch.name, random_name(rng, 16, true).c_str());
    ch.set_rx_only(rng.coin());
    ch.set_tot(static_cast<unsigned>(rng.range(0, 37)));
    ch.scan_list_index.set(static_cast<uint8_t>(rng.range(0, fill.scanlists)));
    if (f.power == uv380_power_field::byte30_low_mid_high) {
        static const unsigned powers[3] = {0, 2, 3};
        ch.set_power(powers[rng.range(0, 2)]);
    } else {
        ch.set_power_high(rng.coin());
    }
    // Families differ in how squelch is stored: either a level from 0 to 9 or a single normal
    // flag. A digital channel sets the flag to 1, but where there is a level it leaves the reset
    // value.
    bool level = f.squelch == uv380_squelch_field::byte15_level;
    if (digital) {
        static const unsigned admits[3] = {0, 1, 3};
        ch.set_mode_and_bandwidth(uv380_channel::MODE_DIGITAL, 0);
        ch.set_admit_criteria(admits[rng.range(0, 2)]);
        ch.set_color_code(static_cast<unsigned>(rng.range(0, 15)));
        ch.set_time_slot(static_cast<unsigned>(rng.range(1, 2)));
        ch.group_list_index.set(static_cast<uint8_t>(rng.range(0, fill.grouplists)));
        ch.contact_index.set(static_cast<uint16_t>(rng.range(0, fill.contacts)));
        if (!level) ch.set_squelch_normal(1);
    } else {
        ch.set_mode_and_bandwidth(uv380_channel::MODE_ANALOG,
                                  static_cast<unsigned>(rng.range(0, 2)));
        ch.set_admit_criteria(static_cast<unsigned>(rng.range(0, 2)));
        if (level)
            ch.squelch.set(static_cast<uint8_t>(rng.range(0, 9)));
        else
            ch.set_squelch_normal(rng.coin());
        ch.rx_tone.set(random_tone(rng));
        ch.tx_tone.set(random_tone(rng));
    }
}

}  // namespace

void full_image(const uv380_family &f, uint32_t seed, int percent) {
    Random rng(seed);
    // Integer division rounds down, so a small table can end up with no records at a low
    // percentage.
    auto part = [percent](int count) { return count * percent / 100; };
    const int nchan = part(f.channel_count), nzones = part(UV380_ZONE_COUNT);
    const int nscanl = part(UV380_SCANLIST_COUNT), ncontacts = part(f.contact_count);
    const int nglists = part(UV380_GROUPLIST_COUNT), nmessages = part(UV380_MESSAGE_COUNT);
    // The limits are the scaled counts, not the table sizes, so channels do not refer to records
    // that stay empty.
    const uv380_fill fill = {nscanl, ncontacts, nglists};
    // Bytes nobody interprets are carried through whatever they hold.
    for (size_t i = 0; i < f.image_size; i++) radio_image[i] = static_cast<uint8_t>(rng.next());
    memcpy(radio_image + UV380_STAMP_VERSION, UV380_SOFTWARE_VERSION, UV380_STAMP_VERSION_SIZE);

    record_at<le24>(radio_image, UV380_RADIO_ID)->set(rng.next() & 0xFFFFFF);
    set_text(radio_image + UV380_RADIO_NAME, 16, random_name(rng, 16, true).c_str());
    set_text(radio_image + UV380_INTRO_LINE1, 10, random_name(rng, 10, true).c_str());
    set_text(radio_image + UV380_INTRO_LINE2, 10, "Ωmega 73");

    uv380_reset_channels(f);
    for (int n = 1; n <= nchan; n++) fill_channel(f, fill, rng, n);

    uv380_clear_zones(f);
    for (int n = 1; n <= nzones; n++) {
        uv380_zone &z = *uv380_zone_at(n);
        set_text(z.name, random_name(rng, 16, true).c_str());
        // With a zone B, the A list is longer than the zone record holds: its first
        // UV380_ZONE_SLOTS entries go there and the rest into the extension record.
        int slots_a = f.has_zone_b() ? UV380_ZONE_SLOTS + UV380_ZONE_EXT_SLOTS : UV380_ZONE_SLOTS;
        // Zone 1 gets the largest count, so at 100 percent one zone has every slot taken; the
        // others get a random number, possibly none. Scan lists and group lists follow the same
        // pattern.
        int count = part(n == 1 ? slots_a : rng.range(0, slots_a));
        std::vector<int> a = random_list(rng, count, nchan);
        fill_slots(z.member_a.slot, UV380_ZONE_SLOTS, a, 0);
        if (!f.has_zone_b()) continue;
        uv380_zone_ext &ext = *uv380_zone_ext_at(f, n);
        fill_slots(ext.ext_a.slot, UV380_ZONE_EXT_SLOTS, a, UV380_ZONE_SLOTS);
        std::vector<int> b = random_list(
            rng, part(n == 1 ? UV380_ZONE_B_SLOTS : rng.range(0, UV380_ZONE_B_SLOTS)), nchan);
        fill_slots(ext.member_b.slot, UV380_ZONE_B_SLOTS, b, 0);
    }

    uv380_reset_scanlists();
    for (int n = 1; n <= nscanl; n++) {
        uv380_scanlist &s = *uv380_scanlist_at(n);
        set_text(s.name, random_name(rng, 16, true).c_str());
        // A quarter of the references are none, a quarter the selected channel, and the other half
        // a channel in use.
        auto ref = [&]() {
            int r = rng.range(0, 3);
            if (r == 0) return UV380_CH_NONE;
            if (r == 1) return UV380_CH_SELECTED;
            return static_cast<uint16_t>(rng.range(1, nchan));
        };
        s.priority_ch1.set(ref());
        s.priority_ch2.set(ref());
        s.tx_designated_ch.set(ref());
        int count = part(n == 1 ? UV380_SCANLIST_SLOTS : rng.range(0, UV380_SCANLIST_SLOTS));
        fill_slots(s.member.slot, UV380_SCANLIST_SLOTS, random_list(rng, count, nchan), 0);
    }

    // The contacts are cleared before filling, so that the random bytes beyond the last one filled
    // do not pass for contacts.
    uv380_erase_contacts(f);
    for (int n = 1; n <= ncontacts; n++) {
        uv380_contact &c = *uv380_contact_at(f, n);
        c.call_id.set(static_cast<uint32_t>(rng.range(1, 0xFFFFFF)));
        c.set_type_and_tone(static_cast<unsigned>(rng.range(1, 3)), rng.coin());
        set_text(c.name, random_name(rng, 16, true).c_str());
    }

    uv380_clear_grouplists();
    for (int n = 1; n <= nglists; n++) {
        uv380_grouplist &g = *uv380_grouplist_at(n);
        set_text(g.name, random_name(rng, 16, true).c_str());
        int count = part(n == 1 ? UV380_GROUPLIST_SLOTS : rng.range(0, UV380_GROUPLIST_SLOTS));
        fill_slots(g.member.slot, UV380_GROUPLIST_SLOTS, random_list(rng, count, ncontacts), 0);
    }

    uv380_clear_messages();
    for (int n = 1; n <= nmessages; n++)
        set_text(uv380_message_at(n)->text,
                 random_name(rng, n == 1 ? UV380_MESSAGE_UNITS : 60, true).c_str());
    // One message of the full 144 units, without a terminating zero.
    std::string full(UV380_MESSAGE_UNITS - 2, 'm');
    // This replaces the random text the loop gave message 2. The two letters around the 142 "m"
    // take two bytes each in UTF-8 but one unit in the image, so 146 bytes make 144 units.
    if (nmessages >= 2) set_text(uv380_message_at(2)->text, ("Ж" + full + "é").c_str());
}

std::string print_to_string(const std::function<void(FILE *)> &print) {
    return printed(print);
}

namespace {
// mkstemp creates the file and writes the unique name over the X's. Only the path is needed, so
// the descriptor is closed and the file is opened again by name.
std::string make_temp_path() {
    char name[] = "/tmp/ww-uv380-XXXXXX";
    int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    return name;
}
}  // namespace

// The bytes are taken by the string's length, so zeros inside it are kept.
TempFile::TempFile(const std::string &contents)
    : TempFile(std::vector<uint8_t>(contents.begin(), contents.end())) {}

TempFile::TempFile(const std::vector<uint8_t> &contents) : path_(make_temp_path()) {
    FILE *f = fopen(path_.c_str(), "wb");
    if (!contents.empty()) fwrite(contents.data(), 1, contents.size(), f);
    fclose(f);
}

// The file lives as long as the object, so a test must keep the TempFile while it uses the path.
TempFile::~TempFile() {
    unlink(path_.c_str());
}

// A file that cannot be opened gives an empty vector, the same as an empty file, so a test that
// must tell them apart has to check separately.
std::vector<uint8_t> read_bytes(const std::string &path) {
    std::vector<uint8_t> bytes;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    fclose(f);
    return bytes;
}

}  // namespace uv380_test
