// Finding the radio on the cable and letting it go again.
#include "frontend/detect.h"

#include <grp.h>
#include <pwd.h>
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/radio.h"
#include "transport/access.h"
#include "transport/dfu.h"
#include "transport/hid.h"
#include "transport/serial.h"
#include "transport/usb.h"
#include "util/error.h"
#include "util/globals.h"
#include "util/interrupt.h"

namespace {

// USB ids of the three programming interfaces, in the order they are probed.
constexpr unsigned DFU_VENDOR = 0x0483, DFU_PRODUCT = 0xdf11;
constexpr unsigned HID_VENDOR = 0x15a2, HID_PRODUCT = 0x0073;
constexpr unsigned SERIAL_VENDOR = 0x28e9, SERIAL_PRODUCT = 0x018a;

constexpr const char *RULES_FILE = "60-wavewright.rules";
// Where udev reads rules from (systemd's udevd on Debian).
constexpr const char *UDEV_RULES_DIRS[] = {"/etc/udev/rules.d", "/run/udev/rules.d",
                                           "/usr/lib/udev/rules.d", "/lib/udev/rules.d"};

constexpr const char *RADIOS_HINT = "'wavewright --radios' lists the radios and their addresses.\n";

// A radio was found and announced; it is in programming mode until it is let go.
bool connected = false;
// --device: the only device to probe.
const char *chosen_address = nullptr;
// What devices asked and let go during detection said about their release, for after the
// failure or the release of the radio chosen.
std::string probe_release_problems;

enum class Transport { dfu, hid, serial };

// A device with the ids of a programming interface, found before anything is sent to it.
struct Device {
    Transport transport;
    std::string address;
};

// What a device gave when it was asked for its identifier.
struct Answer {
    enum State { radio, denied, busy, silent };
    Device device;
    State state = silent;
    std::string ident;
    std::string note;  // a busy or refused device as the transport noted it
    // A radio, or a device that is most likely one (another program has it).
    bool counts() const { return state == radio || state == busy; }
};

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

std::vector<Device> find_devices() {
    std::vector<Device> devices;
    for (std::string &a : usb_find(DFU_VENDOR, DFU_PRODUCT)) devices.push_back({Transport::dfu, a});
    for (std::string &a : usb_find(HID_VENDOR, HID_PRODUCT)) devices.push_back({Transport::hid, a});
    for (std::string &a : serial_find(SERIAL_VENDOR, SERIAL_PRODUCT))
        devices.push_back({Transport::serial, a});
    if (!chosen_address) return devices;
    std::vector<Device> chosen;
    for (Device &d : devices)
        if (d.address == chosen_address) chosen.push_back(d);
    return chosen;
}

// A device that gave no identifier: busy or refused, as its transport noted it.
void note_state(Answer &answer) {
    if (const char *busy = transport_busy_device()) {
        answer.state = Answer::busy;
        answer.note = busy;
    } else if (const char *denied = transport_denied_device()) {
        answer.state = Answer::denied;
        answer.note = denied;
    }
}

// Opens the device and asks it for its identifier; its transport stays open. A serial port is
// announced ("Serial port: ...") unless `quiet`.
Answer ask(const Device &device, bool quiet) {
    transport_clear_denied();
    Answer answer;
    answer.device = device;
    const char *address = device.address.c_str();
    const char *ident = nullptr;
    switch (device.transport) {
        case Transport::dfu:
            ident = dfu_init(DFU_VENDOR, DFU_PRODUCT, address);
            break;
        case Transport::hid:
            if (hid_init(HID_VENDOR, HID_PRODUCT, address) == 0) ident = hid_identify();
            break;
        case Transport::serial:
            if (quiet)
                serial_set_port(address);
            else if (serial_init(SERIAL_VENDOR, SERIAL_PRODUCT, address) != 0)
                break;
            ident = serial_identify();
            break;
    }
    if (ident) {
        answer.state = Answer::radio;
        answer.ident = ident;
    } else {
        note_state(answer);
    }
    return answer;
}

// As ask(), but a device that fails the exchange (the transport ended it) is one that gives no
// identifier: its message is shown, and the probe goes on with the next device.
Answer ask_any(const Device &device, bool quiet) {
    try {
        return ask(device, quiet);
    } catch (const Interrupted &) {
        throw;
    } catch (const Fatal &failure) {
        warn("%s", failure.what());
        Answer answer;
        answer.device = device;
        note_state(answer);
        return answer;
    }
}

// What detection does with each transport, in the order of Transport.
struct TransportUse {
    const char *ids;  // as the list shows a device that gave no identifier
    // Lets its device go (a DFU radio restarted, a HID session ended, "END" on the serial
    // line); returns what the release reported.
    std::string (*release)();
    void (*set_aside)();
};

constexpr TransportUse TRANSPORTS[] = {
    {"DFU 0483:df11", dfu_release, dfu_set_aside},
    {"HID 15a2:0073", hid_release, hid_set_aside},
    {"serial 28e9:018a", serial_release, serial_set_aside},
};

const TransportUse &use(Transport transport) {
    return TRANSPORTS[static_cast<int>(transport)];
}

std::string release(Transport transport) {
    return use(transport).release();
}

const RadioDriver *model_of(const std::string &ident) {
    for (const RadioTableEntry *entry = radio_table; entry->ident; entry++)
        if (strcasecmp(ident.c_str(), entry->ident) == 0) return entry->device;
    return nullptr;
}

// One line of the list: the address, the model and the identifier, or what kept the device
// from answering and what kind of device it is. A radio's identifier is shown as text only as
// far as it is printable.
std::string list_line(const Answer &a) {
    std::string what, detail = use(a.device.transport).ids;
    switch (a.state) {
        case Answer::radio: {
            const RadioDriver *model = model_of(a.ident);
            what = model ? model->name : "unrecognized radio";
            detail = a.ident;
            for (char &c : detail)
                if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
                    c = '?';
            break;
        }
        case Answer::denied:
            what = "access denied";
            break;
        case Answer::busy:
            what = "in use by another program";
            break;
        case Answer::silent:
            what = "does not identify";
            break;
    }
    char line[512];
    snprintf(line, sizeof line, "%-15s %-18s %s\n", a.device.address.c_str(), what.c_str(),
             detail.c_str());
    return line;
}

// The failure when no radio answered: a busy device, a refused one, or none at all.
[[noreturn]] void no_radio() {
    if (transport_busy_device()) throw Fatal(transport_busy_hint());
    // A radio that is there but may not be opened is a permission problem, not a cable fault:
    // say so, and where the fix is. A refused tty has said so already.
    if (const char *denied = transport_denied_device()) {
        bool serial = denied[0] == '/';
        std::string text;
        if (!serial) text = "Found " + std::string(denied) + ", but access to it was denied.\n";
        throw Fatal(text + access_hints(access_setup(serial)));
    }
    if (chosen_address)
        fatal("No radio answers at %s.\n%s", chosen_address, hint(RADIOS_HINT).c_str());
    fatal("No radio detected.\nCheck your USB cable!\n");
}

void announce(const char *ident) {
    const RadioDriver *model = model_of(ident);
    if (!model) fatal("Unrecognized radio '%s'.\n", ident);
    active_driver = model;
    connected = true;
    fprintf(stderr, "Connect to %s.\n", active_driver->name);
}

// Several devices: each is asked in turn (without a word) and let go again, but the first
// radio that answers stays open (set aside while another device of its transport is asked). It is
// taken only when it is the one radio there; with more than one, the run ends with their list
// before anything is read or written.
void connect_one_of(const std::vector<Device> &devices) {
    std::vector<Answer> answers;
    int held = -1;
    for (const Device &device : devices) {
        bool aside = held >= 0 && answers[held].device.transport == device.transport;
        if (aside) use(device.transport).set_aside();
        try {
            answers.push_back(ask_any(device, true));
        } catch (...) {
            release(device.transport);
            if (aside) use(device.transport).set_aside();
            throw;
        }
        if (held < 0 && answers.back().state == Answer::radio)
            held = static_cast<int>(answers.size()) - 1;
        else
            probe_release_problems += release(device.transport);
        if (aside) use(device.transport).set_aside();
    }
    std::string list;
    const Answer *example = nullptr;
    int radios = 0;
    for (const Answer &a : answers) {
        list += "    " + list_line(a);
        if (a.counts()) radios++;
        if (!example && a.counts()) example = &a;
    }
    // The radio held is let go by the failure's release, after the message.
    if (radios > 1)
        throw Fatal("More than one radio is connected:\n" + list +
                    hint("choose one with --device, as in 'wavewright --device %s ...'.\n",
                         example->device.address.c_str()));
    transport_clear_denied();
    if (held < 0) {
        // Each device was asked afresh: the failure names the first busy or refused one.
        for (const Answer &a : answers) {
            if (a.state == Answer::busy) transport_note_busy(a.note.c_str());
            if (a.state == Answer::denied) transport_note_denied(a.note.c_str());
        }
        no_radio();
    }
    // The port of the radio taken is announced as the probe of a lone one announces it.
    const Device &taken = answers[held].device;
    if (taken.transport == Transport::serial)
        serial_init(SERIAL_VENDOR, SERIAL_PRODUCT, taken.address.c_str());
    announce(answers[held].ident.c_str());
}

void print_release_problems() {
    if (!probe_release_problems.empty()) fputs(probe_release_problems.c_str(), stderr);
    probe_release_problems.clear();
}

bool file_exists(const std::string &path) {
    return access(path.c_str(), F_OK) == 0;
}

// The rules file installed with this program, found from the program's own place: for
// /usr/local/bin/wavewright /usr/local/lib/udev/rules.d/60-wavewright.rules.
std::string rules_beside_program() {
    std::string dir = WW_UDEV_RULES_DIR;
    if (dir[0] != '/') {
        char exe[4096];
        ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (n <= 0) return "";
        std::string path(exe, static_cast<size_t>(n));
        path = path.substr(0, path.rfind('/'));  // the bin directory
        path = path.substr(0, path.rfind('/'));  // the prefix
        dir = path + "/" + dir;
    }
    std::string rules = dir + "/" + RULES_FILE;
    return file_exists(rules) ? rules : "";
}

}  // namespace

void radio_select_device(const char *address) {
    chosen_address = address;
}

void radio_connect() {
    transport_clear_denied();
    std::vector<Device> devices = find_devices();
    if (chosen_address) {
        // Only that device is asked: nothing is sent to any other.
        if (devices.empty()) no_radio();
        Answer answer = ask(devices[0], false);
        if (answer.state != Answer::radio) no_radio();
        announce(answer.ident.c_str());
        return;
    }
    if (devices.size() > 1) return connect_one_of(devices);
    const char *ident = probe_radios();
    if (!ident) no_radio();
    announce(ident);
}

void radio_list_connected() {
    transport_clear_denied();
    std::vector<Device> devices = find_devices();
    if (chosen_address && devices.empty()) no_radio();
    bool terminal = isatty(1);
    bool denied = false, denied_serial = false;
    for (const Device &device : devices) {
        Answer answer;
        try {
            answer = ask_any(device, true);
        } catch (...) {
            release(device.transport);
            throw;
        }
        std::string problem = release(device.transport);
        fputs(list_line(answer).c_str(), stdout);
        if (!problem.empty()) warn("%s", problem.c_str());
        if (answer.state == Answer::denied && !denied) {
            denied = true;
            denied_serial = device.transport == Transport::serial;
        }
        if (chosen_address && answer.state != Answer::radio) no_radio();
    }
    if (!terminal) return;
    if (devices.empty())
        fputs(hint("no radio is connected: plug in its programming cable and switch it on.\n")
                  .c_str(),
              stderr);
    else if (denied)
        fputs(access_hints(access_setup(denied_serial)).c_str(), stderr);
}

void radio_disconnect() {
    // A signal that came during the last exchanges: stop here, and let the radio go the way a
    // failure does.
    interrupt_check();
    connected = false;
    fprintf(stderr, "Close device.\n");
    print_release_problems();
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
    print_release_problems();
    // Also a transport that detection left open: a radio that answered the probe may be in
    // programming mode, identified or not.
    for (const TransportUse &transport : TRANSPORTS) {
        std::string problem = transport.release();
        if (!problem.empty()) fputs(problem.c_str(), stderr);
    }
}

AccessSetup access_setup(bool serial) {
    AccessSetup setup;
    for (const char *dir : UDEV_RULES_DIRS) {
        std::string rules = std::string(dir) + "/" + RULES_FILE;
        if (file_exists(rules)) {
            setup.rules_in_use = rules;
            break;
        }
    }
    setup.rules_copy = rules_beside_program();
    if (setup.rules_copy.empty() && file_exists(WW_SOURCE_UDEV_RULES))
        setup.rules_copy = WW_SOURCE_UDEV_RULES;

    const passwd *pw = getpwuid(getuid());
    setup.user = pw ? pw->pw_name : "$USER";
    const char *group_name = serial ? "dialout" : "plugdev";
    if (const group *gr = getgrnam(group_name)) {
        setup.group = group_name;
        std::vector<gid_t> groups(static_cast<size_t>(getgroups(0, nullptr)) + 1);
        int n = getgroups(static_cast<int>(groups.size()), groups.data());
        setup.in_group = getegid() == gr->gr_gid;
        for (int i = 0; i < n; i++)
            if (groups[static_cast<size_t>(i)] == gr->gr_gid) setup.in_group = true;
    }
    return setup;
}

std::string access_hints(const AccessSetup &setup) {
    std::string text;
    const char *reconnect = "sudo udevadm control --reload-rules";
    if (!setup.rules_in_use.empty())
        text = hint(
            "the udev rules are installed (%s): run '%s', then unplug the radio and plug "
            "it in again.\n",
            setup.rules_in_use.c_str(), reconnect);
    else if (!setup.rules_copy.empty())
        text = hint(
            "install the udev rules: 'sudo cp %s /etc/udev/rules.d/' and '%s', then unplug "
            "the radio and plug it in again.\n",
            setup.rules_copy.c_str(), reconnect);
    else
        text = hint(
            "install udev/%s of the source tree in /etc/udev/rules.d/, run '%s', then "
            "unplug the radio and plug it in again.\n",
            RULES_FILE, reconnect);
    // The rules give the device to the user at the seat; one logged in over ssh has it only
    // through the group.
    if (!setup.group.empty() && !setup.in_group)
        text += hint(
            "logged in remotely (ssh), you need the group %s: 'sudo adduser %s %s', "
            "then log in again.\n",
            setup.group.c_str(), setup.user.c_str(), setup.group.c_str());
    return text;
}
