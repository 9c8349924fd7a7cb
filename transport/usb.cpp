#include "transport/usb.h"

#include <cstdio>

#include "transport/access.h"
#include "util/globals.h"

libusb_device_handle *usb_open_device(libusb_context *ctx, unsigned vid, unsigned pid) {
    libusb_device **list = nullptr;
    ssize_t count = libusb_get_device_list(ctx, &list);
    if (count < 0) count = 0;

    libusb_device_handle *handle = nullptr;
    bool found = false;
    for (ssize_t i = 0; i < count; i++) {
        libusb_device_descriptor desc;
        if (libusb_get_device_descriptor(list[i], &desc) != 0) continue;
        if (desc.idVendor != vid || desc.idProduct != pid) continue;

        // Only the first device with these ids is tried, as a single radio is expected.
        found = true;
        int status = libusb_open(list[i], &handle);
        if (status == LIBUSB_ERROR_ACCESS) {
            char name[32];
            snprintf(name, sizeof name, "USB device %04x:%04x", vid, pid);
            transport_note_denied(name);
        }
        if (status != 0) {
            handle = nullptr;
            if (trace_flag)
                fprintf(stderr, "Cannot open USB device %04x:%04x: %d: %s\n", vid, pid, status,
                        usb_error_text(status));
        }
        break;
    }
    libusb_free_device_list(list, 1);
    if (!found && trace_flag) fprintf(stderr, "Cannot find USB device %04x:%04x\n", vid, pid);
    return handle;
}

const char *usb_error_text(int code) {
    return libusb_strerror(static_cast<libusb_error>(code));
}
