// Transfer of the MD-UV380 family's codeplug over DFU, and the radio's contacts database (a
// memory area of its own from 0x200000, outside the codeplug image). The programming stamp is
// in stamp.cpp (family.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "frontend/driver/driver.h"
#include "radios/uv380/layout.h"
#include "util/bytes.h"
#include "util/changes.h"
#include "util/database_changes.h"
#include "util/users.h"

// ---------------------------------------------------------------------------------------------
// Codeplug transfer

// The image moves in 1 KiB blocks; image block b goes under DFU block number b, which the
// transport places in the radio's two codeplug windows (0x000000-0x03FFFF, 0x110000-0x19FFFF).
constexpr int UV380_BLOCK_SIZE = 1024;
constexpr int UV380_IMAGE_BLOCKS = uv380_params.image_size / UV380_BLOCK_SIZE;
static_assert(UV380_IMAGE_BLOCKS == 832);
// The upload erases from image offset 0 to the end of the image; the transport erases both
// windows (and the radio's area up to 0x1DFFFF) in 64 KiB blocks.
constexpr unsigned UV380_IMAGE_ERASE_START = 0;
constexpr unsigned UV380_IMAGE_ERASE_END = UV380_IMAGE_BLOCKS * UV380_BLOCK_SIZE;
// A progress mark per this many blocks moved.
constexpr int UV380_IMAGE_BLOCKS_PER_MARK = 32;

void uv380_download(const RadioDriver *radio);
// The argument is ignored: the whole image is always written.
void uv380_upload(const RadioDriver *radio);

// The loops behind them, for the families with a smaller image (the MD-380: 256 blocks, erase
// end 0x40000): read image blocks 0..blocks-1; erase [0, erase_end) and write the blocks.
void uv380_read_image_blocks(int blocks);
void uv380_write_image_blocks(unsigned erase_end, int blocks);

// Writing only the changes: the flash is erased in 64 KiB sectors, and a block may only be
// written after its sector was erased, so every sector holding a changed byte is erased and
// rewritten whole, and the others are not touched. Image sectors lie on flash sectors in both
// codeplug windows.
constexpr int UV380_SECTOR_SIZE = 0x10000;
constexpr int UV380_SECTOR_BLOCKS = UV380_SECTOR_SIZE / UV380_BLOCK_SIZE;
static_assert(uv380_params.image_size % UV380_SECTOR_SIZE == 0);
// The programming date and software version that every applied script stamps.
constexpr ByteRange UV380_STAMP = {
    UV380_STAMP_DATE, UV380_STAMP_VERSION + UV380_STAMP_VERSION_SIZE - UV380_STAMP_DATE};

ChangeCount uv380_upload_changes(const RadioDriver *radio, const uint8_t *baseline, int send);
// The same for an image of `blocks` blocks (a whole number of sectors).
ChangeCount uv380_write_changed_sectors(const uint8_t *baseline, int blocks, int send);

// The upload (with a baseline, of the changed sectors only), then every block written read
// back, in the same order.
WriteCheck uv380_upload_checked(const RadioDriver *radio, const uint8_t *baseline,
                                const std::function<void()> &written);
// The same for an image of `blocks` blocks erased up to `erase_end`.
WriteCheck uv380_write_checked(unsigned erase_end, int blocks, const uint8_t *baseline,
                               const std::function<void()> &written);

// ---------------------------------------------------------------------------------------------
// Contacts database

// Radio memory from 0x200000 to 0x1000000 (DFU blocks from 2048 are not remapped).
constexpr unsigned UV380_DB_BASE = 0x200000;
constexpr unsigned UV380_DB_LIMIT = 0x1000000;
constexpr size_t UV380_DB_AREA_SIZE = UV380_DB_LIMIT - UV380_DB_BASE;  // 14 MiB
constexpr int UV380_DB_FIRST_BLOCK = UV380_DB_BASE / UV380_BLOCK_SIZE;
constexpr unsigned UV380_DB_ERASE_SIZE = 0x10000;  // the flash erases 64 KiB at a time
constexpr int UV380_DB_BLOCKS_PER_MARK = 512;

// Offsets inside the database area.
constexpr size_t UV380_DB_COUNT_OFFSET = 0;  // 24-bit record count, most significant byte first
constexpr size_t UV380_DB_INDEX_OFFSET = 3;
constexpr int UV380_DB_INDEX_ENTRIES = 4096;  // one per value of ID / 4096
constexpr size_t UV380_DB_RECORDS_OFFSET = 0x4003;

// One DMR user, in the order of the index.
struct uv380_db_record {
    le24 dmr_id;
    u8_field reserved_3;      // 0xFF, not written
    ascii_text<16> callsign;  // zero-padded, not terminated when 16 bytes long
    ascii_text<100> text;     // "name,city,state,country,remarks", zero-padded
};
static_assert(sizeof(uv380_db_record) == 120);
static_assert(offsetof(uv380_db_record, callsign) == 4 && offsetof(uv380_db_record, text) == 20);

// Index entry: read as a 32-bit big-endian word, (ID / 4096) << 20 | position of the first
// record (counted from 1) of a run of records with the same ID / 4096.
struct uv380_db_index_entry {
    be32 word;
    static constexpr unsigned ID_GROUP_SHIFT = 12;  // ID bits dropped for the group
    static constexpr unsigned GROUP_LSB = 20;
    void set(uint32_t id, uint32_t position) {
        word.set((id >> ID_GROUP_SHIFT) << GROUP_LSB | position);
    }
};
static_assert(sizeof(uv380_db_index_entry) == 4);
static_assert(UV380_DB_INDEX_OFFSET + UV380_DB_INDEX_ENTRIES * sizeof(uv380_db_index_entry) ==
              UV380_DB_RECORDS_OFFSET);

constexpr unsigned UV380_DB_MAX_ID = 0xFFFFFF;
// The most records that fit in the area with the header before them: 122197.
constexpr int UV380_DB_MAX_RECORDS =
    (UV380_DB_AREA_SIZE - UV380_DB_RECORDS_OFFSET) / sizeof(uv380_db_record);
static_assert(UV380_DB_MAX_RECORDS == 122197);

// The database as it goes to the radio: the count, the index, the records, then 0xFF up to
// the next 1 KiB boundary.
struct uv380_database {
    int count = 0;  // records
    std::vector<uint8_t> bytes;
};

// Builds the database from a CSV file, writing "Total %d contacts.\n" to `messages`, then what
// the selection and the radio's room left out (util/users.h) and a warning for commas inside
// fields. A file the radio cannot take is refused with Fatal (a bad line or ID, too many rows,
// an unrecognised header, no memory). The records are laid out in their final place as the
// rows are read, in one buffer of at most the database's size; rows out of ascending ID order
// are then sorted by ID in place, so the index holds one entry per ID group and never spills
// into the records.
uv380_database uv380_build_database(FILE *csv, FILE *messages, const UserSelection &selection = {});

// Replaces the radio's contacts database from the CSV file, with the users of user_selection.
// A refused file leaves the radio untouched.
void uv380_write_csv(const RadioDriver *radio, FILE *csv);

// The records of a database (its bytes from the count on, at least up to the last record) as
// CSV rows in the published layout, in the order the radio keeps them: the text split at its
// commas into the name and the four fields after it. Building the database from these rows
// gives the same bytes.
void uv380_print_database(const uint8_t *bytes, int count, FILE *csv);
// The same records as the users a database holds (for what a load would change).
std::vector<DatabaseUser> uv380_users_of(const uint8_t *bytes, int count);

// Reads the radio's contacts database and writes it to the CSV file (uv380_print_database), or
// gives its users. A radio whose database area is erased holds no users; a count larger than
// the area holds is refused.
void uv380_read_csv(const RadioDriver *radio, FILE *csv);
std::vector<DatabaseUser> uv380_read_radio_users();
