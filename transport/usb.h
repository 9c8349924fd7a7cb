// Opening USB devices by vendor and product id, shared by the DFU and HID transports.
#pragma once

#include <libusb.h>

// Opens the first attached device with these ids. Returns null when there is none (traced as
// "Cannot find USB device %04x:%04x"), and also when it is there but could not be opened; a
// refusal for lack of permission is recorded with transport_note_denied so that detection can
// tell the user about it.
libusb_device_handle *usb_open_device(libusb_context *ctx, unsigned vid, unsigned pid);

// Creates a libusb context, opens the first device with these ids, detaches a kernel driver from
// the interface and claims it. Returns false, with *ctx and *dev null, when no such device could
// be opened; a context or claim failure ends the run with its message.
bool usb_open_interface(libusb_context **ctx, libusb_device_handle **dev, unsigned vid,
                        unsigned pid, int interface);

// The English text of a libusb error code.
const char *usb_error_text(int code);
