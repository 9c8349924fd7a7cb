// DFU test client: talks to 0483:df11 through libusb the way a DFU programmer does.
// Steps:
//   open                      open the device, claim interface 0
//   open-denied               the device is listed, but opening it fails with ACCESS
//   idle                      poll GETSTATE into dfuIDLE (DETACH / CLRSTATUS / ABORT as needed)
//   ident=TEXT                vendor commands 91-01 and a2-01, then the identification block
//   setaddr=ADDR  erase=ADDR  STM32 commands, each followed by GETSTATUS and idle
//   write=WVALUE:BYTE         DNLOAD 1024 bytes of BYTE under WVALUE, GETSTATUS, idle
//   read=WVALUE:FILE:OFFSET   UPLOAD 1024 bytes, compare with FILE at OFFSET
//   readfill=WVALUE:BYTE      UPLOAD 1024 bytes, all must be BYTE
//   getstate=N|pipe|nodev     one GETSTATE with the expected answer or error
//   getstatus=STATUS:STATE    one GETSTATUS; bStatus and bState must be these
//   reboot                    vendor command 91-05
#include <libusb-1.0/libusb.h>
#include <unistd.h>

#include <cstring>

#include "tests/emulator/client_steps.h"

namespace {

using namespace client;

// bmRequestType of a class request to an interface: 0x21 sends to the device, and the direction
// bit 0x80 added to it gives 0xa1 for the replies.
constexpr uint8_t out_type = 0x21, in_type = 0xa1;
enum : uint8_t {
    detach = 0,
    dnload = 1,
    upload = 2,
    getstatus = 3,
    clrstatus = 4,
    getstate = 5,
    abort_req = 6
};
// Length of every write and read step's transfer; an UPLOAD that returns fewer bytes fails the
// step.
constexpr unsigned block_size = 1024;
// Bounds wait_idle: with 10 ms slept per busy answer, about 0.3 s of sleeping before the step
// fails.
constexpr int idle_poll_limit = 30;

// Set by the open step and used by the later ones, so open has to come first on the command line.
// It stays null when open-denied gets its expected error.
libusb_device_handle *handle = nullptr;

// The 0 after value is wIndex, interface 0; the last 0 is the time-out, which libusb takes as no
// limit. Returns the bytes moved or a negative libusb error.
int control(uint8_t type, uint8_t request, uint16_t value, uint8_t *data, uint16_t n) {
    return libusb_control_transfer(handle, type, request, value, 0, data, n, 0);
}

// Only negative results fail. A short transfer passes, so callers that need an exact length check
// r themselves.
void must(const std::string &step, int r, const char *what) {
    if (r < 0) fail(step, std::string(what) + ": " + libusb_error_name(r));
}

// Asks for the state afresh on each pass and answers it with the one request that leads towards
// dfuIDLE (2). After an upload, for example, state 9 gets an ABORT, and the next pass reads 2 and
// returns.
void wait_idle(const std::string &step) {
    for (int i = 0; i < idle_poll_limit; i++) {
        uint8_t state = 0xff;
        must(step, control(in_type, getstate, 0, &state, 1), "GETSTATE");
        switch (state) {
            case 2:
                return;
            // appDETACH, dfuDNBUSY and dfuMANIFEST-WAIT-RESET: the client can only wait here.
            case 1:
            case 4:
            case 8:
                usleep(10000);
                break;
            case 0:
                // For DETACH, wValue is the detach time-out in milliseconds.
                must(step, control(out_type, detach, 1000, nullptr, 0), "DETACH");
                break;
            // dfuERROR is left through CLRSTATUS, not ABORT.
            case 10:
                must(step, control(out_type, clrstatus, 0, nullptr, 0), "CLRSTATUS");
                break;
            default:
                must(step, control(out_type, abort_req, 0, nullptr, 0), "ABORT");
                break;
        }
    }
    fail(step, "device never became idle");
}

// Block number 0 marks the DNLOAD as a command rather than data. The device carries it out on the
// GETSTATUS that follows, so that request must stay even though its answer is not compared.
void command(const std::string &step, std::vector<uint8_t> bytes) {
    must(step, control(out_type, dnload, 0, bytes.data(), static_cast<uint16_t>(bytes.size())),
         "DNLOAD");
    uint8_t status[6];
    must(step, control(in_type, getstatus, 0, status, sizeof status), "GETSTATUS");
    wait_idle(step);
}

// The address goes out low byte first: 0x21 with 0x08004000 becomes 21 00 40 00 08.
std::vector<uint8_t> address_command(uint8_t cmd, uint32_t addr) {
    return {cmd, static_cast<uint8_t>(addr), static_cast<uint8_t>(addr >> 8),
            static_cast<uint8_t>(addr >> 16), static_cast<uint8_t>(addr >> 24)};
}

// data must have room for block_size bytes. There is no wait_idle at the end, so reads can follow
// one another without an ABORT between them.
void read_block(const std::string &step, uint16_t wvalue, uint8_t *data) {
    int r = control(in_type, upload, wvalue, data, block_size);
    must(step, r, "UPLOAD");
    if (r != static_cast<int>(block_size)) fail(step, "short UPLOAD " + std::to_string(r));
    uint8_t status[6];
    must(step, control(in_type, getstatus, 0, status, sizeof status), "GETSTATUS");
}

// Numbers are parsed with base 0, so 0x800 and 2048 are the same argument. A missing argument
// throws from at() instead of reaching fail().
void run(const std::string &step) {
    std::string name = name_of(step);
    auto args = args_of(step);
    if (name == "open") {
        must(step, libusb_init(nullptr), "libusb_init");
        handle = libusb_open_device_with_vid_pid(nullptr, 0x0483, 0xdf11);
        if (!handle) fail(step, "no device 0483:df11");
        // An interface still bound to a kernel driver cannot be claimed.
        if (libusb_kernel_driver_active(handle, 0) == 1) libusb_detach_kernel_driver(handle, 0);
        must(step, libusb_claim_interface(handle, 0), "claim");
    } else if (name == "open-denied") {
        must(step, libusb_init(nullptr), "libusb_init");
        libusb_device **list;
        ssize_t n = libusb_get_device_list(nullptr, &list);
        // Stays NOT_FOUND if no listed device matches, so an absent device is not taken for a
        // denied one.
        int r = LIBUSB_ERROR_NOT_FOUND;
        for (ssize_t i = 0; i < n; i++) {
            libusb_device_descriptor d;
            libusb_get_device_descriptor(list[i], &d);
            if (d.idVendor == 0x0483 && d.idProduct == 0xdf11) r = libusb_open(list[i], &handle);
        }
        libusb_free_device_list(list, 1);
        if (r != LIBUSB_ERROR_ACCESS) fail(step, std::string("open gave ") + libusb_error_name(r));
    } else if (name == "idle") {
        wait_idle(step);
    } else if (name == "ident") {
        // Both commands must come before the UPLOAD of block 0, which then returns the
        // identification.
        command(step, {0x91, 0x01});
        command(step, {0xa2, 0x01});
        uint8_t ident[64];
        // A non-zero fill, so that bytes the device left unwritten cannot pass as zero padding.
        std::memset(ident, 0x55, sizeof ident);
        int r = control(in_type, upload, 0, ident, sizeof ident);
        must(step, r, "UPLOAD ident");
        if (r != 64) fail(step, "ident length " + std::to_string(r));
        std::string text(reinterpret_cast<char *>(ident),
                         strnlen(reinterpret_cast<char *>(ident), 64));
        // The whole rest of the step: identifiers may contain a colon.
        if (text != step.substr(step.find('=') + 1)) fail(step, "ident '" + text + "'");
        for (size_t i = text.size(); i < 64; i++)
            if (ident[i] != 0) fail(step, "ident not zero-padded");
        uint8_t status[6];
        must(step, control(in_type, getstatus, 0, status, sizeof status), "GETSTATUS");
    } else if (name == "setaddr" || name == "erase") {
        command(step, address_command(name == "setaddr" ? 0x21 : 0x41,
                                      static_cast<uint32_t>(number(args.at(0)))));
    } else if (name == "write") {
        std::vector<uint8_t> data(block_size, static_cast<uint8_t>(number(args.at(1))));
        int r = control(out_type, dnload, static_cast<uint16_t>(number(args.at(0))), data.data(),
                        block_size);
        must(step, r, "DNLOAD");
        uint8_t status[6];
        must(step, control(in_type, getstatus, 0, status, sizeof status), "GETSTATUS");
        // Byte 4 is bState. The first GETSTATUS after the data starts the programming and must
        // therefore report dfuDNBUSY (4); wait_idle then sees it through.
        if (status[4] != 4)
            fail(step, "GETSTATUS after DNLOAD reports state " + std::to_string(status[4]));
        wait_idle(step);
    } else if (name == "read" || name == "readfill") {
        uint8_t data[block_size];
        read_block(step, static_cast<uint16_t>(number(args.at(0))), data);
        std::vector<uint8_t> want =
            name == "read"
                ? file_bytes(step, args.at(1), number(args.at(2)), block_size)
                : std::vector<uint8_t>(block_size, static_cast<uint8_t>(number(args.at(1))));
        expect_bytes(step, data, want);
    } else if (name == "getstate") {
        uint8_t state = 0xff;
        // A stalled request arrives as LIBUSB_ERROR_PIPE. On success the state is compared as
        // decimal text, so dfuERROR is written getstate=10.
        int r = control(in_type, getstate, 0, &state, 1);
        std::string got = r == LIBUSB_ERROR_PIPE        ? "pipe"
                          : r == LIBUSB_ERROR_NO_DEVICE ? "nodev"
                          : r < 0                       ? libusb_error_name(r)
                                                        : std::to_string(state);
        if (got != args.at(0)) fail(step, "got " + got);
    } else if (name == "getstatus") {
        uint8_t status[6];
        must(step, control(in_type, getstatus, 0, status, sizeof status), "GETSTATUS");
        // Bytes 1 to 3, the poll time-out, and byte 5, the string index, are not compared.
        if (status[0] != number(args.at(0)) || status[4] != number(args.at(1)))
            fail(step,
                 "got status " + std::to_string(status[0]) + " state " + std::to_string(status[4]));
    } else if (name == "reboot") {
        // Sent without command(), whose GETSTATUS and idle polling would need a device that is
        // still there to answer.
        uint8_t cmd[2] = {0x91, 0x05};
        must(step, control(out_type, dnload, 0, cmd, 2), "DNLOAD reboot");
    } else {
        fail(step, "unknown step");
    }
}

}  // namespace

// A failing step exits the process inside fail(), so the release below is reached only once every
// step has passed.
int main(int argc, char **argv) {
    for (int i = 1; i < argc; i++) run(argv[i]);
    if (handle) {
        libusb_release_interface(handle, 0);
        libusb_close(handle);
        libusb_exit(nullptr);
    }
    return 0;
}
