#include "emulator/codeplug.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <span>

#include "radios/d868uv/layout.h"
#include "radios/d868uv/map.h"

namespace emu {

namespace {

// A range of radio memory set to one byte value.
struct Fill {
    uint32_t addr;
    uint32_t length;
    uint8_t value;
};

using Window = MemoryWindow;

// TYT radios: erased flash (0xFF) is an empty codeplug. The MD-UV380 image is the radio's two
// codeplug windows end to end, the MD-380 image its first 256 KiB.
constexpr Window uv380_windows[] = {{0x000000, 0x40000}, {0x110000, 0x90000}};
constexpr Window md380_windows[] = {{0x000000, 0x40000}};

// Baofeng RD-5R and Radioddity GD-77: 128 KiB, its first 128-byte block (the image header: the
// model text, then 0xFF) never transferred. What an empty memory holds, over 0xFF: no channel in
// any bank's presence bitmap, no zone, scan list or group list, no text message, every contact
// in its erased form (name 0xFF, bytes 16-23 zero), DMR ID 0.
constexpr uint32_t HID_IMAGE_SIZE = 0x20000;
constexpr uint32_t HID_HEADER_SIZE = 128;
constexpr uint32_t HID_RADIO_ID = 0xe8, HID_RADIO_ID_SIZE = 4;
constexpr uint32_t HID_MESSAGE_AREA = 0x128, HID_MESSAGE_AREA_SIZE = 0x170 - 0x128;
constexpr uint32_t HID_BANK0 = 0x3780, HID_BANK1 = 0xb1b0, HID_BANK_STEP = 0x1c10;
constexpr int HID_BANKS = 8;
constexpr uint32_t HID_BANK_BITMAP_SIZE = 16;
constexpr uint32_t HID_ZONE_AREA = 0x8010, HID_ZONE_AREA_SIZE = 0xaf10 - 0x8010;  // bitmap, records
constexpr uint32_t HID_GROUPLIST_AREA = 0x1d620;  // member-count bytes, then the records
constexpr uint32_t HID_CONTACT_SIZE = 24;
constexpr uint32_t HID_CONTACT_ERASED_TAIL = 16;  // bytes 16-23 zero in an erased contact

struct HidLayout {
    uint32_t contacts, ncontacts;
    uint32_t scanlist_present, nscanlists;
    uint32_t grouplist_area_size;
};
constexpr HidLayout rd5r_layout = {0x1788, 256, 0x17620, 256, 0x1e2a0 - HID_GROUPLIST_AREA};
constexpr HidLayout gd77_layout = {0x17620, 1024, 0x1790, 64, 0x1ee60 - HID_GROUPLIST_AREA};

void write_text(DeviceMemory &memory, uint32_t addr, uint32_t size, const std::string &text,
                uint8_t pad) {
    std::vector<uint8_t> field(size, pad);
    std::copy_n(text.begin(), std::min<size_t>(text.size(), size), field.begin());
    memory.write(addr, field);
}

void empty_hid_radio(const HidLayout &layout, const std::string &id, DeviceMemory &memory) {
    memory.fill(0, HID_IMAGE_SIZE, 0xFF);
    write_text(memory, 0, HID_HEADER_SIZE, id, 0xFF);
    const Fill zeros[] = {
        {HID_RADIO_ID, HID_RADIO_ID_SIZE, 0},
        {HID_MESSAGE_AREA, HID_MESSAGE_AREA_SIZE, 0},
        {HID_ZONE_AREA, HID_ZONE_AREA_SIZE, 0},
        {layout.scanlist_present, layout.nscanlists, 0},
        {HID_GROUPLIST_AREA, layout.grouplist_area_size, 0},
    };
    for (const Fill &f : zeros) memory.fill(f.addr, f.length, f.value);
    for (int bank = 0; bank < HID_BANKS; bank++) {
        uint32_t addr = bank == 0 ? HID_BANK0 : HID_BANK1 + (bank - 1) * HID_BANK_STEP;
        memory.fill(addr, HID_BANK_BITMAP_SIZE, 0);
    }
    for (uint32_t c = 0; c < layout.ncontacts; c++)
        memory.fill(layout.contacts + c * HID_CONTACT_SIZE + HID_CONTACT_ERASED_TAIL,
                    HID_CONTACT_SIZE - HID_CONTACT_ERASED_TAIL, 0);
}

// Anytone: over erased memory, the model header, validity bitmaps with no channel, zone or scan
// list (the contact bitmap's set bits already mean "unused"), and radio ID 0.
constexpr uint32_t D868UV_HEADER_SIZE = 64;

void empty_d868uv_radio(const std::string &id, DeviceMemory &memory) {
    write_text(memory, d868uv_region_map[0].address, D868UV_HEADER_SIZE, id, 0);
    const Fill zeros[] = {
        {D868UV_ADDR_CHANNEL_BITMAP, D868UV_CHANNEL_BITMAP_BYTES, 0},
        {D868UV_ADDR_ZONE_BITMAP, D868UV_ZONE_BITMAP_BYTES, 0},
        {D868UV_ADDR_SCANLIST_BITMAP, D868UV_ZONE_BITMAP_BYTES, 0},
        {d868uv_radio_id_address(0), D868UV_RADIO_ID_SIZE, 0},
    };
    for (const Fill &f : zeros) memory.fill(f.addr, f.length, f.value);
}

}  // namespace

void make_empty_radio(Family family, const std::string &id, DeviceMemory &memory) {
    switch (family) {
        case Family::uv380:
        case Family::md380:
            break;  // erased flash
        case Family::rd5r:
            empty_hid_radio(rd5r_layout, id, memory);
            break;
        case Family::gd77:
            empty_hid_radio(gd77_layout, id, memory);
            break;
        case Family::d868uv:
            empty_d868uv_radio(id, memory);
            break;
    }
}

std::vector<MemoryWindow> image_windows(Family family) {
    switch (family) {
        case Family::uv380:
            return {std::begin(uv380_windows), std::end(uv380_windows)};
        case Family::md380:
            return {std::begin(md380_windows), std::end(md380_windows)};
        case Family::rd5r:
        case Family::gd77:
            return {{0, HID_IMAGE_SIZE}};
        case Family::d868uv: {
            std::vector<Window> regions;
            for (const d868uv_memory_region &r : d868uv_region_map)
                if (r.length != 0) regions.push_back({r.address, r.length});
            return regions;
        }
    }
    return {};
}

std::vector<uint8_t> codeplug_image(Family family, const std::string &id,
                                    const DeviceMemory &memory) {
    std::vector<uint8_t> image;
    for (const Window &w : image_windows(family)) {
        size_t at = image.size();
        image.resize(at + w.length);
        memory.read(w.addr, std::span(image).subspan(at, w.length));
    }
    if (family == Family::rd5r || family == Family::gd77) {
        // The program never reads block 0: its image always carries the model header.
        std::fill_n(image.begin(), HID_HEADER_SIZE, 0xFF);
        std::copy_n(id.begin(), std::min<size_t>(id.size(), HID_HEADER_SIZE), image.begin());
    }
    return image;
}

}  // namespace emu
