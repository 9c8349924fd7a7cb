// Opening USB devices by vendor and product id, shared by the DFU and HID transports.
#pragma once

#include <libusb.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

// The address of a USB device as the program shows and takes it: "usb:BUS-PORT[.PORT]...", the
// bus number and the ports from the root hub on ("usb:1-4.2": bus 1, port 2 of the hub at port
// 4). It stays the same while the device stays plugged into that port.
std::string usb_address(libusb_device *device);

// The addresses of every attached device with these ids, in order of bus and ports. Nothing is
// sent to the devices.
std::vector<std::string> usb_find(unsigned vid, unsigned pid);

// Opens the attached device with these ids at `address`, or the first one when `address` is
// null. Returns null when there is none (traced as "Cannot find USB device %04x:%04x"), and also
// when it is there but could not be opened; a refusal for lack of permission is recorded with
// transport_note_denied so that detection can tell the user about it.
libusb_device_handle *usb_open_device(libusb_context *ctx, unsigned vid, unsigned pid,
                                      const char *address = nullptr);

// A claimed interface of an open USB device, with its libusb context: what open() takes is given
// back in reverse order (the claim released, the handle closed, the context ended) by close(),
// and by the destructor when a run ends another way.
class UsbInterface {
  public:
    UsbInterface() = default;
    UsbInterface(const UsbInterface &) = delete;
    UsbInterface &operator=(const UsbInterface &) = delete;
    ~UsbInterface() { close(); }

    // Creates the context, opens the device as usb_open_device does, detaches a kernel driver
    // from the interface and claims it. False, with nothing held, when no such device could be
    // opened; a context or claim failure ends the run with its message (an interface that
    // another program has claimed is noted with transport_note_busy first).
    bool open(unsigned vid, unsigned pid, int interface, const char *address = nullptr);
    void close();

    explicit operator bool() const { return context_ != nullptr; }
    libusb_context *context() const { return context_.get(); }
    libusb_device_handle *handle() const { return handle_.get(); }

    // Two sessions trade places (detection keeps one open while it asks another device).
    friend void swap(UsbInterface &a, UsbInterface &b) {
        a.context_.swap(b.context_);
        a.handle_.swap(b.handle_);
        std::swap(a.interface_, b.interface_);
    }

  private:
    struct EndContext {
        void operator()(libusb_context *c) const { libusb_exit(c); }
    };
    struct CloseHandle {
        void operator()(libusb_device_handle *h) const { libusb_close(h); }
    };
    // Declared in the order they are taken: the members go in the reverse one.
    std::unique_ptr<libusb_context, EndContext> context_;
    std::unique_ptr<libusb_device_handle, CloseHandle> handle_;
    int interface_ = -1;  // claimed, or -1
};

// The English text of a libusb error code.
const char *usb_error_text(int code);
