// The D868UV family's contacts database read back from the radio, as a CSV file.
//
// The data banks hold every user whole, in the order of the rows the database was made from;
// the map is only the radio's look-up by ID and is not needed to read the users back (it is a
// tenth of the line time of a full database at 115200 baud).
#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string_view>
#include <vector>

#include "radios/d868uv/family.h"
#include "radios/d868uv/transfer.h"
#include "transport/serial.h"
#include "util/csv.h"
#include "util/error.h"
#include "util/globals.h"

namespace {

// Reads move whole 64-byte blocks; one "#" per 32 KiB read, as for the image.
constexpr uint32_t READ_CHUNK = 64;
constexpr int CHUNKS_PER_MARK = 32768 / READ_CHUNK;
// A header never written.
constexpr uint32_t ERASED_WORD = 0xFFFFFFFF;

uint32_t le32_at(const uint8_t *p) {
    return p[0] | p[1] << 8 | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

[[noreturn]] void unreadable(const char *format, ...) __attribute__((format(printf, 1, 2)));
void unreadable(const char *format, ...) {
    char why[160];
    va_list ap;
    va_start(ap, format);
    vsnprintf(why, sizeof why, format, ap);
    va_end(ap);
    fatal("The radio's contacts database is not readable: %s.\n%s", why,
          hint("'wavewright -u FILE.csv' writes a new database.\n").c_str());
}

// The data length that the header's end address gives (bank k holds data bytes from
// k * 100000 at 0x4500000 + k * 0x40000), or -1 for an address no database ends at.
long data_length_of(uint32_t end) {
    if (end < D868UV_ADDR_DB_DATA) return -1;
    uint32_t bank = (end - D868UV_ADDR_DB_DATA) / D868UV_DB_BANK_STEP,
             rest = (end - D868UV_ADDR_DB_DATA) % D868UV_DB_BANK_STEP;
    long length = static_cast<long>(bank) * D868UV_DB_DATA_BANK_BYTES + rest;
    if (rest >= static_cast<uint32_t>(D868UV_DB_DATA_BANK_BYTES) ||
        length > D868UV_DB_DATA_AREA_BYTES)
        return -1;
    return length;
}

// The DMR ID of eight BCD digits, most significant first; -1 when a digit is none.
long id_of_bcd(const uint8_t *bcd) {
    long id = 0;
    for (int i = 0; i < 4; i++)
        for (int nibble : {bcd[i] >> 4, bcd[i] & 0x0F}) {
            if (nibble > 9) return -1;
            id = id * 10 + nibble;
        }
    return id;
}

}  // namespace

namespace {

// The texts of a record, in the order the radio keeps them.
enum RecordText { NAME, CITY, CALLSIGN, STATE, COUNTRY, REMARKS, RECORD_TEXTS };

// Each of the `count` records in `length` bytes of data, handed to `user` with its ID and texts.
template <typename User>
void for_each_record(const uint8_t *data, uint32_t length, uint32_t count, User user) {
    uint32_t at = 0;
    for (uint32_t n = 1; n <= count; n++) {
        // 0, the BCD ID, 0, then six texts, each ended by a zero byte.
        const uint32_t start = at;
        const uint8_t *record = data + at;
        long id = length - at >= 6 && record[0] == 0 && record[5] == 0 ? id_of_bcd(record + 1) : -1;
        if (id < 0) unreadable("user %u (at byte %u of the data) is broken", n, start);
        at += 6;
        std::string_view text[RECORD_TEXTS];
        for (std::string_view &t : text) {
            const auto *end = static_cast<const uint8_t *>(memchr(data + at, 0, length - at));
            if (!end) unreadable("user %u (at byte %u of the data) is broken", n, start);
            t = std::string_view(reinterpret_cast<const char *>(data + at),
                                 static_cast<size_t>(end - (data + at)));
            at += static_cast<uint32_t>(t.size()) + 1;
        }
        user(static_cast<uint32_t>(id), text);
    }
    if (at != length)
        unreadable("%u bytes of data follow the last of its %u users", length - at, count);
}

// The database the radio holds, read bank by bank.
struct RadioDatabase {
    uint32_t count;
    std::vector<uint8_t> data;
    bool erased;  // a radio that never had a database
};

// Reads the radio's database with `label` as the step of the progress.
RadioDatabase read_data(d868uv_region_reader read, const char *label) {
    progress_begin(label);
    progress_expect(1, READ_CHUNK);
    uint8_t header[READ_CHUNK] = {};
    read(D868UV_ADDR_DB_HEADER, header, 16);
    progress_step(CHUNKS_PER_MARK);
    uint32_t count = le32_at(header), end = le32_at(header + 4);
    bool erased = count == ERASED_WORD && end == ERASED_WORD;
    long length = erased ? 0 : data_length_of(end);
    if (erased) count = 0;
    if (count > static_cast<uint32_t>(D868UV_DB_MAX_ENTRIES))
        unreadable("it counts %u users, more than the %d the radio holds", count,
                   D868UV_DB_MAX_ENTRIES);
    if (length < 0) unreadable("its data ends at 0x%x, outside the data area", end);

    // Bank by bank, in 64-byte reads; a read may fill up to 64 bytes past the data.
    std::vector<uint8_t> data(static_cast<size_t>(length) + READ_CHUNK);
    progress_more((length + READ_CHUNK - 1) / READ_CHUNK);
    for (long bank_start = 0; bank_start < length; bank_start += D868UV_DB_DATA_BANK_BYTES) {
        uint32_t bank_bytes =
            static_cast<uint32_t>(std::min<long>(D868UV_DB_DATA_BANK_BYTES, length - bank_start));
        uint32_t address =
            D868UV_ADDR_DB_DATA + bank_start / D868UV_DB_DATA_BANK_BYTES * D868UV_DB_BANK_STEP;
        for (uint32_t done = 0; done < bank_bytes; done += READ_CHUNK) {
            read(address + done, data.data() + bank_start + done,
                 static_cast<int>(std::min(READ_CHUNK, bank_bytes - done)));
            progress_step(CHUNKS_PER_MARK);
        }
    }
    progress_end("# done.\n");
    data.resize(static_cast<size_t>(length));
    return {count, std::move(data), erased};
}

}  // namespace

void d868uv_print_contacts_db(const uint8_t *data, uint32_t length, uint32_t count, FILE *csv) {
    csv_write_published_header(csv);
    for_each_record(data, length, count, [csv](uint32_t id, const std::string_view *text) {
        csv_write_user(csv, {id, text[CALLSIGN], text[NAME], text[CITY], text[STATE], text[COUNTRY],
                             text[REMARKS]});
    });
}

std::vector<DatabaseUser> d868uv_users_of_data(const uint8_t *data, uint32_t length,
                                               uint32_t count) {
    std::vector<DatabaseUser> users;
    for_each_record(data, length, count, [&users](uint32_t id, const std::string_view *text) {
        // The callsign apart, the other texts as the CSV gives them: name, city, state,
        // country, remarks.
        std::string details;
        for (RecordText t : {NAME, CITY, STATE, COUNTRY, REMARKS})
            details += std::string(t == NAME ? "" : ",") + std::string(text[t]);
        users.push_back({id, std::string(text[CALLSIGN]), details});
    });
    return users;
}

void d868uv_read_contacts_db(d868uv_region_reader read, FILE *csv) {
    RadioDatabase db = read_data(read, "Read contacts: ");
    fprintf(stderr, "Total %u contacts, %zu bytes.\n", db.count, db.data.size());
    if (db.erased)
        warn("Warning: the radio's contacts database area is erased: it holds no users.\n");
    d868uv_print_contacts_db(db.data.data(), static_cast<uint32_t>(db.data.size()), db.count, csv);
}

std::vector<DatabaseUser> d868uv_read_radio_users(d868uv_region_reader read) {
    // An erased database is simply empty here: what the load adds says the rest.
    RadioDatabase db = read_data(read, "Read database: ");
    return d868uv_users_of_data(db.data.data(), static_cast<uint32_t>(db.data.size()), db.count);
}

void d868uv_read_csv(const RadioDriver *, FILE *csv) {
    d868uv_read_contacts_db(serial_read_region, csv);
}
