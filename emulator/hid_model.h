// A radio on the USB HID programming interface (15a2:0073): 42-byte requests arrive as
// SET_REPORT control transfers, 42-byte replies wait for the interrupt IN endpoint 0x81.
// 128 KiB of memory in two 64 KiB banks, selected by the "CWB" payloads.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "emulator/event_log.h"
#include "emulator/faults.h"
#include "emulator/radio_model.h"
#include "emulator/usb_function.h"

namespace emu {

class HidModel : public UsbFunction, public RadioModel {
  public:
    static constexpr uint16_t vid = 0x15a2;
    static constexpr uint16_t pid = 0x0073;
    static constexpr uint64_t memory_size = 0x20000;
    static constexpr uint32_t bank_size = 0x10000;
    static constexpr size_t packet_size = 42;
    static constexpr uint8_t reply_endpoint = 0x81;

    HidModel(std::string id, uint8_t fill, const Faults &faults, EventLog &log);

    uint16_t vendor_id() const override { return vid; }
    uint16_t product_id() const override { return pid; }
    std::vector<uint8_t> descriptors() const override;
    ControlResult control(const SetupPacket &setup, std::span<uint8_t> data) override;
    std::optional<std::vector<uint8_t>> take_interrupt_reply(uint8_t endpoint) override;
    bool gone() const override { return faults_.vanished(requests_); }

    DeviceMemory &memory() override { return memory_; }

  private:
    // Answers one request payload; returns the reply payload, none for no reply.
    std::optional<std::vector<uint8_t>> answer(std::span<const uint8_t> payload);
    std::vector<uint8_t> acknowledge() const;
    void queue_reply(std::vector<uint8_t> payload);

    std::string id_;
    const Faults &faults_;
    EventLog &log_;
    DeviceMemory memory_;
    uint32_t bank_base_ = 0;
    uint64_t requests_ = 0;
    std::deque<std::vector<uint8_t>> replies_;
};

}  // namespace emu
