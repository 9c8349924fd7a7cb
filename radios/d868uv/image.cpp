// Image files of the D868UV family and the check that the map fills the image exactly.
#include "radios/d868uv/family.h"
#include "radios/d868uv/map.h"

#include <sys/stat.h>

#include <cstring>

#include "frontend/driver/driver.h"
#include "util/error.h"

static_assert(D868UV_IMAGE_SIZE <= static_cast<uint32_t>(RADIO_IMAGE_SIZE));

void d868uv_check_region_total(uint32_t sum) {
    if (sum != D868UV_IMAGE_SIZE)
        fatal("\nWrong MEMSZ=%u for D868UV!\nShould be %u; check d868uv-map!\n", D868UV_IMAGE_SIZE,
              sum);
}

void d868uv_read_image(const RadioDriver *, FILE *img) {
    struct stat st;
    if (fstat(fileno(img), &st) < 0) fatal("Cannot get file size.\n");
    if (st.st_size != static_cast<off_t>(D868UV_IMAGE_SIZE))
        fatal("Unrecognized file size %u bytes.\n", static_cast<unsigned>(st.st_size));
    if (fread(radio_image, 1, D868UV_IMAGE_SIZE, img) != D868UV_IMAGE_SIZE)
        fatal("Error reading image data.\n");
}

void d868uv_save_image(const RadioDriver *, FILE *img) {
    // One write of the whole image; a short count (disk full, I/O error) must not pass as a
    // saved image.
    if (fwrite(radio_image, 1, D868UV_IMAGE_SIZE, img) != D868UV_IMAGE_SIZE)
        fatal_errno("Error writing image data");
}

int d868uv_is_compatible(const RadioDriver *) {
    const char *image = reinterpret_cast<const char *>(radio_image);
    return memcmp(image, "D868UVE", 7) == 0 || memcmp(image, "D878UV", 6) == 0 ||
           memcmp(image, "D6X2UV", 6) == 0;
}
