// Radio transfer and contacts database of the MD-UV380 family.
#include "radios/uv380/transfer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "frontend/driver.h"
#include "transport/dfu.h"
#include "util/csv.h"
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

void uv380_download(RadioDriver *) {
    uv380_read_image_blocks(UV380_IMAGE_BLOCKS);
}

void uv380_upload(RadioDriver *, int) {
    uv380_write_image_blocks(UV380_IMAGE_ERASE_END, UV380_IMAGE_BLOCKS);
}

// ---------------------------------------------------------------------------------------------
// Contacts database

namespace {

// Fields of a CSV user row.
enum CsvField { ID, CALLSIGN, NAME, CITY, STATE, COUNTRY, REMARKS, FIELDS };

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

uv380_db_record make_record(uint32_t id, char *const field[FIELDS]) {
    uv380_db_record record;
    record.dmr_id.set(id);
    record.reserved_3.set(0xFF);
    store_padded(record.callsign, field[CALLSIGN]);
    char joined[JOINED_TEXT_MAX + 1];
    snprintf(joined, sizeof joined, "%s,%s,%s,%s,%s", field[NAME], field[CITY], field[STATE],
             field[COUNTRY], field[REMARKS]);
    store_padded(record.text, joined);
    return record;
}

// Lays out the count, the index and the records, with 0xFF up to the next 1 KiB boundary.
std::vector<uint8_t> database_bytes(const std::vector<uv380_db_record> &records) {
    size_t count = records.size();
    size_t length =
        round_up(UV380_DB_RECORDS_OFFSET + count * sizeof(uv380_db_record), UV380_BLOCK_SIZE);
    std::vector<uint8_t> bytes(length, 0xFF);

    // The count, most significant byte first.
    bytes[UV380_DB_COUNT_OFFSET] = static_cast<uint8_t>(count >> 16);
    bytes[UV380_DB_COUNT_OFFSET + 1] = static_cast<uint8_t>(count >> 8);
    bytes[UV380_DB_COUNT_OFFSET + 2] = static_cast<uint8_t>(count);

    // One index entry for the first record of every run with the same ID group. The records
    // are in ascending ID order, so there are at most as many runs as groups. An empty
    // database keeps an all-0xFF index.
    auto *index = record_at<uv380_db_index_entry>(bytes.data(), UV380_DB_INDEX_OFFSET);
    int entries = 0;
    uint32_t previous_group = 0;
    for (size_t i = 0; i < count; i++) {
        uint32_t group = records[i].dmr_id.get() >> uv380_db_index_entry::ID_GROUP_SHIFT;
        if (i == 0 || group != previous_group) {
            if (entries == UV380_DB_INDEX_ENTRIES) break;  // not reached with sorted records
            index[entries++].set(records[i].dmr_id.get(), static_cast<uint32_t>(i + 1));
        }
        previous_group = group;
    }

    if (count > 0)
        memcpy(bytes.data() + UV380_DB_RECORDS_OFFSET, records.data(),
               count * sizeof(uv380_db_record));
    return bytes;
}

}  // namespace

uv380_database uv380_build_database(FILE *csv, FILE *messages) {
    uv380_database db;
    try {
        if (csv_read_header(csv) < 0) {
            fprintf(messages, "unrecognised header: '%s,%s,%s'\n", csv_header_field(0),
                    csv_header_field(1), csv_header_field(2));
            return db;
        }

        std::vector<uv380_db_record> records;
        char *field[FIELDS];
        int count = 0;
        while (csv_read_row(csv, field) == 1) {
            // The reader hands out IDs that start with a digit 1-9; huge ones saturate.
            long long id = strtoll(field[ID], nullptr, 10);
            if (id < 1 || id > UV380_DB_MAX_ID) {
                fprintf(messages, "Bad id: %lld\n", id);
                fprintf(messages, "Line: '%s,%s,%s,%s,%s,%s,%s'\n", field[ID], field[CALLSIGN],
                        field[NAME], field[CITY], field[STATE], field[COUNTRY], field[REMARKS]);
                return db;
            }
            // Rows past what the radio holds are only counted: the file is refused below.
            if (++count <= UV380_DB_MAX_RECORDS)
                records.push_back(make_record(static_cast<uint32_t>(id), field));
        }
        fprintf(messages, "Total %d contacts.\n", count);
        db.count = count;
        if (count > UV380_DB_MAX_RECORDS) {
            fprintf(messages, "Too many contacts!\n");
            fprintf(messages, "This radio holds at most %d contacts.\n", UV380_DB_MAX_RECORDS);
            return db;
        }

        // The radio looks contacts up through the index of ID groups, which needs the records
        // in ascending ID order; rows with the same ID keep their order.
        std::stable_sort(records.begin(), records.end(),
                         [](const uv380_db_record &a, const uv380_db_record &b) {
                             return a.dmr_id.get() < b.dmr_id.get();
                         });
        db.bytes = database_bytes(records);
        db.ok = true;
    } catch (const std::bad_alloc &) {
        fprintf(messages, "Out of memory!\n");
        db.ok = false;
        db.bytes = std::vector<uint8_t>();
    }
    return db;
}

void uv380_write_csv(RadioDriver *, FILE *csv) {
    uv380_database db = uv380_build_database(csv, stderr);
    if (!db.ok) return;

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
