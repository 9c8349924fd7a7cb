/*
 * Stores bytes in pages that are created on the first write or fill, while reads of an absent page
 * produce the fill value without creating it. Each operation walks its range in steps that end at
 * a page boundary, the end of the range or the memory limit.
 */
#include "emulator/memory.h"

#include <algorithm>

namespace emu {

DeviceMemory::Page &DeviceMemory::page_for_write(uint64_t page_index) {
    auto &slot = pages_[page_index];
    if (!slot) {
        slot = std::make_unique<Page>();
        // The untouched rest of a new page must still read as never stored.
        slot->fill(fill_);
    }
    return *slot;
}

void DeviceMemory::read(uint64_t addr, std::span<uint8_t> out) const {
    size_t done = 0;
    while (done < out.size() && addr + done < limit_) {
        uint64_t at = addr + done;
        uint64_t in_page = at % page_size;
        // Reading 100 bytes at 0xff0 takes 16 from page 0, then 84 from page 1.
        size_t n = std::min<uint64_t>({page_size - in_page, out.size() - done, limit_ - at});
        auto it = pages_.find(at / page_size);
        if (it == pages_.end())
            std::fill_n(out.data() + done, n, fill_);
        else
            std::copy_n(it->second->data() + in_page, n, out.data() + done);
        done += n;
    }
    // Bytes past the limit read as fill, so the whole buffer is defined.
    std::fill(out.begin() + done, out.end(), fill_);
}

void DeviceMemory::write(uint64_t addr, std::span<const uint8_t> in) {
    size_t done = 0;
    while (done < in.size() && addr + done < limit_) {
        uint64_t at = addr + done;
        uint64_t in_page = at % page_size;
        size_t n = std::min<uint64_t>({page_size - in_page, in.size() - done, limit_ - at});
        std::copy_n(in.data() + done, n, page_for_write(at / page_size).data() + in_page);
        done += n;
    }
}

void DeviceMemory::fill(uint64_t addr, uint64_t len, uint8_t value) {
    uint64_t end = std::min(addr + len, limit_);
    for (uint64_t at = addr; at < end;) {
        uint64_t in_page = at % page_size;
        uint64_t n = std::min<uint64_t>(page_size - in_page, end - at);
        std::fill_n(page_for_write(at / page_size).data() + in_page, n, value);
        at += n;
    }
}

}  // namespace emu
