/*
 * Builds test images in the global radio_image and moves them between scripts, emulator options
 * and the family's own routines. A test usually empties the image, adds records, then clears
 * unused chunks before asking for load options. The walks over the region map keep a running image
 * offset beside the radio address, since regions are packed in the image but spread out in radio
 * memory.
 */
#include "tests/radios/d868uv/fixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/driver.h"
#include "radios/d868uv/d868uv-map.h"
#include "radios/d868uv/records.h"
#include "radios/d868uv/transfer.h"

namespace d868uv_test {

void erase_all_tables() {
    erase_channels();
    erase_zones();
    erase_scanlists();
    erase_contacts();
    erase_grouplists();
    erase_messages();
}

void make_empty_image(const char *header) {
    // Scrambling comes first so that the erase calls below must really overwrite old bytes; a
    // field they leave untouched keeps its noise.
    for (uint32_t i = 0; i < MEMSZ; i++) radio_image[i] = static_cast<uint8_t>(0xA5 ^ (i * 29));
    memset(radio_image, 0, 64);
    memcpy(radio_image, header, strlen(header));
    erase_all_tables();
    memset(radio_id_entry(), 0, sizeof(d868uv_radio_id));
    d868uv_settings *s = settings_block();
    memset(s->intro_line_1.b, 0, INTRO_LINE_SIZE);
    memset(s->intro_line_2.b, 0, INTRO_LINE_SIZE);
}

channel_setup digital_channel(const char *name, double rx_mhz, double tx_mhz) {
    return {.mode = MODE_DIGITAL,
            .name = name,
            .power = POWER_LOW,
            .rx_mhz = rx_mhz,
            .tx_mhz = tx_mhz,
            .color_code = 1,
            .time_slot = 1,
            .contact = 1};
}

void clear_unused_chunks() {
    uint32_t offset = 0;
    for (const memory_region &r : d868uv_region_map) {
        if (r.length == 0) break;
        for (uint32_t d = 0; d < r.length; d += 64)
            is_unused_chunk(r.address + d, offset + d, radio_image + offset + d, 64);
        offset += r.length;
    }
}

std::vector<std::string> region_loads(const std::string &path) {
    std::vector<std::string> loads;
    uint32_t offset = 0;
    for (const memory_region &r : d868uv_region_map) {
        if (r.length == 0) break;
        bool erased = true;
        for (uint32_t i = 0; i < r.length && erased; i++) erased = radio_image[offset + i] == 0xFF;
        if (!erased) {
            char option_text[512];
            snprintf(option_text, sizeof option_text, "0x%x:%s:%u:%u", r.address, path.c_str(),
                     offset, r.length);
            loads.push_back(option_text);
        }
        offset += r.length;
    }
    return loads;
}

std::string print_script(RadioDriver *radio, int verbose) {
    return printed([&](FILE *out) { radio->print_config(radio, out, verbose); });
}

void apply_script(RadioDriver *radio, const std::string &script) {
    char path[] = "/tmp/d868uv-script-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) abort();
    FILE *f = fdopen(fd, "w");
    fwrite(script.data(), 1, script.size(), f);
    // Closing flushes the buffered text, which the parser then reads by path.
    fclose(f);
    active_driver = radio;
    try {
        radio_parse_config(path);
    } catch (...) {
        // Remove the file on failure too, then let the test see the parser's exception.
        unlink(path);
        throw;
    }
    unlink(path);
}

}  // namespace d868uv_test
