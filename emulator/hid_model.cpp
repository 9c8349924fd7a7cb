/*
 * Plays the radio's side of a request and reply protocol carried in HID reports. A SET_REPORT
 * transfer is counted, unpacked and handed to answer(), which acts on memory or the selected bank
 * and gives a reply payload; queue_reply() frames that, and the host later collects it through
 * take_interrupt_reply(). The request counter ties the steps together: it is raised before any of
 * them runs, so the fault checks made while a request is handled see the same number. The selected
 * bank lasts from one request to the next.
 */
#include "emulator/hid_model.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "emulator/child_signal.h"

namespace emu {

namespace {

// SET_REPORT: class request to the interface, output report 0.
constexpr uint8_t request_type_set_report = 0x21;
constexpr uint8_t request_set_report = 0x09;

// Packet framing: request byte 0 = 0x01, reply byte 0 = 0x03, byte 2 = payload length.
constexpr uint8_t request_marker = 0x01;
constexpr uint8_t reply_marker = 0x03;
constexpr uint8_t bad_reply_marker = 0x02;
constexpr size_t header_size = 4;

constexpr uint8_t ack = 0x41;  // 'A'
constexpr uint8_t bad_ack = 0x42;
// The 4-byte header and 16 bytes of payload.
constexpr size_t short_reply_size = 20;

constexpr std::array<uint8_t, 7> prg1 = {0x02, 'P', 'R', 'O', 'G', 'R', 'A'};
constexpr std::array<uint8_t, 2> prg2 = {'M', 0x02};
constexpr std::array<uint8_t, 1> prg3 = {ack};
constexpr std::array<uint8_t, 4> bank_prefix = {'C', 'W', 'B', 0x04};
constexpr size_t bank_payload_size = 8;
constexpr size_t bank_select_byte = 5;
constexpr std::array<uint8_t, 4> end_read = {'E', 'N', 'D', 'R'};
constexpr std::array<uint8_t, 4> end_write = {'E', 'N', 'D', 'W'};
constexpr uint8_t cmd_read = 'R';
constexpr uint8_t cmd_write = 'W';
// Bytes moved by one read or write; with the 4-byte command head that makes a 36-byte payload,
// inside the 38 that a 42-byte packet leaves after its header.
constexpr uint8_t piece_size = 0x20;
constexpr size_t ident_size = 16;
constexpr uint8_t ident_pad = 0xff;

template <size_t N>
bool is(std::span<const uint8_t> payload, const std::array<uint8_t, N> &pattern) {
    return payload.size() == N && std::equal(pattern.begin(), pattern.end(), payload.begin());
}

}  // namespace

// Faults and the log are held by reference, so both must outlive the model.
HidModel::HidModel(std::string id, uint8_t fill, const Faults &faults, EventLog &log)
    : id_(std::move(id)), faults_(faults), log_(log), memory_(memory_size, fill) {}

std::vector<uint8_t> HidModel::descriptors() const {
    // Multi-byte fields are low byte first. The total length 0x29 is 9+9+9+7+7 and must follow any
    // change to the descriptors of the configuration.
    return {// Device: USB 2.0, class per interface, EP0 64 bytes, 15a2:0073, bcdDevice 1.00.
            0x12, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x40, 0xa2, 0x15, 0x73, 0x00, 0x00, 0x01,
            0x01, 0x02, 0x00, 0x01,
            // Configuration 1: one interface, 41 bytes in all, bus-powered 100 mA.
            0x09, 0x02, 0x29, 0x00, 0x01, 0x01, 0x00, 0x80, 0x32,
            // Interface 0: HID, two endpoints.
            0x09, 0x04, 0x00, 0x00, 0x02, 0x03, 0x00, 0x00, 0x00,
            // HID 1.11, one report descriptor of 33 bytes.
            0x09, 0x21, 0x11, 0x01, 0x00, 0x01, 0x22, 0x21, 0x00,
            // Endpoint 0x81 interrupt IN and 0x01 interrupt OUT, 64 bytes, every 1 ms.
            0x07, 0x05, 0x81, 0x03, 0x40, 0x00, 0x01, 0x07, 0x05, 0x01, 0x03, 0x40, 0x00, 0x01};
}

ControlResult HidModel::control(const SetupPacket &setup, std::span<uint8_t> data) {
    if (setup.request_type != request_type_set_report || setup.request != request_set_report) {
        const uint8_t raw[] = {setup.request_type, setup.request, static_cast<uint8_t>(setup.value),
                               static_cast<uint8_t>(setup.value >> 8)};
        log_.line("UNKNOWN hid setup %s", EventLog::hex(raw).c_str());
        return {ControlStatus::stall, 0};
    }
    // Other setup requests have returned by now without being counted, while a malformed report
    // still takes a number.
    uint64_t request = ++requests_;
    child_signal_request(request);
    if (data.size() < header_size || data[0] != request_marker || data[1] != 0) {
        log_.line("UNKNOWN hid %s", EventLog::hex(data).c_str());
        return {ControlStatus::ok, data.size()};
    }
    // The stated length is cut to what arrived: a 42-byte report claiming 60 bytes yields 38.
    size_t length = std::min<size_t>(data[2] | data[3] << 8, data.size() - header_size);
    // The request is carried out before the fault check, so a write whose reply is withheld still
    // changes memory.
    auto reply = answer(data.subspan(header_size, length));
    if (reply && faults_.answers(request)) queue_reply(std::move(*reply));
    return {ControlStatus::ok, data.size()};
}

std::vector<uint8_t> HidModel::acknowledge() const {
    return {faults_.bad_ack.applies(requests_) ? bad_ack : ack};
}

std::optional<std::vector<uint8_t>> HidModel::answer(std::span<const uint8_t> payload) {
    if (is(payload, prg1)) {
        log_.line("HID PRG1");
        if (faults_.bad_ident) return std::vector<uint8_t>{bad_ack};
        return acknowledge();
    }
    if (is(payload, prg2)) {
        log_.line("HID PRG2");
        // The identifier, padded with 0xff.
        std::vector<uint8_t> ident(ident_size, ident_pad);
        // A longer id is cut to 16 characters, and no terminator is added.
        std::copy_n(id_.begin(), std::min(id_.size(), ident_size), ident.begin());
        return ident;
    }
    if (is(payload, prg3)) {
        log_.line("HID PRG3");
        return acknowledge();
    }
    if (payload.size() == bank_payload_size &&
        std::equal(bank_prefix.begin(), bank_prefix.end(), payload.begin())) {
        uint8_t bank = payload[bank_select_byte];
        log_.line("HID BANK %u", bank);
        // A bank other than 0 or 1 gets no reply and leaves the former selection in force.
        if (bank > 1) return std::nullopt;
        bank_base_ = bank * bank_size;
        return acknowledge();
    }
    if (payload.size() == 4 && payload[0] == cmd_read && payload[3] == piece_size) {
        // The address is high byte first: 0x12 0x34 is 0x1234, which in bank 1 reads from 0x11234.
        uint32_t addr = payload[1] << 8 | payload[2];
        log_.line("HID READ addr=0x%04x", addr);
        // The reply repeats the four command bytes, then carries the 32 bytes read.
        std::vector<uint8_t> reply(payload.begin(), payload.end());
        reply.resize(payload.size() + piece_size);
        memory_.read(bank_base_ + addr, std::span(reply).subspan(payload.size()));
        return reply;
    }
    if (payload.size() == 4 + size_t{piece_size} && payload[0] == cmd_write &&
        payload[3] == piece_size) {
        uint32_t addr = payload[1] << 8 | payload[2];
        log_.line("HID WRITE addr=0x%04x", addr);
        faults_.store(requests_, memory_, log_, bank_base_ + addr, payload.subspan(4));
        return acknowledge();
    }
    if (is(payload, end_read) || is(payload, end_write)) {
        log_.line("HID %s", is(payload, end_read) ? "ENDR" : "ENDW");
        return acknowledge();
    }
    log_.line("UNKNOWN hid %s", EventLog::hex(payload).c_str());
    return std::nullopt;
}

void HidModel::queue_reply(std::vector<uint8_t> payload) {
    uint64_t request = requests_;
    // An empty packet still takes a place in the queue, so the host gets a reply of no bytes,
    // which differs from no reply at all. This fault overrides the other packet faults.
    if (faults_.zero_length.applies(request)) {
        replies_.emplace_back();
        return;
    }
    std::vector<uint8_t> packet(packet_size, 0);
    packet[0] = faults_.bad_framing.applies(request) ? bad_reply_marker : reply_marker;
    // bad-length: the framing stays right, the length byte is one more than the payload.
    size_t length_byte = payload.size() + (faults_.bad_length.applies(request) ? 1 : 0);
    packet[2] = static_cast<uint8_t>(length_byte);
    std::copy_n(payload.begin(), std::min(payload.size(), packet_size - header_size),
                packet.begin() + header_size);
    // Only the packet shrinks; byte 2 still states the full payload. A 36-byte read reply keeps
    // its first 16 payload bytes.
    if (faults_.short_reply.applies(request)) packet.resize(short_reply_size);
    replies_.push_back(std::move(packet));
}

std::optional<std::vector<uint8_t>> HidModel::take_interrupt_reply(uint8_t endpoint) {
    if (endpoint != reply_endpoint || replies_.empty()) return std::nullopt;
    auto reply = std::move(replies_.front());
    replies_.pop_front();
    return reply;
}

}  // namespace emu
