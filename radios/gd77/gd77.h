// The record of the Radioddity GD-77.
#pragma once

#include "frontend/driver/driver.h"

extern const RadioDriver radio_gd77;
