// The umockdev test bed that the child program sees instead of /sys and /dev: the emulated USB
// devices (and, for a serial radio, its tty), with the environment the child needs.
#pragma once

#include <umockdev.h>

#include <cstdint>
#include <string>
#include <vector>

namespace emu {

struct UsbDeviceRecord {
    uint16_t vendor_id;
    uint16_t product_id;
    std::vector<uint8_t> descriptors;
};

class Testbed {
  public:
    Testbed();
    ~Testbed();
    Testbed(const Testbed &) = delete;
    Testbed &operator=(const Testbed &) = delete;

    UMockdevTestbed *get() { return testbed_; }
    const std::string &root() const { return root_; }

    // Adds a radio's USB device; returns its node, empty on failure. The first radio added
    // is in port 1 of the root hub (1-1, /dev/bus/usb/001/002), the ones after it behind a hub
    // in port 4 (1-4.2, /dev/bus/usb/001/004; 1-4.3 ...).
    std::string add_usb_device(const UsbDeviceRecord &device);
    // Adds a USB-serial radio: its USB device as add_usb_device does, and its tty below it;
    // returns the tty's node (/dev/ttyACM0 for the first such radio, /dev/ttyACM1 ...).
    std::string add_serial_port(const UsbDeviceRecord &device);
    // The test bed's side of a tty node (the pty master).
    int tty_master_fd(const std::string &devnode);

    // Sets the file mode of the file behind a device node (following a pty link), so that an
    // unprivileged child can or cannot open it.
    bool set_node_mode(const std::string &devnode, unsigned mode);

    // Lets a child that runs as another user use the test bed: it creates its own sockets
    // (uevent monitor) in the root directory and connects to the ioctl sockets.
    void open_to_all_users();

    // Environment for the child: ours plus the preload library and the test bed location.
    std::vector<std::string> child_environment() const;

  private:
    bool add(const std::string &record);
    // Adds the USB device in the next place; sets its sysfs path and returns its node.
    std::string add_usb_place(const UsbDeviceRecord &device, std::string &syspath);

    UMockdevTestbed *testbed_;
    std::string root_;
    int usb_devices_ = 0;
    int serial_ports_ = 0;
};

}  // namespace emu
