// Opening USB devices by vendor and product id, shared by the DFU and HID transports.
#pragma once

#include <libusb.h>

#include <string>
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

// Creates a libusb context, opens the device as usb_open_device does, detaches a kernel driver
// from the interface and claims it. Returns false, with *ctx and *dev null, when no such device
// could be opened; a context or claim failure ends the run with its message (an interface that
// another program has claimed is noted with transport_note_busy first).
bool usb_open_interface(libusb_context **ctx, libusb_device_handle **dev, unsigned vid,
                        unsigned pid, int interface, const char *address = nullptr);

// The English text of a libusb error code.
const char *usb_error_text(int code);
