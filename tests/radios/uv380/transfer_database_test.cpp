// The MD-UV380 contacts database as built from CSV text, before anything goes to the radio.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "radios/uv380/transfer.h"
#include "tests/support/contacts_files.h"
#include "tests/util/memstream.h"
#include "util/error.h"
#include "util/users.h"

namespace {

using Bytes = std::vector<uint8_t>;

const char *const header = "Radio ID,Callsign,Name,City,State,Country,Remarks\n";

// Holds the outcome of a build whether it succeeded or not. When refusal is not empty, db is still
// the default object and its bytes mean nothing, which is why the tests check refusal first.
struct Built {
    uv380_database db;
    std::string messages;  // written by the builder
    std::string refusal;   // the message of a refused file, "" when it was taken
};

// Runs the builder on streams in memory. A Fatal is caught and turned into text, so a refused file
// can be compared like any other result and both streams are still closed.
Built build(const std::string &csv_text, const UserSelection &selection = {}) {
    // fmemopen takes a writable buffer, hence the copy. It must outlive the csv stream, which
    // reads straight from it.
    std::string text = csv_text;
    FILE *csv = fmemopen(text.data(), text.size(), "r");
    char *data = nullptr;
    size_t size = 0;
    FILE *messages = open_memstream(&data, &size);
    Built result;
    try {
        result.db = uv380_build_database(csv, messages, selection);
    } catch (const Fatal &failure) {
        result.refusal = failure.what();
    }
    // open_memstream sets data and size for certain only on a flush or close, so the stream is
    // closed before they are read. Messages written before a refusal are kept as well.
    fclose(messages);
    fclose(csv);
    result.messages.assign(data, size);
    // The buffer of open_memstream belongs to the caller and is released after its text has been
    // copied.
    free(data);
    return result;
}

// Keeps the given order and any repeats, so sorting and removal of duplicates are left to the
// builder. ID 7 gives the row 7,C7,,,,, with five empty fields.
std::string rows_with_ids(const std::vector<unsigned> &ids) {
    std::string text = header;
    for (unsigned id : ids) text += std::to_string(id) + ",C" + std::to_string(id) + ",,,,,\n";
    return text;
}

// Nothing is checked here: offset + n must lie within bytes.
Bytes slice(const Bytes &bytes, size_t offset, size_t n) {
    return Bytes(bytes.begin() + offset, bytes.begin() + offset + n);
}

// The 32-bit big-endian index word of entry i.
uint32_t index_word(const Bytes &bytes, int i) {
    // Entries count from zero and take four bytes each. The first byte is widened before its
    // shift, since a value of 0x80 or more moved up 24 bits does not fit a signed int. Bytes 2F 40
    // 00 01 read as 0x2F400001.
    const uint8_t *p = bytes.data() + UV380_DB_INDEX_OFFSET + 4 * i;
    return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// Records count from one, the same way index entries store positions, so n = 0 would point into
// the index in front of the records.
const uint8_t *record(const Bytes &bytes, int n) {
    return bytes.data() + UV380_DB_RECORDS_OFFSET + (n - 1) * sizeof(uv380_db_record);
}

// The ID is stored low byte first, opposite to the count and the index words: 3100001 is 0x2F4D61
// and stands as 61 4D 2F. An erased slot reads as 0xFFFFFF.
uint32_t record_id(const Bytes &bytes, int n) {
    const uint8_t *p = record(bytes, n);
    return p[0] | p[1] << 8 | static_cast<uint32_t>(p[2]) << 16;
}

// A file without users still replaces the database, and says so.
TEST(Uv380Database, HeaderOnlyHasCountZeroAndAnEmptyIndex) {
    Built built = build(header);
    ASSERT_EQ(built.refusal, "");
    EXPECT_EQ(built.messages,
              "Total 0 contacts.\n"
              "Warning: no user rows to store: the radio's contacts database is left empty.\n");
    // The count takes 3 bytes and the index 4096 × 4, together 0x4003. Rounded up to whole blocks
    // of 1024 that is 17 blocks, or 0x4400 bytes.
    ASSERT_EQ(built.db.bytes.size(), 0x4400u);  // blocks 2048-2064
    EXPECT_EQ(slice(built.db.bytes, 0, 3), (Bytes{0, 0, 0}));
    // Everything after the count must be 0xFF, so no index entry and no record is present.
    EXPECT_EQ(slice(built.db.bytes, 3, built.db.bytes.size() - 3),
              Bytes(built.db.bytes.size() - 3, 0xFF));
}

TEST(Uv380Database, RecordLayout) {
    Built built = build(std::string(header) + "3100001,AB1CD,John,Town,ST,Land,ok\n");
    ASSERT_EQ(built.refusal, "");
    EXPECT_EQ(built.messages, "Total 1 contacts.\n");
    const Bytes &bytes = built.db.bytes;
    // The same size as for an empty database: 0x4003 + 120 bytes still fit in the 17 blocks.
    ASSERT_EQ(bytes.size(), 0x4400u);
    EXPECT_EQ(slice(bytes, 0, 3), (Bytes{0, 0, 1}));

    // Starts from zeros because unused text bytes of a record are zero, not erased. The fields add
    // up to 4 + 16 + 100 = 120 bytes: ID with a 0xFF byte after it, callsign, and text.
    Bytes expected(sizeof(uv380_db_record), 0);
    expected[0] = 3100001 & 0xFF;
    expected[1] = (3100001 >> 8) & 0xFF;
    expected[2] = 3100001 >> 16;
    expected[3] = 0xFF;
    memcpy(&expected[4], "AB1CD", 5);
    memcpy(&expected[20], "John,Town,ST,Land,ok", 20);
    EXPECT_EQ(slice(bytes, UV380_DB_RECORDS_OFFSET, sizeof(uv380_db_record)), expected);
    // The rest of the last block stays erased.
    size_t end = UV380_DB_RECORDS_OFFSET + sizeof(uv380_db_record);
    // Zeros end with the record; from there on an 0xFF must follow in every byte, which a buffer
    // cleared to zero would fail.
    EXPECT_EQ(slice(bytes, end, bytes.size() - end), Bytes(bytes.size() - end, 0xFF));
}

TEST(Uv380Database, IndexRuns) {
    // The first two IDs share group 756 and so one index entry. The third opens group 757 at
    // position 3, giving 757 << 20 | 3 = 0x2F500003.
    Built built = build(rows_with_ids({3100001, 3100002, 3104096}));
    ASSERT_EQ(built.refusal, "");
    const Bytes &bytes = built.db.bytes;
    // 3100001 / 4096 = 756 (0x2F4), 3104096 / 4096 = 757 (0x2F5).
    EXPECT_EQ(index_word(bytes, 0), 0x2F400001u);
    EXPECT_EQ(index_word(bytes, 1), 0x2F500003u);
    // Compares the raw bytes as well, so the byte order is pinned without relying on index_word.
    EXPECT_EQ(slice(bytes, UV380_DB_INDEX_OFFSET, 8),
              (Bytes{0x2F, 0x40, 0x00, 0x01, 0x2F, 0x50, 0x00, 0x03}));
    EXPECT_EQ(index_word(bytes, 2), 0xFFFFFFFFu);
}

TEST(Uv380Database, IndexPositionUsesAllTwentyBits) {
    // Position 70000 (0x11170) of a record in the highest ID group, after 69999 records of the
    // groups 0-17.
    std::vector<unsigned> ids;
    // Group 0 holds just 4095 records, because ID 0 is not valid. From there ID and position stay
    // equal, and ID 4096 starts group 1 at position 4096.
    for (unsigned id = 1; id < 70000; id++) ids.push_back(id);
    ids.push_back(16777215);
    Built built = build(rows_with_ids(ids));
    ASSERT_EQ(built.refusal, "");
    EXPECT_EQ(index_word(built.db.bytes, 0), 0x00000001u);
    EXPECT_EQ(index_word(built.db.bytes, 1), 0x00101000u);  // ID 4096 at 4096
    // The group takes the top 12 bits and the position the low 20: 4095 << 20 | 0x11170. Position
    // 70000 needs 17 bits, so a 16-bit field would cut it to 0x1170.
    EXPECT_EQ(index_word(built.db.bytes, 18), 0xFFF11170u);
    EXPECT_EQ(slice(built.db.bytes, 0, 3), (Bytes{0x01, 0x11, 0x70}));
}

// Rows out of ascending ID order are sorted; a row that repeats an ID is left out (the radio
// would show either of the two), the first one kept.
TEST(Uv380Database, UnsortedRowsAreSortedAndRepeatedIdsKeepTheFirstRow) {
    // Covers both rules in one file: 3104096 comes first and 7 last, and the two rows of 3100001
    // differ in callsign so that the kept one can be told apart.
    Built built = build(std::string(header) + "3104096,LATE,,,,,\n" + "3100002,B,,,,,\n" +
                        "3100001,FIRST,,,,,\n" + "3100001,SECOND,,,,,\n" + "7,SEVEN,,,,,\n");
    ASSERT_EQ(built.refusal, "");
    EXPECT_EQ(built.messages,
              "Total 4 contacts.\n"
              "Kept 4 of 5 users: 0 left out (the radio is full), 1 duplicates, 0 not "
              "selected.\n");
    const Bytes &bytes = built.db.bytes;
    EXPECT_EQ(slice(bytes, 0, 3), (Bytes{0, 0, 4}));
    std::vector<uint32_t> ids;
    for (int n = 1; n <= 4; n++) ids.push_back(record_id(bytes, n));
    EXPECT_EQ(ids, (std::vector<uint32_t>{7, 3100001, 3100002, 3104096}));
    // Works as a C string because a callsign shorter than 16 bytes is followed by zeros.
    EXPECT_STREQ(reinterpret_cast<const char *>(record(bytes, 2) + 4), "FIRST");
    EXPECT_EQ(index_word(bytes, 0), 0x00000001u);
    // Group 756 starts at position 2, behind ID 7, and its two records share this entry; group 757
    // follows at position 4.
    EXPECT_EQ(index_word(bytes, 1), 0x2F400002u);
    EXPECT_EQ(index_word(bytes, 2), 0x2F500004u);
    EXPECT_EQ(index_word(bytes, 3), 0xFFFFFFFFu);
    // The dropped row must leave nothing behind: the slot after the fourth record reads as erased.
    EXPECT_EQ(record_id(bytes, 5), 0xFFFFFFu);
}

TEST(Uv380Database, AlternatingGroupsStayWithinTheIndex) {
    // Unsorted, these rows would need one entry per row: 6000 runs for 4096 slots.
    std::vector<unsigned> ids;
    // For i below 3000 the modulo changes nothing, so the first ID of each pair opens a new group:
    // 1, 4097, 8193. The second stays in group 4095: 16773120, 16773121 and so on. In file order
    // the group changes at every row.
    for (unsigned i = 0; i < 3000; i++) {
        ids.push_back(1 + 4096 * (i % 4095));
        ids.push_back(4096 * 4095 + i);
    }
    Built built = build(rows_with_ids(ids));
    ASSERT_EQ(built.refusal, "");
    const Bytes &bytes = built.db.bytes;
    int entries = 0;
    // The bound is tested first, so that a full index does not lead the loop on into the records.
    // No real entry equals the end mark: group 4095 would need position 0xFFFFF, far above the
    // number of records that fit.
    while (entries < UV380_DB_INDEX_ENTRIES && index_word(bytes, entries) != 0xFFFFFFFF) {
        uint32_t word = index_word(bytes, entries);
        uint32_t position = word & 0xFFFFF;
        // Each entry points at the first record of its ID group.
        EXPECT_EQ(record_id(bytes, position) >> 12, word >> 20);
        // Position 1 has no record before it; the address for position 0 would lie in the index.
        if (position > 1) {
            EXPECT_NE(record_id(bytes, position - 1) >> 12, word >> 20);
        }
        entries++;
    }
    // One entry for each of the 3000 groups opened by the first IDs, plus one for group 4095,
    // whose 3000 records lie together after sorting.
    EXPECT_EQ(entries, 3001);  // groups 0-2999 and 4095
    for (int n = 2; n <= 6000; n++) ASSERT_LE(record_id(bytes, n - 1), record_id(bytes, n));
}

TEST(Uv380Database, LongCallsignAndTextAreCut) {
    // The name, a comma and 39 letters of the city fill the 100 bytes, so the rest of the city and
    // the other fields are lost.
    std::string name(60, 'n'), city(60, 'c');
    Built built = build(std::string(header) + "123,ABCDEFGHIJKLMNOPQRST," + name + "," + city +
                        ",ST,Land,ok\n");
    ASSERT_EQ(built.refusal, "");
    // Callsign and text fill their fields completely and have no terminating zero, so both are
    // read with an explicit length; a C string would run on into the next bytes.
    const uint8_t *r = record(built.db.bytes, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(r + 4), 16), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(r + 20), 100),
              (name + "," + city).substr(0, 100));
    EXPECT_EQ(record_id(built.db.bytes, 2), 0xFFFFFFu);  // nothing after the one record
}

// One refused row and the whole text of its refusal, hints included.
struct BadIdCase {
    // Carries its own line end, because it is pasted between two valid rows.
    const char *row;
    std::string messages;
};

// GoogleTest finds this overload by the argument's type and names a case by its row and message
// instead of its raw bytes.
void PrintTo(const BadIdCase &c, std::ostream *out) {
    *out << c.row << " -> " << c.messages;
}

class Uv380DatabaseRefused : public testing::TestWithParam<BadIdCase> {};

TEST_P(Uv380DatabaseRefused, NothingIsBuilt) {
    Built built = build(std::string(header) + "100,A,,,,,\n" + GetParam().row + "200,B,,,,,\n");
    EXPECT_EQ(built.refusal, GetParam().messages);
    // Not even the total is written: a bad row stops the build before the users are counted out.
    EXPECT_EQ(built.messages, "");
}

// A refused line names its CSV line: the refusal's lines, then the line as it stands in the file.
std::string bad_id(const char *id, const char *line) {
    // The ID and the line are separate arguments since they can differ: 00 is reported as 0, while
    // the quoted line keeps 00. The line is passed without its line end, also where the row ends
    // in a carriage return and newline.
    return std::string("Bad id: ") + id + "\nLine: '" + line +
           "'\nhint: CSV line 3: a DMR ID is a number from 1 to 16777215.\n";
}

// 16777216 is the first number past 24 bits, and the 23-digit one overflows even 64 bits, so it
// must be refused and not wrap round to a valid ID. 0 and 00 fall below the range. x1 fails as a
// number, and 300,C,,,, has five commas and so six columns; these two get messages of their own.
INSTANTIATE_TEST_SUITE_P(
    BadIds, Uv380DatabaseRefused,
    testing::Values(BadIdCase{"16777216,AB1CD,John,Town,ST,Land,ok\n",
                              bad_id("16777216", "16777216,AB1CD,John,Town,ST,Land,ok")},
                    BadIdCase{"99999999999999999999999,X,,,,,\n",
                              bad_id("99999999999999999999999", "99999999999999999999999,X,,,,,")},
                    BadIdCase{"0,ZERO,,,,,\r\n", bad_id("0", "0,ZERO,,,,,")},
                    BadIdCase{"00,ZERO,,,,,\n", bad_id("0", "00,ZERO,,,,,")},
                    BadIdCase{"x1,X,,,,,\n",
                              "CSV line 3: the radio ID 'x1' is not a decimal number.\n"
                              "hint: CSV line 3: 'x1,X,,,,,'\n"
                              "hint: a radio ID is written in decimal digits only, such as "
                              "2621234.\n"},
                    BadIdCase{"300,C,,,,\n",
                              "CSV line 3: too few columns (6 of 7).\n"
                              "hint: CSV line 3: '300,C,,,,'\n"
                              "hint: every row has the columns that the header names; an empty "
                              "field is nothing between two commas.\n"}));

TEST(Uv380Database, IdBounds) {
    // Leading zeros do not make a number octal: 00123 is 123. 16777215 is the highest ID taken.
    Built built = build(std::string(header) + "100,A,,,,,\n00123,B,,,,,\n16777215,TOP,,,,,\n");
    ASSERT_EQ(built.refusal, "");
    // 16777215 reads the same as erased bytes, so the total of 3 is needed to tell that the last
    // row was stored.
    EXPECT_EQ(built.messages, "Total 3 contacts.\n");
    EXPECT_EQ(record_id(built.db.bytes, 1), 100u);
    EXPECT_EQ(record_id(built.db.bytes, 2), 123u);
    EXPECT_EQ(record_id(built.db.bytes, 3), 16777215u);
}

TEST(Uv380Database, UnrecognisedHeaderIsReportedWithTheLayouts) {
    // The header is refused before any row is read, so no total appears in the messages.
    Built built = build("Id,Call,Name,City\n1,A,,,,,\n");
    EXPECT_EQ(built.refusal,
              "unrecognised header: 'Id,Call,Name,City'\n"
              "hint: the first line names the columns: "
              "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY,REMARKS as the "
              "published user file does, or Radio ID,Callsign and five more columns, with or "
              "without one column before them.\n");
    EXPECT_EQ(built.messages, "");
}

TEST(Uv380Database, PublishedLayoutJoinsTheNames) {
    // First and last name are joined by a blank, which an empty last name must not leave behind:
    // Wayne, not Wayne and a blank. Accented letters lose their accent. An empty last field still
    // keeps its comma, so Germany ends in one.
    Built built = build(
        "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY,REMARKS\n"
        "1023001,VE3THW,Wayne,,Toronto,Ontario,Canada,DMR\n"
        "2621234,DL1ABC,Jürgen,Müller,Frankfurt,Hessen,Germany,\n");
    ASSERT_EQ(built.refusal, "");
    EXPECT_EQ(built.messages, "Total 2 contacts.\n");
    EXPECT_STREQ(reinterpret_cast<const char *>(record(built.db.bytes, 1) + 20),
                 "Wayne,Toronto,Ontario,Canada,DMR");
    EXPECT_STREQ(reinterpret_cast<const char *>(record(built.db.bytes, 2) + 20),
                 "Jurgen Muller,Frankfurt,Hessen,Germany,");
}

// The radio splits its text at the commas: a comma inside a field is stored as a blank, which
// the field keeps only inside, and one warning line says so.
TEST(Uv380Database, CommaInsideAFieldIsStoredAsABlank) {
    // In "Frankfurt, Main" the comma becomes a blank next to the one already there, giving two.
    // Blanks that arise at the ends of a field are trimmed: ",Köln," becomes Koln. The warning
    // counts users, not fields, so the last row counts once despite its four fields with commas.
    Built built = build(
        "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY,REMARKS\n"
        "1023001,VE3THW,Wayne,,Toronto,Ontario,Canada,DMR\n"
        "2621234,DL1,Jürgen,Müller,\"Frankfurt, Main\",Hessen,Germany,\n"
        "2621235,DL2,\"Smith, John\",,\",Köln,\",\"NRW,\",Germany,\"a,b,,c\"\n");
    ASSERT_EQ(built.refusal, "");
    EXPECT_EQ(built.messages,
              "Total 3 contacts.\n"
              "Warning: 2 users have a comma inside a field, which the radio's comma-separated "
              "text cannot hold: stored as a blank (the first on CSV line 3).\n");
    EXPECT_STREQ(reinterpret_cast<const char *>(record(built.db.bytes, 2) + 20),
                 "Jurgen Muller,Frankfurt  Main,Hessen,Germany,");
    EXPECT_STREQ(reinterpret_cast<const char *>(record(built.db.bytes, 3) + 20),
                 "Smith  John,Koln,NRW,Germany,a b  c");
    // The callsign is a field of its own: it keeps its commas.
    Built callsign = build(std::string(header) + "5,\"A,B\",,,,,\n");
    // The callsign has its own 16 bytes and is not split at commas, so it causes no warning
    // either.
    EXPECT_STREQ(reinterpret_cast<const char *>(record(callsign.db.bytes, 1) + 4), "A,B");
    EXPECT_EQ(callsign.messages, "Total 1 contacts.\n");
}

// The records are sorted where they stand: rows in random order with many equal IDs come out
// byte for byte as a plain stable sort of the first row of each ID lays them out.
TEST(Uv380Database, RandomOrderGivesTheStablySortedLayout) {
    // The callsign carries the row's place in the input, so the result shows which of several
    // equal IDs was kept.
    struct Row {
        uint32_t id;
        std::string callsign;
    };
    std::vector<Row> rows;
    uint32_t seed = 12345;
    for (int i = 0; i < 20000; i++) {
        // Unsigned arithmetic wraps by definition, so every run and platform produces the same
        // rows.
        seed = seed * 1103515245 + 12345;
        // The IDs are 1 plus a multiple of 1999, up to 1 + 7999 × 1999 = 15990002, within the
        // valid range. 20000 rows over 8000 possible IDs give at least 12000 repeats.
        rows.push_back({1 + (seed >> 8) % 8000 * 1999, "R" + std::to_string(i)});
    }
    std::string text = header;
    for (const Row &r : rows) text += std::to_string(r.id) + "," + r.callsign + ",n,c,s,l,r\n";
    Built built = build(text);
    ASSERT_EQ(built.refusal, "");

    // The first row of each ID, in ascending ID order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row &a, const Row &b) { return a.id < b.id; });
    // unique keeps the first of each run of equal IDs. After the stable sort that is the row that
    // came first in the file; an unstable sort could leave another one.
    rows.erase(std::unique(rows.begin(), rows.end(),
                           [](const Row &a, const Row &b) { return a.id == b.id; }),
               rows.end());
    // Offsets and sizes are written out as numbers, so the layout is worked out apart from the
    // constants of the header. Adding 1023 before the division rounds up: for one record, 16387 +
    // 120 + 1023 = 17530, which gives 17 blocks or 17408 bytes.
    size_t length = (0x4003 + rows.size() * 120 + 1023) / 1024 * 1024;
    Bytes expected(length, 0xFF);
    expected[0] = static_cast<uint8_t>(rows.size() >> 16);
    expected[1] = static_cast<uint8_t>(rows.size() >> 8);
    expected[2] = static_cast<uint8_t>(rows.size());
    int entries = 0;
    for (size_t i = 0; i < rows.size(); i++) {
        uint8_t *r = &expected[0x4003 + 120 * i];
        // The array starts erased, so each used record is cleared first: unused bytes in a record
        // are zero, unused slots stay 0xFF.
        memset(r, 0, 120);
        r[0] = static_cast<uint8_t>(rows[i].id);
        r[1] = static_cast<uint8_t>(rows[i].id >> 8);
        r[2] = static_cast<uint8_t>(rows[i].id >> 16);
        r[3] = 0xFF;
        memcpy(r + 4, rows[i].callsign.data(), rows[i].callsign.size());
        memcpy(r + 20, "n,c,s,l,r", 9);
        // An entry is due where the group differs from that of the record before. The test for i
        // == 0 comes first, as there is no earlier row to look at.
        if (i == 0 || rows[i].id >> 12 != rows[i - 1].id >> 12) {
            // i counts from zero and positions from one, hence i + 1.
            uint32_t word = (rows[i].id >> 12) << 20 | static_cast<uint32_t>(i + 1);
            for (int b = 0; b < 4; b++)
                expected[3 + 4 * entries + b] = static_cast<uint8_t>(word >> (24 - 8 * b));
            entries++;
        }
    }
    EXPECT_TRUE(built.db.bytes == expected);
    EXPECT_EQ(built.db.count, static_cast<int>(rows.size()));
    EXPECT_LT(rows.size(), 8000u);
}

TEST(Uv380Database, MostRowsTheRadioHolds) {
    std::string text = header;
    text.reserve(text.size() + 122198 * 20);
    // The area of 0xE00000 bytes less 0x4003 leaves 14663677 bytes, room for 122197 records of 120
    // with 37 bytes over. One row more cannot fit.
    for (int i = 1; i <= 122197; i++) text += std::to_string(1000000 + i) + ",C,,,,,\n";

    Built fits = build(text);
    ASSERT_EQ(fits.refusal, "");
    EXPECT_EQ(fits.messages, "Total 122197 contacts.\n");
    EXPECT_EQ(fits.db.bytes.size(), UV380_DB_AREA_SIZE);  // L = 0xE00000
    // 122197 is 0x1DD55, so the count needs its third byte.
    EXPECT_EQ(slice(fits.db.bytes, 0, 3), (Bytes{0x01, 0xDD, 0x55}));
    EXPECT_EQ(record_id(fits.db.bytes, 122197), 1122197u);

    // The total is written before the size is checked, so unlike a bad row this refusal leaves a
    // message behind.
    Built too_many = build(text + "2000000,C,,,,,\n");
    EXPECT_EQ(too_many.messages, "Total 122198 contacts.\n");
    EXPECT_EQ(too_many.refusal,
              "Too many contacts!\nThis radio holds at most 122197 contacts.\n"
              "hint: choose the users to keep with --countries, --ids or --callsigns, or keep "
              "the first 122197 with --fill.\n");

    // A row that repeats an ID takes no room.
    Built repeated = build(text + "1000005,C,,,,,\n");
    EXPECT_EQ(repeated.refusal, "");
    EXPECT_EQ(repeated.db.count, 122197);
}

// A file as large as the published one: --fill keeps exactly the radio's capacity, the first
// rows of the file; --countries exactly the rows of those countries; without a choice the file
// is refused with the hint.
TEST(Uv380Database, ChoosingFromThePublishedFileSize) {
    // More rows than the radio holds, so the same file serves for the refusal, for --fill and for
    // the choice by country.
    const std::string csv = ww_test::generated_users_csv(300000);
    Built refused = build(csv);
    EXPECT_EQ(refused.messages, "Total 300000 contacts.\n");
    EXPECT_TRUE(refused.refusal.ends_with("keep the first 122197 with --fill.\n"))
        << refused.refusal;

    UserSelection fill;
    fill.fill = true;
    Built filled = build(csv, fill);
    ASSERT_EQ(filled.refusal, "");
    ASSERT_EQ(filled.db.count, UV380_DB_MAX_RECORDS);
    EXPECT_EQ(filled.db.bytes.size(), UV380_DB_AREA_SIZE);
    EXPECT_EQ(filled.messages,
              "Total 122197 contacts.\n"
              "Kept 122197 of 300000 users: 177803 left out (the radio is full), 0 duplicates, 0 "
              "not selected.\n"
              "Warning: 12220 users have a comma inside a field, which the radio's "
              "comma-separated text cannot hold: stored as a blank (the first on CSV line 5).\n");
    // Record n must be row n - 1 of the file. This holds because the generated IDs ascend;
    // otherwise sorting would move the kept rows.
    for (int n = 1; n <= UV380_DB_MAX_RECORDS; n++)
        ASSERT_EQ(record_id(filled.db.bytes, n), ww_test::generated_user_id(n - 1)) << n;

    UserSelection countries;
    // The names are matched without regard to case, and Österreich finds the rows whose stored
    // text reads Osterreich.
    select_countries(countries, "germany,Österreich");
    Built chosen = build(csv, countries);
    ASSERT_EQ(chosen.refusal, "");
    ASSERT_EQ(chosen.db.count, 30000);
    EXPECT_TRUE(chosen.messages.starts_with(
        "Total 30000 contacts.\n"
        "Kept 30000 of 300000 users: 0 left out (the radio is full), 0 duplicates, 270000 not "
        "selected.\n"))
        << chosen.messages;
    // The chosen rows are 0 and 2 of every twenty: i runs 0, 2, 20, 22, 40 and so on. 300000 / 20
    // × 2 makes the 30000 records.
    for (int n = 1, i = 0; n <= 30000; n++, i += i % 20 == 0 ? 2 : 18) {
        ASSERT_EQ(record_id(chosen.db.bytes, n), ww_test::generated_user_id(i)) << n;
        std::string text(reinterpret_cast<const char *>(record(chosen.db.bytes, n) + 20));
        ASSERT_NE(text.find(i % 20 == 0 ? ",Germany," : ",Osterreich,"), std::string::npos) << text;
    }
}

// The database read back as CSV (uv380_print_database) builds to the same bytes again: texts cut
// at their fields (also where a blank ends the cut), commas stored as blanks, names of several
// words, quotes.
TEST(Uv380Database, ReadBackGivesTheSameDatabase) {
    // Name,City,State,Country, takes 24 of the 100 text bytes, so 76 of the 90 letters survive the
    // cut.
    const std::string long_remarks(90, 'r');
    for (const std::string &csv :
         {ww_test::published_users_csv, ww_test::generated_users_csv(5000),
          std::string(header) + "7,\"A,B\",\"Smith, John\",\"Q\"\"uote\",ST,\"a,\",\n" +
              "5,Callsign of 16 ,A  B,,,,,\n" + "6,CALLSIGN OF 20 CHARS, Lead,,,,,\n" +
              "8,X,Name,City,State," + std::string(70, 'c') + " and more,\n" +
              "9,X,Name,City,State,Country," + long_remarks + "\n"}) {
        // The first build may cut, sort and replace commas, so it and not the CSV is the
        // reference: what is stored must survive a second pass unchanged.
        Built first = build(csv);
        ASSERT_EQ(first.refusal, "");
        std::string text = printed(
            [&](FILE *out) { uv380_print_database(first.db.bytes.data(), first.db.count, out); });
        // The read-back uses the eight-column layout even when the input had seven, so the second
        // build takes the path that joins first and last name and must arrive at the same text.
        ASSERT_TRUE(text.starts_with(
            "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY,REMARKS\n"));

        Built again = build(text);
        ASSERT_EQ(again.refusal, "") << text;
        EXPECT_TRUE(again.db.bytes == first.db.bytes) << text;
    }
}

// A cut leaves no blank at the end of a field: the radio shows the same.
TEST(Uv380Database, CutTextsEndWithoutBlanks) {
    // The 16-byte cut of the callsign ends on its blank. In the text, 21 bytes up to Land, plus 77
    // letters make 98, so the two blanks fill bytes 99 and 100 and the x falls away; both blanks
    // must go too.
    Built built = build(std::string(header) + "5,ABCDEFGHIJKLMNO PQR,Name,City,State,Land," +
                        std::string(77, 'r') + "  x\n");
    ASSERT_EQ(built.refusal, "");
    const uint8_t *r = record(built.db.bytes, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(r + 4), 16),
              std::string("ABCDEFGHIJKLMNO") + '\0');
    std::string text = "Name,City,State,Land," + std::string(77, 'r');
    // The length is given explicitly so that the zeros after the text are compared as well, not
    // just the part before the first one.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(r + 20), 100),
              text + std::string(100 - text.size(), '\0'));
}

}  // namespace
