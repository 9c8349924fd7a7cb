// The programming stamp written into the image after a script was applied.
#include <cstring>

#include "radios/uv380/family.h"
#include "util/text.h"

void uv380_update_timestamp(RadioDriver *) {
    char digits[15];
    make_timestamp(digits);
    // Two digits per byte, the first in the high nibble: 20 24 01 31 23 59 58.
    for (int i = 0; i < UV380_STAMP_DATE_SIZE; i++)
        radio_image[UV380_STAMP_DATE + i] =
            static_cast<uint8_t>((digits[2 * i] - '0') << 4 | (digits[2 * i + 1] - '0'));
    memcpy(radio_image + UV380_STAMP_VERSION, UV380_SOFTWARE_VERSION, UV380_STAMP_VERSION_SIZE);
}
