// Editing in place on every family: a script's rows merged into the tables (--merge), a look at
// what a run would change before anything is written (--dry-run), two codeplugs compared
// (--diff), and what was written read back from the radio (--verify), on image files and on
// the emulated radios of all three transports.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/compare.h"
#include "frontend/radio.h"
#include "tests/frontend/capture.h"
#include "tests/support/emulated.h"

namespace {

using ww_test::TempDir;

struct Family {
    const char *name;     // the test's name for it
    const char *ident;    // what the emulated radio reports
    const char *radio;    // the model in the script's Radio line
    const char *squelch;  // an analog channel's squelch word
    const char *write;    // the log line of a data write
    int write_lines;      // such lines per unit that --changes-only counts
    // The entry of the first byte --changes-only writes after the merge, where that is always
    // the same (a radio with a programming stamp writes the stamp's unit first, when the stamp
    // changed: not within the same minute on the RD-5R and GD-77); null where it is not.
    const char *first_written;
};

void PrintTo(const Family &f, std::ostream *out) {
    *out << f.name;
}

const Family families[] = {
    {"MdUv380", "MD-UV380", "TYT MD-UV380", "1", "DFU DNLOAD block=", 64, nullptr},
    {"Md380", "DR780", "TYT MD-380", "Normal", "DFU DNLOAD block=", 64, nullptr},
    {"Rd5r", "BF-5R", "Baofeng RD-5R", "5", "HID WRITE", 4, nullptr},
    {"Gd77", "MD-760P", "Radioddity GD-77", "Normal", "HID WRITE", 4, nullptr},
    {"D878uv", "D878UV", "Anytone AT-D878UV", "1", "SER WRITE", 4, "Channel 2 'Deux'"},
};

std::string channel_row(const Family &f, int n, const char *name, const char *mhz,
                        const char *power = "High", const char *width = "12.5") {
    char row[160];
    snprintf(row, sizeof row, "    %d   %-8s %s +0 %s - - - - %s - - %s\n", n, name, mhz, power,
             f.squelch, width);
    return row;
}

const char *const ANALOG =
    "Analog  Name     Receive Transmit Power Scan TOT RO Admit Sq RxTone "
    "TxTone Width\n";

// Three channels in a zone and a scan list.
std::string base_script(const Family &f) {
    return std::string("Radio: ") + f.radio + "\n" + ANALOG + channel_row(f, 1, "One", "145.500") +
           channel_row(f, 2, "Two", "145.600") + channel_row(f, 3, "Three", "145.700") +
           "Zone Name Channels\n"
           "    1  Home  1-3\n"
           "Scanlist Name PCh1 PCh2 TxCh Channels\n"
           "    1  Scan  - - Last 1-3\n";
}

// Channel 2 replaced, and nothing else said.
std::string merge_script(const Family &f) {
    return ANALOG + channel_row(f, 2, "Deux", "146.600", "Low", "25");
}

// What the merge changes, in the words of --dry-run and --diff.
const std::string channel_2_line =
    "Channel 2 'Two': name 'Two' -> 'Deux'; receive 145.6 -> 146.6; transmit 145.6 -> 146.6; "
    "power High -> Low; width 12.5 -> 25.\n";

// The image files of a family, made once: an empty radio's, the base script applied to it, and
// the merge applied to that.
struct Images {
    std::string blank, base, merged;
};

const Images &images(const Family &f) {
    static TempDir dir;
    static std::map<std::string, Images> made;
    auto it = made.find(f.name);
    if (it != made.end()) return it->second;
    Images &i = made[f.name];
    std::string prefix = dir.file(f.name);
    i = {prefix + "-blank.img", prefix + "-base.img", prefix + "-merged.img"};
    ww_test::write_file(prefix + "-base.conf", base_script(f));
    ww_test::write_file(prefix + "-merge.conf", merge_script(f));
    ww_test::RunOptions in_dir;
    in_dir.cwd = dir.path();
    std::string program = ww_test::program_path("wavewright");
    auto run = [&](const std::vector<std::string> &argv) {
        ww_test::RunResult r = ww_test::run_command(argv, in_dir);
        EXPECT_EQ(r.status, 0) << r.err;
    };
    run(ww_test::emulator_command({"--radio", f.ident, "--save-image", i.blank}, {"true"}));
    run({program, "-c", i.blank, prefix + "-base.conf"});
    rename(dir.file("device.img").c_str(), i.base.c_str());
    run({program, "--merge", "-c", i.base, prefix + "-merge.conf"});
    rename(dir.file("device.img").c_str(), i.merged.c_str());
    return i;
}

// The script an image file displays, without the programming stamp's date.
std::vector<std::string> script_of(const std::string &image) {
    CliResult r = run_cli({image});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);)
        if (!line.starts_with("Last Programmed Date")) lines.push_back(line);
    return lines;
}

// The lines of `after` that are not those of `before` at the same place.
std::vector<std::string> changed_lines(const std::vector<std::string> &before,
                                       const std::vector<std::string> &after) {
    std::vector<std::string> changed;
    EXPECT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size() && i < after.size(); i++)
        if (before[i] != after[i]) changed.push_back(after[i]);
    return changed;
}

class Edit : public testing::TestWithParam<Family> {
  protected:
    void SetUp() override { REQUIRE_EMULATOR(); }
    const Family &f() const { return GetParam(); }
    const Images &i() const { return images(GetParam()); }
    // Configures the emulated radio holding the base image with `script`; its memory afterwards
    // goes to `after` (an image file) when one is named.
    EmulatedRun on_radio(const std::vector<std::string> &args, const std::string &script,
                         const std::string &after = "",
                         const std::vector<std::string> &emulator = {}) {
        std::vector<std::string> options = {"--load-image", i().base};
        if (!after.empty()) options.insert(options.end(), {"--save-image", after});
        options.insert(options.end(), emulator.begin(), emulator.end());
        return configure_radio(f().ident, args, script, "", 0, nullptr, options);
    }
};

// Channel 2 replaced; channels 1 and 3, the zone and the scan list as they were.
TEST_P(Edit, MergeReplacesOnlyTheEntryItNumbersInAnImage) {
    std::vector<std::string> changed = changed_lines(script_of(i().base), script_of(i().merged));
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_TRUE(changed[0].starts_with("    2   Deux ")) << changed[0];
    EXPECT_NE(changed[0].find("146.600"), std::string::npos) << changed[0];
}

// On the radio, with --changes-only: the same result, and only the units that changed are
// written (the stamp's and the channel's).
TEST_P(Edit, MergeOnTheRadioWritesOnlyTheChangedUnits) {
    TempDir dir;
    EmulatedRun e =
        on_radio({"--merge", "--changes-only", "-c"}, merge_script(f()), dir.file("after.img"));
    ASSERT_EQ(e.run.status, 0) << e.run.err;
    EXPECT_EQ(script_of(dir.file("after.img")), script_of(i().merged));
    int written = 0, total = 0;
    size_t at = e.run.err.find("Wrote ");
    ASSERT_NE(at, std::string::npos) << e.run.err;
    ASSERT_EQ(sscanf(e.run.err.c_str() + at, "Wrote %d of %d", &written, &total), 2);
    EXPECT_GE(written, 1);
    EXPECT_LE(written, 3) << e.run.err;
    EXPECT_EQ(log_lines(e.log, f().write).size(), static_cast<size_t>(written * f().write_lines));
}

// The run goes as far as the write: the download, the backup, the script, the verifier; then
// the changed entry is named, and nothing reaches the radio.
TEST_P(Edit, DryRunOnTheRadioNamesTheChangeAndWritesNothing) {
    EmulatedRun e = on_radio({"--merge", "--dry-run", "--changes-only", "-c"}, merge_script(f()));
    EXPECT_EQ(e.run.status, 0) << e.run.err;
    EXPECT_EQ(e.run.out.substr(e.run.out.find("Channel ")), channel_2_line);
    EXPECT_NE(e.run.err.find("Write codeplug to file 'backup.img'.\n"), std::string::npos);
    EXPECT_NE(e.run.err.find("Total 3 channels, 1 zones, 1 scanlists"), std::string::npos);
    EXPECT_NE(e.run.err.find("Dry run: 1 entry would change; nothing written.\nWith "
                             "--changes-only "),
              std::string::npos)
        << e.run.err;
    EXPECT_TRUE(e.run.err.ends_with(" would be written.\nClose device.\n")) << e.run.err;
    EXPECT_EQ(log_lines(e.log, f().write), std::vector<std::string>{});
    EXPECT_EQ(log_lines(e.log, "DFU ERASE"), std::vector<std::string>{});
}

// An image: no device.img, the same line.
TEST_P(Edit, DryRunOnAnImageSavesNothing) {
    ScratchDir dir;
    write_file("merge.conf", merge_script(f()));
    CliResult r = run_cli({"--dry-run", "--merge", "-c", i().base, "merge.conf"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(r.out.find("Channel ")), channel_2_line);
    EXPECT_NE(access("device.img", F_OK), 0);
}

TEST_P(Edit, DiffNamesOnlyTheChangedEntry) {
    CliResult r = run_cli({"--diff", i().base, i().merged});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, channel_2_line);
    // The other way round, the other way.
    r = run_cli({"--diff", i().merged, i().base});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(r.out.starts_with("Channel 2 'Deux': name 'Deux' -> 'Two';")) << r.out;
}

// The same codeplug: an image and itself, an image and the one a merge of nothing new gives.
TEST_P(Edit, DiffOfTheSameCodeplugIsNone) {
    CliResult r = run_cli({"--diff", i().base, i().base});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    ScratchDir dir;
    write_file("same.conf", ANALOG + channel_row(f(), 2, "Two", "145.600"));
    ASSERT_EQ(run_cli({"--merge", "-c", i().base, "same.conf"}).status, 0);
    r = run_cli({"--diff", i().base, "device.img"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
}

// Scripts are compared as their radio would hold them.
TEST_P(Edit, DiffOfTwoScripts) {
    ScratchDir dir;
    write_file("a.conf", base_script(f()));
    std::string b = base_script(f());
    b.replace(b.find("    2   Two "), channel_row(f(), 2, "Two", "145.600").size(),
              channel_row(f(), 2, "Deux", "146.600", "Low", "25"));
    write_file("b.conf", b);
    CliResult r = run_cli({"--diff", "a.conf", "b.conf"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, channel_2_line);
}

// A clean write is read back whole, with its own progress step, and the run ends well.
TEST_P(Edit, VerifyAfterACleanWrite) {
    EmulatedRun e = on_radio({"--verify", "-c"}, base_script(f()));
    EXPECT_EQ(e.run.status, 0) << e.run.err;
    EXPECT_NE(e.run.err.find(" done.\nVerify device: "), std::string::npos) << e.run.err;
    EXPECT_TRUE(e.run.err.ends_with(" done.\nClose device.\n")) << e.run.err;
}

// A radio that acknowledges a write and stores one byte of it wrong: the read-back names that
// byte's address, the run ends with 255 and points at the backup, and the radio is let go.
TEST_P(Edit, VerifyFindsAByteStoredWrong) {
    EmulatedRun clean =
        on_radio({"--verify", "--merge", "--changes-only", "-c"}, merge_script(f()));
    ASSERT_EQ(clean.run.status, 0) << clean.run.err;
    // Only what was sent is read back.
    std::string written = clean.log.substr(clean.log.find(f().write));
    size_t reads =
        log_lines(written, std::string(f().write).starts_with("DFU")   ? "DFU UPLOAD block="
                           : std::string(f().write).starts_with("HID") ? "HID READ"
                                                                       : "SER READ")
            .size();
    size_t writes = log_lines(clean.log, f().write).size();
    EXPECT_EQ(reads, std::string(f().write).starts_with("SER") ? writes / 4 : writes);

    // Every write is stored wrong: the first byte read back that differs is the first one
    // written.
    EmulatedRun e = on_radio({"--verify", "--merge", "--changes-only", "-c"}, merge_script(f()), "",
                             {"--fault", "bad-store"});
    EXPECT_EQ(e.run.status, 255) << e.run.err;
    std::vector<std::string> spoiled = log_lines(e.log, "ERROR bad-store addr=");
    ASSERT_FALSE(spoiled.empty()) << e.log;
    unsigned address = 0;
    ASSERT_EQ(sscanf(spoiled[0].c_str(), "ERROR bad-store addr=%x", &address), 1);
    char named[64];
    snprintf(named, sizeof named, "Verify failed at address 0x%06x (image offset ", address);
    std::string err = before_release(e.run.err);
    EXPECT_NE(err.find(named), std::string::npos) << e.run.err;
    if (f().first_written) {
        EXPECT_NE(err.find(std::string(", ") + f().first_written + "): the radio holds "),
                  std::string::npos)
            << e.run.err;
    }
    EXPECT_TRUE(
        err.ends_with("hint: the radio may hold a partial codeplug; 'wavewright -w backup.img' "
                      "writes back what it held before.\n"))
        << e.run.err;
    EXPECT_TRUE(e.run.err.ends_with("Close device.\n")) << e.run.err;
}

// The entry a byte of the image belongs to: every byte the merge changed is channel 2's, or
// one that no entry shows (the programming stamp).
TEST_P(Edit, TheEntryOfAByte) {
    std::string base = ww_test::read_file(i().base), merged = ww_test::read_file(i().merged);
    ASSERT_EQ(base.size(), merged.size());
    ASSERT_EQ(run_cli({i().merged}).status, 0);  // radio_image holds the merged image
    int named = 0;
    for (size_t k = 0; k < merged.size(); k++) {
        if (base[k] == merged[k]) continue;
        // The TYT image files have no header: the file offset is the image offset.
        std::string entry = radio_entry_at(static_cast<long>(k), static_cast<uint8_t>(base[k]));
        if (entry.empty()) continue;
        EXPECT_EQ(entry, "Channel 2 'Deux'") << "offset " << k;
        named++;
    }
    EXPECT_GT(named, 0);
}

std::string family_name(const testing::TestParamInfo<Family> &info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Families, Edit, testing::ValuesIn(families), family_name);

// Writing an image file is checked the same way, on each transport (the families on one
// transport share their transfer code).
class VerifyWrite : public Edit {};

TEST_P(VerifyWrite, OfAnImageFile) {
    TempDir dir;
    EmulatedRadio radio;
    radio.radio = f().ident;
    EmulatedRun e = run_emulated(radio, wavewright({"--verify", "-w", i().merged}), dir, 60);
    EXPECT_EQ(e.run.status, 0) << e.run.err;
    EXPECT_NE(e.run.err.find(" done.\nVerify device: "), std::string::npos) << e.run.err;
    radio.faults = {"bad-store"};
    e = run_emulated(radio, wavewright({"--verify", "-w", i().merged}), dir, 60);
    EXPECT_EQ(e.run.status, 255) << e.run.err;
    EXPECT_NE(e.run.err.find("hint: the radio may hold a partial codeplug; 'wavewright -w " +
                             i().merged + "' writes the whole image again.\n"),
              std::string::npos)
        << e.run.err;
}

INSTANTIATE_TEST_SUITE_P(Transports, VerifyWrite,
                         testing::Values(families[0], families[2], families[4]), family_name);

// What a merged row can remove, by the form the family's table takes for an empty entry (the
// manual page lists them): an entry whose name the radio takes for an empty slot, a group list
// without contacts on an Anytone, a message without text; every other row leaves an entry.
struct EmptyForms {
    Family family;
    const char *lines;  // what the rows below change, as --dry-run names it
};

void PrintTo(const EmptyForms &c, std::ostream *out) {
    *out << c.family.name;
}

// The base script with a second zone, two contacts, two group lists and two messages.
std::string full_script(const Family &f) {
    std::string script = base_script(f);
    const std::string zone_1 = "    1  Home  1-3\n";
    script.replace(script.find(zone_1), zone_1.size(), zone_1 + "    2  Away  2\n");
    return script +
           "Contact Name Type ID RxTone\n"
           "    1  Club  Group 91 -\n"
           "    2  Other Group 92 -\n"
           "Grouplist Name Contacts\n"
           "    1  G1 1\n"
           "    2  G2 2\n"
           "Message Text\n"
           "    1 Hello\n"
           "    2 There\n";
}

const char *const empty_rows =
    "Zone Name Channels\n"
    "    2  -  -\n"
    "Contact Name Type ID RxTone\n"
    "    2  - Group 92 -\n"
    "Grouplist Name Contacts\n"
    "    2  - -\n"
    "Message Text\n"
    "    2\n";

class MergeEmptyForm : public testing::TestWithParam<EmptyForms> {};

TEST_P(MergeEmptyForm, RemovesWhereTheTableHasOne) {
    REQUIRE_EMULATOR();
    ScratchDir dir;
    write_file("full.conf", full_script(GetParam().family));
    write_file("empty.conf", empty_rows);
    ASSERT_EQ(run_cli({"-c", images(GetParam().family).blank, "full.conf"}).status, 0);
    CliResult r = run_cli({"--dry-run", "--merge", "-c", "device.img", "empty.conf"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(r.out.find("Zone ")), GetParam().lines);
}

const char *const tyt_removed =
    "Zone 2 'Away': removed.\n"
    "Contact 2 'Other': removed.\n"
    "Grouplist 2 'G2': removed.\n"
    "Message 2 'There': removed.\n";
const char *const hid_removed =
    "Zone 2 'Away': name 'Away' -> ''; channels 2 -> -.\n"
    "Contact 2 'Other': removed.\n"
    "Grouplist 2 'G2': name 'G2' -> ''; contacts 2 -> -.\n"
    "Message 2 'There': text 'There' -> ''.\n";

INSTANTIATE_TEST_SUITE_P(
    Families, MergeEmptyForm,
    testing::Values(EmptyForms{families[0], tyt_removed}, EmptyForms{families[1], tyt_removed},
                    EmptyForms{families[2], hid_removed}, EmptyForms{families[3], hid_removed},
                    EmptyForms{families[4],
                               "Zone 2 'Away': name 'Away' -> ''; channels 2 -> -.\n"
                               "Contact 2 'Other': name 'Other' -> ''.\n"
                               "Grouplist 2 'G2': removed.\n"
                               "Message 2 'There': removed.\n"}),
    [](const testing::TestParamInfo<EmptyForms> &info) { return info.param.family.name; });

// The contacts update goes as far as the database, checked and built, then names every user
// it would change in the database the radio holds, and writes nothing.
TEST(DryRun, ContactsUpdateNamesTheUsersAndWritesNothing) {
    REQUIRE_EMULATOR();
    TempDir dir;
    const char *header = "Radio ID,Callsign,Name,City,State,Country,Remarks\n";
    ww_test::write_file(dir.file("a.csv"), std::string(header) +
                                               "3100001,DL1ABC,Hans,Berlin,,Germany,\n"
                                               "3100002,DL2XYZ,Anna,Bonn,,Germany,\n"
                                               "3100003,DL3QQQ,Otto,Köln,,Germany,\n");
    ww_test::write_file(dir.file("b.csv"), std::string(header) +
                                               "3100001,DL1ABC,Hans,Berlin,,Germany,\n"
                                               "3100002,DL2XYY,Anna,Bonn,NRW,Germany,\n"
                                               "3100004,DL4NEW,Eva,Ulm,,Germany,\n");
    struct Database {
        const char *ident;
        std::vector<std::string> areas;  // ADDR:LEN of the radio's memory that holds it
    };
    for (const Database &d : {Database{"MD-UV380", {"0x200000:0x10000"}},
                              Database{"D878UV", {"0x44C0000:64", "0x4500000:0x10000"}}}) {
        EmulatedRadio radio;
        radio.radio = d.ident;
        // A radio that has never had a database: every user is added.
        EmulatedRun e = run_emulated(radio, wavewright({"--dry-run", "-u", "a.csv"}), dir);
        EXPECT_EQ(e.run.status, 0) << e.run.err;
        EXPECT_EQ(ww_test::count_lines(e.run.out, "': added: details '"), 3) << e.run.out;
        // One that holds the first file's.
        for (size_t k = 0; k < d.areas.size(); k++)
            radio.extra.insert(radio.extra.end(),
                               {"--save", d.areas[k] + ":" + dir.file("db" + std::to_string(k))});
        ASSERT_EQ(run_emulated(radio, wavewright({"-u", "a.csv"}), dir).run.status, 0);
        radio.extra.clear();
        for (size_t k = 0; k < d.areas.size(); k++) {
            std::string address = d.areas[k].substr(0, d.areas[k].find(':'));
            radio.loads.push_back(address + ":" + dir.file("db" + std::to_string(k)));
        }
        e = run_emulated(radio, wavewright({"--dry-run", "-u", "b.csv"}), dir);
        EXPECT_EQ(e.run.status, 0) << e.run.err;
        EXPECT_EQ(e.run.out.substr(e.run.out.find("User ")),
                  "User 3100002 'DL2XYZ': callsign 'DL2XYZ' -> 'DL2XYY'; details "
                  "'Anna,Bonn,,Germany,' -> 'Anna,Bonn,NRW,Germany,'.\n"
                  "User 3100003 'DL3QQQ': removed.\n"
                  "User 3100004 'DL4NEW': added: details 'Eva,Ulm,,Germany,'.\n")
            << d.ident;
        EXPECT_NE(e.run.err.find("Dry run: 3 users would change; nothing written.\n"),
                  std::string::npos)
            << e.run.err;
        for (const char *write : {"DFU DNLOAD block=", "DFU ERASE", "SER WRITE"})
            EXPECT_EQ(log_lines(e.log, write), std::vector<std::string>{}) << d.ident;
    }
}

// A conversion into an image file: the report, the entries the target image would change, and
// no device.img.
TEST(DryRun, ConversionIntoAnImage) {
    REQUIRE_EMULATOR();
    ScratchDir dir;
    CliResult r =
        run_cli({"--dry-run", "--convert", images(families[4]).blank, images(families[0]).merged});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Convert TYT MD-UV380 codeplug to Anytone AT-D878UV.\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("Channel 2 'Deux': added: mode Analog; receive 146.6;"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Zone 1 'Home': added: channels 1-3.\n"), std::string::npos) << r.out;
    EXPECT_NE(access("device.img", F_OK), 0);
}

// Nothing is cleared by a merged row, so its tables may come in any order: a zone before the
// channel it lists.
TEST(Merge, TablesInAnyOrder) {
    REQUIRE_EMULATOR();
    ScratchDir dir;
    const Family &f = families[0];
    write_file("merge.conf", "Zone Name Channels\n    2  Away  4\n" + std::string(ANALOG) +
                                 channel_row(f, 4, "Four", "145.800"));
    CliResult r = run_cli({"--dry-run", "--merge", "-c", images(f).base, "merge.conf"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(r.out.find("Channel ")),
              "Channel 4 'Four': added: mode Analog; receive 145.8; transmit 145.8; power High; "
              "scan list -; timeout -; receive only -; admit -; squelch 1; receive tone -; "
              "transmit tone -; width 12.5.\n"
              "Zone 2 'Away': added: list A 4; list B -.\n");
}

// Two families: refused, with the way to compare them.
TEST(Diff, CodeplugsOfTwoFamiliesAreRefused) {
    REQUIRE_EMULATOR();
    CliResult r = run_cli({"--diff", images(families[0]).base, images(families[2]).base});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("are codeplugs of different radios: TYT MD-UV380 and Baofeng RD-5R.\n"
                         "hint: --diff compares codeplugs of one family; move one onto an image "
                         "of the other's radio first: wavewright --convert TARGET.img SOURCE"),
              std::string::npos)
        << r.err;
}

}  // namespace
