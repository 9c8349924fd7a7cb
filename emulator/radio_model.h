// What every emulated radio offers the emulator's driver, whatever its transport.
#pragma once

#include <cstdint>

#include "emulator/memory.h"

namespace emu {

class RadioModel {
  public:
    virtual ~RadioModel() = default;

    virtual DeviceMemory &memory() = 0;
    // Called after --load placed data in memory; flash models count it as programmed.
    virtual void note_loaded(uint64_t addr, uint64_t len) {
        (void)addr;
        (void)len;
    }
};

}  // namespace emu
