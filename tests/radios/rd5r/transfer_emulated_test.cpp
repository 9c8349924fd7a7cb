// The RD-5R and GD-77 against the emulated radios: read, write and configure over HID, a
// codeplug of another family converted onto them, the contacts update they do not have, and
// every fault of the HID radio.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "radios/gd77/layout.h"
#include "radios/rd5r/family.h"
#include "tests/radios/rd5r/fixture.h"
#include "tests/support/conversion.h"
#include "tests/support/emulated.h"

namespace {

using namespace rd5r_test;
using ww_test::TempDir;

constexpr double TIMEOUT = 120;  // a read and a write take about 8 s here, more under ASan

struct HidRadio {
    const char *ident;
    const char *model;
    const rd5r_family *family;
};

void PrintTo(const HidRadio &r, std::ostream *out) {
    *out << r.ident;
}

std::string as_string(const std::vector<uint8_t> &bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A full image of the family as the radio's memory holds it, with other bytes than a download
// leaves in the header and in the memory never transferred.
std::string radio_memory(const rd5r_family &f, uint32_t seed) {
    full_image(f, seed);
    return as_string(image_copy());
}

// What a download makes of the radio's memory.
std::string downloaded(const rd5r_family &f, std::string memory) {
    memory.replace(0, RD5R_HEADER_END, RD5R_HEADER_END, '\xff');
    memory.replace(0, strlen(f.header), f.header);
    for (const rd5r_range &r : RD5R_UNTRANSFERRED)
        memory.replace(r.start, r.end - r.start, r.end - r.start, '\xff');
    // The GD-77's group list area past the transfer reads as erased group lists.
    if (f.grouplist_area_end() > RD5R_TRANSFER_END)
        memory.replace(RD5R_TRANSFER_END, f.grouplist_area_end() - RD5R_TRANSFER_END,
                       f.grouplist_area_end() - RD5R_TRANSFER_END, '\0');
    return memory;
}

bool transferred(size_t offset) {
    for (const rd5r_block_range &r : RD5R_TRANSFER_BLOCKS)
        if (offset >= r.first * 128u && offset < (r.last + 1) * 128u) return true;
    return false;
}

// The bytes of `a` that a transfer moves, or those it leaves, as one string.
std::string part(const std::string &a, bool moved) {
    std::string out;
    for (size_t i = 0; i < a.size(); i++)
        if (transferred(i) == moved) out += a[i];
    return out;
}

// The log as the radio saw it: "R 0x10080" for a read of a whole address (the bank it had
// selected and the 16-bit address of the request), "W ..." for a write, other requests as
// they stand.
std::vector<std::string> requests(const std::string &log) {
    std::vector<std::string> out;
    unsigned bank = 0;
    for (const std::string &line : log_lines(log, "")) {
        unsigned addr, n;
        char text[32];
        if (sscanf(line.c_str(), "HID BANK %u", &n) == 1) bank = n * 0x10000;
        if (sscanf(line.c_str(), "HID READ addr=%x", &addr) == 1 ||
            sscanf(line.c_str(), "HID WRITE addr=%x", &addr) == 1) {
            snprintf(text, sizeof text, "%c 0x%05x", line[4], bank + addr);
            out.push_back(text);
        } else {
            out.push_back(line);
        }
    }
    return out;
}

// What a whole transfer asks of the radio after the identification: four 32-byte pieces of
// every block, ascending, the upper bank selected for the blocks from 512 on.
std::vector<std::string> transfer_requests(char kind) {
    std::vector<std::string> out = {"HID PRG1", "HID PRG2", "HID PRG3"};
    for (const rd5r_block_range &r : RD5R_TRANSFER_BLOCKS) {
        for (int b = r.first; b <= r.last; b++) {
            if (b == 512) out.push_back("HID BANK 1");
            for (int piece = 0; piece < 4; piece++) {
                char text[32];
                snprintf(text, sizeof text, "%c 0x%05x", kind, b * 128 + piece * 32);
                out.push_back(text);
            }
        }
    }
    return out;
}

// What the radio holds at the end (after.img in `dir`) of a run that wrote `result` onto it
// while it held `memory`: the result over the transferred blocks, with a new date stamped, and
// the memory elsewhere.
void expect_written(const TempDir &dir, std::string result, const std::string &memory) {
    std::string after = ww_test::read_file(dir.file("after.img"));
    ASSERT_EQ(after.size(), RD5R_IMAGE_SIZE);
    EXPECT_NE(after.substr(RD5R_STAMP, RD5R_STAMP_SIZE), memory.substr(RD5R_STAMP, RD5R_STAMP_SIZE))
        << "a new date is stamped";
    for (std::string *s : {&result, &after}) s->replace(RD5R_STAMP, RD5R_STAMP_SIZE, "stamp!");
    EXPECT_TRUE(part(after, true) == part(result, true));
    EXPECT_TRUE(part(after, false) == part(memory, false));
}

std::string marks() {
    return std::string(29, '#');
}

class HidTransfer : public testing::TestWithParam<HidRadio> {
  protected:
    // Runs wavewright with `args` against the emulated radio, its memory loaded from
    // radio.img in `dir` and saved to after.img at the end.
    EmulatedRun run(const TempDir &dir, const std::vector<std::string> &args,
                    std::vector<std::string> faults = {}) {
        EmulatedRadio radio;
        radio.radio = GetParam().ident;
        radio.loads = {"0:" + dir.file("radio.img")};
        radio.faults = std::move(faults);
        radio.extra = {"--save", "0:0x20000:" + dir.file("after.img")};
        return run_emulated(radio, wavewright(args), dir, TIMEOUT);
    }
    const rd5r_family &f() const { return *GetParam().family; }
    std::string connect() const { return std::string("Connect to ") + GetParam().model + ".\n"; }
};

// -r: 957 blocks in order, header and the untransferred memory 0xFF (the GD-77's group lists
// there empty), nothing ever asked of block 0, blocks 248-255 or the memory from 0x1E300; the
// script printed from the image, which reads back.
TEST_P(HidTransfer, ReadGivesTheImageAndItsScript) {
    REQUIRE_EMULATOR();
    TempDir dir;
    std::string memory = radio_memory(f(), 11);
    ww_test::write_file(dir.file("radio.img"), memory);
    EmulatedRun e = run(dir, {"-r"});
    ASSERT_EQ(e.run.status, 0) << e.run.err;
    EXPECT_EQ(e.run.err, connect() + "Read device: " + marks() +
                             " done.\nClose device.\nWrite codeplug to file 'device.img'.\n");
    EXPECT_EQ(e.run.out,
              "Last Programmed Date: 2018-06-21 14:05\nPrint configuration to file "
              "'device.conf'.\n");
    std::string image = ww_test::read_file(dir.file("device.img"));
    std::string expected = downloaded(f(), memory);
    EXPECT_TRUE(image == expected);
    EXPECT_EQ(image.substr(0, 8),
              std::string(f().header) + std::string(8 - strlen(f().header), '\xff'));
    EXPECT_EQ(requests(e.log), transfer_requests('R')) << "no end-of-read exchange either";
    EXPECT_TRUE(ww_test::read_file(dir.file("after.img")) == memory) << "nothing written";

    // The script is the image's, after the generated-by lines.
    memcpy(radio_image, expected.data(), expected.size());
    std::string conf = ww_test::read_file(dir.file("device.conf"));
    EXPECT_EQ(conf.substr(conf.find("Radio: ")), print_script(record_of(f()), 1));
    // And it applies back as it stands (on the GD-77 also with group list 40 in use).
    active_driver = record_of(f());
    EXPECT_EQ(apply_script(conf), "");
}

// -w: the radio holds the image over the transferred blocks afterwards and what it held
// elsewhere; blocks move in order, the upper bank from block 512, and the write is closed.
TEST_P(HidTransfer, WriteTouchesOnlyTheTransferredBlocks) {
    REQUIRE_EMULATOR();
    TempDir dir;
    std::string before = radio_memory(f(), 12);
    std::string image = radio_memory(f(), 13);
    ww_test::write_file(dir.file("radio.img"), before);
    ww_test::write_file(dir.file("new.img"), image);
    EmulatedRun e = run(dir, {"-w", "new.img"});
    ASSERT_EQ(e.run.status, 0) << e.run.err;
    EXPECT_EQ(e.run.err, connect() + "Read codeplug from file 'new.img'.\nWrite device: " +
                             marks() + " done.\nClose device.\n");
    std::string after = ww_test::read_file(dir.file("after.img"));
    ASSERT_EQ(after.size(), RD5R_IMAGE_SIZE);
    EXPECT_TRUE(part(after, true) == part(image, true));
    EXPECT_TRUE(part(after, false) == part(before, false)) << "header and the rest untouched";
    std::vector<std::string> expected = transfer_requests('W');
    expected.push_back("HID ENDW");
    EXPECT_EQ(requests(e.log), expected);
}

// -c: backup.img is the radio as it was; the script's result is written, after a read in the
// same connection (the bank goes back to the lower one for the write).
TEST_P(HidTransfer, ConfigureKeepsABackupAndWritesTheResult) {
    REQUIRE_EMULATOR();
    TempDir dir;
    std::string memory = radio_memory(f(), 14);
    ww_test::write_file(dir.file("radio.img"), memory);
    const std::string script = "Zone\n    3   New_zone   1-4\nIntro Line 2: Configured\n";
    ww_test::write_file(dir.file("club.conf"), script);
    EmulatedRun e = run(dir, {"-c", "club.conf"});
    ASSERT_EQ(e.run.status, 0) << e.run.err;
    std::string backup = ww_test::read_file(dir.file("backup.img"));
    EXPECT_TRUE(backup == downloaded(f(), memory));

    // The same script applied here to the backup gives what the radio now holds.
    memcpy(radio_image, backup.data(), backup.size());
    active_driver = record_of(f());
    ASSERT_EQ(apply_script(script),
              "Warning: the Zone table removes zones 1-2,4-250 of the image.\n");
    expect_written(dir, as_string(image_copy()), memory);
    EXPECT_NE(e.run.err.find("Warning: the Zone table removes zones 1-2,4-250 of the image.\n"),
              std::string::npos)
        << e.run.err;
    EXPECT_EQ(ww_test::read_file(dir.file("after.img")).substr(RD5R_INTRO_LINE2, 11),
              "Configured\xff");

    std::vector<std::string> banks = log_lines(e.log, "HID BANK");
    EXPECT_EQ(banks, (std::vector<std::string>{"HID BANK 1", "HID BANK 0", "HID BANK 1"}));
    EXPECT_EQ(log_lines(e.log, "HID WRITE").size(), 957u * 4);
    EXPECT_EQ(log_lines(e.log, "HID END"), std::vector<std::string>{"HID ENDW"});
}

// A script the parser or the verifier refuses writes nothing. A refused row stops the run before
// the radio's memory is read (the radio only identified itself, and its session is ended); a
// reference the verifier refuses is known only after the read, with the backup saved.
TEST_P(HidTransfer, FailingScriptWritesNothing) {
    REQUIRE_EMULATOR();
    for (const char *script : {"Zone\n    3   Z   1-4\n    251 Z 1\n",
                               "Digital\n    1 D 146.52 +0 High 9 - - - 1 1 - -\n"}) {
        TempDir dir;
        std::string memory = radio_memory(f(), 15);
        ww_test::write_file(dir.file("radio.img"), memory);
        ww_test::write_file(dir.file("club.conf"), script);
        EmulatedRun e = run(dir, {"-c", "club.conf"});
        EXPECT_EQ(e.run.status, 255) << e.run.err;
        if (strstr(script, "251")) {
            EXPECT_EQ(e.log, "HID PRG1\nHID PRG2\nHID PRG3\nHID ENDR\n");
            EXPECT_NE(access(dir.file("backup.img").c_str(), F_OK), 0);
            EXPECT_EQ(ww_test::hints_of(before_release(e.run.err)).at(0).substr(0, 13),
                      "hint: line 3,")
                << e.run.err;
        } else {
            EXPECT_TRUE(ww_test::read_file(dir.file("backup.img")) == downloaded(f(), memory));
        }
        EXPECT_EQ(log_lines(e.log, "HID WRITE").size(), 0u);
        EXPECT_TRUE(ww_test::read_file(dir.file("after.img")) == memory);
    }
}

// A TYT script, for converting onto the radio.
const char *const uv380_script =
    "Radio: TYT MD-UV380\n"
    "Digital Name             Receive   Transmit Power Scan TOT RO Admit  Color Slot RxGL "
    "TxContact\n"
    "    1   Hilltop_TG91     439.4125  -7.6     Mid   -    180 -  Color  1     2    1    1\n"
    "Analog  Name             Receive   Transmit Power Scan TOT RO Admit  Sq RxTone TxTone Width\n"
    "    2   Ridge_R4         145.700   -0.6     High  -    60  -  Tone   3  -      88.5   20\n"
    "Zone    Name             Channels\n"
    "    1a  Home             1\n"
    "    1b  -                2\n"
    "Contact Name             Type    ID       RxTone\n"
    "    1   Worldwide        Group   91       -\n"
    "Grouplist Name             Contacts\n"
    "    1     Wide             1\n";

// What converting it onto the radio reports (the GD-77 sets the squelch Normal or Tight; the
// script sets no radio ID, so the radio keeps its own).
std::string uv380_report(const HidRadio &radio) {
    bool gd77 = radio.family == &gd77_params;
    return std::string("Convert TYT MD-UV380 codeplug to ") + radio.model +
           ".\n"
           "Channel 1 'Hilltop TG91': power Mid -> Low (this radio has Low and High power).\n"
           "Channel 2 'Ridge R4': admit Tone -> Free (this radio has no Tone admit criterion for "
           "analog channels).\n" +
           (gd77 ? "Channel 2 'Ridge R4': squelch 3 -> Normal (this radio sets the squelch Normal "
                   "or Tight).\n"
                 : "") +
           "Channel 2 'Ridge R4': width 20 -> 25 (this radio has 12.5 and 25 kHz).\n"
           "Zone 1 'Home': list B 2 -> merged into the zone's list 1-2 (this radio has one "
           "channel list per zone).\n"
           "Converted 2 channels, 1 zones, 0 scanlists, 1 contacts, 1 grouplists, 0 messages; " +
           (gd77 ? "5" : "4") + " changes.\n";
}

// --convert SOURCE: the report, then the radio read and its memory saved to backup.img, the
// result checked by the radio's verifier, and only then written, in the same connection. The
// radio then holds what converting the script into the backup image gives.
TEST_P(HidTransfer, ConvertWritesOnlyAfterTheBackupAndTheVerifier) {
    REQUIRE_EMULATOR();
    TempDir dir;
    std::string memory = radio_memory(f(), 18);
    ww_test::write_file(dir.file("radio.img"), memory);
    ww_test::write_file(dir.file("club.conf"), uv380_script);
    EmulatedRun e = run(dir, {"--convert", "club.conf"});
    ASSERT_EQ(e.run.status, 0) << e.run.err;
    EXPECT_EQ(conversion_report(e.run.err), uv380_report(GetParam()));
    EXPECT_TRUE(ww_test::read_file(dir.file("backup.img")) == downloaded(f(), memory));
    size_t backup = e.run.err.find("Write codeplug to file 'backup.img'.\n");
    // The source's own verifier has its line before the report: the target's comes after it.
    size_t verified =
        e.run.err.find("Total 2 channels, 1 zones, 0 scanlists, 1 contacts, 1 grouplists.\n",
                       e.run.err.find("Convert "));
    size_t written = e.run.err.find("Write device: ");
    EXPECT_LT(e.run.err.find("Connect to "), e.run.err.find("Read device: "));
    EXPECT_LT(backup, verified) << e.run.err;
    EXPECT_LT(verified, written) << e.run.err;
    EXPECT_TRUE(e.run.err.ends_with(" done.\nClose device.\n")) << e.run.err;

    // Every block read before the first is written, then every block written.
    std::vector<std::string> seen = requests(e.log);
    std::vector<std::string> reads = transfer_requests('R'), writes = transfer_requests('W');
    std::vector<std::string> expected(reads.begin(), reads.end());
    expected.push_back("HID BANK 0");  // back to the lower bank for the write
    expected.insert(expected.end(), writes.begin() + 3, writes.end());
    expected.push_back("HID ENDW");
    EXPECT_EQ(seen, expected);

    ww_test::RunOptions options;
    options.cwd = dir.path();
    ww_test::RunResult here = ww_test::run_command(
        {ww_test::program_path("wavewright"), "--convert", "backup.img", "club.conf"}, options);
    ASSERT_EQ(here.status, 0) << here.err;
    EXPECT_EQ(conversion_report(here.err), uv380_report(GetParam()));
    expect_written(dir, ww_test::read_file(dir.file("device.img")), memory);
}

// --strict: a conversion that changes anything is refused once the radio is found, before it
// is read; the session is ended, nothing is written and no backup is made.
TEST_P(HidTransfer, ConvertStrictRefusalWritesNothing) {
    REQUIRE_EMULATOR();
    TempDir dir;
    std::string memory = radio_memory(f(), 19);
    ww_test::write_file(dir.file("radio.img"), memory);
    ww_test::write_file(dir.file("club.conf"), uv380_script);
    EmulatedRun e = run(dir, {"--strict", "--convert", "club.conf"});
    EXPECT_EQ(e.run.status, 255);
    EXPECT_EQ(conversion_report(e.run.err), uv380_report(GetParam()));
    EXPECT_TRUE(e.run.err.ends_with(std::string("Conversion refused with --strict: ") +
                                    (f().squelch == rd5r_squelch_field::byte55_level ? "4" : "5") +
                                    " changes.\nClose device.\n"))
        << e.run.err;
    EXPECT_EQ(e.log, "HID PRG1\nHID PRG2\nHID PRG3\nHID ENDR\n");
    EXPECT_NE(access(dir.file("backup.img").c_str(), F_OK), 0);
    EXPECT_TRUE(ww_test::read_file(dir.file("after.img")) == memory);
}

// Refused after the radio is released (its session ended), with nothing written.
TEST_P(HidTransfer, NoContactsDatabase) {
    REQUIRE_EMULATOR();
    TempDir dir;
    ww_test::write_file(dir.file("radio.img"), radio_memory(f(), 16));
    ww_test::write_file(dir.file("users.csv"), "Radio ID,Callsign,Name,City,State,Country,R\n");
    EmulatedRun e = run(dir, {"-u", "users.csv"});
    EXPECT_EQ(e.run.status, 255);
    EXPECT_EQ(e.run.err,
              connect() + GetParam().model + " does not support CSV database.\nClose device.\n");
    EXPECT_EQ(e.log, "HID PRG1\nHID PRG2\nHID PRG3\nHID ENDR\n") << "the session is ended";
}

// Every fault of the HID radio ends the run with its message, promptly, and no image file is
// written; a refused end of write is only reported.
TEST_P(HidTransfer, FaultsEndTheRunWithTheirMessage) {
    REQUIRE_EMULATOR();
    struct Case {
        const char *mode;
        const char *fault;
        const char *message;
        int status;
    } cases[] = {
        {"-r", "silent-after:3", "hid_send_recv: no response from HID device to 6 requests\n", 255},
        {"-r", "bad-framing:10", "incorrect reply\n", 255},
        {"-r", "zero-length:5", "Short read: 0 bytes instead of 42!\n", 255},
        {"-r", "short-reply:5", "Short read: 20 bytes instead of 42!\n", 255},
        {"-r", "bad-length:5", "incorrect reply length 37, expected 36\n", 255},
        {"-r", "vanish:20",
         "Error -4 receiving data via interrupt transfer: No such device (it may have been "
         "disconnected)\n",
         255},
        {"-r", "bad-ack:2016", "hid_read_block: Wrong acknowledge 0x42, expected 0x41\n", 255},
        {"-r", "bad-ident",
         "hid_identify: Wrong PRD acknowledge 0x42, expected 0x41\nNo radio detected.\n"
         "Check your USB cable!\n",
         255},
        {"-w", "bad-ack:10", "hid_write_block: Wrong acknowledge 0x42, expected 0x41\n", 255},
        {"-w", "bad-ack:3833", "hid_write_finish: Wrong acknowledge 0x42, expected 0x41\n done.\n",
         0},
    };
    for (const Case &c : cases) {
        TempDir dir;
        std::string memory = radio_memory(f(), 17);
        ww_test::write_file(dir.file("radio.img"), memory);
        ww_test::write_file(dir.file("new.img"), memory);
        std::vector<std::string> args = {c.mode};
        if (strcmp(c.mode, "-w") == 0) args.push_back("new.img");
        EmulatedRun e = run(dir, args, {c.fault});
        EXPECT_EQ(e.run.status, c.status) << c.fault << ": " << e.run.err;
        if (c.status != 0) {  // not for a whole write
            EXPECT_LT(e.run.seconds, 10) << c.fault;
        }
        EXPECT_TRUE(without_hints(before_release(e.run.err)).ends_with(c.message))
            << c.fault << ": " << e.run.err;
        EXPECT_NE(access(dir.file("device.img").c_str(), F_OK), 0) << c.fault;
    }
}

INSTANTIATE_TEST_SUITE_P(BothRadios, HidTransfer,
                         testing::Values(HidRadio{"BF-5R", "Baofeng RD-5R", &rd5r_params},
                                         HidRadio{"MD-760P", "Radioddity GD-77", &gd77_params}),
                         [](const testing::TestParamInfo<HidRadio> &info) {
                             return std::string(info.param.family == &rd5r_params ? "Rd5r"
                                                                                  : "Gd77");
                         });

}  // namespace
