/*
 * Builds codeplug images for the tests of both HID radios and checks how scripts are printed,
 * accepted or refused. The builders and most helpers work on one global buffer, radio_image, so an
 * image has to be built before it is printed, changed or copied, and the next builder overwrites
 * it. full_image() draws its contents from a seeded generator and settles the size of each table
 * first, so that channels can refer to lists and contacts written after them. The row checks start
 * from a blank image, either within the test process or by running the built program on a saved
 * copy.
 */
#include "tests/radios/rd5r/fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "radios/gd77/gd77.h"
#include "radios/gd77/layout.h"
#include "radios/rd5r/rd5r.h"
#include "tests/support/run.h"
#include "tests/util/memstream.h"
#include "tests/util/printable.h"
#include "util/encode.h"
#include "util/error.h"

namespace rd5r_test {

const RadioDriver *record_of(const rd5r_family &f) {
    // The address is compared, not the contents: a copy of gd77_params would be taken for the
    // RD-5R.
    return &f == &gd77_params ? &radio_gd77 : &radio_rd5r;
}

void blank_image(const rd5r_family &f) {
    // The zero fill has to come first, since it would wipe the header and whatever the erase calls
    // write. Zones, group lists and messages get no erase call here and stay at zero.
    memset(radio_image, 0, RD5R_IMAGE_SIZE);
    memcpy(radio_image, f.header, strlen(f.header));
    for (int i = 0; i < RD5R_CHANNEL_COUNT; i++) rd5r_erase_channel(f, i);
    rd5r_erase_scanlists(f);
    rd5r_erase_contacts(f);
    radio_image[RD5R_STAMP] = RD5R_STAMP_NONE;
}

void set_text(uint8_t *field, int n, const char *text) {
    // Text longer than the field is cut at n bytes, and text of exactly n bytes leaves no fill
    // byte or terminator. "All" in a field of 16 gives 3 bytes of text and 13 of fill.
    size_t len = strnlen(text, n);
    memcpy(field, text, len);
    memset(field + len, RD5R_TEXT_FILL, n - len);
}

namespace {

// The standard fixes the output of mt19937 for a given seed, and range() reduces it by a plain
// remainder instead of a library distribution, whose results may differ between implementations.
// Each draw moves the sequence on, so a draw added in the middle changes what follows it.
class Random {
  public:
    explicit Random(uint32_t seed) : engine_(seed) {}
    uint32_t next() { return engine_(); }
    // Both ends are included: range(0, 3) gives 0 to 3. hi must not be below lo; with hi = lo - 1
    // the divisor would be zero.
    int range(int lo, int hi) { return lo + static_cast<int>(engine_() % (hi - lo + 1)); }
    bool coin() { return engine_() & 1; }

  private:
    std::mt19937 engine_;
};

// Characters a name can hold and print back unchanged (no "_", "#", tab or control bytes),
// among them two- and three-byte UTF-8 characters, so that bytes above 0x7F occur.
const char *const letters[] = {"A", "b", "Z", "9", "-", "+", ".", "é", "Ä", "ö",
                               "ß", "Ж", "ж", "€", "ñ", "Ω", "~", "(", "!", " "};

// A name of whole characters, at most `max_bytes` long, with no blank at either end (a
// parameter's or message's would be trimmed) and not "-" alone (the empty name).
std::string random_name(Random &rng, int max_bytes, int min_bytes = 1) {
    std::string name;
    int want = rng.range(min_bytes, max_bytes);
    while (static_cast<int>(name.size()) < want) {
        const char *c = letters[rng.range(0, sizeof letters / sizeof letters[0] - 1)];
        // A character that would pass the limit is dropped and another drawn: at 15 of 16 bytes
        // "€" needs three and is skipped, while "A" fits. The one-byte letters let the loop
        // finish.
        if (name.size() + strlen(c) > static_cast<size_t>(max_bytes)) continue;
        name += c;
    }
    if (name.empty() || name == "-") name = "Q";
    // The replacements are one byte like the blank, so a name that has to fill its field keeps its
    // length.
    if (name.front() == ' ') name.front() = 'x';
    if (name.back() == ' ') name.back() = 'y';
    return name;
}

// `count` distinct numbers of 1..hi in ascending order, as a printed list reads back.
std::vector<int> random_list(Random &rng, int count, int hi) {
    count = std::min(count, hi);
    std::vector<int> all(hi);
    for (int i = 0; i < hi; i++) all[i] = i + 1;
    // A partial shuffle: step i swaps in one of the entries from i onwards, so the first `count`
    // entries are distinct. With hi = 5 the first step picks among five numbers, the second among
    // four. The cap on `count` keeps the range from becoming empty, and hi = 0 gives an empty
    // list.
    for (int i = 0; i < count; i++) std::swap(all[i], all[i + rng.range(0, hi - 1 - i)]);
    std::vector<int> list(all.begin(), all.begin() + count);
    std::sort(list.begin(), list.end());
    return list;
}

// A frequency of the radio's bands in 10 Hz units.
uint32_t random_freq(Random &rng) {
    bool vhf = rng.coin();
    uint32_t lo = vhf ? 13600000 : 40000000, hi = vhf ? 17499999 : 48099999;
    uint32_t units = lo + rng.next() % (hi - lo + 1);
    // 250 units of 10 Hz; 14552137 becomes 14552000. Both lower band limits are multiples of 250,
    // so rounding down can't leave the band.
    if (rng.coin()) units -= units % 250;  // often on a 2.5 kHz raster
    return units;
}

// Gives no tone, a CTCSS tone or a DCS code with equal chance. The two top bits tell the kinds
// apart: a DCS code carries 0x8000 or 0xC000 above its digits. The index ranges are written out,
// so the tables must hold at least 50 and 105 entries.
uint16_t random_tone(Random &rng) {
    switch (rng.range(0, 2)) {
        case 0:
            return 0xFFFF;
        case 1:
            return static_cast<uint16_t>(bcd_of_10hz(ctcss_tones[rng.range(0, 49)]));
        default:
            return static_cast<uint16_t>((rng.coin() ? 0x8000 : 0xC000) |
                                         bcd_of_10hz(dcs_codes[rng.range(0, 104)]));
    }
}

// How many records of each table an image holds.
struct Filled {
    int channels, scanlists, contacts, grouplists;
};

void fill_channel(const rd5r_family &f, Random &rng, int index, const Filled &filled) {
    rd5r_erase_channel(f, index);
    rd5r_set_channel_present(index, true);
    rd5r_channel &ch = *rd5r_channel_record(index);
    // Index 0 is channel 1, so odd channel numbers are digital and even ones analog, and both
    // tables of the script get rows.
    bool digital = index % 2 == 0;
    uint32_t rx = random_freq(rng), tx = rx;
    switch (rng.range(0, 3)) {
        case 0:
            break;
        case 1:
            tx = rx + rng.range(1, 1279999);  // up to 12.8 MHz above: an offset
            break;
        case 2:
            tx = rx - rng.range(1, 1279999);
            break;
        default:
            tx = random_freq(rng);  // any band: an absolute frequency when far enough
    }
    bool vhf_tx = tx >= 13600000 && tx <= 17499999, uhf_tx = tx >= 40000000 && tx <= 48099999;
    // An offset can carry the transmit frequency out of its band: 17400000 + 200000 = 17600000
    // lies between the two. Such a channel falls back to simplex.
    if (!vhf_tx && !uhf_tx) tx = rx;
    set_text(ch.name, random_name(rng, 16).c_str());
    ch.rx_freq.set(bcd_of_10hz(rx));
    ch.tx_freq.set(bcd_of_10hz(tx));
    ch.set_power_high(rng.coin());
    ch.set_rx_only(rng.coin());
    ch.tot.set(static_cast<uint8_t>(rng.range(0, 37)));
    ch.scan_list_index.set(static_cast<uint8_t>(rng.range(0, filled.scanlists)));
    bool level = f.squelch == rd5r_squelch_field::byte55_level;
    if (digital) {
        ch.channel_mode.set(rd5r_channel::MODE_DIGITAL);
        ch.set_bandwidth_25(0);  // a digital channel has no width of its own
        ch.admit_criteria.set(static_cast<uint8_t>(rng.range(0, 2)));
        ch.color_code.set(static_cast<uint8_t>(rng.range(0, 15)));
        ch.set_time_slot_2(rng.coin());
        ch.group_list_index.set(static_cast<uint8_t>(rng.range(0, filled.grouplists)));
        ch.contact_index.set(static_cast<uint16_t>(rng.range(0, filled.contacts)));
        if (level) ch.squelch.set(5);
    } else {
        ch.channel_mode.set(rd5r_channel::MODE_ANALOG);
        ch.admit_criteria.set(static_cast<uint8_t>(rng.range(0, 1)));
        ch.color_code.set(0);
        ch.set_bandwidth_25(rng.coin());
        if (level)
            ch.squelch.set(static_cast<uint8_t>(rng.range(0, 9)));
        else
            ch.set_squelch_normal(rng.coin());
        ch.rx_tone.set(random_tone(rng));
        ch.tx_tone.set(random_tone(rng));
    }
    // Copied after both branches, so that it follows the final colour code, which is 0 on an
    // analog channel.
    ch.color_code_2.set(ch.color_code.get());
}

// A channel reference of a scan list: none, the selected channel or channel N (N + 1).
uint16_t random_ref(Random &rng) {
    int r = rng.range(0, 3);
    if (r < 2) return static_cast<uint16_t>(r);
    // The result is 2 for channel 1, clear of the values 0 and 1 above. The channel is drawn from
    // the whole table, so in a partly filled image it may be one that is not present.
    return static_cast<uint16_t>(rng.range(1, RD5R_CHANNEL_COUNT) + 1);
}

int share(int count, int percent) {
    return count * percent / 100;
}

}  // namespace

// Starts from random bytes and lays each known field over them, so the fill has to stay first.
// Tables are erased before their records are written, which keeps random bytes from passing for
// records beyond the filled share. `percent` scales the tables, rounding down.
void full_image(const rd5r_family &f, uint32_t seed, int percent) {
    Random rng(seed);
    // Bytes nobody interprets are carried through whatever they hold.
    for (size_t i = 0; i < RD5R_IMAGE_SIZE; i++) radio_image[i] = static_cast<uint8_t>(rng.next());
    memcpy(radio_image, f.header, strlen(f.header));
    const uint8_t stamp[RD5R_STAMP_SIZE] = {0x20, 0x18, 0x06, 0x21, 0x14, 0x05};
    memcpy(radio_image + RD5R_STAMP, stamp, sizeof stamp);

    set_text(radio_image + RD5R_RADIO_NAME, RD5R_RADIO_NAME_SIZE,
             random_name(rng, RD5R_RADIO_NAME_SIZE).c_str());
    record_at<bcd8>(radio_image, RD5R_RADIO_ID)->set(rng.range(1, 16777215));
    set_text(radio_image + RD5R_INTRO_LINE1, RD5R_INTRO_LINE_SIZE, "Ωmega 73 ~ é");
    // Minimum and maximum are equal, so this line fills its field to the last byte.
    set_text(radio_image + RD5R_INTRO_LINE2, RD5R_INTRO_LINE_SIZE,
             random_name(rng, RD5R_INTRO_LINE_SIZE, RD5R_INTRO_LINE_SIZE).c_str());

    const Filled filled = {
        .channels = share(RD5R_CHANNEL_COUNT, percent),
        .scanlists = share(f.scanlist_count, percent),
        .contacts = share(f.contact_count, percent),
        .grouplists = share(f.kept_grouplists(), percent),
    };
    for (int i = 0; i < RD5R_CHANNEL_COUNT; i++) {
        if (i < filled.channels)
            fill_channel(f, rng, i, filled);
        else
            rd5r_erase_channel(f, i);
    }

    rd5r_erase_zones();
    for (int n = 1; n <= share(RD5R_ZONE_COUNT, percent); n++) {
        rd5r_zone &z = *rd5r_zone_at(n);
        set_text(z.name, random_name(rng, 16).c_str());
        std::vector<int> list = random_list(rng, RD5R_ZONE_SLOTS, filled.channels);
        for (size_t i = 0; i < list.size(); i++)
            z.channels.set(static_cast<int>(i), static_cast<uint16_t>(list[i]));
        // Zone numbers start at 1 and bitmap bits at 0. The slots above hold channel numbers as
        // they are, unlike the scan lists below, which store N + 1.
        rd5r_zone_bitmap_at()->set(n - 1, true);
    }

    rd5r_erase_scanlists(f);
    for (int n = 1; n <= filled.scanlists; n++) {
        rd5r_scanlist &s = *rd5r_scanlist_at(f, n);
        memset(&s, 0, sizeof s);
        set_text(s.name, random_name(rng, 15).c_str());
        s.flags_15.set(RD5R_SCANLIST_FLAGS_15);
        s.reserved_86.set(RD5R_SCANLIST_BYTE_86);
        s.reserved_87.set(RD5R_SCANLIST_BYTE_87);
        s.priority_ch1.set(random_ref(rng));
        s.priority_ch2.set(random_ref(rng));
        s.tx_designated_ch.set(random_ref(rng));
        // One slot fewer than the record has, because slot 0 goes to the selected channel.
        // Channels 3 and 7 end up as 4 and 8 in slots 1 and 2.
        std::vector<int> list = random_list(rng, RD5R_SCANLIST_SLOTS - 1, filled.channels);
        s.member.set(0, RD5R_REF_SELECTED);
        for (size_t i = 0; i < list.size(); i++)
            s.member.set(static_cast<int>(i) + 1, static_cast<uint16_t>(list[i] + 1));
        *rd5r_scanlist_present_at(f, n) = RD5R_SCANLIST_PRESENT;
    }

    rd5r_erase_contacts(f);
    for (int n = 1; n <= filled.contacts; n++) {
        rd5r_contact &c = *rd5r_contact_at(f, n);
        set_text(c.name, random_name(rng, 16).c_str());
        c.call_id.set(rng.range(1, 16777215));
        unsigned type = rng.range(0, 2);
        c.call_type.set(static_cast<uint8_t>(type));
        c.receive_tone.set(rng.coin());
        c.all_call.set(type == rd5r_contact::TYPE_ALL ? 0xFF : 0);
    }

    rd5r_erase_grouplists(f);
    for (int n = 1; n <= filled.grouplists; n++) {
        rd5r_grouplist g = rd5r_grouplist_at(f, n);
        set_text(*g.name, random_name(rng, 16).c_str());
        // The shorter limit counts: what a script row can list, or what the image keeps for this
        // list.
        std::vector<int> list =
            random_list(rng, std::min(f.grouplist_parse_slots, f.kept_slots(n)), filled.contacts);
        for (size_t i = 0; i < list.size(); i++) g.contacts[i].set(static_cast<uint16_t>(list[i]));
        *g.count = static_cast<uint8_t>(list.size() + 1);
    }

    rd5r_erase_messages();
    rd5r_messages &m = *rd5r_messages_at();
    int messages = share(RD5R_MESSAGE_COUNT, percent);
    for (int n = 1; n <= messages; n++) {
        // The first message fills all 144 bytes; messages keep "_" as it is.
        std::string text = random_name(rng, RD5R_MESSAGE_SIZE, n == 1 ? RD5R_MESSAGE_SIZE : 1);
        // Replaced only after the random text is drawn, so the fixed text does not shift later
        // draws. It is 21 bytes long, as "ü" takes two, and its length byte becomes 22.
        if (n == 2) text = "Hello_there, 73 de ü";
        set_text(m.text[n - 1], text.c_str());
        m.length[n - 1] = static_cast<uint8_t>(text.size() + 1);
    }
    m.count.set(static_cast<uint8_t>(messages));
}

// Marks with 0xFF the bytes that belong to what a script can set and leaves 0 elsewhere, so that
// images can be compared without the stamp and the uninterpreted bytes.
std::vector<uint8_t> script_mask(const rd5r_family &f) {
    std::vector<uint8_t> mask(RD5R_IMAGE_SIZE, 0);
    auto set = [&](size_t start, size_t size) { memset(mask.data() + start, 0xFF, size); };
    set(RD5R_RADIO_NAME, RD5R_RADIO_NAME_SIZE);
    set(RD5R_RADIO_ID, sizeof(bcd8));
    set(RD5R_INTRO_LINE1, RD5R_INTRO_LINE_SIZE);
    set(RD5R_INTRO_LINE2, RD5R_INTRO_LINE_SIZE);
    set(RD5R_MESSAGE_AREA, sizeof(rd5r_messages));
    for (int bank = 0; bank < RD5R_BANK_COUNT; bank++)
        set(rd5r_bank_offset(bank), sizeof(rd5r_bank));
    // Zones 1-250: bits 250-255 of the bitmap belong to no zone.
    set(RD5R_ZONE_BITMAP, RD5R_ZONE_COUNT / 8);
    // 250 zones fill 31 whole bytes and two bits of the next: 250 % 8 = 2, and (1 << 2) - 1 = 3
    // selects bits 0 and 1.
    mask[RD5R_ZONE_BITMAP + RD5R_ZONE_COUNT / 8] = (1u << RD5R_ZONE_COUNT % 8) - 1;
    set(RD5R_ZONE_BASE, RD5R_ZONE_COUNT * sizeof(rd5r_zone));
    set(f.scanlist_present, f.scanlist_count);
    set(f.scanlist_base, f.scanlist_count * sizeof(rd5r_scanlist));
    set(f.contact_base, f.contact_count * sizeof(rd5r_contact));
    set(RD5R_GROUPLIST_COUNTS, f.grouplist_area_end() - RD5R_GROUPLIST_COUNTS);
    return mask;
}

std::string print_script(const RadioDriver *radio, int verbose) {
    return printed([&](FILE *out) { radio->print_config(radio, out, verbose); });
}

void PrintTo(const RowCase &c, std::ostream *out) {
    *out << static_cast<char>(c.table) << " " << c_literal(c.row);
}

void check_row(const rd5r_family &f, const RowCase &c) {
    blank_image(f);
    const RadioDriver *radio = record_of(f);
    RowResult r = apply_row(radio, c.table, c.row);
    // An empty message stands for an accepted row. REFUSED stands for a row turned down without
    // any text, so it is compared as "".
    EXPECT_EQ(r.accepted != 0, c.message.empty());
    EXPECT_EQ(r.message, c.message == REFUSED ? "" : c.message);
}

void check_program_refuses(const rd5r_family &f, const std::string &script,
                           const std::string &tail) {
    // The skip returns from this helper alone; the calling test goes on with its next statement.
    if (ww_test::program_path("wavewright").empty()) GTEST_SKIP() << "wavewright is not built";
    ww_test::TempDir dir;
    blank_image(f);
    ww_test::write_file(dir.file("radio.img"),
                        std::string(reinterpret_cast<const char *>(radio_image), RD5R_IMAGE_SIZE));
    ww_test::write_file(dir.file("s.conf"), script);
    ww_test::RunOptions options;
    options.cwd = dir.path();
    ww_test::RunResult r = ww_test::run_command(
        {ww_test::program_path("wavewright"), "-c", "radio.img", "s.conf"}, options);
    EXPECT_EQ(r.status, 255);
    // The refusal's own lines, then hint lines that explain it, naming the script's line.
    EXPECT_TRUE(ww_test::without_hints(r.err).ends_with(tail)) << r.err;
    std::vector<std::string> hints = ww_test::hints_of(r.err);
    EXPECT_FALSE(hints.empty()) << r.err;
    // The emptiness is tested again because EXPECT_FALSE does not stop the function, and hints[0]
    // needs an element.
    if (!hints.empty() && tail.find("Invalid line") != std::string::npos) {
        EXPECT_TRUE(hints[0].starts_with("hint: line ")) << r.err;
    }
    EXPECT_NE(access(dir.file("device.img").c_str(), F_OK), 0);
}

// Wraps the row in a script with just its radio line and table header. The refusal is expected to
// quote the row with its indent, right after c.message, which therefore has to bring its own line
// end.
void check_program_refuses(const rd5r_family &f, const RowCase &c) {
    const char *header = c.table == 'D'   ? "Digital"
                         : c.table == 'A' ? "Analog"
                         : c.table == 'Z' ? "Zone"
                         : c.table == 'S' ? "Scanlist"
                         : c.table == 'C' ? "Contact"
                         : c.table == 'G' ? "Grouplist"
                                          : "Message";
    std::string row = std::string("    ") + c.row;
    check_program_refuses(
        f, std::string("Radio: ") + record_of(f)->name + "\n" + header + "\n" + row + "\n",
        c.message + "Invalid line: '" + row + "'\n");
}

std::string image_bytes(size_t offset, size_t n) {
    return hex_bytes({radio_image + offset, radio_image + offset + n});
}

// A copy of its own, which stays as it is when a later builder overwrites radio_image.
std::vector<uint8_t> image_copy() {
    return script_test::image_copy(RD5R_IMAGE_SIZE);
}

}  // namespace rd5r_test
