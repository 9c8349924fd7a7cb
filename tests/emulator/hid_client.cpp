// HID test client: requests as SET_REPORT control transfers to 15a2:0073, each reply awaited
// on an interrupt IN transfer from endpoint 0x81 with a 500 ms time-out.
// Steps:
//   open                        open the device, claim interface 0
//   prg=ID                      the three identification steps; ID padded with 0xff
//   bank=N                      select bank N (0 or 1)
//   read=ADDR:FILE:OFFSET       read 32 bytes at ADDR of the current bank, compare with FILE
//   readfill=ADDR:BYTE          read 32 bytes, all must be BYTE
//   write=ADDR:BYTE             write 32 bytes of BYTE, expect the acknowledge
//   xchg=PAYLOAD:PREFIX[:LEN]   send hex PAYLOAD, the reply packet must start with hex PREFIX
//                               and be LEN bytes long (default 42)
//   timeout=PAYLOAD             send hex PAYLOAD, no reply may come: the wait times out
//   nodev                       the device is gone: the exchange fails with NO_DEVICE
#include <libusb-1.0/libusb.h>

#include <chrono>
#include <cstring>

#include "tests/emulator/client_steps.h"

namespace {

using namespace client;

constexpr size_t packet_size = 42;
constexpr unsigned reply_timeout_ms = 500;

libusb_device_handle *handle = nullptr;
libusb_transfer *transfer = nullptr;
uint8_t reply[packet_size];
int result = 0;  // 0 waiting, >0 bytes received (or 1000 for an empty reply), <0 error

void LIBUSB_CALL done(libusb_transfer *t) {
    switch (t->status) {
        case LIBUSB_TRANSFER_COMPLETED:
            result = t->actual_length ? t->actual_length : 1000;
            break;
        case LIBUSB_TRANSFER_TIMED_OUT:
            result = LIBUSB_ERROR_TIMEOUT;
            break;
        case LIBUSB_TRANSFER_NO_DEVICE:
            result = LIBUSB_ERROR_NO_DEVICE;
            break;
        default:
            result = LIBUSB_ERROR_IO;
            break;
    }
}

// Sends one request; returns the transfer result (bytes received or a libusb error).
int exchange(const std::string &step, const std::vector<uint8_t> &payload) {
    uint8_t packet[packet_size] = {0x01, 0x00, static_cast<uint8_t>(payload.size()), 0x00};
    std::memcpy(packet + 4, payload.data(), payload.size());
    std::memset(reply, 0, sizeof reply);
    result = 0;
    (void)step;
    if (int r = libusb_submit_transfer(transfer); r < 0) return r;
    int r = libusb_control_transfer(handle, 0x21, 0x09, 0x0200, 0, packet, packet_size,
                                    reply_timeout_ms);
    if (r < 0) {
        libusb_cancel_transfer(transfer);
        while (result == 0) libusb_handle_events(nullptr);
        return r;
    }
    while (result == 0) libusb_handle_events(nullptr);
    return result == 1000 ? 0 : result;
}

// One exchange that must succeed with a well-framed reply of `length` payload bytes.
std::vector<uint8_t> payload_reply(const std::string &step, const std::vector<uint8_t> &payload,
                                   size_t length) {
    int r = exchange(step, payload);
    if (r != static_cast<int>(packet_size)) fail(step, "reply result " + std::to_string(r));
    if (reply[0] != 0x03 || reply[1] != 0 || reply[3] != 0) fail(step, "bad framing");
    if (reply[2] != length) fail(step, "reply length " + std::to_string(reply[2]));
    return {reply + 4, reply + 4 + length};
}

void expect_ack(const std::string &step, const std::vector<uint8_t> &payload) {
    if (payload_reply(step, payload, 1)[0] != 0x41) fail(step, "no acknowledge");
}

std::vector<uint8_t> read_payload(uint64_t addr) {
    return {'R', static_cast<uint8_t>(addr >> 8), static_cast<uint8_t>(addr), 0x20};
}

void run(const std::string &step) {
    std::string name = name_of(step);
    auto args = args_of(step);
    if (name == "open") {
        if (libusb_init(nullptr) < 0) fail(step, "libusb_init");
        handle = libusb_open_device_with_vid_pid(nullptr, 0x15a2, 0x0073);
        if (!handle) fail(step, "no device 15a2:0073");
        if (libusb_claim_interface(handle, 0) < 0) fail(step, "claim");
        transfer = libusb_alloc_transfer(0);
        libusb_fill_interrupt_transfer(transfer, handle, 0x81, reply, packet_size, done, nullptr,
                                       reply_timeout_ms);
    } else if (name == "prg") {
        expect_ack(step, {0x02, 'P', 'R', 'O', 'G', 'R', 'A'});
        auto ident = payload_reply(step, {'M', 0x02}, 16);
        std::vector<uint8_t> want(16, 0xff);
        std::memcpy(want.data(), args.at(0).data(), args.at(0).size());
        expect_bytes(step, ident.data(), want);
        expect_ack(step, {0x41});
    } else if (name == "bank") {
        expect_ack(step,
                   {'C', 'W', 'B', 0x04, 0x00, static_cast<uint8_t>(number(args.at(0))), 0, 0});
    } else if (name == "read" || name == "readfill") {
        auto data = payload_reply(step, read_payload(number(args.at(0))), 36);
        auto want = name == "read"
                        ? file_bytes(step, args.at(1), number(args.at(2)), 32)
                        : std::vector<uint8_t>(32, static_cast<uint8_t>(number(args.at(1))));
        expect_bytes(step, data.data() + 4, want);
    } else if (name == "write") {
        auto payload = read_payload(number(args.at(0)));
        payload[0] = 'W';
        payload.resize(36, static_cast<uint8_t>(number(args.at(1))));
        expect_ack(step, payload);
    } else if (name == "xchg") {
        int r = exchange(step, from_hex(args.at(0)));
        size_t want_len = args.size() > 2 ? number(args.at(2)) : packet_size;
        if (r < 0 || static_cast<size_t>(r) != want_len)
            fail(step, "reply result " + std::to_string(r));
        auto prefix = from_hex(args.at(1));
        if (to_hex(reply, prefix.size()) != args.at(1)) fail(step, "reply " + to_hex(reply, 8));
    } else if (name == "timeout") {
        auto start = std::chrono::steady_clock::now();
        int r = exchange(step, from_hex(args.at(0)));
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count();
        if (r != LIBUSB_ERROR_TIMEOUT) fail(step, "result " + std::to_string(r));
        if (ms < 400 || ms > 3000) fail(step, "timed out after " + std::to_string(ms) + " ms");
    } else if (name == "nodev") {
        int r = exchange(step, {0x41});
        if (r != LIBUSB_ERROR_NO_DEVICE) fail(step, "result " + std::to_string(r));
    } else {
        fail(step, "unknown step");
    }
}

}  // namespace

int main(int argc, char **argv) {
    for (int i = 1; i < argc; i++) run(argv[i]);
    if (handle) {
        libusb_free_transfer(transfer);
        libusb_release_interface(handle, 0);
        libusb_close(handle);
        libusb_exit(nullptr);
    }
    return 0;
}
