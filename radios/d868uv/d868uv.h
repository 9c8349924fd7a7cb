// The records of the Anytone D868UV family: Anytone AT-D868UV, Anytone AT-D878UV and BTECH
// DMR-6x2. They share every operation and differ only in the name (and the DMR-6x2 keeps a
// channel's scan list in another byte of the record).
#pragma once

#include "frontend/driver/driver.h"

extern const RadioDriver radio_d868uv, radio_d878uv, radio_dmr6x2;
