// Memory map of the Anytone D868UV family (AT-D868UV, AT-D878UV, BTECH DMR-6x2).
//
// The radio's configuration memory is a sparse 32-bit address space. The image copies 575
// fixed regions of it, laid end to end in map order with no gaps: a region's image offset is
// the sum of the lengths of the regions before it. Map order is also transfer order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

struct RadioDriver;

// Bytes of radio_image that this family uses: the exact size of its image files.
constexpr uint32_t MEMSZ = 1606528;

struct memory_region {
    uint32_t address;          // first radio address
    uint32_t length;           // bytes, a multiple of 64; 0 ends the map
    uint32_t prefetch_offset;  // non-zero: a bitmap region, read first straight to this offset
};

constexpr int D868UV_REGION_COUNT = 575;

// The regions are generated from runs of entries of equal length. Within a run, entry i sits at
// first + (i / per_bank) * bank_step + (i % per_bank) * step; scan lists are banked 16 to a
// 256 KiB bank, every other run has one entry per step.
struct region_run {
    uint32_t first;
    int count;
    uint32_t length;
    uint32_t step;
    int per_bank;
    uint32_t bank_step;
    bool prefetch;
};

// clang-format off
constexpr region_run d868uv_region_runs[] = {
    // first        count length   step     per_bank bank_step prefetch
    {0x02FA0010,    1,    64,      0,       1, 0,       false},  // model header
    {0x00800000,    31,   8192,    0x40000, 1, 0x40000, false},  // channels 1-3968, 128 a bank
    {0x00FC0000,    1,    2176,    0,       1, 0,       false},  // channels 3969-4000, 2 slots
    {0x01000000,    1,    128000,  0,       1, 0,       false},  // zone channel lists
    {0x01080000,    250,  192,     0x200,   16, 0x40000, false}, // scan lists, 16 a bank
    {0x01640000,    1,    1600,    0,       1, 0,       false},
    {0x01640800,    1,    192,     0,       1, 0,       false},
    {0x02140000,    12,   2048,    0x40000, 1, 0x40000, false},  // messages 1-96, 8 a bank
    {0x02440000,    1,    1024,    0,       1, 0,       false},  // messages 97-100
    {0x02480000,    1,    448,     0,       1, 0,       false},
    {0x02480200,    1,    64,      0,       1, 0,       false},
    {0x024C0000,    1,    64,      0,       1, 0,       false},
    {0x024C0C80,    1,    64,      0,       1, 0,       false},
    {0x024C0D00,    1,    512,     0,       1, 0,       false},
    {0x024C1000,    1,    320,     0,       1, 0,       false},
    {0x024C1280,    1,    64,      0,       1, 0,       false},
    {0x024C1300,    1,    128,     0,       1, 0,       true},   // zone and scan-list bitmaps
    {0x024C1400,    1,    128,     0,       1, 0,       false},
    {0x024C1500,    1,    576,     0,       1, 0,       true},   // channel bitmap
    {0x024C1800,    1,    1280,    0,       1, 0,       false},
    {0x024C2000,    1,    1088,    0,       1, 0,       false},
    {0x024C2600,    1,    64,      0,       1, 0,       false},
    {0x02500000,    1,    1600,    0,       1, 0,       false},  // settings block
    {0x02501000,    1,    64,      0,       1, 0,       false},
    {0x02501100,    1,    320,     0,       1, 0,       false},
    {0x02540000,    1,    8000,    0,       1, 0,       false},  // zone names
    {0x02580000,    1,    8000,    0,       1, 0,       false},  // radio ID list
    {0x025C0000,    1,    2176,    0,       1, 0,       false},
    {0x025C0B00,    1,    64,      0,       1, 0,       false},
    {0x02600000,    1,    40000,   0,       1, 0,       false},  // contacts index
    {0x02640000,    1,    1280,    0,       1, 0,       false},  // contacts bitmap
    {0x02680000,    1,    1000000, 0,       1, 0,       false},  // contacts
    {0x02900000,    1,    128,     0,       1, 0,       false},
    {0x02900100,    1,    128,     0,       1, 0,       false},
    {0x02940000,    1,    384,     0,       1, 0,       false},
    {0x02980000,    250,  320,     0x200,   1, 0x200,   false},  // group lists
};
// clang-format on

constexpr std::array<memory_region, D868UV_REGION_COUNT + 1> make_region_map() {
    std::array<memory_region, D868UV_REGION_COUNT + 1> map{};
    int n = 0;
    uint32_t offset = 0;
    for (const region_run &run : d868uv_region_runs) {
        for (int i = 0; i < run.count; i++) {
            uint32_t address = run.first + static_cast<uint32_t>(i / run.per_bank) * run.bank_step +
                               static_cast<uint32_t>(i % run.per_bank) * run.step;
            map[n++] = {address, run.length, run.prefetch ? offset : 0};
            offset += run.length;
        }
    }
    map[n] = {0, 0, 0};
    return map;
}

// The 575 regions in transfer order, then an entry of length 0.
inline constexpr std::array<memory_region, D868UV_REGION_COUNT + 1> d868uv_region_map =
    make_region_map();

constexpr uint32_t region_map_total(const memory_region *map) {
    uint32_t sum = 0;
    for (; map->length != 0; map++) sum += map->length;
    return sum;
}

// Image offset of a radio address inside one of the regions; -1 when no region holds it.
constexpr long image_offset_of(uint32_t address) {
    uint32_t offset = 0;
    for (const memory_region &r : d868uv_region_map) {
        if (r.length == 0) break;
        if (address >= r.address && address - r.address < r.length)
            return static_cast<long>(offset + (address - r.address));
        offset += r.length;
    }
    return -1;
}

static_assert(d868uv_region_map[D868UV_REGION_COUNT - 1].length != 0);
static_assert(d868uv_region_map[D868UV_REGION_COUNT].length == 0);
static_assert(region_map_total(d868uv_region_map.data()) == MEMSZ, "check d868uv-map");

// After a walk over a map that added up to `sum` bytes: ends the run unless that is MEMSZ.
void check_region_total(uint32_t sum);

// The image file is radio_image written raw, exactly MEMSZ bytes.
void d868uv_read_image(const RadioDriver *radio, FILE *img);
void d868uv_save_image(const RadioDriver *radio, FILE *img);
// True when the image starts with one of the family's model headers.
int d868uv_is_compatible(const RadioDriver *radio);
