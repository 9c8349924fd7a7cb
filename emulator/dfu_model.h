// A radio in its USB DFU bootloader (0483:df11): DFU 1.1 class requests on interface 0, the
// STM32 extension commands in DNLOAD block 0 (set address pointer, erase) and the radio's
// two-byte vendor commands, over 16 MiB of flash that is erased in 64 KiB blocks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "emulator/event_log.h"
#include "emulator/faults.h"
#include "emulator/radio_model.h"
#include "emulator/usb_function.h"

namespace emu {

class DfuModel : public UsbFunction, public RadioModel {
  public:
    static constexpr uint16_t vid = 0x0483;
    static constexpr uint16_t pid = 0xdf11;
    static constexpr uint64_t flash_size = 0x1000000;
    static constexpr uint32_t erase_block_size = 0x10000;
    static constexpr uint32_t program_block_size = 1024;
    static constexpr size_t ident_size = 64;

    // DFU 1.1 device states (bState).
    enum State : uint8_t {
        app_idle = 0,
        app_detach = 1,
        dfu_idle = 2,
        dfu_dnload_sync = 3,
        dfu_dnbusy = 4,
        dfu_dnload_idle = 5,
        dfu_manifest_sync = 6,
        dfu_manifest = 7,
        dfu_manifest_wait_reset = 8,
        dfu_upload_idle = 9,
        dfu_error = 10,
    };

    DfuModel(std::string id, uint8_t fill, const Faults &faults, EventLog &log);

    uint16_t vendor_id() const override { return vid; }
    uint16_t product_id() const override { return pid; }
    std::vector<uint8_t> descriptors() const override;
    ControlResult control(const SetupPacket &setup, std::span<uint8_t> data) override;
    bool gone() const override { return faults_.vanished(requests_); }

    DeviceMemory &memory() override { return memory_; }
    void note_loaded(uint64_t addr, uint64_t len) override;

  private:
    ControlResult download(const SetupPacket &setup, std::span<const uint8_t> data);
    ControlResult command(std::span<const uint8_t> data);
    ControlResult program(uint16_t block, std::span<const uint8_t> data);
    ControlResult upload(const SetupPacket &setup, std::span<uint8_t> data);
    ControlResult get_status(std::span<uint8_t> data);
    ControlResult get_state(std::span<uint8_t> data);
    // A request the current state does not allow: the device stalls and enters dfuERROR.
    ControlResult reject(const char *what);
    void mark_programmed(uint64_t addr, uint64_t len);

    std::string id_;
    const Faults &faults_;
    EventLog &log_;
    DeviceMemory memory_;
    // Per 1 KiB flash block: written since it was last erased.
    std::vector<bool> programmed_;
    uint8_t state_;
    uint8_t status_ = 0;
    uint32_t address_pointer_ = 0;
    bool ident_selected_ = false;
    uint64_t requests_ = 0;
    bool bad_status_sent_ = false;
};

}  // namespace emu
