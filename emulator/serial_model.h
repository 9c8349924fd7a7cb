// A radio on the USB-serial programming port (28e9:018a): a byte stream of command packets
// (PROGRAM, 0x02 identify, R read 64, W write 16, END) over a sparse 32-bit address space.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "emulator/event_log.h"
#include "emulator/faults.h"
#include "emulator/radio_model.h"
#include "emulator/testbed.h"

namespace emu {

// One complete command and what the radio sends back for it.
struct SerialExchange {
    size_t request_size = 0;
    std::vector<uint8_t> reply;  // empty: the radio stays silent
    bool hang_up = false;        // the radio disappears after this exchange
};

class SerialModel : public RadioModel {
  public:
    static constexpr uint16_t vid = 0x28e9;
    static constexpr uint16_t pid = 0x018a;
    static constexpr uint64_t address_space = uint64_t{1} << 32;

    SerialModel(std::string id, uint8_t fill, const Faults &faults, EventLog &log);

    UsbDeviceRecord usb_device() const;
    DeviceMemory &memory() override { return memory_; }

    // Bytes that arrived from the client.
    void receive(std::span<const uint8_t> bytes);
    // The next complete command in what arrived, if any.
    std::optional<SerialExchange> next_exchange();

  private:
    // Answers a complete packet of known kind.
    std::vector<uint8_t> answer(std::span<const uint8_t> packet);
    std::vector<uint8_t> read_reply(uint32_t addr, uint8_t length);
    std::vector<uint8_t> write_reply(std::span<const uint8_t> packet, uint32_t addr,
                                     uint8_t length);
    uint8_t acknowledge() const;

    std::string id_;
    const Faults &faults_;
    EventLog &log_;
    DeviceMemory memory_;
    std::vector<uint8_t> input_;
    uint64_t requests_ = 0;
    uint64_t reads_ = 0;
};

}  // namespace emu
