// The programming stamp written into the image after a script was applied.
#include <cstring>

#include "radios/uv380/family.h"
#include "util/text.h"

void uv380_update_timestamp(const RadioDriver *) {
    // Two digits per byte, the first in the high nibble: 20 24 01 31 23 59 58.
    make_bcd_timestamp(radio_image + UV380_STAMP_DATE, UV380_STAMP_DATE_SIZE);
    memcpy(radio_image + UV380_STAMP_VERSION, UV380_SOFTWARE_VERSION, UV380_STAMP_VERSION_SIZE);
}
