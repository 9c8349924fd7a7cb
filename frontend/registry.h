// The records of every supported model, for image recognition and tests.
#pragma once

#include "frontend/driver.h"

extern RadioDriver radio_md_uv380, radio_md_uv390, radio_md2017, radio_md9600, radio_rt84;
extern RadioDriver radio_md380, radio_md390, radio_d900, radio_dp880, radio_rt27d;
extern RadioDriver radio_rd5r, radio_gd77;
extern RadioDriver radio_d868uv, radio_d878uv, radio_dmr6x2;
