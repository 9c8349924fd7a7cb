// Radio transfer and contacts database of the MD-UV380 family.
#include "radios/uv380/transfer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <numeric>

#include "frontend/driver/driver.h"
#include "transport/dfu.h"
#include "util/changes.h"
#include "util/csv.h"
#include "util/database_changes.h"
#include "util/error.h"
#include "util/globals.h"
#include "util/text.h"
#include "util/users.h"

// ---------------------------------------------------------------------------------------------
// Codeplug transfer

void uv380_read_image_blocks(int blocks) {
    progress_expect(blocks, UV380_BLOCK_SIZE);
    for (int b = 0; b < blocks; b++) {
        dfu_read_block(b, radio_image + b * UV380_BLOCK_SIZE, UV380_BLOCK_SIZE);
        progress_step(UV380_IMAGE_BLOCKS_PER_MARK);
    }
}

void uv380_write_image_blocks(unsigned erase_end, int blocks) {
    progress_phase("erasing");
    dfu_erase(UV380_IMAGE_ERASE_START, erase_end);
    progress_phase("writing");
    progress_expect(blocks, UV380_BLOCK_SIZE);
    for (int b = 0; b < blocks; b++) {
        dfu_write_block(b, radio_image + b * UV380_BLOCK_SIZE, UV380_BLOCK_SIZE);
        progress_step(UV380_IMAGE_BLOCKS_PER_MARK);
    }
}

namespace {

// The image sectors holding a changed byte (none when only the stamp changed).
std::vector<int> changed_sectors(const uint8_t *baseline, int blocks) {
    std::vector<int> all(blocks / UV380_SECTOR_BLOCKS);
    std::iota(all.begin(), all.end(), 0);
    return changed_units(radio_image, baseline, UV380_SECTOR_SIZE, all, UV380_STAMP);
}

void write_sectors(const std::vector<int> &changed) {
    if (changed.empty()) return;
    // As the whole upload does: all the erases first, then the writes in ascending order.
    std::vector<int> first_blocks;
    for (int s : changed) first_blocks.push_back(s * UV380_SECTOR_BLOCKS);
    progress_phase("erasing");
    dfu_erase_blocks(first_blocks);
    progress_phase("writing");
    progress_expect(static_cast<long>(first_blocks.size()) * UV380_SECTOR_BLOCKS, UV380_BLOCK_SIZE);
    for (int first : first_blocks)
        for (int b = first; b < first + UV380_SECTOR_BLOCKS; b++) {
            dfu_write_block(b, radio_image + b * UV380_BLOCK_SIZE, UV380_BLOCK_SIZE);
            progress_step(UV380_IMAGE_BLOCKS_PER_MARK);
        }
}

}  // namespace

ChangeCount uv380_write_changed_sectors(const uint8_t *baseline, int blocks, int send) {
    std::vector<int> changed = changed_sectors(baseline, blocks);
    if (send) write_sectors(changed);
    return {static_cast<int>(changed.size()), blocks / UV380_SECTOR_BLOCKS, "sectors of 64 KiB"};
}

WriteCheck uv380_write_checked(unsigned erase_end, int blocks, const uint8_t *baseline,
                               const std::function<void()> &written) {
    WriteCheck check;
    std::vector<int> sent;  // the blocks written, in their order
    if (baseline) {
        std::vector<int> sectors = changed_sectors(baseline, blocks);
        write_sectors(sectors);
        check.sent = {static_cast<int>(sectors.size()), blocks / UV380_SECTOR_BLOCKS,
                      "sectors of 64 KiB"};
        for (int s : sectors)
            for (int k = 0; k < UV380_SECTOR_BLOCKS; k++)
                sent.push_back(s * UV380_SECTOR_BLOCKS + k);
    } else {
        uv380_write_image_blocks(erase_end, blocks);
        sent.resize(blocks);
        std::iota(sent.begin(), sent.end(), 0);
    }
    written();
    progress_expect(static_cast<long>(sent.size()), UV380_BLOCK_SIZE);
    uint8_t held[UV380_BLOCK_SIZE];
    for (int b : sent) {
        dfu_read_block(b, held, UV380_BLOCK_SIZE);
        check.compare(radio_image + b * UV380_BLOCK_SIZE, held, UV380_BLOCK_SIZE,
                      dfu_block_address(b), static_cast<long>(b) * UV380_BLOCK_SIZE);
        progress_step(UV380_IMAGE_BLOCKS_PER_MARK);
    }
    return check;
}

void uv380_download(const RadioDriver *) {
    uv380_read_image_blocks(UV380_IMAGE_BLOCKS);
}

void uv380_upload(const RadioDriver *) {
    uv380_write_image_blocks(UV380_IMAGE_ERASE_END, UV380_IMAGE_BLOCKS);
}

ChangeCount uv380_upload_changes(const RadioDriver *, const uint8_t *baseline, int send) {
    return uv380_write_changed_sectors(baseline, UV380_IMAGE_BLOCKS, send);
}

WriteCheck uv380_upload_checked(const RadioDriver *, const uint8_t *baseline,
                                const std::function<void()> &written) {
    return uv380_write_checked(UV380_IMAGE_ERASE_END, UV380_IMAGE_BLOCKS, baseline, written);
}

// ---------------------------------------------------------------------------------------------
// Contacts database

namespace {

constexpr size_t round_up(size_t n, size_t unit) {
    return (n + unit - 1) / unit * unit;
}

bool is_trailing_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Copies `len` bytes of text into a zero-padded field, cut at the field's size without a
// terminator. A cut leaves no blank at the end: the radio shows the same, and the text read back
// from the radio then gives this field again.
template <int N>
void store_padded(ascii_text<N> &field, const char *text, size_t len) {
    if (len >= N) {
        len = N;
        while (len > 0 && is_trailing_blank(text[len - 1])) len--;
    }
    memcpy(field.b, text, len);
    memset(field.b + len, 0, N - len);
}

// Appends a field to the joined text. The radio splits the text at its commas: a comma inside
// the field is stored as a blank, and the field keeps no blanks at its ends. True when it held a
// comma.
bool join_field(char *&out, const char *text, size_t len) {
    if (!memchr(text, ',', len)) {
        memcpy(out, text, len);
        out += len;
        return false;
    }
    auto blank = [](char c) { return c == ',' || c == ' ' || c == '\t'; };
    while (len > 0 && blank(*text)) text++, len--;
    while (len > 0 && (blank(text[len - 1]) || is_trailing_blank(text[len - 1]))) len--;
    for (size_t i = 0; i < len; i++) *out++ = text[i] == ',' ? ' ' : text[i];
    return true;
}

// Fills the record from a row; true when a text field held a comma.
bool fill_record(uv380_db_record &record, const UserRows &row) {
    record.dmr_id.set(row.id);
    record.reserved_3.set(0xFF);
    store_padded(record.callsign, row.field[CSV_CALLSIGN], row.length[CSV_CALLSIGN]);
    // name,city,state,country,remarks: five fields of at most 100 characters.
    char joined[5 * 101];
    char *out = joined;
    bool commas = false;
    for (CsvField f : {CSV_NAME, CSV_CITY, CSV_STATE, CSV_COUNTRY, CSV_REMARKS}) {
        if (f != CSV_NAME) *out++ = ',';
        commas = join_field(out, row.field[f], row.length[f]) || commas;
    }
    store_padded(record.text, joined, static_cast<size_t>(out - joined));
    return commas;
}

// Record n (from 0) in the database bytes.
uv380_db_record &record(std::vector<uint8_t> &bytes, size_t n) {
    return *record_at<uv380_db_record>(bytes.data(),
                                       UV380_DB_RECORDS_OFFSET + n * sizeof(uv380_db_record));
}

// Puts the records in ascending ID order, rows with the same ID staying in file order, where
// they stand: only a list of (ID, position) pairs and one record in hand are needed besides.
void sort_records_by_id(std::vector<uint8_t> &bytes, size_t count) {
    std::vector<uint64_t> order(count);
    for (size_t i = 0; i < count; i++)
        order[i] = static_cast<uint64_t>(record(bytes, i).dmr_id.get()) << 32 | i;
    // The pairs are all different, so this order is the stable one. Afterwards the low half of
    // entry k is the position of the record that belongs in place k.
    std::sort(order.begin(), order.end());

    // Move the records cycle by cycle; the top bit marks a place that holds its record.
    constexpr uint64_t PLACED = uint64_t{1} << 63;
    for (size_t start = 0; start < count; start++) {
        if (order[start] & PLACED) continue;
        uv380_db_record held = record(bytes, start);
        for (size_t k = start;;) {
            size_t from = static_cast<size_t>(order[k] & 0xFFFFFFFF);
            order[k] |= PLACED;
            if (from == start) {
                record(bytes, k) = held;
                break;
            }
            record(bytes, k) = record(bytes, from);
            k = from;
        }
    }
}

// The count, most significant byte first, and one index entry for the first record of every
// run with the same ID group. With the records in ascending ID order there are at most as many
// runs as groups. An empty database keeps an all-0xFF index.
void write_count_and_index(std::vector<uint8_t> &bytes, size_t count) {
    bytes[UV380_DB_COUNT_OFFSET] = static_cast<uint8_t>(count >> 16);
    bytes[UV380_DB_COUNT_OFFSET + 1] = static_cast<uint8_t>(count >> 8);
    bytes[UV380_DB_COUNT_OFFSET + 2] = static_cast<uint8_t>(count);

    auto *index = record_at<uv380_db_index_entry>(bytes.data(), UV380_DB_INDEX_OFFSET);
    int entries = 0;
    uint32_t previous_group = 0;
    for (size_t i = 0; i < count; i++) {
        uint32_t id = record(bytes, i).dmr_id.get();
        uint32_t group = id >> uv380_db_index_entry::ID_GROUP_SHIFT;
        if (i == 0 || group != previous_group) {
            if (entries == UV380_DB_INDEX_ENTRIES) break;  // not reached with sorted records
            index[entries++].set(id, static_cast<uint32_t>(i + 1));
        }
        previous_group = group;
    }
}

uv380_database build_database(FILE *csv, FILE *messages, const UserSelection &selection) {
    UserRows users(csv, selection);

    uv380_database db;
    std::vector<uint8_t> &bytes = db.bytes;
    // Room for the largest database the radio takes, once: the records never move, and only
    // the pages actually written are ever touched.
    bytes.reserve(UV380_DB_AREA_SIZE);
    bytes.assign(UV380_DB_RECORDS_OFFSET, 0xFF);

    int rows = 0;
    bool sorted = true;
    uint32_t previous_id = 0;
    int commas = 0, first_comma_line = 0;
    while (users.next()) {
        // Rows past what the radio holds are only counted: the file is refused below, unless
        // the radio is to be filled with the first ones.
        if (rows == UV380_DB_MAX_RECORDS && users.full()) continue;
        if (++rows > UV380_DB_MAX_RECORDS) continue;
        if (users.id < previous_id) sorted = false;
        previous_id = users.id;
        bytes.resize(bytes.size() + sizeof(uv380_db_record));
        if (fill_record(record(bytes, rows - 1), users) && commas++ == 0)
            first_comma_line = csv_line_number();
    }
    fprintf(messages, "Total %d contacts.\n", rows);
    if (rows > UV380_DB_MAX_RECORDS)
        fatal("Too many contacts!\nThis radio holds at most %d contacts.\n%s", UV380_DB_MAX_RECORDS,
              UserRows::too_many_hint(UV380_DB_MAX_RECORDS).c_str());
    users.report(messages);
    if (commas)
        fprintf(messages,
                "Warning: %d users have a comma inside a field, which the radio's "
                "comma-separated text cannot hold: stored as a blank (the first on CSV line "
                "%d).\n",
                commas, first_comma_line);

    // The radio looks contacts up through the index of ID groups, which needs the records in
    // ascending ID order.
    db.count = rows;
    if (!sorted) sort_records_by_id(bytes, static_cast<size_t>(rows));
    write_count_and_index(bytes, static_cast<size_t>(rows));
    bytes.resize(round_up(bytes.size(), UV380_BLOCK_SIZE), 0xFF);
    return db;
}

}  // namespace

uv380_database uv380_build_database(FILE *csv, FILE *messages, const UserSelection &selection) {
    try {
        return build_database(csv, messages, selection);
    } catch (const std::bad_alloc &) {
        fatal("Out of memory!\n");
    }
}

void uv380_write_csv(const RadioDriver *, FILE *csv) {
    uv380_database db = uv380_build_database(csv, stderr, user_selection);
    if (dry_run_flag) {
        std::vector<DatabaseUser> now = uv380_read_radio_users();
        report_dry_run(
            print_database_differences(stdout, now, uv380_users_of(db.bytes.data(), db.count)),
            "user", "users");
        return;
    }

    // The database is complete in memory; now the radio sees one pass of 64 KiB erases over
    // the blocks it covers and one pass of 1 KiB writes.
    unsigned end = UV380_DB_BASE + static_cast<unsigned>(db.bytes.size());
    progress_begin("Erase: ");
    dfu_erase(UV380_DB_BASE, static_cast<unsigned>(round_up(end, UV380_DB_ERASE_SIZE)));
    progress_end("# done.\n");
    progress_begin("Write: ");
    int blocks = static_cast<int>(db.bytes.size() / UV380_BLOCK_SIZE);
    progress_expect(blocks, UV380_BLOCK_SIZE);
    for (int k = 0; k < blocks; k++) {
        dfu_write_block(UV380_DB_FIRST_BLOCK + k, db.bytes.data() + k * UV380_BLOCK_SIZE,
                        UV380_BLOCK_SIZE);
        progress_step(UV380_DB_BLOCKS_PER_MARK);
    }
    progress_end("# done.\n");
}

namespace {

// A text field up to its first zero byte.
std::string_view field_text(const uint8_t *field, size_t size) {
    const char *text = reinterpret_cast<const char *>(field);
    return std::string_view(text, strnlen(text, size));
}

// The count, most significant byte first.
uint32_t database_count(const uint8_t *bytes) {
    return static_cast<uint32_t>(bytes[UV380_DB_COUNT_OFFSET]) << 16 |
           bytes[UV380_DB_COUNT_OFFSET + 1] << 8 | bytes[UV380_DB_COUNT_OFFSET + 2];
}
constexpr uint32_t ERASED_COUNT = 0xFFFFFF;

// Each of the `count` records of a database's bytes, in their order.
template <typename Record>
void for_each_record(const uint8_t *bytes, int count, Record each) {
    for (int n = 0; n < count; n++)
        each(*record_at<uv380_db_record>(
            bytes, UV380_DB_RECORDS_OFFSET + static_cast<size_t>(n) * sizeof(uv380_db_record)));
}

// The database the radio holds.
struct RadioDatabase {
    uint32_t count;
    std::vector<uint8_t> bytes;
    bool erased;  // a radio that never had a database
};

// Reads the radio's database with `label` as the step of the progress: the first block holds
// the count, which tells how many blocks follow.
RadioDatabase read_database(const char *label) {
    std::vector<uint8_t> bytes(UV380_BLOCK_SIZE);
    progress_begin(label);
    progress_expect(1, UV380_BLOCK_SIZE);
    dfu_read_block(UV380_DB_FIRST_BLOCK, bytes.data(), UV380_BLOCK_SIZE);
    progress_step(UV380_DB_BLOCKS_PER_MARK);
    uint32_t count = database_count(bytes.data());
    bool erased = count == ERASED_COUNT;
    if (erased) count = 0;
    if (count > static_cast<uint32_t>(UV380_DB_MAX_RECORDS))
        fatal(
            "The radio's contacts database is not readable: it counts %u users, more than "
            "the %d its memory holds.\n%s",
            count, UV380_DB_MAX_RECORDS,
            hint("'wavewright -u FILE.csv' writes a new database.\n").c_str());

    // An erased area has nothing more to read.
    size_t size = erased ? UV380_BLOCK_SIZE
                         : round_up(UV380_DB_RECORDS_OFFSET + count * sizeof(uv380_db_record),
                                    UV380_BLOCK_SIZE);
    int blocks = static_cast<int>(size / UV380_BLOCK_SIZE);
    bytes.resize(size);
    progress_more(blocks - 1);
    for (int k = 1; k < blocks; k++) {
        dfu_read_block(UV380_DB_FIRST_BLOCK + k, bytes.data() + k * UV380_BLOCK_SIZE,
                       UV380_BLOCK_SIZE);
        progress_step(UV380_DB_BLOCKS_PER_MARK);
    }
    progress_end("# done.\n");
    return {count, std::move(bytes), erased};
}

}  // namespace

std::vector<DatabaseUser> uv380_users_of(const uint8_t *bytes, int count) {
    std::vector<DatabaseUser> users;
    for_each_record(bytes, count, [&users](const uv380_db_record &r) {
        users.push_back({r.dmr_id.get(), std::string(field_text(r.callsign.b, sizeof r.callsign.b)),
                         std::string(field_text(r.text.b, sizeof r.text.b))});
    });
    return users;
}

std::vector<DatabaseUser> uv380_read_radio_users() {
    // An erased database is simply empty here: what the load adds says the rest.
    RadioDatabase db = read_database("Read database: ");
    return uv380_users_of(db.bytes.data(), static_cast<int>(db.count));
}

void uv380_print_database(const uint8_t *bytes, int count, FILE *csv) {
    csv_write_published_header(csv);
    for_each_record(bytes, count, [csv](const uv380_db_record &r) {
        // name,city,state,country,remarks: the remarks keep any further comma.
        std::string_view text = field_text(r.text.b, sizeof r.text.b), part[5];
        for (int i = 0; i < 4; i++) {
            size_t comma = text.find(',');
            part[i] = text.substr(0, comma);
            text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        }
        part[4] = text;
        csv_write_user(csv, {r.dmr_id.get(), field_text(r.callsign.b, sizeof r.callsign.b), part[0],
                             part[1], part[2], part[3], part[4]});
    });
}

void uv380_read_csv(const RadioDriver *, FILE *csv) {
    RadioDatabase db = read_database("Read contacts: ");
    fprintf(stderr, "Total %u contacts.\n", db.count);
    if (db.erased)
        warn("Warning: the radio's contacts database area is erased: it holds no users.\n");
    uv380_print_database(db.bytes.data(), static_cast<int>(db.count), csv);
}
