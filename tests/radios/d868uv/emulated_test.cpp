// The D868UV family against the emulated serial radio: the codeplug read (-r) and write (-w).
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "frontend/radio.h"
#include "radios/d868uv/d868uv.h"
#include "radios/d868uv/layout.h"
#include "radios/d868uv/transfer.h"
#include "tests/radios/d868uv/fixture.h"
#include "tests/support/emulated.h"
#include "util/text.h"

namespace {

using ww_test::TempDir;

// Offset of the first byte where two images differ, -1 when they are the same.
long first_difference(const std::string &a, const std::string &b) {
    if (a.size() != b.size()) return static_cast<long>(std::min(a.size(), b.size()));
    for (size_t i = 0; i < a.size(); i++)
        if (a[i] != b[i]) return static_cast<long>(i);
    return -1;
}

std::string image_file(const TempDir &dir, const char *name) {
    std::string path = dir.file(name);
    ww_test::write_file(
        path, std::string(reinterpret_cast<const char *>(radio_image), D868UV_IMAGE_SIZE));
    return path;
}

// A D868UVE radio with these --load specs and further emulator options.
EmulatedRadio d868uv_radio(std::vector<std::string> loads, std::vector<std::string> extra = {}) {
    EmulatedRadio radio;
    radio.radio = "D868UVE";
    radio.loads = std::move(loads);
    radio.extra = std::move(extra);
    return radio;
}

EmulatedRun run_radio(const TempDir &dir, const EmulatedRadio &radio,
                      const std::vector<std::string> &args) {
    return run_emulated(radio, wavewright(args), dir, 120);
}

// Addresses of the logged requests of one kind ("SER READ", "SER WRITE").
std::vector<uint32_t> logged(const EmulatedRun &e, const std::string &kind) {
    std::vector<uint32_t> addresses;
    for (const std::string &line : log_lines(e.log, kind)) {
        size_t at = line.find("addr=");
        if (at != std::string::npos)
            addresses.push_back(std::stoul(line.substr(at + 5), nullptr, 16));
    }
    return addresses;
}

void make_sparse_image() {
    d868uv_test::make_empty_image("D868UVE");
    d868uv_setup_channel(&radio_d868uv, 0, d868uv_test::digital_channel("One", 439.0, 431.4));
    d868uv_setup_contact(0, "One", d868uv_contact::CALL_GROUP, 91, d868uv_contact::ALERT_NONE);
    d868uv_setup_contact(2, "Three", d868uv_contact::CALL_PRIVATE, 3100001,
                         d868uv_contact::ALERT_NONE);
    d868uv_test::clear_unused_chunks();
}

TEST(D868uvEmulated, ReadSkipsUnusedRecords) {
    REQUIRE_EMULATOR();
    TempDir dir;
    make_sparse_image();
    std::string original(reinterpret_cast<const char *>(radio_image), D868UV_IMAGE_SIZE);
    std::string path = image_file(dir, "radio.img");
    EmulatedRun e = run_radio(dir, d868uv_radio(d868uv_test::region_loads(path)), {"-r"});
    ASSERT_EQ(e.run.status, 0) << e.run.err;
    EXPECT_EQ(first_difference(ww_test::read_file(dir.file("device.img")), original), -1L);

    std::vector<uint32_t> channels, contacts;
    for (uint32_t a : logged(e, "SER READ")) {
        if (a >= 0x800000 && a < 0x1000000) channels.push_back(a);
        if (a >= 0x2680000 && a < 0x2900000) contacts.push_back((a - 0x2680000) / 64);
        EXPECT_FALSE(a >= 0x1000000 && a < 0x1640000) << std::hex << a;  // zones, scan lists
    }
    // Channel 1, then the two slots after channel 4000.
    EXPECT_EQ(channels, (std::vector<uint32_t>{0x800000, 0xFC0800, 0xFC0840}));
    // Contacts 1 and 3; the chunk 192-255 holds the end of contact 2 and the start of 3.
    EXPECT_EQ(contacts, (std::vector<uint32_t>{0, 1, 3, 4}));
}

TEST(D868uvEmulated, WriteThenReadGivesTheSameImage) {
    REQUIRE_EMULATOR();
    TempDir dir;
    make_sparse_image();
    std::string original(reinterpret_cast<const char *>(radio_image), D868UV_IMAGE_SIZE);
    image_file(dir, "radio.img");
    // A radio that holds nothing yet (every byte 0xFF).
    EmulatedRun w =
        run_radio(dir,
                  d868uv_radio({}, {"--save", "0x800000:0x21A0000:" + dir.file("span.bin"),
                                    "--save", "0x2FA0010:64:" + dir.file("header.bin")}),
                  {"-w", "radio.img"});
    ASSERT_EQ(w.run.status, 0) << w.run.err;

    std::set<uint32_t> chunks;
    std::vector<uint32_t> table;
    for (uint32_t a : logged(w, "SER WRITE")) {
        if (a >= 0x4280000 && a < 0x4290000)
            table.push_back(a);
        else
            chunks.insert(a);
        EXPECT_FALSE(a > 0x800000 + 63 && a < 0xFC0800) << std::hex << a;  // unused channels
    }
    // Two contacts: two entries and an empty one, written as 64 bytes in 16-byte steps.
    EXPECT_EQ(table, (std::vector<uint32_t>{0x4280000, 0x4280010, 0x4280020, 0x4280030}));
    std::vector<uint32_t> contact_chunks;
    for (uint32_t a : chunks)
        if (a >= 0x2680000 && a < 0x2900000 && a % 64 == 0)
            contact_chunks.push_back((a - 0x2680000) / 64);
    EXPECT_EQ(contact_chunks, (std::vector<uint32_t>{0, 1, 3, 4}));
    // Every chunk that holds anything in use went over, and nothing else.
    std::set<uint32_t> expected;
    uint32_t offset = 0;
    for (const d868uv_memory_region &r : d868uv_region_map) {
        if (r.length == 0) break;
        for (uint32_t d = 0; d < r.length; d += 64)
            if (!d868uv_is_unused_chunk(r.address + d, offset + d, nullptr, 64))
                for (uint32_t step = 0; step < 64; step += 16)
                    expected.insert(r.address + d + step);
        offset += r.length;
    }
    EXPECT_TRUE(chunks == expected)
        << chunks.size() << " writes, " << expected.size() << " expected";
    EXPECT_EQ(expected.count(0x800000), 1u);
    EXPECT_EQ(expected.count(0x800040), 0u);

    // The radio now answers with the image just written.
    TempDir again;
    EmulatedRun r = run_radio(
        again,
        d868uv_radio({"0x800000:" + dir.file("span.bin"), "0x2FA0010:" + dir.file("header.bin")}),
        {"-r"});
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_EQ(first_difference(ww_test::read_file(again.file("device.img")), original), -1L);
}

// Configuring with --changes-only: a radio with three channels in a zone and one contact, and
// its own script with channel 2 renamed.
class D868uvChangesEmulated : public testing::Test {
  protected:
    void SetUp() override {
        d868uv_test::make_empty_image("D878UV");
        const char *names[] = {"One", "Two", "Three"};
        for (int n = 0; n < 3; n++)
            d868uv_setup_channel(&radio_d878uv, n,
                                 d868uv_test::digital_channel(names[n], 439.0 + n, 431.4 + n));
        d868uv_zone_bitmap_at()->set(0);
        store_8bit_name(d868uv_zone_name_at(0)->name.b, "Home", 16, 0);
        for (int n = 0; n < 3; n++) d868uv_zone_add_channel(0, n);
        d868uv_setup_contact(0, "TG91", d868uv_contact::CALL_GROUP, 91, d868uv_contact::ALERT_NONE);
        d868uv_number_to_bcd_be(d868uv_radio_id_at()->dmr_id, 2345001);
        // As the radio holds it after its own script was applied (that sets the intro flag),
        // with the lookup table of its contacts.
        d868uv_test::apply_script(&radio_d878uv, d868uv_test::print_script(&radio_d878uv, 0));
        d868uv_test::clear_unused_chunks();
        script = d868uv_test::print_script(&radio_d878uv, 0);
        std::vector<uint8_t> table = d868uv_build_contact_id_table();
        ww_test::write_file(dir.file("table.bin"), std::string(table.begin(), table.end()));
        renamed = script;
        size_t at = renamed.find(" Two ");
        ASSERT_NE(at, std::string::npos) << script;
        renamed.replace(at, 5, " Deux");
        loads = d868uv_test::region_loads(image_file(dir, "radio.img"));
        loads.push_back("0x4280000:" + dir.file("table.bin"));
    }

    // Configures the radio with `text`; the radio's records and lookup table afterwards go to
    // *after.
    EmulatedRun configure(const std::vector<std::string> &args, const std::string &text,
                          std::string *after = nullptr,
                          const std::vector<std::string> &emulator_args = {}) {
        TempDir run_dir;
        ww_test::write_file(run_dir.file("club.conf"), text);
        EmulatedRadio radio =
            d868uv_radio(loads, {"--save", "0x800000:0x21A0000:" + run_dir.file("span.bin"),
                                 "--save", "0x4280000:0x40:" + run_dir.file("table.bin")});
        radio.radio = "D878UV";
        radio.extra.insert(radio.extra.end(), emulator_args.begin(), emulator_args.end());
        std::vector<std::string> argv = args;
        argv.push_back("club.conf");
        EmulatedRun e = run_radio(run_dir, radio, argv);
        if (after)
            *after = ww_test::read_file(run_dir.file("span.bin")) +
                     ww_test::read_file(run_dir.file("table.bin"));
        return e;
    }

    TempDir dir;
    std::string script, renamed;
    std::vector<std::string> loads;
};

TEST_F(D868uvChangesEmulated, OneChannelWritesItsChunkOnly) {
    REQUIRE_EMULATOR();
    std::string whole, changes;
    EmulatedRun w = configure({"-c"}, renamed, &whole);
    ASSERT_EQ(w.run.status, 0) << w.run.err;
    EmulatedRun c = configure({"--changes-only", "-c"}, renamed, &changes);
    ASSERT_EQ(c.run.status, 0) << c.run.err;
    EXPECT_EQ(first_difference(changes, whole), -1L);
    EXPECT_NE(changes.find("Deux"), std::string::npos);

    // Channel 2's 64 bytes, in 16-byte writes; the contacts did not change, nor their table.
    EXPECT_EQ(logged(c, "SER WRITE"),
              (std::vector<uint32_t>{0x800040, 0x800050, 0x800060, 0x800070}));
    size_t whole_chunks = logged(w, "SER WRITE").size() / 4;
    EXPECT_NE(c.run.err.find("Write device:  done.\nWrote 1 of " + std::to_string(whole_chunks) +
                             " chunks of 64 bytes (only the changes).\nClose device.\n"),
              std::string::npos)
        << c.run.err;
}

TEST_F(D868uvChangesEmulated, UnchangedScriptWritesNothingAndReleasesTheRadio) {
    REQUIRE_EMULATOR();
    EmulatedRun e = configure({"--changes-only", "-c"}, script);
    expect_nothing_written(e);
    EXPECT_TRUE(logged(e, "SER WRITE").empty());
    EXPECT_EQ(log_lines(e.log, "SER END").size(), 1u);
}

// A radio that fails at the first write ends the run as it ends the whole upload: the same
// status, message and release.
TEST_F(D868uvChangesEmulated, FaultsEndAsTheWholeUploadEnds) {
    REQUIRE_EMULATOR();
    const std::vector<std::string> modes[] = {{"-c"}, {"--changes-only", "-c"}};
    // The download is the same either way, and the upload starts with a write.
    EmulatedRun clean = configure(modes[1], renamed);
    ASSERT_EQ(clean.run.status, 0) << clean.run.err;
    const std::string n = std::to_string(request_number(clean.log, "SER WRITE"));
    const std::string before = std::to_string(request_number(clean.log, "SER WRITE") - 1);
    ASSERT_NE(n, "0");
    // bad-ack and the signal act on the write itself, the others after the request before it.
    const std::vector<std::string> faults[] = {{"--fault", "bad-ack:" + n},
                                               {"--fault", "silent-after:" + before},
                                               {"--fault", "vanish:" + before},
                                               {"--signal", "INT:" + n}};
    for (const std::vector<std::string> &fault : faults) {
        EmulatedRun ends[2];
        std::string endings[2];
        for (int k = 0; k < 2; k++) {
            ends[k] = configure(modes[k], renamed, nullptr, fault);
            size_t last = ends[k].run.err.rfind('\n', ends[k].run.err.size() - 2);
            endings[k] = ends[k].run.err.substr(last + 1);
        }
        EXPECT_NE(ends[0].run.status, 0) << fault[1];
        EXPECT_EQ(ends[1].run.status, ends[0].run.status) << fault[1];
        EXPECT_EQ(endings[1], endings[0]) << fault[1];
        EXPECT_EQ(last_request(ends[1].log), last_request(ends[0].log)) << fault[1];
    }
}

// Every way a run can end once the radio is connected, but success, ends the serial session with
// "END": a refused script or image, each fault of the line, a signal at any point of a read, a
// write, a configuration or a contacts update. Request numbers of the emulated radio holding
// one channel and one contact: a read moves its chunks from request 3, and so does a write or
// a contacts update; a configuration writes from request 2733.
class D868uvRelease : public testing::TestWithParam<ReleaseCase> {};

TEST_P(D868uvRelease, SessionEndsWithEnd) {
    REQUIRE_EMULATOR();
    TempDir dir;
    d868uv_test::make_empty_image("D868UVE");
    d868uv_setup_channel(&radio_d868uv, 0, d868uv_test::digital_channel("One", 439.0, 431.4));
    d868uv_setup_contact(0, "One", d868uv_contact::CALL_GROUP, 91, d868uv_contact::ALERT_NONE);
    d868uv_test::clear_unused_chunks();
    std::string path = image_file(dir, "radio.img");
    ww_test::write_file(dir.file("bad.conf"), "Bogus\n");
    ww_test::write_file(dir.file("empty.conf"), "# nothing to change\n");
    // An empty MD-380: an image of another family, refused once the radio is known.
    ww_test::write_file(dir.file("other.img"), std::string(0x40000, '\xff'));
    std::string csv = "Radio ID,Callsign,Name,City,State,Country,Remarks\n";
    for (int i = 1; i <= 3000; i++) csv += std::to_string(3100000 + i) + ",C,,,,,\n";
    ww_test::write_file(dir.file("users.csv"), csv);
    EmulatedRun e = run_radio(
        dir, d868uv_radio(d868uv_test::region_loads(path), GetParam().emulator), GetParam().args);
    expect_released(e, GetParam());
}

ReleaseCase fault_case(const char *name, const char *fault, const char *message,
                       const char *release = SERIAL_END) {
    return {name, {"-r"}, {"--fault", fault}, 255, message, release};
}

ReleaseCase interrupted(const char *name, std::vector<std::string> args, int request) {
    return signal_case(name, std::move(args), request, SIGINT, SERIAL_END);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, D868uvRelease,
    testing::Values(
        ReleaseCase{
            "BadScript", {"-c", "bad.conf"}, {}, 255, "Invalid line: 'Bogus'\n", SERIAL_END},
        ReleaseCase{"RefusedImage",
                    {"-w", "other.img"},
                    {},
                    255,
                    "Incompatible image - cannot upload.\n",
                    SERIAL_END},
        fault_case("Silent", "silent-after:50",
                   "serial_read_region: Wrong read reply 00-...-00, expected 57-...-06\n"),
        fault_case("Vanished", "vanish:50", "serial_read: read error\n", nullptr),
        fault_case("BadFraming", "bad-framing:50",
                   "serial_read_region: Wrong read reply 56-...-06, expected 57-...-06\n"),
        fault_case("BadAcknowledge", "bad-ack:50",
                   "serial_read_region: Wrong read reply 57-...-15, expected 57-...-06\n"),
        fault_case("BadChecksum", "bad-checksum:10",
                   "serial_read_region: Wrong read checksum d1, expected d2\n"),
        interrupted("SignalDuringRead", {"-r"}, 10),
        interrupted("SignalDuringWrite", {"-w", "radio.img"}, 10),
        interrupted("SignalDuringConfigureRead", {"-c", "empty.conf"}, 10),
        interrupted("SignalDuringConfigureWrite", {"-c", "empty.conf"}, 2740),
        interrupted("SignalDuringDatabaseWrite", {"-u", "users.csv"}, 100)),
    [](const testing::TestParamInfo<ReleaseCase> &info) { return info.param.name; });

}  // namespace
