// The D868UV family's contacts database update (-u) against the emulated serial radio: where the
// map, header and data banks land in radio memory, files that are refused, and the listing of
// what a radio holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "radios/d868uv/transfer.h"
#include "tests/support/contacts_files.h"
#include "tests/support/emulated.h"

namespace {

using ww_test::TempDir;

const std::string header = "Radio ID,Callsign,Name,City,State,Country,Remarks\n";

// Radio memory saved after a run: the map banks, the header and the first data banks.
constexpr uint32_t SPAN_START = D868UV_ADDR_DB_MAP;
constexpr uint32_t SPAN_LENGTH = 0x600000;

EmulatedRadio d868uv_radio(const std::string &model, const TempDir &dir,
                           uint32_t span_length = SPAN_LENGTH) {
    EmulatedRadio radio;
    radio.radio = model;
    char option_text[64];
    snprintf(option_text, sizeof option_text, "0x%x:0x%x:", SPAN_START, span_length);
    radio.extra = {"--save", option_text + dir.file("span.bin")};
    return radio;
}

// Runs -u with `csv` in `dir`; the radio memory of the span is then in dir/span.bin.
EmulatedRun update(const EmulatedRadio &radio, const TempDir &dir, const std::string &csv) {
    ww_test::write_file(dir.file("users.csv"), csv);
    return run_emulated(radio, wavewright({"-u", "users.csv"}), dir, 120);
}

std::vector<uint32_t> write_addresses(const EmulatedRun &e) {
    std::vector<uint32_t> addresses;
    for (const std::string &line : log_lines(e.log, "SER WRITE addr="))
        addresses.push_back(static_cast<uint32_t>(std::stoul(line.substr(15), nullptr, 16)));
    return addresses;
}

// The database as the family assembles it from `csv`, without a radio.
struct Assembled {
    d868uv_contacts_db db;
    d868uv_db_result result;
};
void assemble(const std::string &csv, Assembled &a) {
    FILE *f = fmemopen(const_cast<char *>(csv.data()), csv.size(), "r");
    ASSERT_NE(f, nullptr);
    a.result = d868uv_assemble_contacts_db(f, a.db);
    fclose(f);
}

// Checks that the radio memory of the span holds exactly what the writes of `db` carry, in whole
// 16-byte blocks as the line moves them, that the log shows those blocks in the order of the
// writes, and that nothing else in the span was touched.
void expect_database_in_memory(const d868uv_contacts_db &db, const EmulatedRun &e,
                               const std::string &span) {
    ASSERT_EQ(span.size(), SPAN_LENGTH);
    std::vector<bool> written(SPAN_LENGTH, false);
    std::vector<uint32_t> expected_log;
    for (const d868uv_region_write &w : d868uv_contacts_db_writes(db)) {
        uint32_t blocks = (static_cast<uint32_t>(w.length) + 15) / 16 * 16;
        ASSERT_GE(w.address, SPAN_START);
        ASSERT_LE(w.address - SPAN_START + blocks, SPAN_LENGTH);
        uint32_t at = w.address - SPAN_START;
        EXPECT_TRUE(span.compare(at, w.length, reinterpret_cast<const char *>(w.data), w.length) ==
                    0)
            << std::hex << "write at 0x" << w.address;
        for (uint32_t i = 0; i < blocks; i++) written[at + i] = true;
        for (uint32_t step = 0; step < blocks; step += 16) expected_log.push_back(w.address + step);
    }
    EXPECT_EQ(write_addresses(e), expected_log);
    size_t touched = 0;
    for (uint32_t i = 0; i < SPAN_LENGTH; i++)
        if (!written[i] && span[i] != '\xff') touched++;
    EXPECT_EQ(touched, 0u) << "bytes changed outside the writes";
}

class D868uvContactsUpdate : public testing::TestWithParam<const char *> {};

// Rows out of ID order, names with non-ASCII letters, an over-long city, and "DUMP" in capitals,
// which is an ordinary row.
const std::string small_csv = header +
                              "3100002,EF2GH,Zoë,Kraków,MA,Poland,\n"
                              "1,DUMP,,,,,\n"
                              "3100001,AB1CD,José,São Paulo de Olivença,SP,Brazil,hi\n";

TEST_P(D868uvContactsUpdate, RowsLandInTheMapHeaderAndDataBanks) {
    REQUIRE_EMULATOR();
    TempDir dir;
    EmulatedRun e = update(d868uv_radio(GetParam(), dir), dir, small_csv);
    ASSERT_EQ(e.run.status, 0) << e.run.err;
    EXPECT_NE(e.run.err.find("Total 3 contacts, 96 bytes.\nWrite: ### done.\n"), std::string::npos)
        << e.run.err;
    std::string span = ww_test::read_file(dir.file("span.bin"));
    ASSERT_EQ(span.size(), SPAN_LENGTH);

    // Map: keys ascending (BCD ID shifted left), offsets of the records in CSV order; the
    // spare entry after the third one fills the last 16-byte block.
    const char map[] =
        "\x02\x00\x00\x00\x22\x00\x00\x00"   // 1 at 34
        "\x02\x00\x20\x06\x32\x00\x00\x00"   // 3100001 at 50
        "\x04\x00\x20\x06\x00\x00\x00\x00";  // 3100002 at 0
    EXPECT_EQ(span.substr(0, 24), std::string(map, 24));
    EXPECT_EQ(span.substr(24, 8), std::string(8, '\xff'));
    // Header: 3 entries, data end 0x4500000 + 96, then zeros.
    EXPECT_EQ(span.substr(D868UV_ADDR_DB_HEADER - SPAN_START, 16),
              std::string("\x03\x00\x00\x00\x60\x00\x50\x04", 8) + std::string(8, '\0'));
    // Data: 0, BCD ID, 0, then name, city (15 characters at most), callsign, state, country,
    // remarks; accented letters folded to their base letters.
    std::string data = span.substr(D868UV_ADDR_DB_DATA - SPAN_START, 176);
    std::string first = std::string("\x00\x03\x10\x00\x02\x00", 6) + "Zoe" + '\0' + "Krakow" +
                        '\0' + "EF2GH" + '\0' + "MA" + '\0' + "Poland" + '\0' + '\0';
    std::string second =
        std::string("\x00\x00\x00\x00\x01\x00", 6) + '\0' + '\0' + "DUMP" + std::string(4, '\0');
    std::string third = std::string("\x00\x03\x10\x00\x01\x00", 6) + "Jose" + '\0' +
                        "Sao Paulo de Ol" + '\0' + "AB1CD" + '\0' + "SP" + '\0' + "Brazil" + '\0' +
                        "hi" + '\0';
    ASSERT_EQ(first.size() + second.size() + third.size(), 96u);
    EXPECT_EQ(data.substr(0, 96), first + second + third);
    // Written up to (96 + 63) rounded down to 16 = 144 bytes, zero padded; nothing after.
    EXPECT_EQ(data.substr(96, 48), std::string(48, '\0'));
    EXPECT_EQ(data.substr(144), std::string(32, '\xff'));

    Assembled a;
    assemble(small_csv, a);
    ASSERT_EQ(a.result, d868uv_db_result::ok);
    expect_database_in_memory(a.db, e, span);
}

// The published user file on an AT-D878UV: every field of every record, read from the radio's
// memory (data records in file order, the map pointing at each of them in key order).
TEST(D868uvContactsUpdatePublished, UserFileLandsFieldByField) {
    REQUIRE_EMULATOR();
    TempDir dir;
    EmulatedRun e = update(d868uv_radio("D878UV", dir), dir, ww_test::published_users_csv);
    ASSERT_EQ(e.run.status, 0) << e.run.err;
    std::string span = ww_test::read_file(dir.file("span.bin"));
    ASSERT_EQ(span.size(), SPAN_LENGTH);
    auto le32 = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; i--) v = v << 8 | static_cast<uint8_t>(span[at + i]);
        return v;
    };
    const std::vector<ww_test::ContactRow> &rows = ww_test::published_users;
    ASSERT_EQ(le32(D868UV_ADDR_DB_HEADER - SPAN_START), rows.size());

    // A text as the record keeps it: at most `max` characters, no blanks at its end.
    auto kept = [](std::string text, size_t max) {
        text = text.substr(0, max);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    };
    // Decimal digits of the ID as BCD, most significant first.
    auto bcd = [](uint32_t id) {
        std::string b(4, '\0');
        for (int i = 3; i >= 0; i--, id /= 100)
            b[i] = static_cast<char>(id % 10 | (id / 10 % 10) << 4);
        return b;
    };
    const size_t data = D868UV_ADDR_DB_DATA - SPAN_START;
    std::vector<std::pair<uint32_t, uint32_t>> expected_map;  // key, offset
    uint32_t offset = 0;
    for (const ww_test::ContactRow &row : rows) {
        SCOPED_TRACE(row.callsign);
        std::string record = std::string(1, '\0') + bcd(row.id) + std::string(1, '\0');
        for (const std::string &text :
             {kept(row.name, 16), kept(row.city, 15), kept(row.callsign, 16), kept(row.state, 16),
              kept(row.country, 16), kept(row.remarks, 16)})
            record += text + '\0';
        EXPECT_EQ(span.substr(data + offset, record.size()), record);
        uint32_t key = 0;
        for (char c : bcd(row.id)) key = key << 8 | static_cast<uint8_t>(c);
        expected_map.push_back({key << 1, offset});
        offset += static_cast<uint32_t>(record.size());
    }
    EXPECT_EQ(le32(D868UV_ADDR_DB_HEADER - SPAN_START + 4), D868UV_ADDR_DB_DATA + offset);
    std::sort(expected_map.begin(), expected_map.end());
    for (size_t i = 0; i < expected_map.size(); i++) {
        EXPECT_EQ(le32(8 * i), expected_map[i].first) << i;
        EXPECT_EQ(le32(8 * i + 4), expected_map[i].second) << i;
    }
}

TEST_P(D868uvContactsUpdate, HeaderOnlyWritesAnEmptyDatabase) {
    REQUIRE_EMULATOR();
    TempDir dir;
    EmulatedRun e = update(d868uv_radio(GetParam(), dir), dir, header);
    ASSERT_EQ(e.run.status, 0) << e.run.err;
    EXPECT_NE(e.run.err.find("Total 0 contacts, 0 bytes.\n"
                             "Warning: no user rows to store: the radio's contacts database is "
                             "left empty.\n"
                             "Write: ## done.\n"),
              std::string::npos)
        << e.run.err;
    // No map bank; the header; 48 zero bytes of data in three blocks.
    EXPECT_EQ(write_addresses(e),
              (std::vector<uint32_t>{0x44C0000, 0x4500000, 0x4500010, 0x4500020}));
    std::string span = ww_test::read_file(dir.file("span.bin"));
    ASSERT_EQ(span.size(), SPAN_LENGTH);
    EXPECT_EQ(span.substr(0, 16), std::string(16, '\xff'));
    EXPECT_EQ(span.substr(D868UV_ADDR_DB_HEADER - SPAN_START, 16),
              std::string("\x00\x00\x00\x00\x00\x00\x50\x04", 8) + std::string(8, '\0'));
    EXPECT_EQ(span.substr(D868UV_ADDR_DB_DATA - SPAN_START, 64),
              std::string(48, '\0') + std::string(16, '\xff'));
}

INSTANTIATE_TEST_SUITE_P(Models, D868uvContactsUpdate,
                         testing::Values("D868UVE", "D878UV", "D6X2UV"));

TEST(D868uvContactsUpdateBanks, SecondMapBankAndRecordsAcrossDataBanks) {
    REQUIRE_EMULATOR();
    TempDir dir;
    // 16001 entries: the last one opens map bank 1. The records (13 bytes each, in descending ID
    // order) fill three data banks; records straddle the bank boundaries at 100000 and 200000.
    std::string csv = header;
    for (int i = 0; i < 16001; i++) csv += std::to_string(9000000 - i) + ",C,,,,,\n";
    EmulatedRun e = update(d868uv_radio("D878UV", dir), dir, csv);
    ASSERT_EQ(e.run.status, 0) << e.run.err;
    EXPECT_NE(e.run.err.find("Total 16001 contacts, 208013 bytes.\nWrite: ###### done.\n"),
              std::string::npos)
        << e.run.err;
    std::string span = ww_test::read_file(dir.file("span.bin"));
    ASSERT_EQ(span.size(), SPAN_LENGTH);

    // Bank 1 holds the greatest key alone: 9000000 at offset 0.
    EXPECT_EQ(span.substr(D868UV_DB_BANK_STEP, 16),
              std::string("\x00\x00\x00\x12\x00\x00\x00\x00", 8) + std::string(8, '\xff'));
    // Record 7692 (ID 8992308) starts at 99996 and ends in bank 1.
    std::string record =
        std::string("\x00\x08\x99\x23\x08\x00", 6) + '\0' + '\0' + "C" + std::string(4, '\0');
    ASSERT_EQ(record.size(), 13u);
    std::string bank0_end = span.substr(D868UV_ADDR_DB_DATA - SPAN_START + 99996, 4);
    std::string bank1_start =
        span.substr(D868UV_ADDR_DB_DATA + D868UV_DB_BANK_STEP - SPAN_START, 9);
    EXPECT_EQ(bank0_end + bank1_start, record);

    Assembled a;
    assemble(csv, a);
    ASSERT_EQ(a.result, d868uv_db_result::ok);
    expect_database_in_memory(a.db, e, span);
}

std::string many_rows(int n) {
    std::string text = header;
    text.reserve(static_cast<size_t>(n) * 16 + header.size());
    for (int i = 1; i <= n; i++) text += std::to_string(1000000 + i) + ",C,,,,,\n";
    return text;
}

// Rows whose records together pass the radio's 10 000 000-byte data area.
std::string too_much_data() {
    std::string text = header;
    const std::string texts =
        ",ABCDEFGHIJKLMNOP,ABCDEFGHIJKLMNOP,ABCDEFGHIJKLMNO,ABCDEFGHIJKLMNOP,"
        "ABCDEFGHIJKLMNOP,ABCDEFGHIJKLMNOP\n";
    text.reserve(93500 * (texts.size() + 7) + header.size());
    for (int i = 1; i <= 93500; i++) text += std::to_string(1000000 + i) + texts;
    return text;
}

class D868uvContactsRefused : public testing::TestWithParam<ww_test::RefusedFile> {};

// A refused file ends the run with 255 and its message, after the radio left programming mode,
// with nothing written.
TEST_P(D868uvContactsRefused, NothingIsWritten) {
    REQUIRE_EMULATOR();
    TempDir dir;
    ww_test::write_file(dir.file("users.csv"), GetParam().csv);
    EmulatedRun e =
        run_emulated(d868uv_radio("D878UV", dir), wavewright({"-u", GetParam().path}), dir, 120);
    EXPECT_EQ(e.run.status, 255) << e.run.err;
    EXPECT_TRUE(e.run.err.ends_with(GetParam().message + "Close device.\n")) << e.run.err;
    EXPECT_EQ(log_lines(e.log, "SER WRITE"), std::vector<std::string>{}) << e.log;
    EXPECT_EQ(e.run.err.find("Write: "), std::string::npos) << e.run.err;
    EXPECT_TRUE(e.log.ends_with("SER END\n")) << e.log;
}

std::vector<ww_test::RefusedFile> refused_files() {
    std::vector<ww_test::RefusedFile> cases = ww_test::refused_contacts_files();
    const std::string choose =
        "hint: choose the users to keep with --countries, --ids or --callsigns, or keep ";
    cases.push_back({"Row160001", many_rows(160001),
                     "Too many contacts!\nThis radio holds at most 160000 contacts.\n" + choose +
                         "the first 160000 with --fill.\n"});
    cases.push_back({"TooMuchData", too_much_data(),
                     "Too much contact data!\nThis radio holds at most 10000000 bytes of contact "
                     "data; row 93458 does not fit.\n" +
                         choose + "the first rows that fit with --fill.\n"});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Files, D868uvContactsRefused, testing::ValuesIn(refused_files()),
                         ww_test::refused_file_name);

// ---------------------------------------------------------------------------------------------
// Choosing the users of a file larger than the radio, and reading the database back

uint32_t le32_in(const std::string &bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; i--) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
    return v;
}

// The sort key of an ID: its eight BCD digits, shifted left.
uint32_t key_of(uint32_t id) {
    uint32_t bcd = 0;
    for (int shift = 0; id; shift += 4, id /= 10) bcd |= (id % 10) << shift;
    return bcd << 1;
}

// The map entries of a database of `count` users in the span, bank by bank.
std::vector<std::pair<uint32_t, uint32_t>> map_entries(const std::string &span, uint32_t count) {
    std::vector<std::pair<uint32_t, uint32_t>> entries;
    for (uint32_t i = 0; i < count; i++) {
        size_t at = (i / D868UV_DB_MAP_BANK_ENTRIES) * D868UV_DB_BANK_STEP +
                    (i % D868UV_DB_MAP_BANK_ENTRIES) * 8;
        entries.push_back({le32_in(span, at), le32_in(span, at + 4)});
    }
    return entries;
}

EmulatedRun run_long(const EmulatedRadio &base, const TempDir &dir,
                     const std::vector<std::string> &args, double timeout) {
    EmulatedRadio radio = base;
    radio.extra.insert(radio.extra.end(), {"--timeout", std::to_string(timeout)});
    return run_emulated(radio, wavewright(args), dir, timeout);
}

// A file as large as the published one, without a choice: refused with the hint before
// anything is written.
TEST(D868uvContactsChoice, PublishedFileSizeIsRefusedWithTheHint) {
    REQUIRE_EMULATOR();
    TempDir dir;
    ww_test::write_file(dir.file("user.csv"), ww_test::generated_users_csv(300000));
    EmulatedRun e = run_long(d868uv_radio("D878UV", dir), dir, {"-u", "user.csv"}, 120);
    EXPECT_EQ(e.run.status, 255) << e.run.err;
    EXPECT_TRUE(
        e.run.err.ends_with("Too many contacts!\nThis radio holds at most 160000 "
                            "contacts.\n"
                            "hint: choose the users to keep with --countries, --ids or "
                            "--callsigns, or keep the first 160000 with --fill.\n"
                            "Close device.\n"))
        << e.run.err;
    EXPECT_EQ(log_lines(e.log, "SER WRITE"), std::vector<std::string>{});
}

// --countries stores exactly the rows of that country, in file order; the map points at each.
TEST(D868uvContactsChoice, CountriesStoreExactlyTheirRows) {
    REQUIRE_EMULATOR();
    TempDir dir;
    ww_test::write_file(dir.file("user.csv"), ww_test::generated_users_csv(300000));
    // The data banks reach past the usual span.
    const uint32_t span_length = 0x1000000;
    EmulatedRun e = run_long(d868uv_radio("D6X2UV", dir, span_length), dir,
                             {"-u", "--countries", "osterreich", "user.csv"}, 120);
    ASSERT_EQ(e.run.status, 0) << e.run.err;
    EXPECT_NE(e.run.err.find("Kept 15000 of 300000 users: 0 left out (the radio is full), 0 "
                             "duplicates, 285000 not selected.\nWrite: "),
              std::string::npos)
        << e.run.err;
    std::string span = ww_test::read_file(dir.file("span.bin"));
    ASSERT_EQ(span.size(), span_length);
    ASSERT_EQ(le32_in(span, D868UV_ADDR_DB_HEADER - SPAN_START), 15000u);
    std::vector<std::pair<uint32_t, uint32_t>> map = map_entries(span, 15000);
    std::sort(map.begin(), map.end(),
              [](const auto &a, const auto &b) { return a.second < b.second; });
    // The data banks joined: records may straddle two of them.
    std::string data;
    for (size_t bank = D868UV_ADDR_DB_DATA - SPAN_START; bank < span_length;
         bank += D868UV_DB_BANK_STEP)
        data += span.substr(bank, D868UV_DB_DATA_BANK_BYTES);
    for (uint32_t n = 0; n < 15000; n++) {
        // Rows 2, 22, 42, ... of the file; the record at the entry's offset holds its country.
        uint32_t id = ww_test::generated_user_id(static_cast<int>(2 + 20 * n));
        ASSERT_EQ(map[n].first, key_of(id)) << n;
        std::string record = data.substr(map[n].second, 107);
        ASSERT_NE(record.find(std::string("Osterreich") + '\0'), std::string::npos) << n;
    }
}

// --fill stores exactly the radio's capacity: the first 160000 rows of the file.
TEST(D868uvContactsChoice, FillStoresTheFirstRowsTheRadioHolds) {
    REQUIRE_EMULATOR();
    TempDir dir;
    ww_test::write_file(dir.file("user.csv"), ww_test::generated_users_csv(300000, false));
    EmulatedRun e = run_long(d868uv_radio("D878UV", dir), dir, {"-u", "--fill", "user.csv"}, 600);
    ASSERT_EQ(e.run.status, 0) << e.run.err;
    EXPECT_NE(e.run.err.find("Kept 160000 of 300000 users: 140000 left out (the radio is full), "
                             "0 duplicates, 0 not selected.\nWrite: "),
              std::string::npos)
        << e.run.err;
    std::string span = ww_test::read_file(dir.file("span.bin"));
    ASSERT_EQ(span.size(), SPAN_LENGTH);
    ASSERT_EQ(le32_in(span, D868UV_ADDR_DB_HEADER - SPAN_START), 160000u);
    // The rows are ascending: so are the keys, and each entry is the row of its place.
    std::vector<std::pair<uint32_t, uint32_t>> map = map_entries(span, 160000);
    uint32_t offset = 0;
    for (int n = 0; n < 160000; n++) {
        ASSERT_EQ(map[n].first, key_of(ww_test::generated_user_id(n))) << n;
        ASSERT_EQ(map[n].second, offset) << n;
        // 0, the BCD ID, 0, the name, the city, "C", the state, the country, the remarks.
        offset += 6 + 1 + 1 + 2 + 1 +
                  static_cast<uint32_t>(
                      strlen(n % 20 == 2 ? "Osterreich" : ww_test::generated_country(n))) +
                  1 + 1;
    }
    uint32_t end = le32_in(span, D868UV_ADDR_DB_HEADER - SPAN_START + 4);
    EXPECT_EQ(end, D868UV_ADDR_DB_DATA + offset / D868UV_DB_DATA_BANK_BYTES * D868UV_DB_BANK_STEP +
                       offset % D868UV_DB_DATA_BANK_BYTES);
}

// --read-contacts gives back the users stored, in the radio's order; -u of that file leaves
// the radio's database byte for byte as it was (the map, the header and the data banks, a
// record across two of them).
TEST(D868uvContactsRead, ReadFileWritesTheSameDatabaseAgain) {
    REQUIRE_EMULATOR();
    TempDir first;
    std::string csv = ww_test::published_users_csv;
    std::string more = ww_test::generated_users_csv(3000);
    csv += more.substr(more.find('\n') + 1);
    EmulatedRun u = update(d868uv_radio("D878UV", first), first, csv);
    ASSERT_EQ(u.run.status, 0) << u.run.err;
    std::string stored = ww_test::read_file(first.file("span.bin"));
    ASSERT_EQ(stored.size(), SPAN_LENGTH);
    uint32_t end = le32_in(stored, D868UV_ADDR_DB_HEADER - SPAN_START + 4);
    ASSERT_GT(end, D868UV_ADDR_DB_DATA + D868UV_DB_BANK_STEP);  // in the second data bank

    TempDir dir;
    EmulatedRadio radio = d868uv_radio("D878UV", dir);
    char load[64];
    snprintf(load, sizeof load, "0x%x:", SPAN_START);
    radio.loads = {load + first.file("span.bin")};
    EmulatedRun r = run_emulated(radio, wavewright({"--read-contacts", "back.csv"}), dir, 60);
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_EQ(log_lines(r.log, "SER WRITE"), std::vector<std::string>{});
    std::vector<std::string> reads = log_lines(r.log, "SER READ");
    ASSERT_FALSE(reads.empty());
    EXPECT_EQ(reads[0], "SER READ addr=0x044c0000");
    EXPECT_EQ(reads[1], "SER READ addr=0x04500000");
    EXPECT_TRUE(std::find(reads.begin(), reads.end(), "SER READ addr=0x04540000") != reads.end());
    EXPECT_NE(r.run.err.find("Total 3022 contacts, "), std::string::npos) << r.run.err;
    EXPECT_NE(r.run.err.find("Write file 'back.csv'.\n"), std::string::npos) << r.run.err;

    std::string back = ww_test::read_file(dir.file("back.csv"));
    EXPECT_TRUE(
        back.starts_with("RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY,"
                         "REMARKS\n"
                         "2621234,DL1ABC,Jurgen,Muller,Munchen,Bayern,Germany,\n"
                         "2627001,DB0FFM,Relais,,\"Frankfurt, Main\",Hessen,Germany,"
                         "439.375 MHz\n"))
        << back.substr(0, 300);
    EXPECT_EQ(std::count(back.begin(), back.end(), '\n'), 3023);

    TempDir again;
    EmulatedRun w = update(d868uv_radio("D878UV", again), again, back);
    ASSERT_EQ(w.run.status, 0) << w.run.err;
    EXPECT_TRUE(ww_test::read_file(again.file("span.bin")) == stored);
}

// An empty radio (its database area erased) holds no users: the file has the header line
// alone, and a warning says why. A header no database has is refused, and no file is made.
TEST(D868uvContactsRead, ErasedAndBrokenDatabases) {
    REQUIRE_EMULATOR();
    TempDir dir;
    EmulatedRun r = run_emulated(d868uv_radio("D868UVE", dir),
                                 wavewright({"--read-contacts", "users.csv"}), dir, 60);
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_NE(r.run.err.find("Read contacts: # done.\nTotal 0 contacts, 0 bytes.\n"
                             "Warning: the radio's contacts database area is erased: it holds no "
                             "users.\n"),
              std::string::npos)
        << r.run.err;
    EXPECT_EQ(ww_test::read_file(dir.file("users.csv")),
              "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY,REMARKS\n");
    EXPECT_EQ(log_lines(r.log, "SER READ"), std::vector<std::string>{"SER READ addr=0x044c0000"});

    struct Broken {
        std::string header;
        const char *why;
    } broken[] = {
        {std::string("\x40\x0d\x03\x00\x00\x00\x50\x04", 8),
         "it counts 200000 users, more than the 160000 the radio holds"},
        {std::string("\x01\x00\x00\x00\x00\x00\x40\x04", 8),
         "its data ends at 0x4400000, outside the data area"},
        {std::string("\x01\x00\x00\x00\xa0\x86\x51\x04", 8),  // 100000 bytes into bank 0
         "its data ends at 0x45186a0, outside the data area"},
    };
    for (const Broken &b : broken) {
        TempDir bad;
        ww_test::write_file(bad.file("header.bin"), b.header + std::string(8, '\0'));
        EmulatedRadio radio;
        radio.radio = "D878UV";
        char load[64];
        snprintf(load, sizeof load, "0x%x:", D868UV_ADDR_DB_HEADER);
        radio.loads = {load + bad.file("header.bin")};
        EmulatedRun e = run_emulated(radio, wavewright({"--read-contacts", "users.csv"}), bad, 60);
        EXPECT_EQ(e.run.status, 255);
        EXPECT_TRUE(before_release(e.run.err).ends_with(
            std::string("The radio's contacts database is not readable: ") + b.why +
            ".\nhint: 'wavewright -u FILE.csv' writes a new "
            "database.\n"))
            << e.run.err;
        EXPECT_FALSE(std::filesystem::exists(bad.file("users.csv")));
        EXPECT_TRUE(e.log.ends_with("SER END\n")) << e.log;
    }
}

// "%08x: " and the bytes of each 16-byte line, as the listing shows them.
std::string hex_dump(uint32_t address, const std::string &bytes) {
    std::string text;
    for (size_t done = 0; done < bytes.size(); done += 16) {
        char line[16];
        snprintf(line, sizeof line, "%08x: ", static_cast<unsigned>(address + done));
        text += line;
        for (size_t i = done; i < bytes.size() && i < done + 16; i++) {
            snprintf(line, sizeof line, i == done ? "%02x" : "-%02x",
                     static_cast<unsigned char>(bytes[i]));
            text += line;
        }
        text += "\n";
    }
    return text;
}

TEST(D868uvContactsDump, ListsWhatTheRadioHoldsAndWritesNothing) {
    REQUIRE_EMULATOR();
    TempDir first;
    EmulatedRun u = update(d868uv_radio("D868UVE", first), first, small_csv);
    ASSERT_EQ(u.run.status, 0) << u.run.err;
    std::string span = ww_test::read_file(first.file("span.bin"));
    ASSERT_EQ(span.size(), SPAN_LENGTH);

    // A radio holding that database; the diagnostic row comes after an ordinary one.
    TempDir dir;
    EmulatedRadio radio;
    radio.radio = "D868UVE";
    char load[64];
    snprintf(load, sizeof load, "0x%x:", SPAN_START);
    radio.loads = {load + first.file("span.bin")};
    EmulatedRun e = update(radio, dir, header + "5,X,,,,,\n1,dump,,,,,\n7,Y,,,,,\n");
    ASSERT_EQ(e.run.status, 0) << e.run.err;
    EXPECT_EQ(log_lines(e.log, "SER WRITE"), std::vector<std::string>{}) << e.log;
    EXPECT_EQ(log_lines(e.log, "SER READ"),
              (std::vector<std::string>{"SER READ addr=0x044c0000", "SER READ addr=0x04000000",
                                        "SER READ addr=0x04500000", "SER READ addr=0x04500040"}));

    // The header, the three map entries, and the data up to its end rounded to 16 bytes.
    std::string expected =
        "Sizes:\n" +
        hex_dump(D868UV_ADDR_DB_HEADER, span.substr(D868UV_ADDR_DB_HEADER - SPAN_START, 16)) +
        "\nMap:\n" + hex_dump(D868UV_ADDR_DB_MAP, span.substr(0, 24)) + "\nData:\n" +
        hex_dump(D868UV_ADDR_DB_DATA, span.substr(D868UV_ADDR_DB_DATA - SPAN_START, 96));
    // After the transport's "Serial port: ..." line.
    size_t listing = e.run.out.find("Sizes:\n");
    ASSERT_NE(listing, std::string::npos) << e.run.out;
    EXPECT_EQ(e.run.out.substr(listing), expected);
    EXPECT_EQ(e.run.err.find("Total "), std::string::npos) << e.run.err;
}

// A listing that cannot be written is a failure: one message, status 255, the radio let go.
TEST(D868uvContactsDump, ListingThatCannotBeWrittenFails) {
    REQUIRE_EMULATOR();
    TempDir dir;
    ww_test::write_file(dir.file("users.csv"), header + "1,dump,,,,,\n");
    std::vector<std::string> command = ww_test::emulator_command(
        // A radio whose database is empty (its header all zero): a short listing.
        {"--radio", "D868UVE", "--fill", "0", "--log", dir.file("emulator.log")},
        wavewright({"-u", "users.csv"}));
    command.insert(command.begin(), {"sh", "-c", "exec \"$@\" > /dev/full", "sh"});
    ww_test::RunOptions options;
    options.cwd = dir.path();
    ww_test::RunResult r = ww_test::run_command(command, options);
    EXPECT_EQ(r.status, 255);
    EXPECT_TRUE(r.err.ends_with("Close device.\nCannot write to standard output.\n")) << r.err;
    EXPECT_EQ(log_lines(ww_test::read_file(dir.file("emulator.log")), "SER END").size(), 1u);
}

}  // namespace
