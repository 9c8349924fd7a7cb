// The Radioddity GD-77: the RD-5R family's code with this radio's parameters. It has no
// contacts database.
#include <cstring>

#include "radios/gd77/codeplug.h"
#include "radios/gd77/gd77.h"
#include "radios/gd77/layout.h"
#include "radios/rd5r/family.h"
#include "util/error.h"

namespace {

// The radio maker's software before version 3 saved its images with the header "MD-760" alone,
// in a layout this program does not read.
constexpr char OLD_IMAGE_HEADER[] = "MD-760";

void refuse_old_image(const uint8_t *head) {
    if (memcmp(head, OLD_IMAGE_HEADER, strlen(OLD_IMAGE_HEADER)) == 0 &&
        head[strlen(OLD_IMAGE_HEADER)] != 'P')
        fatal("Old Radioddity GD-77 v2.6 image not supported!\n");
}

constexpr RadioFamily family = rd5r_radio_family("gd77", "Radioddity GD-77", refuse_old_image);

}  // namespace

constinit const RadioDriver radio_gd77 =
    rd5r_record<gd77_params>("Radioddity GD-77", &family, &gd77_codeplug);
