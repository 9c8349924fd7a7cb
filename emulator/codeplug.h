// The radio's memory seen as a codeplug: what a radio of each model holds when nothing has been
// programmed into it yet, and the image file the program makes of that memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "emulator/memory.h"
#include "emulator/radio_ids.h"

namespace emu {

// Puts an empty codeplug of the model `id` (of `family`) into the radio's memory, over the
// erased memory of the model: every table empty, the model header in place.
void make_empty_radio(Family family, const std::string &id, DeviceMemory &memory);

// A range of radio memory.
struct MemoryWindow {
    uint32_t addr;
    uint32_t length;
};

// The ranges of radio memory that the family's image file holds, end to end in file order.
std::vector<MemoryWindow> image_windows(Family family);

// The memory as the program's image file of that family holds it (the bytes of device.img
// after "wavewright -r" of this radio).
std::vector<uint8_t> codeplug_image(Family family, const std::string &id,
                                    const DeviceMemory &memory);

}  // namespace emu
