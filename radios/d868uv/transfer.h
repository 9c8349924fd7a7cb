// Moving the D868UV family image over the serial line, and the radio's contacts database.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "frontend/driver/driver.h"
#include "radios/d868uv/map.h"
#include "util/database_changes.h"
#include "util/users.h"

// Transport operations in the form of serial_read_region / serial_write_region.
using d868uv_region_reader = void (*)(uint32_t address, uint8_t *data, int length);
using d868uv_region_writer = void (*)(uint32_t address, const uint8_t *data, int length);

// True when the chunk at this radio address and image offset holds only unused channels,
// contacts, zone lists or scan lists; with a buffer it then fills `length` bytes with 0xFF.
bool d868uv_is_unused_chunk(uint32_t address, uint32_t offset, uint8_t *buffer, int length);

// download and upload over any map and transport; the driver operations pass the real ones.
void d868uv_download_regions(const d868uv_memory_region *map, d868uv_region_reader read);
// Writes the chunks in use. With a baseline (the image as downloaded in this run) only those
// whose bytes differ from it, and those the download did not read; with no writer nothing is
// sent. Returns the chunks written (or to write) and the chunks in use.
ChangeCount d868uv_upload_regions(const d868uv_memory_region *map, d868uv_region_writer write,
                                  const uint8_t *baseline = nullptr);

// The whole upload: the chunks as d868uv_upload_regions writes them, then the contact lookup table;
// with a baseline the table only when the contacts now give another one than the contacts as
// downloaded. The counts include the table's 64-byte chunks.
ChangeCount d868uv_upload_with_table(const d868uv_memory_region *map, d868uv_region_writer write,
                                     const uint8_t *baseline);

// d868uv_upload_with_table, then every chunk written (and the table, when it was written) read
// back and compared.
WriteCheck d868uv_upload_checked_regions(const d868uv_memory_region *map,
                                         d868uv_region_writer write, d868uv_region_reader read,
                                         const uint8_t *baseline,
                                         const std::function<void()> &written);

// The 8-byte entries of the contact lookup table written after the image.
constexpr uint32_t D868UV_ADDR_CONTACT_ID_TABLE = 0x4280000;
// Sort key of a DMR ID (BCD digits, shifted left, low bit set for a group call).
uint32_t d868uv_contact_key(uint32_t bcd_id, bool group);
// The table as written: entries ascending by key, then 0xFF up to a multiple of 64 bytes with
// at least one empty entry.
std::vector<uint8_t> d868uv_build_contact_id_table(const uint8_t *image = radio_image);

// The contacts database (DMR users from a CSV file), outside the image.
constexpr uint32_t D868UV_ADDR_DB_MAP = 0x4000000;
constexpr uint32_t D868UV_ADDR_DB_HEADER = 0x44C0000;
constexpr uint32_t D868UV_ADDR_DB_DATA = 0x4500000;
constexpr uint32_t D868UV_ADDR_DB_DATA_END = 0x5E00000;
constexpr uint32_t D868UV_DB_BANK_STEP = 0x40000;
constexpr int D868UV_DB_MAX_ENTRIES = 160000;
constexpr int D868UV_DB_MAP_BANK_ENTRIES = 16000;
constexpr int D868UV_DB_DATA_BANK_BYTES = 100000;
constexpr int D868UV_DB_DATA_BANKS = 100;
constexpr int D868UV_DB_DATA_AREA_BYTES =
    D868UV_DB_DATA_BANK_BYTES * D868UV_DB_DATA_BANKS;  // 10 000 000
constexpr int D868UV_DB_BUFFER_BYTES = 12 * 1024 * 1024;
constexpr int D868UV_DB_MIN_WRITTEN_BYTES = 48;
static_assert(D868UV_DB_DATA_AREA_BYTES <= D868UV_DB_BUFFER_BYTES);
static_assert(D868UV_ADDR_DB_DATA + (D868UV_DB_DATA_BANKS - 1) * D868UV_DB_BANK_STEP +
                  D868UV_DB_DATA_BANK_BYTES <=
              D868UV_ADDR_DB_DATA_END);

struct d868uv_db_map_entry {
    uint8_t key[4];     // d868uv_contact_key, little-endian
    uint8_t offset[4];  // offset of the record in the data, little-endian
};
static_assert(sizeof(d868uv_db_map_entry) == 8);

struct d868uv_contacts_db {
    struct FreeDeleter {
        void operator()(uint8_t *p) const { free(p); }
    };
    std::unique_ptr<uint8_t[], FreeDeleter> data;  // D868UV_DB_BUFFER_BYTES, zero-filled
    std::vector<d868uv_db_map_entry> map;          // room for every entry, 0xFF-filled
    int count = 0;
    uint32_t data_length = 0;     // bytes of records
    uint32_t written_length = 0;  // data_length + padding, a multiple of 16
    uint8_t header[64] = {};      // 16 bytes sent; room for a 64-byte read
};

enum class d868uv_db_result {
    ok,
    dump  // the diagnostic row: list the radio's database instead
};

// Reads the CSV file and assembles map, header and data of the users that `selection` keeps;
// prints the total on standard error, then what was left out (util/users.h). A file the radio
// cannot take is refused with Fatal: a bad line or ID, an unrecognised header, too many rows
// ("Too many contacts!"), records that pass the radio's data area ("Too much contact data!")
// or no memory; with --fill the rows from the first that does not fit on are left out instead.
// Nothing is sent to the radio.
d868uv_db_result d868uv_assemble_contacts_db(FILE *csv, d868uv_contacts_db &db,
                                             const UserSelection &selection = {});

struct d868uv_region_write {
    uint32_t address;
    const uint8_t *data;
    int length;
    bool progress_mark;  // a "#" follows this write
};
// The writes of an assembled database in the order the radio expects: map banks, header, data
// banks.
std::vector<d868uv_region_write> d868uv_contacts_db_writes(const d868uv_contacts_db &db);

// The diagnostic listing of the radio's database, on standard output.
void d868uv_dump_contacts_db(d868uv_region_reader read);

// The records of `count` users in `length` bytes of data (the radio's order, as the CSV rows
// came), as CSV rows in the published layout, and as the users a database holds (for what it
// would change). Assembling the database from the rows gives the same map, header and data.
// Data that is not `count` whole records is refused (Fatal). (contacts_db.cpp)
void d868uv_print_contacts_db(const uint8_t *data, uint32_t length, uint32_t count, FILE *csv);
std::vector<DatabaseUser> d868uv_users_of_data(const uint8_t *data, uint32_t length,
                                               uint32_t count);

// Reads the radio's database (its header, then the data banks: the map only serves the radio's
// look-up) and writes it as d868uv_print_contacts_db does, or gives its users. A radio whose
// header is erased holds no users; a header that does not fit the radio's areas is refused.
void d868uv_read_contacts_db(d868uv_region_reader read, FILE *csv);
std::vector<DatabaseUser> d868uv_read_radio_users(d868uv_region_reader read);
