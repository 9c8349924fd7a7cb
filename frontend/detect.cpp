// Finding the radio on the cable and letting it go again.
#include <strings.h>

#include <cstdio>

#include "frontend/driver.h"
#include "transport/access.h"
#include "transport/dfu.h"
#include "transport/hid.h"
#include "transport/serial.h"
#include "util/error.h"
#include "util/globals.h"
#include "util/interrupt.h"

namespace {

// USB ids of the three programming interfaces, in the order they are probed.
constexpr unsigned DFU_VENDOR = 0x0483, DFU_PRODUCT = 0xdf11;
constexpr unsigned HID_VENDOR = 0x15a2, HID_PRODUCT = 0x0073;
constexpr unsigned SERIAL_VENDOR = 0x28e9, SERIAL_PRODUCT = 0x018a;

// A radio was found and announced; it is in programming mode until it is let go.
bool connected = false;

void close_transports() {
    dfu_close();
    hid_close();
    serial_close();
}

const char *probe_radios() {
    const char *ident = dfu_init(DFU_VENDOR, DFU_PRODUCT);
    if (!ident && hid_init(HID_VENDOR, HID_PRODUCT) == 0) ident = hid_identify();
    if (!ident && serial_init(SERIAL_VENDOR, SERIAL_PRODUCT) == 0) ident = serial_identify();
    return ident;
}

}  // namespace

void radio_connect() {
    transport_clear_denied();
    const char *ident = probe_radios();
    if (!ident) {
        // A radio that is there but may not be opened is a permission problem, not a cable
        // fault: say so, and where the fix is.
        if (const char *denied = transport_denied_device())
            fatal(
                "Found %s, but access to it was denied.\n"
                "Install udev/60-wavewright.rules in /etc/udev/rules.d/ and reconnect the "
                "radio.\n",
                denied);
        fatal("No radio detected.\nCheck your USB cable!\n");
    }
    for (const RadioTableEntry *entry = radio_table; entry->ident; entry++) {
        if (strcasecmp(ident, entry->ident) == 0) {
            active_driver = entry->device;
            connected = true;
            fprintf(stderr, "Connect to %s.\n", active_driver->name);
            return;
        }
    }
    fatal("Unrecognized radio '%s'.\n", ident);
}

void radio_disconnect() {
    // A signal that came during the last exchanges: stop here, and let the radio go the way a
    // failure does.
    interrupt_check();
    connected = false;
    fprintf(stderr, "Close device.\n");
    try {
        dfu_reboot();
    } catch (...) {
        close_transports();
        throw;
    }
    close_transports();
}

void radio_release() {
    if (connected) {
        fprintf(stderr, "Close device.\n");
        connected = false;
    }
    // Also a transport that detection left open: a radio that answered the probe may be in
    // programming mode, identified or not.
    for (std::string (*release)() : {dfu_release, hid_release, serial_release}) {
        std::string problem = release();
        if (!problem.empty()) fputs(problem.c_str(), stderr);
    }
}
