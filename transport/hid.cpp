#include "transport/hid.h"

#include <libusb.h>

#include <cstdio>
#include <cstring>
#include <utility>

#include "transport/access.h"
#include "transport/usb.h"
#include "util/error.h"
#include "util/globals.h"
#include "util/interrupt.h"

namespace {

constexpr int PACKET_SIZE = 42;
constexpr int HEADER_SIZE = 4;
constexpr int MAX_PAYLOAD = PACKET_SIZE - HEADER_SIZE;  // 38

// Request header: 0x01 0x00, then the payload length (little-endian).
constexpr uint8_t REQUEST_TAG = 0x01;
// Reply header: 0x03 0x00, the payload length, 0x00.
constexpr uint8_t REPLY_TAG = 0x03;

constexpr int INTERFACE = 0;
// Bit 7 marks the device-to-host direction, so 0x81 is endpoint 1, in.
constexpr unsigned char REPLY_ENDPOINT = 0x81;
constexpr uint8_t SET_REPORT_TYPE = 0x21;  // bmRequestType: class, interface, out
constexpr uint8_t SET_REPORT = 9;
// The high byte 2 selects an output report and the low byte is report number 0.
constexpr uint16_t OUTPUT_REPORT_0 = 0x0200;
constexpr unsigned TIMEOUT_MS = 500;

// A radio that leaves this many requests in a row unanswered (three seconds in all) is given
// up instead of being asked forever.
constexpr int SILENT_REPLY_LIMIT = 6;
// The end of a session after a failure is asked for twice at most (one second).
constexpr int RELEASE_SILENT_LIMIT = 2;

constexpr uint8_t ACK = 0x41;  // 'A'
// A piece of 32 bytes plus its four leading bytes gives a payload of 36, which fits the limit of
// 38.
constexpr int READ_PIECE = 32;
constexpr int READ_REPLY_SIZE = 36;  // four bytes not examined, then the data
constexpr int READ_REPLY_DATA = 4;
constexpr int WRITE_HEADER = 4;

constexpr int IDENT_REPLY_SIZE = 16;
constexpr int IDENT_BUFFER_SIZE = 40;
constexpr int IDENT_SCAN = 38;  // the identifier's 0xff padding is looked for in these bytes
constexpr uint8_t IDENT_PAD = 0xff;

constexpr unsigned BANK_SIZE = 0x10000;

const uint8_t IDENTIFY_PART1[] = {0x02, 'P', 'R', 'O', 'G', 'R', 'A'};
const uint8_t IDENTIFY_PART2[] = {'M', 0x02};
const uint8_t IDENTIFY_PART3[] = {ACK};
const uint8_t SELECT_LOWER_BANK[] = {'C', 'W', 'B', 0x04, 0x00, 0x00, 0x00, 0x00};
const uint8_t SELECT_UPPER_BANK[] = {'C', 'W', 'B', 0x04, 0x00, 0x01, 0x00, 0x00};
const uint8_t END_READ[] = {'E', 'N', 'D', 'R'};
const uint8_t END_WRITE[] = {'E', 'N', 'D', 'W'};

UsbInterface usb;                 // open while the transport is
libusb_transfer *reply_transfer;  // allocated on first use, reused for every reply
uint8_t receive_area[PACKET_SIZE];
uint8_t ident_buffer[IDENT_BUFFER_SIZE];
unsigned current_bank;
int silent_reply_limit = SILENT_REPLY_LIMIT;

// The radio is in its programming session from the acknowledged identification until ENDR or
// ENDW; `writing` tells which of the two ends it (a write since the last end).
bool session_open;
bool writing;

// Set by the completion routine. "Completed" is kept apart from the byte count, because a
// completed reply that carries no bytes has a count of 0 too.
int transfer_completed;
// Either a byte count from 0 to 42 or a negative libusb error code, so one signed value tells
// success from failure.
int transfer_result;

// Breaks the dump after every 16 bytes except at the very end: 42 bytes print as rows of 16, 16
// and 10.
void trace_packet(const char *label, const uint8_t *packet, int n) {
    fprintf(stderr, "%s", label);
    for (int i = 0; i < n; i++) {
        fprintf(stderr, " %02x", packet[i]);
        if ((i + 1) % 16 == 0 && i + 1 < n) fprintf(stderr, "\n       ");
    }
    fprintf(stderr, "\n");
}

// Runs inside the library's event handling: it only records what happened.
void LIBUSB_CALL hid_transfer_done(libusb_transfer *transfer) {
    switch (transfer->status) {
        case LIBUSB_TRANSFER_COMPLETED:
            transfer_result =
                transfer->actual_length < PACKET_SIZE ? transfer->actual_length : PACKET_SIZE;
            break;
        case LIBUSB_TRANSFER_TIMED_OUT:
            transfer_result = LIBUSB_ERROR_TIMEOUT;
            break;
        case LIBUSB_TRANSFER_CANCELLED:
            transfer_result = LIBUSB_ERROR_INTERRUPTED;
            break;
        case LIBUSB_TRANSFER_NO_DEVICE:
            transfer_result = LIBUSB_ERROR_NO_DEVICE;
            break;
        default:
            transfer_result = LIBUSB_ERROR_IO;
            break;
    }
    // Set last, after the result is stored, since the waiting loops read the result as soon as
    // they see this flag.
    transfer_completed = 1;
}

// Cancels a submitted reply transfer and lets it finish, so that the transfer is never freed
// while the library still owns it.
void abandon_reply() {
    if (transfer_completed) return;
    libusb_cancel_transfer(reply_transfer);
    timeval limit = {1, 0};
    while (!transfer_completed) {
        if (libusb_handle_events_timeout_completed(usb.context(), &limit, &transfer_completed) < 0)
            break;
    }
}

[[noreturn]] void fail_receive(int code) {
    abandon_reply();
    transport_fault("Error %d receiving data via interrupt transfer: %s\n", code,
                    usb_error_text(code));
}

// Waits for the submitted reply transfer; returns its result.
int wait_reply() {
    while (!transfer_completed) {
        int status = libusb_handle_events_completed(usb.context(), &transfer_completed);
        switch (status) {
            case 0:
            case LIBUSB_ERROR_BUSY:
            case LIBUSB_ERROR_TIMEOUT:
            case LIBUSB_ERROR_OVERFLOW:
            case LIBUSB_ERROR_INTERRUPTED:
                break;
            default:
                fail_receive(status);
        }
    }
    return transfer_result;
}

// Sends a command whose answer is a single payload byte and returns that byte for the caller to
// compare with ACK.
uint8_t exchange_ack(const uint8_t *payload, int len) {
    uint8_t ack = 0;
    hid_send_recv(payload, len, &ack, 1);
    return ack;
}

// Selects the bank that holds addr; the bank register stays as it is otherwise.
void select_bank(unsigned addr, const char *caller) {
    const uint8_t *command = nullptr;
    if (addr >= BANK_SIZE && current_bank == 0) {
        current_bank = BANK_SIZE;
        command = SELECT_UPPER_BANK;
    } else if (addr < BANK_SIZE && current_bank != 0) {
        current_bank = 0;
        command = SELECT_LOWER_BANK;
    }
    if (!command) return;
    uint8_t ack = exchange_ack(command, sizeof SELECT_LOWER_BANK);
    if (ack != ACK) transport_fault("%s: Wrong acknowledge %#x, expected %#x\n", caller, ack, ACK);
}

void finish(const uint8_t *command, const char *caller) {
    uint8_t ack = exchange_ack(command, sizeof END_READ);
    session_open = writing = false;
    if (ack != ACK) fprintf(stderr, "%s: Wrong acknowledge %#x, expected %#x\n", caller, ack, ACK);
}

}  // namespace

int hid_init(unsigned vid, unsigned pid, const char *address) {
    return usb.open(vid, pid, INTERFACE, address) ? 0 : -1;
}

void hid_set_aside() {
    // The reply transfer belongs to its device; the receive area is only ever used by the
    // session in place.
    static struct {
        UsbInterface usb;
        libusb_transfer *transfer;
        unsigned bank;
        bool session_open, writing;
    } aside;
    swap(usb, aside.usb);
    std::swap(reply_transfer, aside.transfer);
    std::swap(current_bank, aside.bank);
    std::swap(session_open, aside.session_open);
    std::swap(writing, aside.writing);
}

void hid_close() {
    if (!usb) return;
    if (reply_transfer) {
        abandon_reply();
        libusb_free_transfer(reply_transfer);
        reply_transfer = nullptr;
    }
    usb.close();
    session_open = writing = false;
}

std::string hid_release() {
    if (!usb) return "";
    std::string problem;
    if (session_open) {
        silent_reply_limit = RELEASE_SILENT_LIMIT;
        try {
            if (writing)
                hid_write_finish();
            else
                hid_read_finish();
        } catch (const Fatal &failure) {
            problem = failure.what();
        }
        silent_reply_limit = SILENT_REPLY_LIMIT;
    }
    hid_close();
    return problem;
}

void hid_send_recv(const uint8_t *payload, int len, uint8_t *reply, int rlen) {
    if (len < 0 || len > MAX_PAYLOAD || rlen < 0 || rlen > MAX_PAYLOAD)
        transport_fault("%s: bad packet length %d, reply %d\n", "hid_send_recv", len, rlen);

    uint8_t packet[PACKET_SIZE] = {REQUEST_TAG, 0x00, static_cast<uint8_t>(len),
                                   static_cast<uint8_t>(len >> 8)};
    memcpy(packet + HEADER_SIZE, payload, len);
    if (trace_flag) trace_packet("---Send", packet, len + HEADER_SIZE);

    if (!reply_transfer) {
        reply_transfer = libusb_alloc_transfer(0);
        if (!reply_transfer) transport_fault("%s: cannot allocate a transfer\n", "hid_send_recv");
        libusb_fill_interrupt_transfer(reply_transfer, usb.handle(), REPLY_ENDPOINT, receive_area,
                                       PACKET_SIZE, hid_transfer_done, nullptr, TIMEOUT_MS);
    }

    int result = 0;
    for (int silent = 0;;) {
        // The reply transfer is waiting before the request goes out.
        transfer_completed = 0;
        transfer_result = 0;
        int status = libusb_submit_transfer(reply_transfer);
        if (status < 0) {
            transfer_completed = 1;
            transport_fault("Error %d receiving data via interrupt transfer: %s\n", status,
                            usb_error_text(status));
        }

        status = libusb_control_transfer(usb.handle(), SET_REPORT_TYPE, SET_REPORT, OUTPUT_REPORT_0,
                                         /* wIndex */ 0, packet, PACKET_SIZE, TIMEOUT_MS);
        if (status < 0) {
            abandon_reply();
            transport_fault("Error %d transmitting data via control transfer: %s\n", status,
                            usb_error_text(status));
        }

        result = wait_reply();
        if (result != LIBUSB_ERROR_TIMEOUT) break;
        if (trace_flag) fprintf(stderr, "No response from HID device!\n");
        if (++silent >= silent_reply_limit)
            transport_fault("%s: no response from HID device to %d requests\n", "hid_send_recv",
                            silent);
    }
    if (result < 0)
        transport_fault("Error %d receiving data via interrupt transfer: %s\n", result,
                        usb_error_text(result));
    if (result != PACKET_SIZE)
        transport_fault("Short read: %d bytes instead of %d!\n", result, PACKET_SIZE);
    if (trace_flag) trace_packet("---Recv", receive_area, PACKET_SIZE);

    if (receive_area[0] != REPLY_TAG || receive_area[1] != 0 || receive_area[3] != 0)
        transport_fault("incorrect reply\n");
    if (receive_area[2] != rlen)
        transport_fault("incorrect reply length %d, expected %d\n", receive_area[2], rlen);
    memcpy(reply, receive_area + HEADER_SIZE, rlen);
}

const char *hid_identify() {
    uint8_t ack = exchange_ack(IDENTIFY_PART1, sizeof IDENTIFY_PART1);
    if (ack != ACK) {
        fprintf(stderr, "%s: Wrong PRD acknowledge %#x, expected %#x\n", "hid_identify", ack, ACK);
        return nullptr;
    }
    session_open = true;
    hid_send_recv(IDENTIFY_PART2, sizeof IDENTIFY_PART2, ident_buffer, IDENT_REPLY_SIZE);
    ack = exchange_ack(IDENTIFY_PART3, sizeof IDENTIFY_PART3);
    if (ack != ACK) {
        fprintf(stderr, "%s: Wrong PRG2 acknowledge %#x, expected %#x\n", "hid_identify", ack, ACK);
        return nullptr;
    }
    // The radios pad their identifier with 0xff; the bytes after the reply are zero.
    for (int i = 0; i < IDENT_SCAN; i++) {
        if (ident_buffer[i] == IDENT_PAD) {
            ident_buffer[i] = 0;
            break;
        }
    }
    return reinterpret_cast<const char *>(ident_buffer);
}

void hid_read_block(int bno, uint8_t *data, int nbytes) {
    interrupt_check();
    unsigned addr = static_cast<unsigned>(bno) * static_cast<unsigned>(nbytes);
    select_bank(addr, "hid_read_block");
    for (int offset = 0; offset < nbytes; offset += READ_PIECE) {
        unsigned piece = (addr + offset) & 0xFFFF;
        const uint8_t command[] = {'R', static_cast<uint8_t>(piece >> 8),
                                   static_cast<uint8_t>(piece), READ_PIECE};
        uint8_t reply[READ_REPLY_SIZE];
        hid_send_recv(command, sizeof command, reply, sizeof reply);
        memcpy(data + offset, reply + READ_REPLY_DATA, READ_PIECE);
    }
}

void hid_write_block(int bno, const uint8_t *data, int nbytes) {
    interrupt_check();
    unsigned addr = static_cast<unsigned>(bno) * static_cast<unsigned>(nbytes);
    writing = true;
    transport_note_written();
    select_bank(addr, "hid_write_block");
    for (int offset = 0; offset < nbytes; offset += READ_PIECE) {
        unsigned piece = (addr + offset) & 0xFFFF;
        uint8_t command[WRITE_HEADER + READ_PIECE] = {'W', static_cast<uint8_t>(piece >> 8),
                                                      static_cast<uint8_t>(piece), READ_PIECE};
        memcpy(command + WRITE_HEADER, data + offset, READ_PIECE);
        uint8_t ack = exchange_ack(command, sizeof command);
        if (ack != ACK)
            transport_fault("%s: Wrong acknowledge %#x, expected %#x\n", "hid_write_block", ack,
                            ACK);
    }
}

void hid_read_finish() {
    finish(END_READ, "hid_read_finish");
}

void hid_write_finish() {
    finish(END_WRITE, "hid_write_finish");
}
