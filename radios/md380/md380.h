// The records of the TYT MD-380 family: TYT MD-380, TYT MD-390, Zastone D900, Zastone DP880
// and Radtel RT-27D. They share every operation and differ only in the name.
#pragma once

#include "frontend/driver/driver.h"

extern const RadioDriver radio_md380, radio_md390, radio_d900, radio_dp880, radio_rt27d;
