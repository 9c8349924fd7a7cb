#include "transport/dfu.h"

#include <libusb.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "transport/access.h"
#include "transport/usb.h"
#include "util/error.h"
#include "util/globals.h"
#include "util/interrupt.h"
#include "util/text.h"

namespace {

// DFU 1.1 class requests on interface 0 (bmRequestType: class, interface, out or in).
constexpr uint8_t REQUEST_OUT = 0x21;
constexpr uint8_t REQUEST_IN = 0xA1;

enum DfuRequest : uint8_t {
    DFU_DETACH = 0,
    DFU_DNLOAD = 1,
    DFU_UPLOAD = 2,
    DFU_GETSTATUS = 3,
    DFU_CLRSTATUS = 4,
    DFU_GETSTATE = 5,
    DFU_ABORT = 6,
};

// DFU 1.1 device states as GETSTATE reports them.
enum DfuState : uint8_t {
    STATE_APP_IDLE = 0,
    STATE_APP_DETACH = 1,
    STATE_DFU_IDLE = 2,
    STATE_DFU_DNBUSY = 4,
    STATE_DFU_MANIFEST_WAIT_RESET = 8,
    STATE_DFU_ERROR = 10,
};

constexpr uint16_t DETACH_TIMEOUT = 1000;  // wValue of DETACH
constexpr int INTERFACE = 0;

// STM32 DFU extension commands, sent in DNLOAD block 0 with a little-endian address.
constexpr uint8_t CMD_SET_ADDRESS = 0x21;
constexpr uint8_t CMD_ERASE = 0x41;
// The vendor command that restarts the radio into normal operation.
constexpr uint8_t REBOOT_COMMAND[] = {0x91, 0x05};

// Data blocks are numbered from 2 relative to the address pointer. Image blocks from 256 up to
// 2047 live 832 KiB higher on the device than their image offset.
constexpr int BLOCK_NUMBER_BASE = 2;
constexpr int HIGH_BLOCK_FIRST = 256;
constexpr int HIGH_BLOCK_END = 2048;
constexpr int HIGH_BLOCK_SHIFT = 832;
constexpr unsigned BLOCK_SIZE = 1024;  // the block size the radios' images move in

// Flash geometry for erasing: 64 KiB blocks. The low 256 KiB of an image sit at the device's
// start, the rest from 0x110000 (thirteen blocks for the larger image).
constexpr unsigned ERASE_BLOCK = 0x10000;
constexpr unsigned LOW_AREA_END = 0x40000;
constexpr unsigned HIGH_AREA_START = 0x110000;
constexpr unsigned HIGH_AREA_END = 0x1E0000;
constexpr unsigned ERASE_MARK_MASK = 0x70000;  // one mark per 512 KiB outside the image

constexpr int IDENT_SIZE = 64;
constexpr int STATUS_SIZE = 6;

// bStatus, the first byte of the GETSTATUS reply: anything but OK means the device did not do
// what the request before it asked (DFU 1.1, table 6.2). It is looked at after the requests of
// the standard that move or erase memory (blocks, the address pointer, erases); the radios' own
// vendor commands and the identification block are taken as before.
constexpr uint8_t STATUS_OK = 0x00;
constexpr const char *STATUS_NAMES[] = {
    "OK",      "errTARGET", "errFILE",    "errWRITE",      "errERASE",    "errCHECK_ERASED",
    "errPROG", "errVERIFY", "errADDRESS", "errNOTDONE",    "errFIRMWARE", "errVENDOR",
    "errUSBR", "errPOR",    "errUNKNOWN", "errSTALLEDPKT",
};

// A control request that gets no answer, and a device that never settles in dfuIDLE, are
// given up after these times instead of being waited for forever. Erasing a 64 KiB flash block
// keeps the radio busy for up to a couple of seconds, so the idle wait leaves a wide margin.
constexpr unsigned CONTROL_TIMEOUT_MS = 2000;
constexpr int IDLE_WAIT_LIMIT_MS = 5000;
constexpr useconds_t BUSY_POLL_US = 100000;
// Releasing a radio after a failure must not keep the user waiting: a radio that does not come
// to dfuIDLE in this time is sent the reboot command as it is.
constexpr int RELEASE_IDLE_WAIT_MS = 1000;

UsbInterface usb;    // open while the transport is
UsbInterface aside;  // a session detection keeps while it asks another device (dfu_set_aside)
uint8_t ident_buffer[IDENT_SIZE + 1];  // one more byte terminates an identifier of 64 bytes
uint8_t status_buffer[STATUS_SIZE];
int idle_wait_limit_ms = IDLE_WAIT_LIMIT_MS;

int control_out(uint8_t request, uint16_t value, const uint8_t *data, int n) {
    return libusb_control_transfer(usb.handle(), REQUEST_OUT, request, value, /* wIndex */ 0,
                                   const_cast<uint8_t *>(data), static_cast<uint16_t>(n),
                                   CONTROL_TIMEOUT_MS);
}

int control_in(uint8_t request, uint16_t value, uint8_t *data, int n) {
    return libusb_control_transfer(usb.handle(), REQUEST_IN, request, value, /* wIndex */ 0, data,
                                   static_cast<uint16_t>(n), CONTROL_TIMEOUT_MS);
}

void trace_recv(const uint8_t *data, int n) {
    printf("--- Recv ");
    print_hex_bytes(data, n);
    printf("\n");
}

int dfu_get_status() {
    if (trace_flag) printf("--- Send GETSTATUS [%d]\n", STATUS_SIZE);
    int status = control_in(DFU_GETSTATUS, 0, status_buffer, STATUS_SIZE);
    if (trace_flag && status >= 0) trace_recv(status_buffer, STATUS_SIZE);
    return status;
}

// GETSTATUS after a request, which the device must report done. `failure` names the request as
// its failure messages do ("dfu_write_block: cannot write block 7, nbytes = 1024"). A GETSTATUS
// that itself fails is left to the idle wait that follows, as before.
void expect_status_ok(const char *failure) {
    if (dfu_get_status() < STATUS_SIZE || status_buffer[0] == STATUS_OK) return;
    uint8_t code = status_buffer[0];
    transport_fault("%s: status %d: %s\n", failure, code,
                    code < std::size(STATUS_NAMES) ? STATUS_NAMES[code] : "unknown");
}

int milliseconds_since(std::chrono::steady_clock::time_point start) {
    auto elapsed = std::chrono::steady_clock::now() - start;
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void wait_dfu_idle() {
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (trace_flag) printf("--- Send GETSTATE [1]\n");
        uint8_t state = 0;
        int status = control_in(DFU_GETSTATE, 0, &state, 1);
        if (status < 0)
            transport_fault("%s: cannot get state: %d: %s\n", "wait_dfu_idle", status,
                            usb_error_text(status));
        if (status != 1) transport_fault("%s: cannot get state: empty reply\n", "wait_dfu_idle");
        if (trace_flag) trace_recv(&state, 1);

        if (state == STATE_DFU_IDLE) return;
        if (milliseconds_since(start) >= idle_wait_limit_ms)
            transport_fault("%s: device not idle after %d seconds, state=%d\n", "wait_dfu_idle",
                            (idle_wait_limit_ms + 999) / 1000, state);

        switch (state) {
            case STATE_APP_DETACH:
            case STATE_DFU_DNBUSY:
            case STATE_DFU_MANIFEST_WAIT_RESET:
                usleep(BUSY_POLL_US);
                continue;
            case STATE_APP_IDLE:
                if (trace_flag) printf("--- Send DETACH\n");
                status = control_out(DFU_DETACH, DETACH_TIMEOUT, nullptr, 0);
                break;
            case STATE_DFU_ERROR:
                if (trace_flag) printf("--- Send CLRSTATUS\n");
                status = control_out(DFU_CLRSTATUS, 0, nullptr, 0);
                break;
            default:
                if (trace_flag) printf("--- Send ABORT\n");
                status = control_out(DFU_ABORT, 0, nullptr, 0);
                break;
        }
        if (status < 0)
            transport_fault("%s: unexpected usb error in state=%d: %d: %s\n", "wait_dfu_idle",
                            state, status, usb_error_text(status));
    }
}

void trace_send(const char *what, const uint8_t *data, int n) {
    printf("--- Send %s [%d] ", what, n);
    print_hex_bytes(data, n);
    printf("\n");
}

void md380_command(uint8_t a, uint8_t b) {
    const uint8_t cmd[2] = {a, b};
    if (trace_flag) trace_send("DNLOAD", cmd, sizeof cmd);
    int status = control_out(DFU_DNLOAD, 0, cmd, sizeof cmd);
    if (status < 0)
        transport_fault("%s: cannot send command: %d: %s\n", "md380_command", status,
                        usb_error_text(status));
    dfu_get_status();
    usleep(BUSY_POLL_US);
    wait_dfu_idle();
}

// Sends an STM32 extension command with its 32-bit address, least significant byte first.
void address_command(const char *name, uint8_t code, unsigned addr) {
    const uint8_t cmd[5] = {code, static_cast<uint8_t>(addr), static_cast<uint8_t>(addr >> 8),
                            static_cast<uint8_t>(addr >> 16), static_cast<uint8_t>(addr >> 24)};
    if (trace_flag) trace_send("DNLOAD", cmd, sizeof cmd);
    int status = control_out(DFU_DNLOAD, 0, cmd, sizeof cmd);
    if (status < 0)
        transport_fault("%s: cannot send command: %d: %s\n", name, status, usb_error_text(status));
    expect_status_ok((std::string(name) + ": cannot send command").c_str());
    wait_dfu_idle();
}

void send_reboot() {
    int status = control_out(DFU_DNLOAD, 0, REBOOT_COMMAND, sizeof REBOOT_COMMAND);
    if (status < 0)
        transport_fault("%s: cannot send command: %d: %s\n", "dfu_reboot", status,
                        usb_error_text(status));
    dfu_get_status();
}

void set_address(unsigned addr) {
    address_command("set_address", CMD_SET_ADDRESS, addr);
}

void erase_block(unsigned addr, bool show) {
    interrupt_check();
    transport_note_written();
    address_command("erase_block", CMD_ERASE, addr);
    progress_add(ERASE_BLOCK);
    if (show) progress_mark();
}

// The radio takes the erase command only after its vendor command for programming.
void begin_erase() {
    dfu_get_status();
    wait_dfu_idle();
    md380_command(0x91, 0x01);
    usleep(BUSY_POLL_US);
}

int device_block(int bno) {
    if (bno >= HIGH_BLOCK_FIRST && bno < HIGH_BLOCK_END) bno += HIGH_BLOCK_SHIFT;
    return bno;
}

}  // namespace

uint32_t dfu_block_address(int bno) {
    return static_cast<uint32_t>(device_block(bno)) * BLOCK_SIZE;
}

const char *dfu_init(unsigned vid, unsigned pid, const char *address) {
    if (!usb.open(vid, pid, INTERFACE, address)) return nullptr;

    wait_dfu_idle();
    md380_command(0x91, 0x01);
    md380_command(0xa2, 0x01);

    // The identification block: the identifier text, zero-terminated unless it fills all of it.
    if (trace_flag) printf("--- Send UPLOAD [%d]\n", IDENT_SIZE);
    memset(ident_buffer, 0, sizeof ident_buffer);
    int status = control_in(DFU_UPLOAD, 0, ident_buffer, IDENT_SIZE);
    if (status < 0)
        transport_fault("%s: cannot read data: %d: %s\n", "identify", status,
                        usb_error_text(status));
    if (trace_flag) trace_recv(ident_buffer, IDENT_SIZE);

    dfu_get_status();
    set_address(0);
    return reinterpret_cast<const char *>(ident_buffer);
}

void dfu_set_aside() {
    swap(usb, aside);
}

void dfu_close() {
    usb.close();
}

void dfu_reboot() {
    if (!usb) return;
    if (trace_flag) trace_send("DNLOAD", REBOOT_COMMAND, sizeof REBOOT_COMMAND);
    wait_dfu_idle();
    send_reboot();
}

std::string dfu_release() {
    if (!usb) return "";
    if (trace_flag) trace_send("DNLOAD", REBOOT_COMMAND, sizeof REBOOT_COMMAND);
    // A request cut short leaves the device in some DFU state; the idle wait brings it back
    // (ABORT, CLRSTATUS), but only briefly: a radio that stays busy is sent the reboot anyway.
    idle_wait_limit_ms = RELEASE_IDLE_WAIT_MS;
    std::string problem;
    try {
        wait_dfu_idle();
    } catch (const Fatal &) {
    }
    try {
        send_reboot();
    } catch (const Fatal &failure) {
        problem = failure.what();
    }
    idle_wait_limit_ms = IDLE_WAIT_LIMIT_MS;
    dfu_close();
    return problem;
}

void dfu_read_block(int bno, uint8_t *data, int nbytes) {
    interrupt_check();
    bno = device_block(bno);
    if (trace_flag) printf("--- Send UPLOAD [%d]\n", nbytes);
    int status =
        control_in(DFU_UPLOAD, static_cast<uint16_t>(bno + BLOCK_NUMBER_BASE), data, nbytes);
    if (status < 0)
        transport_fault("%s: cannot read block %d, nbytes = %d: %d: %s\n", "dfu_read_block", bno,
                        nbytes, status, usb_error_text(status));
    // A short block would leave stale bytes in the image.
    if (status != nbytes)
        transport_fault("%s: cannot read block %d, nbytes = %d: got %d bytes\n", "dfu_read_block",
                        bno, nbytes, status);
    if (trace_flag >= 2) trace_recv(data, nbytes);
    char failure[80];
    snprintf(failure, sizeof failure, "%s: cannot read block %d, nbytes = %d", "dfu_read_block",
             bno, nbytes);
    expect_status_ok(failure);
}

void dfu_write_block(int bno, const uint8_t *data, int nbytes) {
    interrupt_check();
    if (trace_flag) {
        printf("--- Send DNLOAD [%d] ", nbytes);
        if (trace_flag >= 2) print_hex_bytes(data, nbytes);
        printf("\n");
    }
    bno = device_block(bno);
    transport_note_written();
    int status =
        control_out(DFU_DNLOAD, static_cast<uint16_t>(bno + BLOCK_NUMBER_BASE), data, nbytes);
    if (status < 0)
        transport_fault("%s: cannot write block %d, nbytes = %d: %d: %s\n", "dfu_write_block", bno,
                        nbytes, status, usb_error_text(status));
    char failure[80];
    snprintf(failure, sizeof failure, "%s: cannot write block %d, nbytes = %d", "dfu_write_block",
             bno, nbytes);
    expect_status_ok(failure);
    wait_dfu_idle();
}

void dfu_erase(unsigned start, unsigned end) {
    begin_erase();
    if (start != 0) {
        progress_expect((end - start + ERASE_BLOCK - 1) / ERASE_BLOCK, ERASE_BLOCK);
        for (unsigned addr = start; addr < end; addr += ERASE_BLOCK)
            erase_block(addr, (addr & ERASE_MARK_MASK) == ERASE_MARK_MASK);
    } else {
        unsigned blocks = LOW_AREA_END / ERASE_BLOCK;
        if (end > LOW_AREA_END) blocks += (HIGH_AREA_END - HIGH_AREA_START) / ERASE_BLOCK;
        progress_expect(blocks, ERASE_BLOCK);
        for (unsigned addr = 0; addr < LOW_AREA_END; addr += ERASE_BLOCK) erase_block(addr, true);
        if (end > LOW_AREA_END)
            for (unsigned addr = HIGH_AREA_START; addr < HIGH_AREA_END; addr += ERASE_BLOCK)
                erase_block(addr, true);
    }
    set_address(0);
}

void dfu_erase_blocks(const std::vector<int> &bnos) {
    if (bnos.empty()) return;
    begin_erase();
    progress_expect(static_cast<long>(bnos.size()), ERASE_BLOCK);
    for (int bno : bnos) {
        unsigned addr = static_cast<unsigned>(device_block(bno)) * BLOCK_SIZE;
        erase_block(addr & ~(ERASE_BLOCK - 1), true);
    }
    set_address(0);
}
