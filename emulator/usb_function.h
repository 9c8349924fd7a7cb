// The radio side of a USB device, as the usbfs layer sees it: control transfers on endpoint 0
// and replies waiting for interrupt IN transfers. The DFU and HID models implement this.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace emu {

// bmRequestType bits of the setup packet.
constexpr uint8_t usb_dir_in = 0x80;

struct SetupPacket {
    uint8_t request_type;
    uint8_t request;
    uint16_t value;
    uint16_t index;
    uint16_t length;

    bool is_in() const { return request_type & usb_dir_in; }
};

enum class ControlStatus { ok, stall };

struct ControlResult {
    ControlStatus status;
    size_t length;  // data bytes produced (IN) or accepted (OUT)
};

class UsbFunction {
  public:
    virtual ~UsbFunction() = default;

    virtual uint16_t vendor_id() const = 0;
    virtual uint16_t product_id() const = 0;
    // Device descriptor followed by the full configuration descriptor, as sysfs shows them.
    virtual std::vector<uint8_t> descriptors() const = 0;

    // One control transfer. For IN requests `data` is the client's buffer of wLength bytes to
    // fill; for OUT requests it holds the bytes sent.
    virtual ControlResult control(const SetupPacket &setup, std::span<uint8_t> data) = 0;

    // The next reply for an interrupt IN transfer on `endpoint`, if the radio has one ready.
    virtual std::optional<std::vector<uint8_t>> take_interrupt_reply(uint8_t endpoint) {
        (void)endpoint;
        return std::nullopt;
    }

    // True once the device has disappeared from the bus: every request then fails with ENODEV.
    virtual bool gone() const = 0;
};

}  // namespace emu
