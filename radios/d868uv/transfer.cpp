// Radio transfers of the D868UV family and the contacts database update.
//
// The image travels in 64-byte chunks in map order. The validity bitmaps come first, so that
// chunks holding only unused channels, contacts, zone lists or scan lists need not cross the
// 115200-baud line at all: they are filled with 0xFF on download and skipped on upload.
#include "radios/d868uv/transfer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

#include "frontend/driver.h"
#include "radios/d868uv/d868uv.h"
#include "radios/d868uv/records.h"
#include "transport/serial.h"
#include "util/csv.h"
#include "util/error.h"
#include "util/globals.h"
#include "util/text.h"

namespace {

constexpr int CHUNK = 64;
// One "#" each time the bytes moved cross a 32 KiB boundary: every chunk is 64 bytes (every
// region length is a multiple of 64), so that is every 512th chunk.
constexpr int CHUNKS_PER_MARK = 32768 / CHUNK;

// The validity bitmaps of an image: radio_image, or the image as downloaded.
struct Bitmaps {
    const channel_bitmap_t *channels;
    const zone_bitmap_t *zones;
    const zone_bitmap_t *scanlists;
    const contact_bitmap_t *contacts;
    explicit Bitmaps(const uint8_t *image)
        : channels(record_at<channel_bitmap_t>(image, OFFSET_CHANNEL_BITMAP)),
          zones(record_at<zone_bitmap_t>(image, OFFSET_ZONE_BITMAP)),
          scanlists(record_at<zone_bitmap_t>(image, OFFSET_SCANLIST_BITMAP)),
          contacts(record_at<contact_bitmap_t>(image, OFFSET_CONTACT_BITMAP)) {}
    bool contact_unused(int c) const { return c >= NCONTACTS || contacts->test(c); }
};

// Is the chunk [offset, offset + length) made only of records unused in that image?
bool chunk_unused(const Bitmaps &in_use, uint32_t address, uint32_t offset, int length) {
    if (address >= ADDR_CHANNELS && address < ADDR_CHANNELS_END) {
        // Slots 4000 and 4001 share the address range but are always transferred.
        if (offset < OFFSET_CHANNELS) return false;
        uint32_t n = (offset - OFFSET_CHANNELS) / CHANNEL_SIZE;
        return n < static_cast<uint32_t>(NCHAN) && !in_use.channels->test(static_cast<int>(n));
    }
    if (address >= ADDR_CONTACTS && address < ADDR_CONTACTS_END) {
        if (offset < OFFSET_CONTACTS) return false;
        uint32_t first = (offset - OFFSET_CONTACTS) / CONTACT_SIZE;
        uint32_t last = (offset + length - 1 - OFFSET_CONTACTS) / CONTACT_SIZE;
        if (first >= static_cast<uint32_t>(NCONTACTS)) return false;
        // A 64-byte chunk of the 100-byte records can touch two contacts.
        return in_use.contact_unused(static_cast<int>(first)) &&
               in_use.contact_unused(static_cast<int>(last));
    }
    if (address >= ADDR_ZONE_LISTS && address < ADDR_ZONE_LISTS_END) {
        if (offset < OFFSET_ZONE_LISTS) return false;
        uint32_t z = (offset - OFFSET_ZONE_LISTS) / ZONE_LIST_SIZE;
        return z < static_cast<uint32_t>(NZONES) && !in_use.zones->test(static_cast<int>(z));
    }
    if (address >= ADDR_SCANLISTS && address < ADDR_SCANLISTS_END) {
        if (offset < OFFSET_SCANLISTS) return false;
        uint32_t s = (offset - OFFSET_SCANLISTS) / SCANLIST_SIZE;
        return s < static_cast<uint32_t>(NSCANL) && !in_use.scanlists->test(static_cast<int>(s));
    }
    return false;
}

// A walk over the map in 64-byte chunks; returns the sum of the region lengths.
template <typename Visit>
uint32_t walk_chunks(const memory_region *map, Visit visit) {
    uint32_t offset = 0;
    for (const memory_region *r = map; r->length != 0; r++) {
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
long chunks_to_move(const memory_region *map, uint32_t from, uint32_t to) {
    long chunks = 0;
    Bitmaps in_use(radio_image);
    walk_chunks(map, [&](const memory_region &, uint32_t address, uint32_t offset, int length) {
        if (address >= from && address < to && offset + length <= MEMSZ &&
            !chunk_unused(in_use, address, offset, length))
            ++chunks;
    });
    return chunks;
}

long contact_chunks_to_move(const memory_region *map) {
    return chunks_to_move(map, ADDR_CONTACTS, ADDR_CONTACTS_END);
}

}  // namespace

bool is_unused_chunk(uint32_t address, uint32_t offset, uint8_t *buffer, int length) {
    if (!chunk_unused(Bitmaps(radio_image), address, offset, length)) return false;
    if (buffer) memset(buffer, 0xFF, length);
    return true;
}

void download_regions(const memory_region *map, region_reader read) {
    // An empty or broken map must fail before anything is read.
    if (map->length == 0) check_region_total(0);

    for (const memory_region *r = map; r->length != 0; r++) {
        if (r->prefetch_offset != 0 && r->prefetch_offset + r->length <= MEMSZ)
            read(r->address, radio_image + r->prefetch_offset, static_cast<int>(r->length));
    }

    // The prefetched bitmaps tell which chunks will cross the line, except for the contacts:
    // their bitmap arrives in map order, just before them, and adds their chunks then.
    progress_expect(chunks_to_move(map, 0, UINT32_MAX) - contact_chunks_to_move(map), CHUNK);
    uint32_t total = walk_chunks(
        map, [&](const memory_region &r, uint32_t address, uint32_t offset, int length) {
            if (offset + length > MEMSZ) return;  // the map check below reports it
            if (address == ADDR_CONTACTS) progress_more(contact_chunks_to_move(map));
            uint8_t *place = radio_image + offset;
            if (is_unused_chunk(address, offset, place, length)) return;
            if (r.prefetch_offset == 0) read(address, place, length);
            progress_step(CHUNKS_PER_MARK);
        });
    check_region_total(total);
}

ChangeCount upload_regions(const memory_region *map, region_writer write, const uint8_t *baseline) {
    if (map->length == 0) check_region_total(0);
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

    ChangeCount count = {0, 0, "chunks of 64 bytes"};
    walk_chunks(map, [&](const memory_region &, uint32_t address, uint32_t offset, int length) {
        if (offset + length > MEMSZ || chunk_unused(now, address, offset, length)) return;
        count.total++;
        if (to_send(address, offset, length)) count.changed++;
    });
    if (!write) return count;

    progress_expect(count.changed, CHUNK);
    uint32_t total =
        walk_chunks(map, [&](const memory_region &, uint32_t address, uint32_t offset, int length) {
            if (offset + length > MEMSZ) return;  // the map check below reports it
            if (chunk_unused(now, address, offset, length)) return;
            if (!to_send(address, offset, length)) return;
            write(address, radio_image + offset, length);
            progress_step(CHUNKS_PER_MARK);
        });
    check_region_total(total);
    return count;
}

uint32_t contact_key(uint32_t bcd_id, bool group) {
    return bcd_id << 1 | (group ? 1 : 0);
}

std::vector<uint8_t> build_contact_id_table(const uint8_t *image) {
    struct Entry {
        uint32_t key;
        uint32_t index;
    };
    std::vector<Entry> entries;
    Bitmaps in_use(image);
    for (int c = 0; c < NCONTACTS; c++) {
        if (in_use.contact_unused(c)) continue;
        const auto *ct = record_at<d868uv_contact>(image, OFFSET_CONTACTS + CONTACT_SIZE * c);
        entries.push_back({contact_key(ct->call_id.get(), ct->call_type == CALL_GROUP),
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
    download_regions(d868uv_region_map.data(), serial_read_region);
}

ChangeCount upload_with_table(const memory_region *map, region_writer write,
                              const uint8_t *baseline) {
    ChangeCount count = upload_regions(map, write, baseline);
    // The lookup table is not part of the image. Writing only the changes, it goes again when
    // the contacts now give another table than the contacts as downloaded gave.
    std::vector<uint8_t> table = build_contact_id_table();
    int table_chunks = static_cast<int>(table.size()) / CHUNK;
    count.total += table_chunks;
    if (baseline && table == build_contact_id_table(baseline)) return count;
    count.changed += table_chunks;
    if (write) write(ADDR_CONTACT_ID_TABLE, table.data(), static_cast<int>(table.size()));
    return count;
}

void d868uv_upload(const RadioDriver *) {
    upload_with_table(d868uv_region_map.data(), serial_write_region, nullptr);
}

ChangeCount d868uv_upload_changes(const RadioDriver *, const uint8_t *baseline, int send) {
    return upload_with_table(d868uv_region_map.data(), send ? serial_write_region : nullptr,
                             baseline);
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

// A decimal number that saturates instead of overflowing.
long decimal_of(const char *text) {
    long n = 0;
    for (const char *p = text; *p >= '0' && *p <= '9'; p++) {
        n = n * 10 + (*p - '0');
        if (n > 0x7FFFFFFF) return 0x7FFFFFFF;
    }
    return n;
}

// Size of one data record: 0, the BCD ID, 0, then six texts each with its terminating 0.
constexpr int DB_RECORD_MAX = 6 + 5 * 17 + 16;
static_assert(DB_RECORD_MAX == 107);

uint32_t padded_length(uint32_t length) {
    return std::max<uint32_t>((length + 63) / 16 * 16, DB_MIN_WRITTEN_BYTES);
}

// The record holds these fields in this order, each followed by a zero byte.
constexpr CsvField record_texts[] = {CSV_NAME,  CSV_CITY,    CSV_CALLSIGN,
                                     CSV_STATE, CSV_COUNTRY, CSV_REMARKS};
// Longest text of a field in the record; the city is one shorter.
constexpr int DB_TEXT_MAX = 16;
constexpr int DB_CITY_MAX = 15;

DbResult assemble(FILE *csv, ContactsDb &db) {
    db.data.reset(static_cast<uint8_t *>(calloc(DB_BUFFER_BYTES, 1)));
    if (!db.data) fatal("Out of memory!\n");
    db_map_entry empty;
    memset(&empty, 0xFF, sizeof empty);
    // One spare entry: a bank of an odd entry count is sent in whole 16-byte blocks.
    db.map.assign(DB_MAX_ENTRIES + 1, empty);
    db.count = 0;
    db.data_length = 0;

    if (csv_read_header(csv) < 0) csv_refuse_header();

    char *field[CSV_FIELDS];
    while (csv_read_row(csv, field)) {
        for (int i = 0; i < CSV_FIELDS; i++)
            field[i] = trim_whitespace(field[i], i == CSV_CITY ? DB_CITY_MAX : DB_TEXT_MAX);
        long id = decimal_of(field[CSV_ID]);
        if (id < 1 || id > 0xFFFFFF)
            fatal("Bad id: %d\nLine: '%s,%s,%s,%s,%s,%s,%s'\n", static_cast<int>(id), field[CSV_ID],
                  field[CSV_CALLSIGN], field[CSV_NAME], field[CSV_CITY], field[CSV_STATE],
                  field[CSV_COUNTRY], field[CSV_REMARKS]);
        if (id == 1 && strcmp(field[CSV_CALLSIGN], "dump") == 0) return DbResult::dump;
        if (db.count >= DB_MAX_ENTRIES)
            fatal("Too many contacts!\nThis radio holds at most %d contacts.\n", DB_MAX_ENTRIES);

        // Record: 0, the BCD ID, 0, then the texts.
        uint32_t size = 6;
        for (CsvField f : record_texts) size += static_cast<uint32_t>(strlen(field[f])) + 1;
        if (padded_length(db.data_length + size) > static_cast<uint32_t>(DB_DATA_AREA_BYTES))
            fatal(
                "Too much contact data!\n"
                "This radio holds at most %d bytes of contact data; row %d does not fit.\n",
                DB_DATA_AREA_BYTES, db.count + 1);

        uint32_t bcd = id_to_bcd(static_cast<uint32_t>(id));
        put_le32(db.map[db.count].key, contact_key(bcd, false));
        put_le32(db.map[db.count].offset, db.data_length);
        db.count++;

        uint8_t *rec = db.data.get() + db.data_length;
        rec[0] = 0;
        for (int i = 0; i < 4; i++) rec[1 + i] = static_cast<uint8_t>(bcd >> (24 - 8 * i));
        rec[5] = 0;
        uint8_t *p = rec + 6;
        for (CsvField f : record_texts) {
            size_t n = strlen(field[f]);
            memcpy(p, field[f], n);
            p[n] = 0;
            p += n + 1;
        }
        db.data_length += size;
    }

    fprintf(stderr, "Total %d contacts, %d bytes.\n", db.count, static_cast<int>(db.data_length));

    memset(db.header, 0, sizeof db.header);
    put_le32(db.header, static_cast<uint32_t>(db.count));
    put_le32(db.header + 4, ADDR_DB_DATA + (db.data_length / DB_DATA_BANK_BYTES) * DB_BANK_STEP +
                                db.data_length % DB_DATA_BANK_BYTES);
    db.written_length = padded_length(db.data_length);

    std::sort(db.map.begin(), db.map.begin() + db.count,
              [](const db_map_entry &a, const db_map_entry &b) {
                  return get_le32(a.key) < get_le32(b.key);
              });
    return DbResult::ok;
}

}  // namespace

DbResult assemble_contacts_db(FILE *csv, ContactsDb &db) {
    try {
        return assemble(csv, db);
    } catch (const std::bad_alloc &) {
        fatal("Out of memory!\n");
    }
}

std::vector<RegionWrite> contacts_db_writes(const ContactsDb &db) {
    std::vector<RegionWrite> writes;
    for (int k = 0; DB_MAP_BANK_ENTRIES * k < db.count; k++) {
        int entries = std::min(db.count - DB_MAP_BANK_ENTRIES * k, DB_MAP_BANK_ENTRIES);
        writes.push_back({ADDR_DB_MAP + k * DB_BANK_STEP,
                          reinterpret_cast<const uint8_t *>(&db.map[DB_MAP_BANK_ENTRIES * k]),
                          8 * entries, true});
    }
    writes.push_back({ADDR_DB_HEADER, db.header, 16, false});
    for (uint32_t k = 0; DB_DATA_BANK_BYTES * k < db.written_length; k++) {
        uint32_t rest = db.written_length - DB_DATA_BANK_BYTES * k;
        writes.push_back({ADDR_DB_DATA + k * DB_BANK_STEP, db.data.get() + DB_DATA_BANK_BYTES * k,
                          static_cast<int>(std::min<uint32_t>(rest, DB_DATA_BANK_BYTES)), true});
    }
    return writes;
}

void dump_contacts_db(region_reader read) {
    // Reads move whole 64-byte blocks: every buffer has room for that.
    uint8_t header[64] = {};
    read(ADDR_DB_HEADER, header, 16);
    printf("Sizes:\n");
    print_hex_dump(ADDR_DB_HEADER, header, 16);
    printf("\n");

    // The header of a radio that never had a database holds anything: list at most what the
    // radio can hold.
    uint32_t count = std::min<uint32_t>(get_le32(header), DB_MAX_ENTRIES);
    std::vector<uint8_t> bank(std::max(8 * DB_MAP_BANK_ENTRIES, DB_DATA_BANK_BYTES) + CHUNK);
    printf("Map:\n");
    for (uint32_t k = 0; DB_MAP_BANK_ENTRIES * k < count; k++) {
        int n = 8 * static_cast<int>(
                        std::min<uint32_t>(count - DB_MAP_BANK_ENTRIES * k, DB_MAP_BANK_ENTRIES));
        uint32_t address = ADDR_DB_MAP + k * DB_BANK_STEP;
        read(address, bank.data(), n);
        print_hex_dump(address, bank.data(), n);
    }
    printf("\n");

    printf("Data:\n");
    int64_t end = get_le32(header + 4);
    for (uint32_t a = ADDR_DB_DATA; end - a >= 0 && a < ADDR_DB_DATA_END; a += DB_BANK_STEP) {
        int64_t rest = (end - a + 15) / 16 * 16;
        int n = static_cast<int>(std::min<int64_t>(DB_DATA_BANK_BYTES, rest));
        read(a, bank.data(), n);
        print_hex_dump(a, bank.data(), n);
    }
}

void d868uv_write_csv(const RadioDriver *, FILE *csv) {
    ContactsDb db;
    if (assemble_contacts_db(csv, db) == DbResult::dump) {
        dump_contacts_db(serial_read_region);
        return;
    }

    std::vector<RegionWrite> writes = contacts_db_writes(db);
    long bytes = 0;
    for (const RegionWrite &w : writes) bytes += w.length;
    progress_begin("Write: ");
    progress_expect(bytes, 1);
    for (const RegionWrite &w : writes) {
        serial_write_region(w.address, w.data, w.length);
        progress_add(w.length);
        if (w.progress_mark) progress_mark();
    }
    progress_end("# done.\n");
}
