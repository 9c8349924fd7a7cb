// The record of the Baofeng RD-5R.
#pragma once

#include "frontend/driver/driver.h"

extern const RadioDriver radio_rd5r;
