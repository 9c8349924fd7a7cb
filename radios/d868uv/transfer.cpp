// Radio transfers of the D868UV family and the contacts database update.
//
// The image travels in 64-byte chunks in map order. The validity bitmaps come first, so that
// chunks holding only unused channels, contacts, zone lists or scan lists need not cross the
// 115200-baud line at all: they are filled with 0xFF on download and skipped on upload.
#include "radios/d868uv/transfer.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <optional>

#include "frontend/driver/driver.h"
#include "radios/d868uv/family.h"
#include "radios/d868uv/layout.h"
#include "transport/serial.h"
#include "util/changes.h"
#include "util/csv.h"
#include "util/database_changes.h"
#include "util/error.h"
#include "util/globals.h"
#include "util/text.h"
#include "util/users.h"

namespace {

constexpr int CHUNK = 64;
// One "#" each time the bytes moved cross a 32 KiB boundary: every chunk is 64 bytes (every
// region length is a multiple of 64), so that is every 512th chunk.
constexpr int CHUNKS_PER_MARK = 32768 / CHUNK;

// The validity bitmaps of an image: radio_image, or the image as downloaded.
struct Bitmaps {
    const d868uv_channel_bitmap *channels;
    const d868uv_zone_bitmap *zones;
    const d868uv_zone_bitmap *scanlists;
    const d868uv_contact_bitmap *contacts;
    explicit Bitmaps(const uint8_t *image)
        : channels(record_at<d868uv_channel_bitmap>(image, D868UV_OFFSET_CHANNEL_BITMAP)),
          zones(record_at<d868uv_zone_bitmap>(image, D868UV_OFFSET_ZONE_BITMAP)),
          scanlists(record_at<d868uv_zone_bitmap>(image, D868UV_OFFSET_SCANLIST_BITMAP)),
          contacts(record_at<d868uv_contact_bitmap>(image, D868UV_OFFSET_CONTACT_BITMAP)) {}
    bool contact_unused(int c) const { return c >= D868UV_CONTACT_COUNT || contacts->test(c); }
};

// Is the chunk [offset, offset + length) made only of records unused in that image?
bool chunk_unused(const Bitmaps &in_use, uint32_t address, uint32_t offset, int length) {
    if (address >= D868UV_ADDR_CHANNELS && address < D868UV_ADDR_CHANNELS_END) {
        // Slots 4000 and 4001 share the address range but are always transferred.
        if (offset < D868UV_OFFSET_CHANNELS) return false;
        uint32_t n = (offset - D868UV_OFFSET_CHANNELS) / D868UV_CHANNEL_SIZE;
        return n < static_cast<uint32_t>(D868UV_CHANNEL_COUNT) &&
               !in_use.channels->test(static_cast<int>(n));
    }
    if (address >= D868UV_ADDR_CONTACTS && address < D868UV_ADDR_CONTACTS_END) {
        if (offset < D868UV_OFFSET_CONTACTS) return false;
        uint32_t first = (offset - D868UV_OFFSET_CONTACTS) / D868UV_CONTACT_SIZE;
        uint32_t last = (offset + length - 1 - D868UV_OFFSET_CONTACTS) / D868UV_CONTACT_SIZE;
        if (first >= static_cast<uint32_t>(D868UV_CONTACT_COUNT)) return false;
        // A 64-byte chunk of the 100-byte records can touch two contacts.
        return in_use.contact_unused(static_cast<int>(first)) &&
               in_use.contact_unused(static_cast<int>(last));
    }
    if (address >= D868UV_ADDR_ZONE_LISTS && address < D868UV_ADDR_ZONE_LISTS_END) {
        if (offset < D868UV_OFFSET_ZONE_LISTS) return false;
        uint32_t z = (offset - D868UV_OFFSET_ZONE_LISTS) / D868UV_ZONE_LIST_SIZE;
        return z < static_cast<uint32_t>(D868UV_ZONE_COUNT) &&
               !in_use.zones->test(static_cast<int>(z));
    }
    if (address >= D868UV_ADDR_SCANLISTS && address < D868UV_ADDR_SCANLISTS_END) {
        if (offset < D868UV_OFFSET_SCANLISTS) return false;
        uint32_t s = (offset - D868UV_OFFSET_SCANLISTS) / D868UV_SCANLIST_SIZE;
        return s < static_cast<uint32_t>(D868UV_SCANLIST_COUNT) &&
               !in_use.scanlists->test(static_cast<int>(s));
    }
    return false;
}

// A walk over the map in 64-byte chunks; returns the sum of the region lengths.
template <typename Visit>
uint32_t walk_chunks(const d868uv_memory_region *map, Visit visit) {
    uint32_t offset = 0;
    for (const d868uv_memory_region *r = map; r->length != 0; r++) {
        for (uint32_t done = 0; done < r->length; done += CHUNK) {
            int length = static_cast<int>(std::min<uint32_t>(CHUNK, r->length - done));
            visit(*r, r->address + done, offset + done, length);
        }
        offset += r->length;
    }
    return offset;
}

// The chunks of the map that a transfer moves (those not made only of unused records), counted
// over the radio addresses [from, to).
long chunks_to_move(const d868uv_memory_region *map, uint32_t from, uint32_t to) {
    long chunks = 0;
    Bitmaps in_use(radio_image);
    walk_chunks(map,
                [&](const d868uv_memory_region &, uint32_t address, uint32_t offset, int length) {
                    if (address >= from && address < to && offset + length <= D868UV_IMAGE_SIZE &&
                        !chunk_unused(in_use, address, offset, length))
                        ++chunks;
                });
    return chunks;
}

long contact_chunks_to_move(const d868uv_memory_region *map) {
    return chunks_to_move(map, D868UV_ADDR_CONTACTS, D868UV_ADDR_CONTACTS_END);
}

}  // namespace

bool d868uv_is_unused_chunk(uint32_t address, uint32_t offset, uint8_t *buffer, int length) {
    if (!chunk_unused(Bitmaps(radio_image), address, offset, length)) return false;
    if (buffer) memset(buffer, 0xFF, length);
    return true;
}

void d868uv_download_regions(const d868uv_memory_region *map, d868uv_region_reader read) {
    // An empty or broken map must fail before anything is read.
    if (map->length == 0) d868uv_check_region_total(0);

    for (const d868uv_memory_region *r = map; r->length != 0; r++) {
        if (r->prefetch_offset != 0 && r->prefetch_offset + r->length <= D868UV_IMAGE_SIZE)
            read(r->address, radio_image + r->prefetch_offset, static_cast<int>(r->length));
    }

    // The prefetched bitmaps tell which chunks will cross the line, except for the contacts:
    // their bitmap arrives in map order, just before them, and adds their chunks then.
    progress_expect(chunks_to_move(map, 0, UINT32_MAX) - contact_chunks_to_move(map), CHUNK);
    uint32_t total = walk_chunks(
        map, [&](const d868uv_memory_region &r, uint32_t address, uint32_t offset, int length) {
            if (offset + length > D868UV_IMAGE_SIZE) return;  // the map check below reports it
            if (address == D868UV_ADDR_CONTACTS) progress_more(contact_chunks_to_move(map));
            uint8_t *place = radio_image + offset;
            if (d868uv_is_unused_chunk(address, offset, place, length)) return;
            if (r.prefetch_offset == 0) read(address, place, length);
            progress_step(CHUNKS_PER_MARK);
        });
    d868uv_check_region_total(total);
}

namespace {

// A chunk an upload sends: its radio address and its place in the image.
struct Chunk {
    uint32_t address;
    uint32_t offset;
    int length;
};

// The chunks an upload sends, in map order: those in use, and with a baseline only those whose
// bytes differ from it, or that the download did not read. Returns the sum of the region
// lengths; `in_use` counts the chunks in use.
uint32_t chunks_to_send(const d868uv_memory_region *map, const uint8_t *baseline,
                        std::vector<Chunk> &out, int &in_use) {
    Bitmaps now(radio_image);
    std::optional<Bitmaps> downloaded;
    if (baseline) downloaded.emplace(baseline);
    // A chunk in use goes out unless the baseline holds it unchanged. The download read it only
    // when its records were in use then, so only then does the baseline hold what the radio
    // holds; a chunk it left out may hold anything on the radio.
    auto to_send = [&](uint32_t address, uint32_t offset, int length) {
        return !baseline || chunk_unused(*downloaded, address, offset, length) ||
               memcmp(radio_image + offset, baseline + offset, length) != 0;
    };
    in_use = 0;
    return walk_chunks(
        map, [&](const d868uv_memory_region &, uint32_t address, uint32_t offset, int length) {
            if (offset + length > D868UV_IMAGE_SIZE || chunk_unused(now, address, offset, length))
                return;
            in_use++;
            if (to_send(address, offset, length)) out.push_back({address, offset, length});
        });
}

// The contact lookup table as the upload writes it after the image; empty when an upload of
// only the changes leaves it, because the contacts give the table they gave as downloaded.
// `chunks` is its size in chunks either way.
std::vector<uint8_t> table_to_send(const uint8_t *baseline, int &chunks) {
    std::vector<uint8_t> table = d868uv_build_contact_id_table();
    chunks = static_cast<int>(table.size()) / CHUNK;
    if (baseline && table == d868uv_build_contact_id_table(baseline)) table.clear();
    return table;
}

}  // namespace

ChangeCount d868uv_upload_regions(const d868uv_memory_region *map, d868uv_region_writer write,
                                  const uint8_t *baseline) {
    if (map->length == 0) d868uv_check_region_total(0);
    std::vector<Chunk> chunks;
    ChangeCount count = {0, 0, "chunks of 64 bytes"};
    uint32_t total = chunks_to_send(map, baseline, chunks, count.total);
    count.changed = static_cast<int>(chunks.size());
    if (!write) return count;

    progress_expect(count.changed, CHUNK);
    for (const Chunk &c : chunks) {
        write(c.address, radio_image + c.offset, c.length);
        progress_step(CHUNKS_PER_MARK);
    }
    // The map check: it reports a map whose regions do not add up to the image.
    d868uv_check_region_total(total);
    return count;
}

WriteCheck d868uv_upload_checked_regions(const d868uv_memory_region *map,
                                         d868uv_region_writer write, d868uv_region_reader read,
                                         const uint8_t *baseline,
                                         const std::function<void()> &written) {
    WriteCheck check;
    // What is sent is decided before anything is: the image does not change while it goes out.
    std::vector<Chunk> chunks;
    int in_use = 0, table_chunks = 0;
    chunks_to_send(map, baseline, chunks, in_use);
    std::vector<uint8_t> table = table_to_send(baseline, table_chunks);
    check.sent = d868uv_upload_with_table(map, write, baseline);
    written();

    progress_expect(static_cast<long>(chunks.size()) + static_cast<long>(table.size()) / CHUNK,
                    CHUNK);
    uint8_t held[CHUNK];
    for (const Chunk &c : chunks) {
        read(c.address, held, c.length);
        check.compare(radio_image + c.offset, held, c.length, c.address, c.offset);
        progress_step(CHUNKS_PER_MARK);
    }
    for (size_t done = 0; done < table.size(); done += CHUNK) {
        uint32_t address = D868UV_ADDR_CONTACT_ID_TABLE + static_cast<uint32_t>(done);
        read(address, held, CHUNK);
        check.compare(table.data() + done, held, CHUNK, address, -1, "the contact lookup table");
        progress_step(CHUNKS_PER_MARK);
    }
    return check;
}

uint32_t d868uv_contact_key(uint32_t bcd_id, bool group) {
    return bcd_id << 1 | (group ? 1 : 0);
}

std::vector<uint8_t> d868uv_build_contact_id_table(const uint8_t *image) {
    struct Entry {
        uint32_t key;
        uint32_t index;
    };
    std::vector<Entry> entries;
    Bitmaps in_use(image);
    for (int c = 0; c < D868UV_CONTACT_COUNT; c++) {
        if (in_use.contact_unused(c)) continue;
        const auto *ct =
            record_at<d868uv_contact>(image, D868UV_OFFSET_CONTACTS + D868UV_CONTACT_SIZE * c);
        entries.push_back(
            {d868uv_contact_key(ct->call_id.get(), ct->call_type == d868uv_contact::CALL_GROUP),
             static_cast<uint32_t>(c)});
    }
    // Contacts are visited in ascending index order, so a stable sort keeps equal keys in
    // contact order, as the radio expects.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.key < b.key; });

    // The written length always has room for one empty entry after the last one. With every
    // contact in use that is 80064 bytes, more than 10000 entries: the table is sized by it.
    size_t length = (entries.size() * 8 + 8 + 63) / 64 * 64;
    std::vector<uint8_t> table(length, 0xFF);
    for (size_t i = 0; i < entries.size(); i++) {
        le32 *slot = reinterpret_cast<le32 *>(&table[8 * i]);
        slot[0].set(entries[i].key);
        slot[1].set(entries[i].index);
    }
    return table;
}

void d868uv_download(const RadioDriver *) {
    d868uv_download_regions(d868uv_region_map.data(), serial_read_region);
}

ChangeCount d868uv_upload_with_table(const d868uv_memory_region *map, d868uv_region_writer write,
                                     const uint8_t *baseline) {
    ChangeCount count = d868uv_upload_regions(map, write, baseline);
    // The lookup table is not part of the image. Writing only the changes, it goes again when
    // the contacts now give another table than the contacts as downloaded.
    int table_chunks;
    std::vector<uint8_t> table = table_to_send(baseline, table_chunks);
    count.total += table_chunks;
    if (table.empty()) return count;
    count.changed += table_chunks;
    if (write) write(D868UV_ADDR_CONTACT_ID_TABLE, table.data(), static_cast<int>(table.size()));
    return count;
}

void d868uv_upload(const RadioDriver *) {
    d868uv_upload_with_table(d868uv_region_map.data(), serial_write_region, nullptr);
}

ChangeCount d868uv_upload_changes(const RadioDriver *, const uint8_t *baseline, int send) {
    return d868uv_upload_with_table(d868uv_region_map.data(), send ? serial_write_region : nullptr,
                                    baseline);
}

WriteCheck d868uv_upload_checked(const RadioDriver *, const uint8_t *baseline,
                                 const std::function<void()> &written) {
    return d868uv_upload_checked_regions(d868uv_region_map.data(), serial_write_region,
                                         serial_read_region, baseline, written);
}

void d868uv_update_timestamp(const RadioDriver *) {}

namespace {

void put_le32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; i++) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t get_le32(const uint8_t *p) {
    return p[0] | p[1] << 8 | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// DMR ID as eight BCD digits, most significant first.
uint32_t id_to_bcd(uint32_t id) {
    uint32_t bcd = 0;
    for (int shift = 0; shift < 32; shift += 4, id /= 10) bcd |= (id % 10) << shift;
    return bcd;
}

// Size of one data record: 0, the BCD ID, 0, then six texts each with its terminating 0.
constexpr int DB_RECORD_MAX = 6 + 5 * 17 + 16;
static_assert(DB_RECORD_MAX == 107);

uint32_t padded_length(uint32_t length) {
    return std::max<uint32_t>((length + 63) / 16 * 16, D868UV_DB_MIN_WRITTEN_BYTES);
}

// The record holds these fields in this order, each followed by a zero byte.
constexpr CsvField record_texts[] = {CSV_NAME,  CSV_CITY,    CSV_CALLSIGN,
                                     CSV_STATE, CSV_COUNTRY, CSV_REMARKS};
// Longest text of a field in the record; the city is one shorter.
constexpr int DB_TEXT_MAX = 16;
constexpr int DB_CITY_MAX = 15;

// A field as the reader hands it out (no blanks at its ends) cut to `max` characters, without
// blanks at the end of what is left, as trim_whitespace(text, max) cuts it; the new length.
size_t cut_text(char *text, size_t length, size_t max) {
    if (length > max) {
        length = max;
        auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
        while (length > 0 && blank(text[length - 1])) length--;
        text[length] = '\0';
    }
    return length;
}

// The diagnostic row: ID 1 with the callsign "dump" exactly.
constexpr UserRows::SpecialRow dump_row = {
    1, [](char *const field[CSV_FIELDS]) { return strcmp(field[CSV_CALLSIGN], "dump") == 0; }};

d868uv_db_result assemble(FILE *csv, d868uv_contacts_db &db, const UserSelection &selection) {
    db.data.reset(static_cast<uint8_t *>(calloc(D868UV_DB_BUFFER_BYTES, 1)));
    if (!db.data) fatal("Out of memory!\n");
    d868uv_db_map_entry empty;
    memset(&empty, 0xFF, sizeof empty);
    // One spare entry: a bank of an odd entry count is sent in whole 16-byte blocks.
    db.map.assign(D868UV_DB_MAX_ENTRIES + 1, empty);
    db.count = 0;
    db.data_length = 0;

    UserRows users(csv, selection, dump_row);
    while (users.next()) {
        char **field = users.field;
        if (users.special()) return d868uv_db_result::dump;
        // The texts of the record, each cut to its field, and their lengths.
        size_t length[std::size(record_texts)];
        uint32_t size = 6;
        for (size_t t = 0; t < std::size(record_texts); t++) {
            CsvField f = record_texts[t];
            length[t] =
                cut_text(field[f], users.length[f], f == CSV_CITY ? DB_CITY_MAX : DB_TEXT_MAX);
            size += static_cast<uint32_t>(length[t]) + 1;
        }
        if (db.count >= D868UV_DB_MAX_ENTRIES) {
            if (users.full()) continue;
            fatal("Too many contacts!\nThis radio holds at most %d contacts.\n%s",
                  D868UV_DB_MAX_ENTRIES, UserRows::too_many_hint(D868UV_DB_MAX_ENTRIES).c_str());
        }

        if (padded_length(db.data_length + size) >
            static_cast<uint32_t>(D868UV_DB_DATA_AREA_BYTES)) {
            if (users.full()) continue;
            fatal(
                "Too much contact data!\n"
                "This radio holds at most %d bytes of contact data; row %d does not fit.\n%s",
                D868UV_DB_DATA_AREA_BYTES, db.count + 1, UserRows::too_many_hint(0).c_str());
        }

        uint32_t bcd = id_to_bcd(users.id);
        put_le32(db.map[db.count].key, d868uv_contact_key(bcd, false));
        put_le32(db.map[db.count].offset, db.data_length);
        db.count++;

        // Record: 0, the BCD ID, 0, then the texts.
        uint8_t *rec = db.data.get() + db.data_length;
        rec[0] = 0;
        for (int i = 0; i < 4; i++) rec[1 + i] = static_cast<uint8_t>(bcd >> (24 - 8 * i));
        rec[5] = 0;
        uint8_t *p = rec + 6;
        for (size_t t = 0; t < std::size(record_texts); t++) {
            memcpy(p, field[record_texts[t]], length[t]);
            p[length[t]] = 0;
            p += length[t] + 1;
        }
        db.data_length += size;
    }

    fprintf(stderr, "Total %d contacts, %d bytes.\n", db.count, static_cast<int>(db.data_length));
    users.report(stderr);

    memset(db.header, 0, sizeof db.header);
    put_le32(db.header, static_cast<uint32_t>(db.count));
    put_le32(db.header + 4, D868UV_ADDR_DB_DATA +
                                (db.data_length / D868UV_DB_DATA_BANK_BYTES) * D868UV_DB_BANK_STEP +
                                db.data_length % D868UV_DB_DATA_BANK_BYTES);
    db.written_length = padded_length(db.data_length);

    std::sort(db.map.begin(), db.map.begin() + db.count,
              [](const d868uv_db_map_entry &a, const d868uv_db_map_entry &b) {
                  return get_le32(a.key) < get_le32(b.key);
              });
    return d868uv_db_result::ok;
}

}  // namespace

d868uv_db_result d868uv_assemble_contacts_db(FILE *csv, d868uv_contacts_db &db,
                                             const UserSelection &selection) {
    try {
        return assemble(csv, db, selection);
    } catch (const std::bad_alloc &) {
        fatal("Out of memory!\n");
    }
}

std::vector<d868uv_region_write> d868uv_contacts_db_writes(const d868uv_contacts_db &db) {
    std::vector<d868uv_region_write> writes;
    for (int k = 0; D868UV_DB_MAP_BANK_ENTRIES * k < db.count; k++) {
        int entries =
            std::min(db.count - D868UV_DB_MAP_BANK_ENTRIES * k, D868UV_DB_MAP_BANK_ENTRIES);
        writes.push_back(
            {D868UV_ADDR_DB_MAP + k * D868UV_DB_BANK_STEP,
             reinterpret_cast<const uint8_t *>(&db.map[D868UV_DB_MAP_BANK_ENTRIES * k]),
             8 * entries, true});
    }
    writes.push_back({D868UV_ADDR_DB_HEADER, db.header, 16, false});
    for (uint32_t k = 0; D868UV_DB_DATA_BANK_BYTES * k < db.written_length; k++) {
        uint32_t rest = db.written_length - D868UV_DB_DATA_BANK_BYTES * k;
        writes.push_back({D868UV_ADDR_DB_DATA + k * D868UV_DB_BANK_STEP,
                          db.data.get() + D868UV_DB_DATA_BANK_BYTES * k,
                          static_cast<int>(std::min<uint32_t>(rest, D868UV_DB_DATA_BANK_BYTES)),
                          true});
    }
    return writes;
}

void d868uv_dump_contacts_db(d868uv_region_reader read) {
    // Reads move whole 64-byte blocks: every buffer has room for that.
    uint8_t header[64] = {};
    read(D868UV_ADDR_DB_HEADER, header, 16);
    printf("Sizes:\n");
    print_hex_dump(D868UV_ADDR_DB_HEADER, header, 16);
    printf("\n");

    // The header of a radio that never had a database holds anything: list at most what the
    // radio can hold.
    uint32_t count = std::min<uint32_t>(get_le32(header), D868UV_DB_MAX_ENTRIES);
    std::vector<uint8_t> bank(std::max(8 * D868UV_DB_MAP_BANK_ENTRIES, D868UV_DB_DATA_BANK_BYTES) +
                              CHUNK);
    printf("Map:\n");
    for (uint32_t k = 0; D868UV_DB_MAP_BANK_ENTRIES * k < count; k++) {
        int n = 8 * static_cast<int>(std::min<uint32_t>(count - D868UV_DB_MAP_BANK_ENTRIES * k,
                                                        D868UV_DB_MAP_BANK_ENTRIES));
        uint32_t address = D868UV_ADDR_DB_MAP + k * D868UV_DB_BANK_STEP;
        read(address, bank.data(), n);
        print_hex_dump(address, bank.data(), n);
    }
    printf("\n");

    printf("Data:\n");
    int64_t end = get_le32(header + 4);
    for (uint32_t a = D868UV_ADDR_DB_DATA; end - a >= 0 && a < D868UV_ADDR_DB_DATA_END;
         a += D868UV_DB_BANK_STEP) {
        int64_t rest = (end - a + 15) / 16 * 16;
        int n = static_cast<int>(std::min<int64_t>(D868UV_DB_DATA_BANK_BYTES, rest));
        read(a, bank.data(), n);
        print_hex_dump(a, bank.data(), n);
    }
}

void d868uv_write_csv(const RadioDriver *, FILE *csv) {
    d868uv_contacts_db db;
    if (d868uv_assemble_contacts_db(csv, db, user_selection) == d868uv_db_result::dump) {
        d868uv_dump_contacts_db(serial_read_region);
        return;
    }

    std::vector<d868uv_region_write> writes = d868uv_contacts_db_writes(db);
    long bytes = 0;
    for (const d868uv_region_write &w : writes) bytes += w.length;
    if (dry_run_flag) {
        std::vector<DatabaseUser> now = d868uv_read_radio_users(serial_read_region);
        report_dry_run(
            print_database_differences(stdout, now,
                                       d868uv_users_of_data(db.data.get(), db.data_length,
                                                            static_cast<uint32_t>(db.count))),
            "user", "users");
        return;
    }
    progress_begin("Write: ");
    progress_expect(bytes, 1);
    for (const d868uv_region_write &w : writes) {
        serial_write_region(w.address, w.data, w.length);
        progress_add(w.length);
        if (w.progress_mark) progress_mark();
    }
    progress_end("# done.\n");
}
