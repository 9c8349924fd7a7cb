/*
 * Describes the emulated USB device and its tty to umockdev as text records, and prepares file
 * modes and environment so that a child program finds them. The add functions go through add,
 * which reports a failure on stderr, and they return the device node or an empty string. Paths
 * under the test bed are formed by prefixing root_, which the constructor reads once.
 */
#include "emulator/testbed.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

extern char **environ;

namespace emu {

namespace {

// Where the radio sits: bus 1, device 2, behind port 1 of the root hub.
constexpr const char *usb_syspath = "/devices/pci0000:00/0000:00:14.0/usb1/1-1";
constexpr const char *usb_devnode = "/dev/bus/usb/001/002";
constexpr const char *tty_devnode = "/dev/ttyACM0";
constexpr const char *usb_speed_mbps = "12";
// The leading 1 is the sticky bit: every user may create entries, but not remove those of others.
constexpr mode_t world_writable_dir = 01777;
constexpr mode_t world_writable_socket = 0777;
constexpr int max_open_dirs = 16;
constexpr const char *preload_library = "libumockdev-preload.so.0";

std::string hex_bytes(const std::vector<uint8_t> &bytes) {
    std::string text;
    // Two hex digits and the terminating zero.
    char piece[3];
    for (uint8_t b : bytes) {
        std::snprintf(piece, sizeof piece, "%02x", b);
        text += piece;
    }
    return text;
}

// Bus 1 and device 2 appear in the node names, the properties and the attributes, so they must
// change together with usb_devnode.
std::string usb_record(const UsbDeviceRecord &device) {
    char ids[64];
    std::snprintf(ids, sizeof ids, "A: idVendor=%04x\nA: idProduct=%04x\n", device.vendor_id,
                  device.product_id);
    return std::string("P: ") + usb_syspath + "\nN: bus/usb/001/002\n" +
           "E: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: DRIVER=usb\n" +
           "E: DEVNAME=" + usb_devnode + "\nE: BUSNUM=001\nE: DEVNUM=002\n" +
           "A: busnum=1\nA: devnum=2\nA: devpath=1\nA: speed=" + usb_speed_mbps + "\n" + ids +
           "A: bConfigurationValue=1\nA: bNumConfigurations=1\nA: bNumInterfaces= 1\n" +
           "H: descriptors=" + hex_bytes(device.descriptors) + "\n";
}

}  // namespace

Testbed::Testbed() : testbed_(umockdev_testbed_new()) {
    gchar *root = umockdev_testbed_get_root_dir(testbed_);
    root_ = root;
    g_free(root);
}

void Testbed::open_to_all_users() {
    chmod(root_.c_str(), world_writable_dir);
    std::string ioctl_dir = root_ + "/ioctl";
    // Changes the sockets that exist at this moment, so it has to run after the devices' ioctl
    // handlers are attached. FTW_PHYS keeps the walk from following symbolic links.
    nftw(
        ioctl_dir.c_str(),
        [](const char *path, const struct stat *st, int, FTW *) {
            if (S_ISSOCK(st->st_mode)) chmod(path, world_writable_socket);
            return 0;
        },
        max_open_dirs, FTW_PHYS);
}

Testbed::~Testbed() {
    g_object_unref(testbed_);
}

bool Testbed::add(const std::string &record) {
    GError *error = nullptr;
    if (!umockdev_testbed_add_from_string(testbed_, record.c_str(), &error)) {
        std::fprintf(stderr, "ww-emulator: cannot add device: %s\n", error->message);
        g_error_free(error);
        return false;
    }
    return true;
}

std::string Testbed::add_usb_device(const UsbDeviceRecord &device) {
    return add(usb_record(device)) ? usb_devnode : "";
}

std::string Testbed::add_serial_port(const UsbDeviceRecord &device) {
    std::string interface = std::string("P: ") + usb_syspath + "/1-1:1.0\n" +
                            "E: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\nE: DRIVER=cdc_acm\n" +
                            "A: bInterfaceClass=02\nA: bInterfaceNumber=00\n";
    std::string tty = std::string("P: ") + usb_syspath + "/1-1:1.0/tty/ttyACM0\nN: ttyACM0\n" +
                      "E: SUBSYSTEM=tty\nE: DEVNAME=" + tty_devnode + "\nE: MAJOR=166\n" +
                      "E: MINOR=0\n";
    // Parents come before children: USB device, interface, tty. The first failure stops the chain.
    // The USB device is added here as well, so add_usb_device is not called for the same radio.
    if (!add(usb_record(device)) || !add(interface) || !add(tty)) return "";
    return tty_devnode;
}

int Testbed::tty_master_fd(const std::string &devnode) {
    return umockdev_testbed_get_dev_fd(testbed_, devnode.c_str());
}

bool Testbed::set_node_mode(const std::string &devnode, unsigned mode) {
    std::string path = root_ + devnode;
    // chmod follows the link to the pty slave for tty nodes.
    if (chmod(path.c_str(), mode) != 0) return false;
    // With root as owner, an unprivileged child is judged by the group and other bits of the mode.
    // Giving a file to root needs privilege; failure of either step returns false.
    return chown(path.c_str(), 0, 0) == 0;
}

// Inherited values of the three variables set below are merged or dropped, so that none appears
// twice.
std::vector<std::string> Testbed::child_environment() const {
    std::vector<std::string> env;
    std::string preload = preload_library;
    std::string asan = "verify_asan_link_order=0";
    for (char **e = environ; *e; e++) {
        std::string entry = *e;
        if (entry.starts_with("LD_PRELOAD=")) {
            // The umockdev library stays first: an inherited "a.so" gives
            // "libumockdev-preload.so.0 a.so".
            preload += " " + entry.substr(std::strlen("LD_PRELOAD="));
        } else if (entry.starts_with("ASAN_OPTIONS=")) {
            // Our option goes last so that it overrides an inherited setting: "detect_leaks=0"
            // becomes "detect_leaks=0:verify_asan_link_order=0".
            asan = entry.substr(std::strlen("ASAN_OPTIONS=")) + ":" + asan;
        } else if (!entry.starts_with("UMOCKDEV_DIR=")) {
            env.push_back(entry);
        }
    }
    env.push_back("LD_PRELOAD=" + preload);
    // The sanitizer runtime would refuse to start behind the preload library.
    env.push_back("ASAN_OPTIONS=" + asan);
    env.push_back("UMOCKDEV_DIR=" + root_);
    return env;
}

}  // namespace emu
