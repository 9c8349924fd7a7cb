// Device memory of the emulated radio: a sparse byte store of 4 KiB pages over a 32-bit address
// space, bounded by the size of the radio's memory. Bytes never stored read as the fill value.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>

namespace emu {

class DeviceMemory {
  public:
    static constexpr uint32_t page_size = 4096;

    DeviceMemory(uint64_t limit, uint8_t fill) : limit_(limit), fill_(fill) {}

    // End of the address space (one past the last valid address).
    uint64_t limit() const { return limit_; }
    bool contains(uint64_t addr, uint64_t len) const {
        return addr <= limit_ && len <= limit_ - addr;
    }

    // Both copy as much as lies inside the memory; callers check contains() first.
    void read(uint64_t addr, std::span<uint8_t> out) const;
    void write(uint64_t addr, std::span<const uint8_t> in);
    // Sets a range to one value (flash erase).
    void fill(uint64_t addr, uint64_t len, uint8_t value);

  private:
    using Page = std::array<uint8_t, page_size>;
    Page &page_for_write(uint64_t page_index);

    uint64_t limit_;
    uint8_t fill_;
    std::unordered_map<uint64_t, std::unique_ptr<Page>> pages_;
};

}  // namespace emu
