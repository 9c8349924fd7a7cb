// Image files of the families on the MD-UV380 code: the raw image and the makers' container.
#include <sys/stat.h>

#include <cstdio>

#include "radios/uv380/family.h"
#include "util/error.h"

namespace {

// Reads `size` bytes at `file_offset` of the file into the image at `image_offset`.
void read_window(FILE *img, long file_offset, size_t image_offset, size_t size) {
    if (fseek(img, file_offset, SEEK_SET) != 0 ||
        fread(radio_image + image_offset, 1, size, img) != size)
        fatal("Error reading image data.\n");
}

}  // namespace

int uv380_is_compatible(const RadioDriver *) {
    return 1;
}

void uv380_read_image(const uv380_family &f, FILE *img) {
    struct stat st;
    if (fstat(fileno(img), &st) < 0) fatal("Cannot get file size.\n");

    if (st.st_size == static_cast<off_t>(f.image_size)) {
        read_window(img, 0, 0, f.image_size);
    } else if (st.st_size == f.container_size) {
        // The header before each window and the gap between them are not interpreted.
        for (int w = 0; w < f.container_windows; w++)
            read_window(img, f.container[w].file_offset, f.container[w].image_offset,
                        f.container[w].size);
    } else {
        fatal("Unrecognized file size %u bytes.\n", static_cast<unsigned>(st.st_size));
    }
}

// The image is always saved raw; the caller checks that every byte reached the file.
void uv380_save_image(const uv380_family &f, FILE *img) {
    fwrite(radio_image, 1, f.image_size, img);
}
