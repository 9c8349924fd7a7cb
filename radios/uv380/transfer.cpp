// Radio transfer and contacts database of the MD-UV380 family.
#include "radios/uv380/transfer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <numeric>

#include "frontend/driver.h"
#include "transport/dfu.h"
#include "util/csv.h"
#include "util/error.h"
#include "util/globals.h"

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

ChangeCount uv380_write_changed_sectors(const uint8_t *baseline, int blocks, int send) {
    int sectors = blocks / UV380_SECTOR_BLOCKS;
    std::vector<int> all(sectors);
    std::iota(all.begin(), all.end(), 0);
    std::vector<int> changed =
        changed_units(radio_image, baseline, UV380_SECTOR_SIZE, all, UV380_STAMP);
    if (send && !changed.empty()) {
        // As the whole upload does: all the erases first, then the writes in ascending order.
        std::vector<int> first_blocks;
        for (int s : changed) first_blocks.push_back(s * UV380_SECTOR_BLOCKS);
        progress_phase("erasing");
        dfu_erase_blocks(first_blocks);
        progress_phase("writing");
        progress_expect(static_cast<long>(first_blocks.size()) * UV380_SECTOR_BLOCKS,
                        UV380_BLOCK_SIZE);
        for (int first : first_blocks)
            for (int b = first; b < first + UV380_SECTOR_BLOCKS; b++) {
                dfu_write_block(b, radio_image + b * UV380_BLOCK_SIZE, UV380_BLOCK_SIZE);
                progress_step(UV380_IMAGE_BLOCKS_PER_MARK);
            }
    }
    return {static_cast<int>(changed.size()), sectors, "sectors of 64 KiB"};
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

// ---------------------------------------------------------------------------------------------
// Contacts database

namespace {

// The joined text of the row is first formed in a buffer of this size, then cut to the field.
constexpr int JOINED_TEXT_MAX = 255;

constexpr size_t round_up(size_t n, size_t unit) {
    return (n + unit - 1) / unit * unit;
}

// Copies text into a zero-padded field, cut at the field's size without a terminator.
template <int N>
void store_padded(ascii_text<N> &field, const char *text) {
    size_t len = strnlen(text, N);
    memcpy(field.b, text, len);
    memset(field.b + len, 0, N - len);
}

void fill_record(uv380_db_record &record, uint32_t id, char *const field[CSV_FIELDS]) {
    record.dmr_id.set(id);
    record.reserved_3.set(0xFF);
    store_padded(record.callsign, field[CSV_CALLSIGN]);
    char joined[JOINED_TEXT_MAX + 1];
    snprintf(joined, sizeof joined, "%s,%s,%s,%s,%s", field[CSV_NAME], field[CSV_CITY],
             field[CSV_STATE], field[CSV_COUNTRY], field[CSV_REMARKS]);
    store_padded(record.text, joined);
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

uv380_database build_database(FILE *csv, FILE *messages) {
    if (csv_read_header(csv) < 0) csv_refuse_header();

    uv380_database db;
    std::vector<uint8_t> &bytes = db.bytes;
    // Room for the largest database the radio takes, once: the records never move, and only
    // the pages actually written are ever touched.
    bytes.reserve(UV380_DB_AREA_SIZE);
    bytes.assign(UV380_DB_RECORDS_OFFSET, 0xFF);

    char *field[CSV_FIELDS];
    int rows = 0;
    bool sorted = true;
    uint32_t previous_id = 0;
    while (csv_read_row(csv, field) == 1) {
        // The reader hands out decimal IDs; huge ones saturate.
        long long id = strtoll(field[CSV_ID], nullptr, 10);
        if (id < 1 || id > UV380_DB_MAX_ID)
            fatal("Bad id: %lld\nLine: '%s,%s,%s,%s,%s,%s,%s'\n", id, field[CSV_ID],
                  field[CSV_CALLSIGN], field[CSV_NAME], field[CSV_CITY], field[CSV_STATE],
                  field[CSV_COUNTRY], field[CSV_REMARKS]);
        // Rows past what the radio holds are only counted: the file is refused below.
        if (++rows > UV380_DB_MAX_RECORDS) continue;
        if (id < previous_id) sorted = false;
        previous_id = static_cast<uint32_t>(id);
        bytes.resize(bytes.size() + sizeof(uv380_db_record));
        fill_record(record(bytes, rows - 1), previous_id, field);
    }
    fprintf(messages, "Total %d contacts.\n", rows);
    if (rows > UV380_DB_MAX_RECORDS)
        fatal("Too many contacts!\nThis radio holds at most %d contacts.\n", UV380_DB_MAX_RECORDS);

    // The radio looks contacts up through the index of ID groups, which needs the records in
    // ascending ID order.
    db.count = rows;
    if (!sorted) sort_records_by_id(bytes, static_cast<size_t>(rows));
    write_count_and_index(bytes, static_cast<size_t>(rows));
    bytes.resize(round_up(bytes.size(), UV380_BLOCK_SIZE), 0xFF);
    return db;
}

}  // namespace

uv380_database uv380_build_database(FILE *csv, FILE *messages) {
    try {
        return build_database(csv, messages);
    } catch (const std::bad_alloc &) {
        fatal("Out of memory!\n");
    }
}

void uv380_write_csv(const RadioDriver *, FILE *csv) {
    uv380_database db = uv380_build_database(csv, stderr);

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
