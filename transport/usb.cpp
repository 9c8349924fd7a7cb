/*
 * Finds attached USB devices by vendor and product id, names them by bus and port numbers, and
 * opens and claims one through libusb. Listing and opening both filter the device list with
 * has_ids. usb_find works in a context of its own that ends before it returns, while UsbInterface
 * keeps the context its handle lives in. A device that is not found or not opened comes back as
 * null or false, but a failed context or claim in UsbInterface::open ends the run.
 */
#include "transport/usb.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "transport/access.h"
#include "util/error.h"
#include "util/globals.h"

namespace {

// Hubs nest at most seven tiers deep, so a path has at most seven ports.
constexpr int MAX_PORTS = 7;

// The bus number and then the ports: what addresses are ordered by.
std::vector<int> location(libusb_device *device) {
    uint8_t ports[MAX_PORTS];
    // A negative result is an error code: the loop below then adds no ports, and the address is
    // the bus number alone.
    int n = libusb_get_port_numbers(device, ports, MAX_PORTS);
    std::vector<int> where = {libusb_get_bus_number(device)};
    for (int i = 0; i < n; i++) where.push_back(ports[i]);
    return where;
}

bool has_ids(libusb_device *device, unsigned vid, unsigned pid) {
    libusb_device_descriptor desc;
    return libusb_get_device_descriptor(device, &desc) == 0 && desc.idVendor == vid &&
           desc.idProduct == pid;
}

}  // namespace

std::string usb_address(libusb_device *device) {
    std::vector<int> where = location(device);
    std::string text = "usb:" + std::to_string(where[0]);
    for (size_t i = 1; i < where.size(); i++)
        text += (i == 1 ? "-" : ".") + std::to_string(where[i]);
    return text;
}

std::vector<std::string> usb_find(unsigned vid, unsigned pid) {
    libusb_context *ctx = nullptr;
    if (libusb_init(&ctx) < 0) return {};
    libusb_device **list = nullptr;
    ssize_t count = libusb_get_device_list(ctx, &list);
    // The numeric location is the sort key: as text, "usb:1-10" would come before "usb:1-2".
    std::vector<std::pair<std::vector<int>, std::string>> found;
    for (ssize_t i = 0; i < count; i++)
        if (has_ids(list[i], vid, pid)) found.emplace_back(location(list[i]), usb_address(list[i]));
    // The 1 also drops the list's reference to each device, which must happen before the context
    // ends.
    if (count >= 0) libusb_free_device_list(list, 1);
    libusb_exit(ctx);
    std::sort(found.begin(), found.end());
    std::vector<std::string> addresses;
    for (auto &f : found) addresses.push_back(std::move(f.second));
    return addresses;
}

libusb_device_handle *usb_open_device(libusb_context *ctx, unsigned vid, unsigned pid,
                                      const char *address) {
    libusb_device **list = nullptr;
    ssize_t count = libusb_get_device_list(ctx, &list);
    // An error counts as an empty list, so the result is null and traced as not found.
    if (count < 0) count = 0;

    libusb_device_handle *handle = nullptr;
    bool found = false;
    for (ssize_t i = 0; i < count; i++) {
        if (!has_ids(list[i], vid, pid)) continue;
        if (address && usb_address(list[i]) != address) continue;

        // Only the first device with these ids is tried, as a single radio is expected.
        found = true;
        // The open handle holds its own reference to the device, so it outlives the list freed
        // below.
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

bool UsbInterface::open(unsigned vid, unsigned pid, int interface, const char *address) {
    // An earlier session must go first: replacing context_ would otherwise end the old context
    // while its handle is still open.
    close();
    libusb_context *ctx = nullptr;
    int status = libusb_init(&ctx);
    if (status < 0) fatal("libusb init failed: %d: %s\n", status, usb_error_text(status));
    context_.reset(ctx);
    handle_.reset(usb_open_device(ctx, vid, pid, address));
    if (!handle_) {
        close();
        return false;
    }
    // Only 1 means that a kernel driver is bound; 0 and the negative error codes go straight on to
    // the claim.
    if (libusb_kernel_driver_active(handle(), interface) == 1)
        libusb_detach_kernel_driver(handle(), interface);
    status = libusb_claim_interface(handle(), interface);
    if (status < 0) {
        // The address is read before close(), because the device is reached through the handle.
        std::string device = usb_address(libusb_get_device(handle()));
        close();
        // The kernel gives an interface to one program at a time: another one is using the radio.
        if (status == LIBUSB_ERROR_BUSY) {
            transport_note_busy(device.c_str());
            fatal("Failed to claim USB interface: %d: %s\n%s", status, usb_error_text(status),
                  transport_busy_hint().c_str());
        }
        transport_fault("Failed to claim USB interface: %d: %s\n", status, usb_error_text(status));
    }
    // Set only once the claim has succeeded, so close() never releases an interface that was not
    // claimed.
    interface_ = interface;
    return true;
}

void UsbInterface::close() {
    // Releasing needs the handle still open; the -1 set next makes a repeated close() skip this.
    if (interface_ >= 0) libusb_release_interface(handle(), interface_);
    interface_ = -1;
    handle_.reset();
    context_.reset();
}

const char *usb_error_text(int code) {
    return libusb_strerror(static_cast<libusb_error>(code));
}
