// The one image buffer that every family reads and writes.
#include "frontend/driver/driver.h"

uint8_t radio_image[RADIO_IMAGE_SIZE];
