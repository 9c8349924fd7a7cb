// Image files of the families on the RD-5R code: the raw 128 KiB of the radio's memory.
#include <sys/stat.h>

#include <cstring>

#include "radios/rd5r/family.h"
#include "util/error.h"

int rd5r_is_compatible(const rd5r_family &f) {
    return memcmp(radio_image, f.header, strlen(f.header)) == 0;
}

void rd5r_read_image(FILE *img) {
    struct stat st;
    if (fstat(fileno(img), &st) < 0) fatal("Cannot get file size.\n");
    if (st.st_size != static_cast<off_t>(RD5R_IMAGE_SIZE))
        fatal("Unrecognized file size %u bytes.\n", static_cast<unsigned>(st.st_size));
    if (fread(radio_image, 1, RD5R_IMAGE_SIZE, img) != RD5R_IMAGE_SIZE)
        fatal("Error reading image data.\n");
}

// The caller checks that every byte reached the file.
void rd5r_save_image(FILE *img) {
    fwrite(radio_image, 1, RD5R_IMAGE_SIZE, img);
}
