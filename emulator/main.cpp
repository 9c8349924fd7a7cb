// ww-emulator: runs a program against one emulated radio, or several attached at once. The
// program's own libusb, libudev and termios calls reach the radio through the umockdev preload
// library; the radio side (USB requests, serial bytes) is answered here, in the test bed process.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <thread>

#include "emulator/child_signal.h"
#include "emulator/codeplug.h"
#include "emulator/dfu_model.h"
#include "emulator/event_log.h"
#include "emulator/hid_model.h"
#include "emulator/options.h"
#include "emulator/serial_model.h"
#include "emulator/serial_port.h"
#include "emulator/testbed.h"
#include "emulator/usbfs.h"

namespace {

using namespace emu;
using Clock = std::chrono::steady_clock;

// Exit statuses of the emulator itself (otherwise it exits with the child's status).
constexpr int exit_setup_failed = 125;
constexpr int exit_exec_failed = 127;
constexpr int exit_watchdog = 124;
// A child killed by signal 11 gives status 139, as shells report it.
constexpr int exit_signal_base = 128;

// How often the child's state and the watchdog are checked while nothing else happens.
constexpr int idle_poll_ms = 5;

constexpr unsigned node_mode_open = 0666;
constexpr unsigned node_mode_denied = 0600;

// Everything the emulated radio consists of in this run.
struct Radio {
    // Declared first and so destroyed last: the USB device and the serial port below are
    // constructed on this model and must go before it.
    std::unique_ptr<RadioModel> model;
    std::unique_ptr<UsbfsDevice> usbfs;       // DFU and HID
    std::unique_ptr<SerialPort> serial_port;  // serial
    SerialModel *serial = nullptr;
};

// Reads a whole file; reports a failure.
bool read_file(const std::string &path, std::vector<uint8_t> &bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "ww-emulator: cannot open '%s'\n", path.c_str());
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

// Files given to --load, each read once: tests load an image region by region, a hundred times
// from one file.
using FileCache = std::map<std::string, std::vector<uint8_t>>;

bool load_memory(const LoadSpec &option_text, RadioModel &model, FileCache &files) {
    auto cached = files.find(option_text.file);
    if (cached == files.end()) {
        std::vector<uint8_t> read;
        if (!read_file(option_text.file, read)) return false;
        cached = files.emplace(option_text.file, std::move(read)).first;
    }
    const std::vector<uint8_t> &bytes = cached->second;
    if (option_text.offset > bytes.size() ||
        (option_text.length && *option_text.length > bytes.size() - option_text.offset)) {
        std::fprintf(stderr, "ww-emulator: '%s' has only %zu bytes\n", option_text.file.c_str(),
                     bytes.size());
        return false;
    }
    uint64_t length = option_text.length.value_or(bytes.size() - option_text.offset);
    if (!model.memory().contains(option_text.addr, length)) {
        std::fprintf(stderr, "ww-emulator: --load of '%s' does not fit the radio's memory\n",
                     option_text.file.c_str());
        return false;
    }
    model.memory().write(option_text.addr, std::span(bytes).subspan(option_text.offset, length));
    model.note_loaded(option_text.addr, length);
    return true;
}

// Writes a whole file; reports a failure.
bool write_file(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "ww-emulator: cannot write '%s'\n", path.c_str());
        return false;
    }
    return true;
}

bool save_memory(const SaveSpec &option_text, RadioModel &model) {
    if (!model.memory().contains(option_text.addr, option_text.length)) {
        std::fprintf(stderr, "ww-emulator: --save range is outside the radio's memory\n");
        return false;
    }
    std::vector<uint8_t> bytes(option_text.length);
    model.memory().read(option_text.addr, bytes);
    return write_file(option_text.file, bytes);
}

bool save_image(const Options &options, RadioModel &model) {
    return write_file(options.save_image_path,
                      codeplug_image(*options.family, options.radio_id, model.memory()));
}

// The image file goes back into the windows of memory it came from (before any --load).
bool load_image(const Options &options, RadioModel &model) {
    std::vector<uint8_t> image;
    if (!read_file(options.load_image_path, image)) return false;
    std::vector<MemoryWindow> windows = image_windows(*options.family);
    size_t size = 0;
    for (const MemoryWindow &w : windows) size += w.length;
    if (image.size() != size) {
        std::fprintf(stderr, "ww-emulator: '%s' has %zu bytes; an image of this radio has %zu\n",
                     options.load_image_path.c_str(), image.size(), size);
        return false;
    }
    size_t at = 0;
    for (const MemoryWindow &w : windows) {
        model.memory().write(w.addr, std::span(image).subspan(at, w.length));
        model.note_loaded(w.addr, w.length);
        at += w.length;
    }
    return true;
}

bool attach_radio(const Options &options, Testbed &testbed, EventLog &log, Radio &radio) {
    const Faults &faults = options.faults;
    std::string devnode;
    if (*options.transport == Transport::serial) {
        auto model = std::make_unique<SerialModel>(options.radio_id, options.fill, faults, log);
        devnode = testbed.add_serial_port(model->usb_device());
        if (devnode.empty()) return false;
        int master = testbed.tty_master_fd(devnode);
        if (master < 0) {
            std::fprintf(stderr, "ww-emulator: no pty behind %s\n", devnode.c_str());
            return false;
        }
        radio.serial = model.get();
        radio.serial_port = std::make_unique<SerialPort>(master, *model, options.pace_baud);
        radio.model = std::move(model);
    } else {
        std::unique_ptr<UsbFunction> function;
        if (*options.transport == Transport::dfu) {
            auto model = std::make_unique<DfuModel>(options.radio_id, options.fill, faults, log);
            radio.usbfs = std::make_unique<UsbfsDevice>(*model, log);
            radio.model = std::move(model);
        } else {
            auto model = std::make_unique<HidModel>(options.radio_id, options.fill, faults, log);
            radio.usbfs = std::make_unique<UsbfsDevice>(*model, log);
            radio.model = std::move(model);
        }
        auto &usb = dynamic_cast<UsbFunction &>(*radio.model);
        devnode = testbed.add_usb_device({usb.vendor_id(), usb.product_id(), usb.descriptors()});
        if (devnode.empty() || !radio.usbfs->attach(testbed.get(), devnode.c_str())) return false;
    }
    if (starts_empty(options))
        make_empty_radio(*options.family, options.radio_id, radio.model->memory());
    if (!options.load_image_path.empty() && !load_image(options, *radio.model)) return false;
    FileCache files;
    for (const auto &load : options.loads)
        if (!load_memory(load, *radio.model, files)) return false;
    // "deny": the node exists but only root may open it; a child run as another user gets
    // EACCES, as with a device node lacking a udev permission rule.
    if (!testbed.set_node_mode(devnode, faults.deny ? node_mode_denied : node_mode_open)) {
        std::fprintf(stderr, "ww-emulator: cannot set the mode of %s\n", devnode.c_str());
        return false;
    }
    testbed.open_to_all_users();
    return true;
}

// The pointer arrays point into the local string vectors, which must live until exec. Everything
// is allocated before the fork, because other threads may hold the heap lock at that moment and
// the child could then hang on it.
pid_t start_child(const Options &options, const Testbed &testbed) {
    std::vector<std::string> env = testbed.child_environment();
    std::vector<char *> envp, argv;
    for (auto &e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> command = options.command;
    for (auto &a : command) argv.push_back(a.data());
    argv.push_back(nullptr);

    // Empties the stdio buffers first, so that the child does not start with a second copy of
    // pending output.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // Nothing of ours (log, pty master, test bed sockets) leaks into the program.
        close_range(3, ~0U, 0);
        execvpe(argv[0], argv.data(), envp.data());
        // Reached only if exec failed. Leaving through _exit skips the destructors and exit
        // handlers, which belong to the parent.
        std::perror(argv[0]);
        _exit(exit_exec_failed);
    }
    if (pid < 0) std::perror("ww-emulator: fork");
    return pid;
}

// Waits up to `ms` for the lines and serves those that have bytes; false when none had.
bool serve_lines(std::vector<pollfd> &lines, const std::vector<SerialPort *> &ports, int ms) {
    if (lines.empty() || poll(lines.data(), lines.size(), ms) <= 0) return false;
    bool served = false;
    for (size_t i = 0; i < lines.size(); i++) {
        if (lines[i].revents & POLLIN) {
            ports[i]->service();
            served = true;
        }
    }
    return served;
}

// Waits for the child while serving the serial lines; returns the emulator's exit status.
int supervise(pid_t child, const Options &options, std::vector<Radio> &radios) {
    auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(options.timeout_seconds));
    for (;;) {
        int status = 0;
        pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            if (WIFSIGNALED(status)) return exit_signal_base + WTERMSIG(status);
            return exit_setup_failed;
        }
        if (Clock::now() >= deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            std::fprintf(stderr, "ww-emulator: watchdog expired\n");
            return exit_watchdog;
        }
        std::vector<pollfd> lines;
        std::vector<SerialPort *> ports;
        for (Radio &radio : radios) {
            SerialPort *port = radio.serial_port.get();
            if (port) port->tick();
            if (port && port->is_open()) {
                lines.push_back({port->fd(), POLLIN, 0});
                ports.push_back(port);
            }
        }
        // A line that nobody holds open at the moment reports a hang-up at once: the wait is on
        // the others, and a pause when there are none.
        if (serve_lines(lines, ports, 0)) continue;
        std::vector<pollfd> live;
        std::vector<SerialPort *> live_ports;
        for (size_t i = 0; i < lines.size(); i++) {
            if (lines[i].revents & (POLLHUP | POLLERR)) continue;
            live.push_back({lines[i].fd, POLLIN, 0});
            live_ports.push_back(ports[i]);
        }
        if (live.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(idle_poll_ms));
        else
            serve_lines(live, live_ports, idle_poll_ms);
    }
}

}  // namespace

int main(int argc, char **argv) {
    auto radios = parse_radios(argc, argv);
    if (!radios) return exit_setup_failed;
    // The first radio's options hold what is the whole run's: --none, --signal, --timeout and
    // the program.
    const Options &run = radios->front();

    std::vector<EventLog> logs(radios->size());
    for (size_t k = 0; k < radios->size(); k++) {
        const std::string &path = (*radios)[k].log_path;
        if (!path.empty() && !logs[k].open(path)) {
            std::fprintf(stderr, "ww-emulator: cannot write log '%s'\n", path.c_str());
            return exit_setup_failed;
        }
    }
    Testbed testbed;
    std::vector<Radio> attached(radios->size());
    for (size_t k = 0; k < radios->size() && !run.no_radio; k++)
        if (!attach_radio((*radios)[k], testbed, logs[k], attached[k])) return exit_setup_failed;
    if (run.no_radio) testbed.open_to_all_users();

    pid_t child = start_child(run, testbed);
    if (child < 0) return exit_setup_failed;
    child_signal_arm(run.signal_plan, child);
    int status = supervise(child, run, attached);

    for (size_t k = 0; k < attached.size(); k++) {
        Radio &radio = attached[k];
        const Options &options = (*radios)[k];
        if (!radio.model) continue;
        std::unique_lock<std::mutex> lock;
        if (radio.usbfs) lock = std::unique_lock(radio.usbfs->mutex());
        for (const auto &save : options.saves)
            if (!save_memory(save, *radio.model)) status = exit_setup_failed;
        if (!options.save_image_path.empty() && !save_image(options, *radio.model))
            status = exit_setup_failed;
    }
    for (EventLog &log : logs) log.close();
    return status;
}
