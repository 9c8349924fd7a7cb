// The records of the TYT MD-UV380 family: TYT MD-UV380, TYT MD-UV390, TYT MD-2017,
// TYT MD-9600 and Retevis RT84. They share every operation and differ only in the name.
#pragma once

#include "frontend/driver/driver.h"

extern const RadioDriver radio_md_uv380, radio_md_uv390, radio_md2017, radio_md9600, radio_rt84;
