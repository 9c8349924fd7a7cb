// Codeplug image files: recognition by size and header, loading and saving.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "frontend/atomic_file.h"
#include "frontend/driver.h"
#include "frontend/registry.h"
#include "util/error.h"

namespace {

// Image sizes of the families. Where two families share a size, the first bytes of the file
// tell them apart.
constexpr long SIZE_HID = 131072;         // Baofeng RD-5R, Radioddity GD-77
constexpr long SIZE_MD380 = 262144;       // TYT MD-380 family, raw
constexpr long SIZE_MD380_CONT = 262709;  // ... in the maker's container form
constexpr long SIZE_UV380 = 851968;       // TYT MD-UV380 family, raw
constexpr long SIZE_UV380_CONT = 852533;  // ... in the maker's container form
constexpr long SIZE_D868UV = 1606528;     // Anytone family

struct HeaderMatch {
    long size;
    const char *header;
    RadioDriver *device;
};

const HeaderMatch header_table[] = {
    {SIZE_HID, "BF-5R", &radio_rd5r},        {SIZE_HID, "MD-760P", &radio_gd77},
    {SIZE_D868UV, "D868UVE", &radio_d868uv}, {SIZE_D868UV, "D878UV", &radio_d878uv},
    {SIZE_D868UV, "D6X2UV", &radio_dmr6x2},
};

RadioDriver *recognise(const char *path, FILE *img, long size) {
    switch (size) {
        case SIZE_MD380:
        case SIZE_MD380_CONT:
            return &radio_md380;
        case SIZE_UV380:
        case SIZE_UV380_CONT:
            return &radio_md_uv380;
        case SIZE_HID:
        case SIZE_D868UV:
            break;
        default:
            fatal("%s: Unrecognized file size %u bytes.\n", path, static_cast<unsigned>(size));
    }

    char header[8];
    if (fread(header, 1, sizeof header, img) != sizeof header)
        fatal("%s: Cannot read header.\n", path);
    rewind(img);
    if (size == SIZE_HID && memcmp(header, "MD-760", 6) == 0 && header[6] != 'P')
        fatal("Old Radioddity GD-77 v2.6 image not supported!\n");
    for (const HeaderMatch &m : header_table) {
        if (m.size == size && memcmp(header, m.header, strlen(m.header)) == 0) return m.device;
    }
    fatal("%s: Unrecognized header '%.6s'\n", path, header);
}

}  // namespace

bool radio_image_file_size(long size) {
    for (long s : {SIZE_HID, SIZE_MD380, SIZE_MD380_CONT, SIZE_UV380, SIZE_UV380_CONT, SIZE_D868UV})
        if (size == s) return true;
    return false;
}

void radio_read_image(const char *path) {
    fprintf(stderr, "Read codeplug from file '%s'.\n", path);
    FILE *img = fopen(path, "rb");
    if (!img) fatal_errno(path);
    try {
        struct stat st;
        if (stat(path, &st) < 0) fatal_errno(path);
        active_driver = recognise(path, img, st.st_size);
        active_driver->read_image(active_driver, img);
    } catch (...) {
        fclose(img);
        throw;
    }
    fclose(img);
}

void radio_save_image(const char *path) {
    fprintf(stderr, "Write codeplug to file '%s'.\n", path);
    AtomicFile out(path, "wb");
    active_driver->save_image(active_driver, out.file());
    out.commit();
}
