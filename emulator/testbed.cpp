/*
 * Builds a simulated USB tree with umockdev, in which the emulated radios appear as devices to the
 * client program. Each radio is described as a text record placed by a running index, and a serial
 * radio gets an interface and a tty record on top. The constructor creates the test bed and
 * remembers its root directory, under which device nodes and sockets are then found.
 * child_environment finally gives the environment that makes a child process see this tree instead
 * of the real one.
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

// Where the radios sit. The first: bus 1, device 2, in port 1 of the root hub (1-1). Further
// ones behind a hub in port 4 of the root hub (1-4, device 3), in its ports 2, 3 ... (1-4.2,
// device 4, ...), so that both forms of a USB address are seen.
constexpr const char *root_syspath = "/devices/pci0000:00/0000:00:14.0/usb1";
constexpr int first_devnum = 2;
constexpr int hub_port = 4;
constexpr int hub_devnum = 3;
constexpr const char *usb_speed_mbps = "12";

// The hub's device descriptor (class 9, Genesys Logic 05e3:0608) and its configuration: one
// interface with its status endpoint.
const std::vector<uint8_t> hub_descriptors = {
    0x12, 0x01, 0x00, 0x02, 0x09, 0x00, 0x01, 0x40, 0xe3, 0x05, 0x08, 0x06, 0x60, 0x60, 0x00,
    0x00, 0x00, 0x01, 0x09, 0x02, 0x19, 0x00, 0x01, 0x01, 0x00, 0xe0, 0x32, 0x09, 0x04, 0x00,
    0x00, 0x01, 0x09, 0x00, 0x00, 0x00, 0x07, 0x05, 0x81, 0x03, 0x01, 0x00, 0x0c};
// The leading 1 is the sticky bit: everyone may create entries in the directory, but users can't
// remove those of others.
constexpr mode_t world_writable_dir = 01777;
constexpr mode_t world_writable_socket = 0777;
constexpr int max_open_dirs = 16;
constexpr const char *preload_library = "libumockdev-preload.so.0";

std::string hex_bytes(const std::vector<uint8_t> &bytes) {
    std::string text;
    // Two hex digits and the terminating null.
    char piece[3];
    for (uint8_t b : bytes) {
        std::snprintf(piece, sizeof piece, "%02x", b);
        text += piece;
    }
    return text;
}

// A USB device's place: its sysfs path, its port path below the root hub ("1", "4.2") and its
// device number on bus 1.
struct UsbPlace {
    std::string syspath;
    std::string devpath;
    int devnum;

    // Pads the number to three digits, device 4 becoming /dev/bus/usb/001/004; usb_record relies
    // on that width.
    std::string devnode() const {
        char node[32];
        std::snprintf(node, sizeof node, "/dev/bus/usb/001/%03d", devnum);
        return node;
    }
};

UsbPlace hub_place() {
    std::string port = std::to_string(hub_port);
    return {std::string(root_syspath) + "/1-" + port, port, hub_devnum};
}

// The place of the index-th USB device added (0: the first).
UsbPlace usb_place(int index) {
    // Ports behind the hub start at 2 because the index is at least 1 here. Index 2 gives port
    // path "4.3", a syspath ending in /1-4/1-4.3 and device number 5.
    if (index == 0) return {std::string(root_syspath) + "/1-1", "1", first_devnum};
    std::string devpath = std::to_string(hub_port) + "." + std::to_string(index + 1);
    return {hub_place().syspath + "/1-" + devpath, devpath, hub_devnum + index};
}

// Writes umockdev's record format: P is the sysfs path, N the node, E a udev property, A a text
// attribute and H a binary attribute in hex.
std::string usb_record(const UsbDeviceRecord &device, const UsbPlace &place) {
    char ids[64];
    std::snprintf(ids, sizeof ids, "A: idVendor=%04x\nA: idProduct=%04x\n", device.vendor_id,
                  device.product_id);
    std::string devnode = place.devnode();
    // The udev property takes the padded form ("004"), the sysfs attribute further down the plain
    // number ("4").
    std::string devnum = devnode.substr(devnode.size() - 3);
    // substr(5) strips "/dev/", as the N line names the node relative to that directory.
    return std::string("P: ") + place.syspath + "\nN: " + devnode.substr(5) + "\n" +
           "E: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: DRIVER=usb\n" + "E: DEVNAME=" + devnode +
           "\nE: BUSNUM=001\nE: DEVNUM=" + devnum + "\n" +
           "A: busnum=1\nA: devnum=" + std::to_string(place.devnum) +
           "\nA: devpath=" + place.devpath + "\nA: speed=" + usb_speed_mbps + "\n" + ids +
           "A: bConfigurationValue=1\nA: bNumConfigurations=1\nA: bNumInterfaces= 1\n" +
           "H: descriptors=" + hex_bytes(device.descriptors) + "\n";
}

}  // namespace

Testbed::Testbed() : testbed_(umockdev_testbed_new()) {
    // The returned string belongs to the caller, so it is copied into root_ and freed.
    gchar *root = umockdev_testbed_get_root_dir(testbed_);
    root_ = root;
    g_free(root);
}

// Lets processes of other users work with the test bed. The walk reaches only the sockets that
// exist at the time of the call, so it has to come after the devices are added.
void Testbed::open_to_all_users() {
    chmod(root_.c_str(), world_writable_dir);
    std::string ioctl_dir = root_ + "/ioctl";
    nftw(
        ioctl_dir.c_str(),
        [](const char *path, const struct stat *st, int, FTW *) {
            // Returning 0 keeps the walk going, so a failed chmod doesn't end it. FTW_PHYS keeps
            // it from following symbolic links.
            if (S_ISSOCK(st->st_mode)) chmod(path, world_writable_socket);
            return 0;
        },
        max_open_dirs, FTW_PHYS);
}

Testbed::~Testbed() {
    g_object_unref(testbed_);
}

// The record may describe one device or several. The error object is set only on failure and must
// be freed here.
bool Testbed::add(const std::string &record) {
    GError *error = nullptr;
    if (!umockdev_testbed_add_from_string(testbed_, record.c_str(), &error)) {
        std::fprintf(stderr, "ww-emulator: cannot add device: %s\n", error->message);
        g_error_free(error);
        return false;
    }
    return true;
}

// Returns the device node, or an empty string on failure. syspath is meaningful only when the
// result isn't empty, since it is set before the device is added.
std::string Testbed::add_usb_place(const UsbDeviceRecord &device, std::string &syspath) {
    int index = usb_devices_++;
    // The hub goes in once, just before the second radio, the first one to sit behind it. A single
    // radio leaves the tree without a hub.
    if (index == 1 && !add(usb_record({0x05e3, 0x0608, hub_descriptors}, hub_place()))) return "";
    UsbPlace place = usb_place(index);
    syspath = place.syspath;
    return add(usb_record(device, place)) ? place.devnode() : "";
}

std::string Testbed::add_usb_device(const UsbDeviceRecord &device) {
    std::string syspath;
    return add_usb_place(device, syspath);
}

// Adds three levels, each nested in the sysfs path of the one before, so the order matters: USB
// device, interface, tty. For a first radio in port 1 the tty ends up at
// .../1-1/1-1:1.0/tty/ttyACM0. Tty numbers are counted apart from USB devices.
std::string Testbed::add_serial_port(const UsbDeviceRecord &device) {
    std::string syspath;
    if (add_usb_place(device, syspath).empty()) return "";
    std::string number = std::to_string(serial_ports_++);
    // The last path component, such as "1-4.2", is repeated in the interface's name, "1-4.2:1.0".
    std::string name = syspath.substr(syspath.rfind('/') + 1);
    std::string interface = "P: " + syspath + "/" + name + ":1.0\n" +
                            "E: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\nE: DRIVER=cdc_acm\n" +
                            "A: bInterfaceClass=02\nA: bInterfaceNumber=00\n";
    std::string devnode = "/dev/ttyACM" + number;
    std::string tty = "P: " + syspath + "/" + name + ":1.0/tty/ttyACM" + number + "\nN: ttyACM" +
                      number + "\nE: SUBSYSTEM=tty\nE: DEVNAME=" + devnode +
                      "\nE: MAJOR=166\nE: MINOR=" + number + "\n";
    if (!add(interface) || !add(tty)) return "";
    return devnode;
}

// The descriptor stays the test bed's own, which is why SerialPort::hang_up leaves /dev/null under
// the same number.
int Testbed::tty_master_fd(const std::string &devnode) {
    return umockdev_testbed_get_dev_fd(testbed_, devnode.c_str());
}

bool Testbed::set_node_mode(const std::string &devnode, unsigned mode) {
    std::string path = root_ + devnode;
    // chmod follows the link to the pty slave for tty nodes.
    if (chmod(path.c_str(), mode) != 0) return false;
    // Giving the node to root needs the matching privilege. If this step fails, the new mode is
    // already in place although the result is false.
    return chown(path.c_str(), 0, 0) == 0;
}

// Copies the current environment but rebuilds three variables, so that each of them appears just
// once in the result.
std::vector<std::string> Testbed::child_environment() const {
    std::vector<std::string> env;
    std::string preload = preload_library;
    std::string asan = "verify_asan_link_order=0";
    for (char **e = environ; *e; e++) {
        std::string entry = *e;
        if (entry.starts_with("LD_PRELOAD=")) {
            // Libraries already preloaded are kept behind umockdev's: "LD_PRELOAD=libx.so" becomes
            // "libumockdev-preload.so.0 libx.so".
            preload += " " + entry.substr(std::strlen("LD_PRELOAD="));
        } else if (entry.starts_with("ASAN_OPTIONS=")) {
            // Existing sanitizer options are kept, with the link order setting joined on after a
            // colon.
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
