/*
 * Turns the client's byte stream into commands and builds the radio's replies from an in-memory
 * image. Bytes collect in input_ through receive, and each call of next_exchange takes at most one
 * complete command off the front, has answer build the reply and returns both to the caller, who
 * does the sending. The configured faults bend replies along the way, most of them chosen by the
 * running request number in requests_. That number is raised before a command is answered, and the
 * reply builders rely on it.
 */
#include "emulator/serial_model.h"

#include <algorithm>
#include <array>

#include "emulator/child_signal.h"

namespace emu {

namespace {

constexpr uint8_t ack = 0x06;
constexpr uint8_t nak = 0x15;

constexpr std::array<uint8_t, 7> cmd_program = {'P', 'R', 'O', 'G', 'R', 'A', 'M'};
constexpr std::array<uint8_t, 3> program_reply = {'Q', 'X', ack};
// Ends in NAK where the accepting reply ends in ACK, at the same length, so one reference in
// answer can bind to either array.
constexpr std::array<uint8_t, 3> refused_program_reply = {'N', 'O', nak};
constexpr std::array<uint8_t, 3> cmd_end = {'E', 'N', 'D'};
constexpr uint8_t cmd_identify = 0x02;
constexpr uint8_t cmd_read = 'R';
constexpr uint8_t cmd_write = 'W';

// Identification reply: 'I', seven identifier bytes, seven bytes the client ignores, ACK.
constexpr size_t ident_reply_size = 16;
constexpr uint8_t ident_marker = 'I';
constexpr size_t ident_text_size = 7;
// bad-ident2: the radio takes PROGRAM but refuses to identify itself: 'N' ... NAK.
constexpr uint8_t refused_ident_marker = 'N';

// R, 32-bit address (most significant byte first), length.
constexpr size_t read_command_size = 6;
constexpr size_t address_offset = 1;
constexpr size_t length_offset = 5;
// The data begins where a read command ends, so read replies and write packets share the header
// offsets.
constexpr size_t data_offset = 6;
// Read reply: 'W', address, length, data, checksum, ACK. Write packet: the same layout.
constexpr uint8_t read_reply_marker = 'W';
constexpr uint8_t bad_read_reply_marker = 'V';
// 1 + 4 + 1 + 1 + 1 bytes. A write of 16 data bytes is thus 24 bytes long.
constexpr size_t packet_overhead = 8;  // marker, address, length, checksum, ACK
// A CDC-ACM device's bulk packets carry at most 64 bytes.
constexpr size_t usb_packet_size = 64;

// Needs at least four bytes and ignores what follows them, so callers can pass the whole rest of a
// packet.
uint32_t be32(std::span<const uint8_t> b) {
    return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
}

// 8-bit sum of the bytes from the address up to the last data byte.
uint8_t checksum(std::span<const uint8_t> packet, size_t data_length) {
    // The marker is left out, the length byte is included. For address 0x02480200 and length 0x10
    // the header gives 0x02 + 0x48 + 0x02 + 0x00 + 0x10 = 0x5c, to which the data bytes are added;
    // only the low 8 bits are kept.
    unsigned sum = 0;
    for (size_t i = address_offset; i < data_offset + data_length; i++) sum += packet[i];
    return static_cast<uint8_t>(sum);
}

template <size_t N>
bool starts_with(std::span<const uint8_t> bytes, const std::array<uint8_t, N> &pattern) {
    // Compares only as many bytes as have arrived, so "PRO" passes for PROGRAM. The caller must
    // check separately that the command is complete.
    size_t n = std::min(bytes.size(), N);
    return std::equal(bytes.begin(), bytes.begin() + n, pattern.begin());
}

}  // namespace

SerialModel::SerialModel(std::string id, uint8_t fill, const Faults &faults, EventLog &log)
    : id_(std::move(id)), faults_(faults), log_(log), memory_(address_space, fill) {}

// The descriptors repeat vid and pid with the low byte first (0xe9, 0x28), so the two must change
// together. The configuration's total length 0x20 covers its own 9 bytes, the interface's 9 and
// two endpoints of 7.
UsbDeviceRecord SerialModel::usb_device() const {
    return {vid,
            pid,
            {// Device: USB 2.0, communications class, EP0 64 bytes, 28e9:018a.
             0x12, 0x01, 0x00, 0x02, 0x02, 0x00, 0x00, 0x40, 0xe9, 0x28, 0x8a, 0x01, 0x00, 0x01,
             0x01, 0x02, 0x03, 0x01,
             // Configuration 1: one interface, 32 bytes in all.
             0x09, 0x02, 0x20, 0x00, 0x01, 0x01, 0x00, 0x80, 0x32,
             // Interface 0: CDC data, two bulk endpoints.
             0x09, 0x04, 0x00, 0x00, 0x02, 0x0a, 0x00, 0x00, 0x00, 0x07, 0x05, 0x81, 0x02, 0x40,
             0x00, 0x00, 0x07, 0x05, 0x01, 0x02, 0x40, 0x00, 0x00}};
}

// Commands may arrive split or several at once; nothing is interpreted until next_exchange is
// called.
void SerialModel::receive(std::span<const uint8_t> bytes) {
    input_.insert(input_.end(), bytes.begin(), bytes.end());
}

// The first byte picks the command and its size. Returns none when the buffer is empty or holds
// only the start of a command, which then stays for the next call. As one call yields one command
// at most, the caller repeats it until none comes back.
std::optional<SerialExchange> SerialModel::next_exchange() {
    while (!input_.empty()) {
        std::span<const uint8_t> in(input_);
        size_t needed = 0;
        bool known = true;
        switch (in[0]) {
            case 'P':
                needed = cmd_program.size();
                known = starts_with(in, cmd_program);
                break;
            case 'E':
                needed = cmd_end.size();
                known = starts_with(in, cmd_end);
                break;
            case cmd_identify:
                needed = 1;
                break;
            case cmd_read:
                needed = read_command_size;
                break;
            case cmd_write:
                // The size of a write depends on its length byte. Until that has arrived, 6 is
                // asked for, which at most 5 buffered bytes can't meet, so the command waits. With
                // a length of 16 the full 24 bytes are required.
                needed =
                    in.size() > length_offset ? packet_overhead + in[length_offset] : data_offset;
                break;
            default:
                known = false;
                break;
        }
        if (!known) {
            // Not the start of any command: skip the byte.
            log_.line("UNKNOWN serial %02x", in[0]);
            // Dropping a single byte lets the scan find a command right behind stray input: "xEND"
            // loses the x and is then read as END.
            input_.erase(input_.begin());
            continue;
        }
        if (in.size() < needed) return std::nullopt;

        SerialExchange exchange;
        exchange.request_size = needed;
        // Counted once per complete command, starting at 1, and before answer runs, because
        // acknowledge and the reply builders read requests_ as the number of the current command.
        uint64_t request = ++requests_;
        child_signal_request(request);
        std::vector<uint8_t> reply = answer(in.first(needed));
        // The packet given to answer is a view into input_, so its bytes may go only after the
        // reply is built.
        input_.erase(input_.begin(), input_.begin() + needed);
        // short-reply: only the first USB packet of a longer reply goes out.
        if (faults_.short_reply.applies(request) && reply.size() > usb_packet_size)
            reply.resize(usb_packet_size);
        // An unanswered command has still been carried out and removed from the input; only its
        // reply stays empty.
        if (faults_.answers(request)) exchange.reply = std::move(reply);
        exchange.hang_up = faults_.vanished(request);
        return exchange;
    }
    return std::nullopt;
}

uint8_t SerialModel::acknowledge() const {
    // Meant for use while a command is being answered, when requests_ is that command's number.
    return faults_.bad_ack.applies(requests_) ? nak : ack;
}

std::vector<uint8_t> SerialModel::answer(std::span<const uint8_t> packet) {
    switch (packet[0]) {
        case 'P': {
            log_.line("SER PROGRAM");
            const auto &reply = faults_.bad_ident ? refused_program_reply : program_reply;
            std::vector<uint8_t> bytes(reply.begin(), reply.end());
            // A refusal keeps its own NAK; only an accepting reply has its last byte chosen by
            // acknowledge.
            if (!faults_.bad_ident) bytes.back() = acknowledge();
            return bytes;
        }
        case cmd_identify: {
            log_.line("SER IDENT");
            std::vector<uint8_t> reply(ident_reply_size, 0);
            reply[0] = faults_.bad_ident2 ? refused_ident_marker : ident_marker;
            // The text is cut at seven bytes, and a shorter one leaves zeros behind it: "D878UV"
            // fills six and the seventh stays 0.
            std::copy_n(id_.begin(), std::min(id_.size(), ident_text_size), reply.begin() + 1);
            reply.back() = faults_.bad_ident2 ? nak : acknowledge();
            return reply;
        }
        case cmd_read: {
            uint32_t addr = be32(packet.subspan(address_offset));
            log_.line("SER READ addr=0x%08x", addr);
            return read_reply(addr, packet[length_offset]);
        }
        case cmd_write: {
            uint32_t addr = be32(packet.subspan(address_offset));
            log_.line("SER WRITE addr=0x%08x", addr);
            return write_reply(packet, addr, packet[length_offset]);
        }
        // next_exchange passes on only known commands, so what is left here is END.
        default:
            log_.line("SER END");
            return {acknowledge()};
    }
}

std::vector<uint8_t> SerialModel::read_reply(uint32_t addr, uint8_t length) {
    // Reads have a counter of their own, so other commands in between don't use up the spoiled
    // checksums. With a count of 2, the first and second reads are spoiled and the third is
    // correct.
    uint64_t read = ++reads_;
    // A read of 64 bytes makes a 72-byte reply, more than one USB packet holds, so the short-reply
    // fault can cut it.
    std::vector<uint8_t> reply(packet_overhead + length, 0);
    reply[0] = faults_.bad_framing.applies(requests_) ? bad_read_reply_marker : read_reply_marker;
    for (size_t i = 0; i < 4; i++)
        reply[address_offset + i] = static_cast<uint8_t>(addr >> (24 - 8 * i));
    reply[length_offset] = length;
    // An address out of range is only logged; the reply keeps its full length and its
    // acknowledgement.
    if (!memory_.contains(addr, length)) log_.line("ERROR read-out-of-range addr=0x%08x", addr);
    memory_.read(addr, std::span(reply).subspan(data_offset, length));
    // Must follow the filling of address, length and data, since the sum covers all three.
    uint8_t sum = checksum(reply, length);
    // bad-checksum:COUNT spoils the first COUNT read replies.
    if (read <= faults_.bad_checksum_count) sum = static_cast<uint8_t>(sum + 1);
    reply[data_offset + length] = sum;
    reply.back() = acknowledge();
    return reply;
}

std::vector<uint8_t> SerialModel::write_reply(std::span<const uint8_t> packet, uint32_t addr,
                                              uint8_t length) {
    uint8_t expected = checksum(packet, length);
    // The checksum sits right after the data: at offset 22 for a 16-byte write, with the trailer
    // at 23.
    uint8_t received = packet[data_offset + length];
    if (received != expected) {
        log_.line("ERROR bad-write-checksum addr=0x%08x got=0x%02x expected=0x%02x", addr, received,
                  expected);
        return {nak};
    }
    // A wrong trailer is logged but doesn't refuse the write, unlike a bad checksum or range,
    // which return NAK before anything is stored.
    if (packet.back() != ack)
        log_.line("ERROR bad-write-trailer addr=0x%08x got=0x%02x", addr, packet.back());
    if (!memory_.contains(addr, length)) {
        log_.line("ERROR write-out-of-range addr=0x%08x", addr);
        return {nak};
    }
    // Stored through the faults together with the request number, so that a fault can act on a
    // particular write.
    faults_.store(requests_, memory_, log_, addr, packet.subspan(data_offset, length));
    return {acknowledge()};
}

}  // namespace emu
