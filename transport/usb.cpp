#include "transport/usb.h"

#include <cstdio>

#include "transport/access.h"
#include "util/error.h"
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

bool UsbInterface::open(unsigned vid, unsigned pid, int interface) {
    close();
    libusb_context *ctx = nullptr;
    int status = libusb_init(&ctx);
    if (status < 0) fatal("libusb init failed: %d: %s\n", status, usb_error_text(status));
    context_.reset(ctx);
    handle_.reset(usb_open_device(ctx, vid, pid));
    if (!handle_) {
        close();
        return false;
    }
    if (libusb_kernel_driver_active(handle(), interface) == 1)
        libusb_detach_kernel_driver(handle(), interface);
    status = libusb_claim_interface(handle(), interface);
    if (status < 0) {
        close();
        fatal("Failed to claim USB interface: %d: %s\n", status, usb_error_text(status));
    }
    interface_ = interface;
    return true;
}

void UsbInterface::close() {
    if (interface_ >= 0) libusb_release_interface(handle(), interface_);
    interface_ = -1;
    handle_.reset();
    context_.reset();
}

const char *usb_error_text(int code) {
    return libusb_strerror(static_cast<libusb_error>(code));
}
