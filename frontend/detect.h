// Finding the radios on the cable and choosing one. radio_connect, radio_disconnect and
// radio_release (driver.h) use what is set here.
//
// A radio's address stays the same while it stays plugged into the same port: "usb:BUS-PORT.PATH"
// for a DFU or HID radio ("usb:1-4.2": bus 1, port 2 of the hub in port 4), the tty path for a
// serial one ("/dev/ttyACM0"). With more than one radio attached, detection takes none of them
// unless one is chosen by its address: it lists them and ends the run.
#pragma once

#include <string>

// Only the device at this address is probed by radio_connect and radio_list_connected; null
// (the default): every device.
void radio_select_device(const char *address);

// --radios: asks every device with the ids of a programming interface (or only the chosen one)
// for its identifier and prints one line per device on standard output: its address, the
// model's name and the identifier, or what kept it from answering. Every radio is let go again.
// With no device attached the list is empty (with a hint line when standard output is a
// terminal); a chosen address where no radio answers ends the run.
void radio_list_connected();

// What the access hints say, as this installation and this user have it.
struct AccessSetup {
    std::string rules_in_use;  // the installed rules file that udev reads; empty: none
    std::string rules_copy;    // a copy of the rules to install; empty: none was found
    std::string group;         // the group of such devices (plugdev, dialout); empty: none
    std::string user;          // the user's login name
    bool in_group = false;     // whether the user is in that group
};

// The setup for a refused USB device (serial false: group plugdev) or serial port (dialout).
AccessSetup access_setup(bool serial);

// The hint lines after a refused device: where the udev rules are or how to install them, the
// reload and the reconnection; for a user outside the device's group, that a remote login needs
// it.
std::string access_hints(const AccessSetup &setup);
