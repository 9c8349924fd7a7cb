// The MD-UV380 transfer against the emulated radio: the contacts database update (-u), and
// the codeplug read and write.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/contacts_files.h"
#include "tests/support/emulated.h"

namespace {

using ww_test::TempDir;

// Runs wavewright with `args` against an emulated MD-UV380 with further emulator options; saves
// the radio's memory from `save_addr` (`save_len` bytes) to "memory.bin" in `dir` at the end,
// when save_len is set.
EmulatedRun run_uv380(const TempDir &dir, const std::vector<std::string> &args,
                      std::vector<std::string> emulator_args = {}, unsigned save_addr = 0,
                      unsigned save_len = 0, double timeout = 60) {
    EmulatedRadio radio;
    radio.radio = "MD-UV380";
    if (save_len) {
        char option_text[64];
        snprintf(option_text, sizeof option_text, "0x%x:0x%x:", save_addr, save_len);
        emulator_args.insert(emulator_args.end(), {"--save", option_text + dir.file("memory.bin")});
    }
    radio.extra = std::move(emulator_args);
    if (timeout > 60) {
        // The emulator's own watchdog, too.
        radio.extra.insert(radio.extra.end(), {"--timeout", std::to_string(timeout)});
    }
    return run_emulated(radio, wavewright(args), dir, timeout);
}

// A std::string rather than a literal, so that rows can be joined to it with +.
const std::string header = "Radio ID,Callsign,Name,City,State,Country,Remarks\n";

TEST(Uv380ContactsUpdate, HeaderOnlyWritesTheEmptyDatabase) {
    REQUIRE_EMULATOR();
    TempDir dir;
    ww_test::write_file(dir.file("users.csv"), header);
    EmulatedRun e = run_uv380(dir, {"-u", "users.csv"}, {}, 0x200000, 0x10000);
    ASSERT_EQ(e.run.status, 0) << e.run.err;
    EXPECT_NE(e.run.err.find("Total 0 contacts.\n"
                             "Warning: no user rows to store: the radio's contacts database is "
                             "left empty.\n"
                             "Erase: # done.\nWrite: # done.\n"),
              std::string::npos)
        << e.run.err;

    // One 64 KiB erase at 0x200000 and the blocks 2048-2064 (wValue 2050-2066).
    EXPECT_EQ(ww_test::matching_lines(e.log, "DFU ERASE"),
              std::vector<std::string>{"DFU ERASE addr=0x200000"});
    std::vector<std::string> writes = ww_test::matching_lines(e.log, "DFU DNLOAD block=");
    ASSERT_EQ(writes.size(), 17u);
    EXPECT_EQ(writes.front(), "DFU DNLOAD block=2050 len=1024");
    EXPECT_EQ(writes.back(), "DFU DNLOAD block=2066 len=1024");
    EXPECT_EQ(ww_test::count_lines(e.log, "ERROR"), 0) << e.log;

    std::string memory = ww_test::read_file(dir.file("memory.bin"));
    ASSERT_EQ(memory.size(), 0x10000u);
    EXPECT_EQ(memory.substr(0, 3), std::string(3, '\0'));
    EXPECT_EQ(memory.substr(3), std::string(0x10000 - 3, '\xff'));
}

// With -t the exchanges are traced and the update's own labels are left out.
TEST(Uv380ContactsUpdate, TraceLeavesOutTheLabels) {
    REQUIRE_EMULATOR();
    TempDir dir;
    ww_test::write_file(dir.file("users.csv"), header);
    EmulatedRun e = run_uv380(dir, {"-t", "-u", "users.csv"});
    ASSERT_EQ(e.run.status, 0) << e.run.err;
    // Progress marks would be mixed into the trace, so neither the labels nor the closing "done."
    // may appear. The contact total is still printed.
    EXPECT_EQ(e.run.err.find("Erase: "), std::string::npos) << e.run.err;
    EXPECT_EQ(e.run.err.find("Write: "), std::string::npos) << e.run.err;
    EXPECT_EQ(e.run.err.find("done."), std::string::npos) << e.run.err;
    EXPECT_NE(e.run.err.find("Total 0 contacts.\n"), std::string::npos) << e.run.err;
    // The trace goes to standard output while messages go to standard error. One line is expected
    // for each of the 17 blocks, matching the emulator's own log.
    EXPECT_EQ(ww_test::count_lines(e.run.out, "--- Send DNLOAD [1024]"), 17) << e.run.out;
    EXPECT_EQ(ww_test::count_lines(e.log, "DFU DNLOAD block="), 17);
}

TEST(Uv380ContactsUpdate, RecordsAndIndexReachTheRadio) {
    REQUIRE_EMULATOR();
    TempDir dir;
    ww_test::write_file(dir.file("users.csv"), header + "3100001,AB1CD,John,Town,ST,Land,ok\n" +
                                                   "3100002,EF2GH,,,,,\n" + "3104096,IJ3KL,,,,,\n");
    // 0x4400 bytes are the 17 blocks sent: three records end at 0x4003 + 360, still inside the
    // last one.
    EmulatedRun e = run_uv380(dir, {"-u", "users.csv"}, {}, 0x200000, 0x4400);
    ASSERT_EQ(e.run.status, 0) << e.run.err;
    std::string memory = ww_test::read_file(dir.file("memory.bin"));
    ASSERT_EQ(memory.size(), 0x4400u);
    // Count 3, then group 0x2F4 starting at record 1 and group 0x2F5 starting at record 3. The
    // length is given because the text contains zero bytes.
    EXPECT_EQ(memory.substr(0, 11),
              std::string("\x00\x00\x03\x2f\x40\x00\x01\x2f\x50\x00\x03", 11));
    EXPECT_EQ(memory.substr(11, 4), std::string(4, '\xff'));
    // The first record starts right after the count and the index, at 0x4003.
    std::string first = memory.substr(0x4003, 120);
    EXPECT_EQ(first.substr(0, 4), std::string("\x61\x4d\x2f\xff", 4));  // 3100001 = 0x2F4D61
    EXPECT_EQ(first.substr(4, 16), std::string("AB1CD") + std::string(11, '\0'));
    EXPECT_EQ(first.substr(20, 20), "John,Town,ST,Land,ok");
    // Three records of 120 bytes are followed by erased bytes up to the end of the block.
    EXPECT_EQ(memory.substr(0x4003 + 360), std::string(0x4400 - 0x4003 - 360, '\xff'));
}

TEST(Uv380ContactsUpdate, EraseCoversTheDatabaseInWholeBlocks) {
    REQUIRE_EMULATOR();
    TempDir dir;
    // 5000 records end at 0x200000 + 0x4003 + 600000, written as 602 blocks of 1 KiB; the
    // erase covers the ten 64 KiB blocks from 0x200000 to 0x29FFFF.
    std::string text = header;
    // The IDs rise in steps of 3, so they are distinct and already sorted.
    for (int i = 0; i < 5000; i++) text += std::to_string(2000000 + 3 * i) + ",CALL,,,,,\n";
    ww_test::write_file(dir.file("users.csv"), text);
    // Memory is filled with zeros beforehand, so erased bytes, which read 0xFF, can be told from
    // untouched ones. The saved range reaches one 64 KiB block past the ten that are erased.
    EmulatedRun e = run_uv380(dir, {"-u", "users.csv"}, {"--fill", "0x00"}, 0x200000, 0xB0000);
    ASSERT_EQ(e.run.status, 0) << e.run.err;
    std::vector<std::string> erases = ww_test::matching_lines(e.log, "DFU ERASE");
    ASSERT_EQ(erases.size(), 10u);
    EXPECT_EQ(erases.front(), "DFU ERASE addr=0x200000");
    EXPECT_EQ(erases.back(), "DFU ERASE addr=0x290000");
    EXPECT_EQ(ww_test::count_lines(e.log, "DFU DNLOAD block="), 602);
    EXPECT_EQ(ww_test::count_lines(e.log, "ERROR"), 0);
    // One mark from the erase at 0x270000, one after 512 blocks written.
    EXPECT_NE(e.run.err.find("Total 5000 contacts.\nErase: ## done.\nWrite: ## done.\n"),
              std::string::npos)
        << e.run.err;

    std::string memory = ww_test::read_file(dir.file("memory.bin"));
    ASSERT_EQ(memory.size(), 0xB0000u);
    size_t end = 0x4003 + 5000 * 120;
    // 5000 is 0x1388, stored high byte first.
    EXPECT_EQ(memory.substr(0, 3), std::string("\x00\x13\x88", 3));
    // The strings are compared inside EXPECT_TRUE so that a failure doesn't print many kilobytes
    // of binary data.
    EXPECT_TRUE(memory.substr(end, 0xA0000 - end) == std::string(0xA0000 - end, '\xff'));
    // Memory past the erased blocks keeps its content.
    EXPECT_TRUE(memory.substr(0xA0000) == std::string(0x10000, '\0'));
}

// The published user file: every field of every record, read from the radio's memory.
TEST(Uv380ContactsUpdate, PublishedUserFileLandsFieldByField) {
    REQUIRE_EMULATOR();
    TempDir dir;
    ww_test::write_file(dir.file("users.csv"), ww_test::published_users_csv);
    EmulatedRun e = run_uv380(dir, {"-u", "users.csv"}, {}, 0x200000, 0x10000);
    ASSERT_EQ(e.run.status, 0) << e.run.err;
    EXPECT_NE(e.run.err.find("Total 22 contacts.\n"), std::string::npos) << e.run.err;
    std::string memory = ww_test::read_file(dir.file("memory.bin"));
    ASSERT_EQ(memory.size(), 0x10000u);

    // The radio holds the rows in ascending ID order.
    std::vector<ww_test::ContactRow> rows = ww_test::published_users;
    std::stable_sort(
        rows.begin(), rows.end(),
        [](const ww_test::ContactRow &a, const ww_test::ContactRow &b) { return a.id < b.id; });
    auto byte = [&](size_t i) { return static_cast<uint8_t>(memory[i]); };
    ASSERT_EQ(byte(0) << 16 | byte(1) << 8 | byte(2), 22);
    std::string index;
    for (size_t n = 0; n < rows.size(); n++) {
        SCOPED_TRACE(rows[n].callsign);
        size_t at = 0x4003 + 120 * n;
        EXPECT_EQ(static_cast<uint32_t>(byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16),
                  rows[n].id);
        EXPECT_EQ(byte(at + 3), 0xFF);
        std::string callsign = memory.substr(at + 4, 16), text = memory.substr(at + 20, 100);
        EXPECT_EQ(callsign, rows[n].callsign + std::string(16 - rows[n].callsign.size(), '\0'));
        // The radio's text is comma-separated: a comma inside a field is stored as a blank.
        auto text_field = [](std::string f) {
            std::replace(f.begin(), f.end(), ',', ' ');
            return f;
        };
        std::string joined = text_field(rows[n].name) + "," + text_field(rows[n].city) + "," +
                             text_field(rows[n].state) + "," + text_field(rows[n].country) + "," +
                             text_field(rows[n].remarks);
        ASSERT_LE(joined.size(), 100u);
        EXPECT_EQ(text, joined + std::string(100 - joined.size(), '\0'));
        // One index entry for the first record of each ID / 4096.
        if (n == 0 || rows[n].id >> 12 != rows[n - 1].id >> 12) {
            uint32_t word = (rows[n].id >> 12) << 20 | static_cast<uint32_t>(n + 1);
            for (int b = 24; b >= 0; b -= 8) index += static_cast<char>(word >> b);
        }
    }
    EXPECT_EQ(memory.substr(3, index.size()), index);
    EXPECT_EQ(memory.substr(3 + index.size(), 0x4000 - index.size()),
              std::string(0x4000 - index.size(), '\xff'));
    size_t end = 0x4003 + 120 * rows.size();
    EXPECT_EQ(memory.substr(end), std::string(0x10000 - end, '\xff'));
}

class Uv380ContactsRefused : public testing::TestWithParam<ww_test::RefusedFile> {};

// A refused file ends the run with 255 and its message, after the radio was let go (the DFU
// radio restarts), with nothing erased or written.
TEST_P(Uv380ContactsRefused, NothingIsErasedOrWritten) {
    REQUIRE_EMULATOR();
    TempDir dir;
    ww_test::write_file(dir.file("users.csv"), GetParam().csv);
    EmulatedRun e = run_uv380(dir, {"-u", GetParam().path});
    EXPECT_EQ(e.run.status, 255) << e.run.err;
    EXPECT_TRUE(e.run.err.ends_with(GetParam().message + "Close device.\n")) << e.run.err;
    EXPECT_EQ(ww_test::count_lines(e.log, "DFU ERASE"), 0);
    EXPECT_EQ(ww_test::count_lines(e.log, "DFU DNLOAD block="), 0);
    EXPECT_EQ(e.run.err.find("Erase: "), std::string::npos) << e.run.err;
    EXPECT_TRUE(e.log.ends_with("DFU DNLOAD cmd=91-05\nDFU GETSTATUS\n")) << e.log;
}

// IDs run from 1000001 upwards without repeats. With n = 122198 the file is one row over what the
// radio holds.
std::string many_rows(int n) {
    std::string text = header;
    for (int i = 1; i <= n; i++) text += std::to_string(1000000 + i) + ",C,,,,,\n";
    return text;
}

std::vector<ww_test::RefusedFile> refused_files() {
    std::vector<ww_test::RefusedFile> cases = ww_test::refused_contacts_files();
    cases.push_back({"TooManyRows", many_rows(122198),
                     "Too many contacts!\nThis radio holds at most 122197 contacts.\n"
                     "hint: choose the users to keep with --countries, --ids or --callsigns, or "
                     "keep the first 122197 with --fill.\n"});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Files, Uv380ContactsRefused, testing::ValuesIn(refused_files()),
                         ww_test::refused_file_name);

// ---------------------------------------------------------------------------------------------
// Choosing the users of a file larger than the radio, and reading the database back

// The database area as far as `records` records reach.
constexpr unsigned DB_AREA = 0x200000;
unsigned db_length(unsigned records) {
    return (0x4003 + 120 * records + 1023) / 1024 * 1024;
}

uint32_t record_id_at(const std::string &memory, unsigned n) {
    size_t at = 0x4003 + 120 * static_cast<size_t>(n);
    auto byte = [&](size_t i) { return static_cast<uint8_t>(memory[at + i]); };
    return byte(0) | byte(1) << 8 | static_cast<uint32_t>(byte(2)) << 16;
}

uint32_t record_count(const std::string &memory) {
    auto byte = [&](size_t i) { return static_cast<uint8_t>(memory[i]); };
    return static_cast<uint32_t>(byte(0)) << 16 | byte(1) << 8 | byte(2);
}

// A file as large as the published one, without a choice: refused with the hint, before the
// radio is erased or written.
TEST(Uv380ContactsChoice, PublishedFileSizeIsRefusedWithTheHint) {
    REQUIRE_EMULATOR();
    TempDir dir;
    ww_test::write_file(dir.file("user.csv"), ww_test::generated_users_csv(300000));
    EmulatedRun e = run_uv380(dir, {"-u", "user.csv"});
    EXPECT_EQ(e.run.status, 255) << e.run.err;
    EXPECT_TRUE(
        e.run.err.ends_with("Total 300000 contacts.\n"
                            "Too many contacts!\nThis radio holds at most 122197 "
                            "contacts.\n"
                            "hint: choose the users to keep with --countries, --ids or "
                            "--callsigns, or keep the first 122197 with --fill.\n"
                            "Close device.\n"))
        << e.run.err;
    EXPECT_EQ(ww_test::count_lines(e.log, "DFU ERASE"), 0);
    EXPECT_EQ(ww_test::count_lines(e.log, "DFU DNLOAD block="), 0);
}

// --countries stores exactly the rows of those countries, in ascending ID order.
TEST(Uv380ContactsChoice, CountriesStoreExactlyTheirRows) {
    REQUIRE_EMULATOR();
    TempDir dir;
    ww_test::write_file(dir.file("user.csv"), ww_test::generated_users_csv(300000));
    EmulatedRun e = run_uv380(dir, {"-u", "--countries", "GERMANY", "user.csv"}, {}, DB_AREA,
                              db_length(15000), 120);
    ASSERT_EQ(e.run.status, 0) << e.run.err;
    EXPECT_NE(e.run.err.find("Total 15000 contacts.\n"
                             "Kept 15000 of 300000 users: 0 left out (the radio is full), 0 "
                             "duplicates, 285000 not selected.\n"),
              std::string::npos)
        << e.run.err;
    std::string memory = ww_test::read_file(dir.file("memory.bin"));
    ASSERT_EQ(memory.size(), db_length(15000));
    EXPECT_EQ(record_count(memory), 15000u);
    for (unsigned n = 0; n < 15000; n++)
        ASSERT_EQ(record_id_at(memory, n), ww_test::generated_user_id(static_cast<int>(20 * n)))
            << n;
    EXPECT_EQ(memory.substr(0x4003 + 120 * 15000),
              std::string(db_length(15000) - 0x4003 - 120 * 15000, '\xff'));
}

// --fill stores exactly the radio's capacity: the first rows of the file.
TEST(Uv380ContactsChoice, FillStoresTheFirstRowsTheRadioHolds) {
    REQUIRE_EMULATOR();
    TempDir dir;
    ww_test::write_file(dir.file("user.csv"), ww_test::generated_users_csv(300000, false));
    EmulatedRun e = run_uv380(dir, {"-u", "--fill", "user.csv"}, {}, DB_AREA, 0xE00000, 600);
    ASSERT_EQ(e.run.status, 0) << e.run.err;
    EXPECT_NE(e.run.err.find("Total 122197 contacts.\n"
                             "Kept 122197 of 300000 users: 177803 left out (the radio is full), 0 "
                             "duplicates, 0 not selected.\n"
                             "Erase: "),
              std::string::npos)
        << e.run.err;
    EXPECT_EQ(ww_test::count_lines(e.log, "DFU DNLOAD block="), 14336);
    std::string memory = ww_test::read_file(dir.file("memory.bin"));
    ASSERT_EQ(memory.size(), 0xE00000u);
    EXPECT_EQ(record_count(memory), 122197u);
    for (unsigned n = 0; n < 122197; n++)
        ASSERT_EQ(record_id_at(memory, n), ww_test::generated_user_id(static_cast<int>(n))) << n;
}

// --read-contacts gives back the users stored; -u of that file leaves the radio's database
// byte for byte as it was.
TEST(Uv380ContactsRead, ReadFileWritesTheSameDatabaseAgain) {
    REQUIRE_EMULATOR();
    TempDir dir;
    std::string csv = ww_test::published_users_csv;
    // A second database block and more: rows past the first KiB.
    for (int i = 0; i < 300; i++)
        csv += std::to_string(3110000 + i) + ",W" + std::to_string(i) + "X,Ann,Lee,\"Town, " +
               std::to_string(i) + "\",ST,United States," + std::string(i % 90, 'r') + "\r\n";
    ww_test::write_file(dir.file("users.csv"), csv);
    const unsigned length = db_length(322);
    EmulatedRun u = run_uv380(dir, {"-u", "users.csv"}, {}, DB_AREA, length);
    ASSERT_EQ(u.run.status, 0) << u.run.err;
    std::string stored = ww_test::read_file(dir.file("memory.bin"));
    ASSERT_EQ(stored.size(), length);

    TempDir read_dir;
    ww_test::write_file(read_dir.file("db.bin"), stored);
    EmulatedRun r = run_uv380(read_dir, {"--read-contacts", "back.csv"},
                              {"--load", "0x200000:" + read_dir.file("db.bin")});
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    // Only reads of the database's blocks: the count first, then the rest in order.
    EXPECT_EQ(ww_test::count_lines(r.log, "DFU DNLOAD block="), 0);
    EXPECT_EQ(ww_test::count_lines(r.log, "DFU ERASE"), 0);
    std::vector<std::string> reads = ww_test::matching_lines(r.log, "DFU UPLOAD block=");
    ASSERT_EQ(reads.size(), 1 + length / 1024);  // the identification too
    EXPECT_EQ(reads[1], "DFU UPLOAD block=2050 len=1024");
    EXPECT_EQ(reads.back(),
              "DFU UPLOAD block=" + std::to_string(2049 + length / 1024) + " len=1024");
    EXPECT_NE(r.run.err.find("Read contacts: # done.\nTotal 322 contacts.\nWrite file "
                             "'back.csv'.\nClose device.\n"),
              std::string::npos)
        << r.run.err;
    std::string back = ww_test::read_file(read_dir.file("back.csv"));
    // The published layout, in the radio's order (ascending IDs); the comma of a city the radio
    // holds as a blank.
    EXPECT_TRUE(
        back.starts_with("RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY,"
                         "REMARKS\n"
                         "2041001,PA3ABC,Jan,,Amsterdam,Noord-Holland,Netherlands,\n"))
        << back.substr(0, 300);
    EXPECT_NE(back.find("\n2627001,DB0FFM,Relais,,Frankfurt  Main,Hessen,Germany,439.375 MHz\n"),
              std::string::npos);
    EXPECT_NE(back.find("\n2351001,G4ABC,Robert,\"\"\"Bob\"\" Smith\",London,England,United "
                        "Kingdom,\"Club \"\"A\"\" member\"\n"),
              std::string::npos);
    EXPECT_EQ(std::count(back.begin(), back.end(), '\n'), 323);

    TempDir again;
    ww_test::write_file(again.file("back.csv"), back);
    EmulatedRun w = run_uv380(again, {"-u", "back.csv"}, {}, DB_AREA, length);
    ASSERT_EQ(w.run.status, 0) << w.run.err;
    EXPECT_TRUE(ww_test::read_file(again.file("memory.bin")) == stored);
}

// A radio whose database area is erased (as out of its box) holds no users: the file has the
// header line alone, and a warning says why.
TEST(Uv380ContactsRead, ErasedDatabaseGivesAFileWithoutUsers) {
    REQUIRE_EMULATOR();
    TempDir dir;
    EmulatedRun r = run_uv380(dir, {"--read-contacts", "users.csv"});
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_NE(r.run.err.find("Read contacts: # done.\nTotal 0 contacts.\n"
                             "Warning: the radio's contacts database area is erased: it holds no "
                             "users.\n"),
              std::string::npos)
        << r.run.err;
    EXPECT_EQ(ww_test::read_file(dir.file("users.csv")),
              "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY,REMARKS\n");
    EXPECT_EQ(ww_test::count_lines(r.log, "DFU UPLOAD block="), 2);
}

// A count larger than the area holds is no database this radio wrote: refused, no file made.
// A file that cannot be made is refused before the database is read.
TEST(Uv380ContactsRead, RefusalsLeaveNoFile) {
    REQUIRE_EMULATOR();
    TempDir dir;
    ww_test::write_file(dir.file("count.bin"), std::string("\x02\x00\x00", 3));
    EmulatedRun big = run_uv380(dir, {"--read-contacts", "users.csv"},
                                {"--fill", "0", "--load", "0x200000:" + dir.file("count.bin")});
    EXPECT_EQ(big.run.status, 255);
    EXPECT_TRUE(before_release(big.run.err)
                    .ends_with("Read contacts: \n"
                               "The radio's contacts database is not readable: it counts 131072 "
                               "users, more than the 122197 its memory holds.\n"
                               "hint: 'wavewright -u FILE.csv' writes a new database.\n"))
        << big.run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("users.csv")));

    EmulatedRun nowhere = run_uv380(dir, {"--read-contacts", "no/such/dir/users.csv"});
    EXPECT_EQ(nowhere.run.status, 255);
    EXPECT_NE(nowhere.run.err.find("no/such/dir/users.csv: No such file or directory\n"),
              std::string::npos)
        << nowhere.run.err;
    EXPECT_EQ(ww_test::count_lines(nowhere.log, "DFU UPLOAD block="), 1);  // identification
}

TEST(Uv380Codeplug, ReadThenWriteGivesBackTheImage) {
    REQUIRE_EMULATOR();
    TempDir dir;
    // A recognisable pattern over both codeplug windows of the radio.
    std::string low(0x40000, '\0'), high(0x90000, '\0');
    for (size_t i = 0; i < low.size(); i++) low[i] = static_cast<char>(i * 7 + (i >> 10));
    for (size_t i = 0; i < high.size(); i++) high[i] = static_cast<char>(i * 13 + (i >> 12));
    ww_test::write_file(dir.file("low.bin"), low);
    ww_test::write_file(dir.file("high.bin"), high);
    std::vector<std::string> loads = {"--load", "0:" + dir.file("low.bin"), "--load",
                                      "0x110000:" + dir.file("high.bin")};

    EmulatedRun read = run_uv380(dir, {"-r"}, loads);
    ASSERT_EQ(read.run.status, 0) << read.run.err;
    EXPECT_EQ(ww_test::count_lines(read.log, "DFU UPLOAD block="), 1 + 832);  // identify too
    std::string image = ww_test::read_file(dir.file("device.img"));
    ASSERT_EQ(image.size(), 0xD0000u);
    EXPECT_TRUE(image.substr(0, 0x40000) == low);
    EXPECT_TRUE(image.substr(0x40000) == high);
    // 26 progress marks on the "Read device: " line.
    EXPECT_NE(read.run.err.find("Read device: " + std::string(26, '#') + " done.\n"),
              std::string::npos)
        << read.run.err;

    // Write it to a radio whose memory holds 0x55 everywhere. A pattern is no codeplug:
    // --force writes it all the same.
    TempDir second;
    ww_test::write_file(second.file("device.img"), image);
    EmulatedRun write =
        run_uv380(second, {"--force", "-w", "device.img"}, {"--fill", "0x55"}, 0, 0x200000);
    ASSERT_EQ(write.run.status, 0) << write.run.err;
    EXPECT_EQ(ww_test::count_lines(write.log, "DFU ERASE"), 17);
    EXPECT_EQ(ww_test::count_lines(write.log, "DFU DNLOAD block="), 832);
    EXPECT_EQ(ww_test::count_lines(write.log, "ERROR"), 0) << write.log;
    EXPECT_NE(write.run.err.find("Write device: " + std::string(17 + 26, '#') + " done.\n"),
              std::string::npos)
        << write.run.err;
    std::string memory = ww_test::read_file(second.file("memory.bin"));
    ASSERT_EQ(memory.size(), 0x200000u);
    EXPECT_TRUE(memory.substr(0, 0x40000) == low);
    EXPECT_TRUE(memory.substr(0x40000, 0xD0000) == std::string(0xD0000, '\x55'));
    EXPECT_TRUE(memory.substr(0x110000, 0x90000) == high);
    EXPECT_TRUE(memory.substr(0x1A0000, 0x40000) == std::string(0x40000, '\xff'));
    EXPECT_TRUE(memory.substr(0x1E0000) == std::string(0x20000, '\x55'));
}

// Configuring the radio from a script keeps its memory as it was in backup.img; a script that
// fails writes nothing to the radio.
TEST(Uv380Codeplug, ConfigureKeepsABackupAndAFailingScriptWritesNothing) {
    REQUIRE_EMULATOR();
    const std::string erased(0xD0000, '\xff');
    const std::string channel = "Analog\n    1   Calling  145.500 +0 High - - - - 1 - - 12.5\n";
    struct Case {
        std::string script;
        int status;
    } cases[] = {{channel, 0},
                 {channel + "    2   Broken   999.0 +0 High - - - - 1 - - 12.5\n", 255},
                 {channel + "Zone\n    1a  Z  2\n", 255}};  // the verifier refuses it
    for (const Case &c : cases) {
        TempDir dir;
        ww_test::write_file(dir.file("club.conf"), c.script);
        // Channel 1 is image offset 0x40000, the start of the radio's second window.
        EmulatedRun e = run_uv380(dir, {"-c", "club.conf"}, {}, 0x110000, 0x40);
        EXPECT_EQ(e.run.status, c.status) << e.run.err;
        // A row refused as it is read stops the run before the radio's memory is read; a
        // reference the verifier refuses is known only after it, with the backup saved.
        bool refused_row = c.script.find("999.0") != std::string::npos;
        if (refused_row) {
            EXPECT_EQ(ww_test::count_lines(e.log, "DFU UPLOAD block="), 1) << "identification only";
            EXPECT_NE(access(dir.file("backup.img").c_str(), F_OK), 0);
        } else {
            EXPECT_TRUE(ww_test::read_file(dir.file("backup.img")) == erased);
        }
        std::string first_channel = ww_test::read_file(dir.file("memory.bin"));
        if (c.status == 0) {
            EXPECT_EQ(ww_test::count_lines(e.log, "DFU DNLOAD block="), 832);
            EXPECT_EQ(ww_test::count_lines(e.log, "ERROR"), 0) << e.log;
            EXPECT_EQ(first_channel.substr(16, 4), std::string("\x00\x00\x55\x14", 4));
        } else {
            EXPECT_EQ(ww_test::count_lines(e.log, "DFU ERASE"), 0);
            EXPECT_EQ(ww_test::count_lines(e.log, "DFU DNLOAD block="), 0);
            EXPECT_TRUE(first_channel == std::string(0x40, '\xff'));
        }
    }
}

// A radio that stops answering, disappears, never becomes idle or reports a failed request ends
// the run with the transport's message, promptly, and is sent the reboot unless it is gone.
TEST(Uv380Codeplug, FaultsEndTheReadWithTheirMessage) {
    REQUIRE_EMULATOR();
    struct Case {
        const char *fault;
        const char *message;
        const char *release;
    } cases[] = {
        {"silent-after:200",
         "dfu_read_block: cannot read block 91, nbytes = 1024: -9: Pipe error\n", DFU_REBOOT},
        {"vanish:300",
         "dfu_read_block: cannot read block 141, nbytes = 1024: -4: No such device (it may have "
         "been disconnected)\n",
         nullptr},
        {"busy", "wait_dfu_idle: device not idle after 5 seconds, state=4\n", DFU_REBOOT},
        // The GETSTATUS after block 91 says the block failed; CLRSTATUS clears it for the reboot.
        {"bad-status:200",
         "dfu_read_block: cannot read block 91, nbytes = 1024: status 3: errWRITE\n", DFU_REBOOT},
    };
    for (const Case &c : cases) {
        TempDir dir;
        EmulatedRun e = run_uv380(dir, {"-r"}, {"--fault", c.fault});
        expect_released(e, {c.fault, {"-r"}, {}, 255, c.message, c.release});
        EXPECT_NE(access(dir.file("device.img").c_str(), F_OK), 0) << c.fault;
    }
}

// Every other way a run can end once the radio is connected lets the radio go too: a script or
// an image of another family that is refused, and a signal at any point of a read, a write, a
// configuration or a contacts update (request numbers of the emulated radio: a read moves its
// blocks from request 19, a write erases from request 26 and writes from 116, a configuration
// uploads from 1692, a contacts update of 3000 rows erases from 26 and writes from 61).
class Uv380Release : public testing::TestWithParam<ReleaseCase> {};

TEST_P(Uv380Release, RadioIsRebooted) {
    REQUIRE_EMULATOR();
    TempDir dir;
    ww_test::write_file(dir.file("bad.conf"), "Analog\n    1   Calling  999.0 +0 High\n");
    ww_test::write_file(dir.file("empty.conf"), "# nothing to change\n");
    // An empty MD-380: an image of another family, refused once the radio is known.
    ww_test::write_file(dir.file("other.img"), std::string(0x40000, '\xff'));
    ww_test::write_file(dir.file("radio.img"), std::string(0xD0000, '\xff'));
    std::string csv = header;
    for (int i = 1; i <= 3000; i++) csv += std::to_string(3100000 + i) + ",C,,,,,\n";
    ww_test::write_file(dir.file("users.csv"), csv);
    expect_released(run_uv380(dir, GetParam().args, GetParam().emulator), GetParam());
}

ReleaseCase interrupted(const char *name, std::vector<std::string> args, int request,
                        int signal = SIGINT) {
    return signal_case(name, std::move(args), request, signal, DFU_REBOOT);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, Uv380Release,
    testing::Values(ReleaseCase{"BadScript",
                                {"-c", "bad.conf"},
                                {},
                                255,
                                "Invalid line: '    1   Calling  999.0 +0 High'\n",
                                DFU_REBOOT},
                    ReleaseCase{"RefusedImage",
                                {"-w", "other.img"},
                                {},
                                255,
                                "Incompatible image - cannot upload.\n",
                                DFU_REBOOT},
                    interrupted("SignalDuringRead", {"-r"}, 500),
                    interrupted("SignalDuringErase", {"-w", "radio.img"}, 40),
                    interrupted("SignalDuringWrite", {"-w", "radio.img"}, 2000, SIGTERM),
                    interrupted("SignalDuringConfigureRead", {"-c", "empty.conf"}, 500, SIGHUP),
                    interrupted("SignalDuringConfigureErase", {"-c", "empty.conf"}, 1700),
                    interrupted("SignalDuringConfigureWrite", {"-c", "empty.conf"}, 4000),
                    interrupted("SignalDuringDatabaseErase", {"-u", "users.csv"}, 35),
                    interrupted("SignalDuringDatabaseWrite", {"-u", "users.csv"}, 1000)),
    [](const testing::TestParamInfo<ReleaseCase> &info) { return info.param.name; });

}  // namespace
