// The record of the Radioddity GD-77.
#pragma once

#include "frontend/driver.h"

extern RadioDriver radio_gd77;
