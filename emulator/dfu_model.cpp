/*
 * Emulates the bootloader as a state machine driven by control requests. control() counts and
 * checks each request, then passes it on: DNLOAD block 0 carries commands, later blocks write
 * flash and UPLOAD reads it back, both relative to the address pointer that a command sets. An
 * accepted command or write leaves dfu_dnload_sync behind, and GETSTATUS moves that on to
 * dfu_dnload_idle, where the next DNLOAD is taken. A request that the state forbids leads to
 * dfu_error, which only CLRSTATUS leaves. The flags in programmed_ follow writes and erases, to
 * log writes over flash that was not erased.
 */
#include "emulator/dfu_model.h"

#include <algorithm>
#include <array>

#include "emulator/child_signal.h"

namespace emu {

namespace {

// bmRequestType of the DFU class requests (class, interface recipient).
constexpr uint8_t request_type_out = 0x21;
constexpr uint8_t request_type_in = 0xa1;

// control() uses dfu_abort as the highest known request, so it has to keep the largest value.
enum DfuRequest : uint8_t {
    dfu_detach = 0,
    dfu_dnload = 1,
    dfu_upload = 2,
    dfu_getstatus = 3,
    dfu_clrstatus = 4,
    dfu_getstate = 5,
    dfu_abort = 6,
};

// bStatus values of GETSTATUS.
constexpr uint8_t status_ok = 0x00;
constexpr uint8_t status_err_write = 0x03;
constexpr uint8_t status_err_stalled_pkt = 0x0f;

// First byte of the STM32 extension commands in DNLOAD block 0.
constexpr uint8_t cmd_set_address = 0x21;
constexpr uint8_t cmd_erase = 0x41;
constexpr size_t address_command_size = 5;
// What UPLOAD block 0 lists before the radio was asked for its identification.
constexpr std::array<uint8_t, 3> supported_commands = {0x00, cmd_set_address, cmd_erase};
// The vendor command after which UPLOAD block 0 returns the identification block.
constexpr std::array<uint8_t, 2> cmd_select_ident = {0xa2, 0x01};

constexpr uint16_t first_data_block = 2;  // wValue of the block at the address pointer
constexpr size_t getstatus_size = 6;
// bwPollTimeout reported while programming, in ms (the client polls on its own schedule).
constexpr uint32_t busy_poll_ms = 5;

// Reads the low byte first and needs at least four bytes: 00 00 01 00 gives 0x010000.
uint32_t le32(std::span<const uint8_t> b) {
    return b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24;
}

constexpr ControlResult accepted(size_t n) {
    return {ControlStatus::ok, n};
}
constexpr ControlResult stalled() {
    return {ControlStatus::stall, 0};
}

}  // namespace

// Faults and log are kept by reference and have to outlive the model. No block counts as
// programmed at first, whatever the fill byte, and the fault settings can choose another starting
// state than dfu_idle.
DfuModel::DfuModel(std::string id, uint8_t fill, const Faults &faults, EventLog &log)
    : id_(std::move(id)),
      faults_(faults),
      log_(log),
      memory_(flash_size, fill),
      programmed_(flash_size / program_block_size, false),
      state_(faults.initial_dfu_state.value_or(dfu_idle)) {}

// The descriptors follow one another without gaps. The configuration's total length, 0x1b, is the
// sum of its three 9-byte parts and has to change with them.
std::vector<uint8_t> DfuModel::descriptors() const {
    return {// Device: USB 2.0, class per interface, EP0 64 bytes, 0483:df11, bcdDevice 2.00.
            0x12, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x40, 0x83, 0x04, 0x11, 0xdf, 0x00, 0x02,
            0x01, 0x02, 0x03, 0x01,
            // Configuration 1: one interface, 27 bytes in all, self-powered.
            0x09, 0x02, 0x1b, 0x00, 0x01, 0x01, 0x00, 0xc0, 0x32,
            // Interface 0: application specific, DFU, DFU mode protocol, no endpoints.
            0x09, 0x04, 0x00, 0x00, 0x00, 0xfe, 0x01, 0x02, 0x04,
            // DFU functional: can download and upload, will detach, 2048-byte transfers, DFU 1.1a.
            0x09, 0x21, 0x0b, 0xff, 0x00, 0x00, 0x08, 0x1a, 0x01};
}

// Loaded contents count as written, so programming over them without an erase is logged as an
// error.
void DfuModel::note_loaded(uint64_t addr, uint64_t len) {
    mark_programmed(addr, len);
}

void DfuModel::mark_programmed(uint64_t addr, uint64_t len) {
    // With a length of zero, the last-byte sum below would point before the range.
    if (len == 0) return;
    // A block touched in part is marked whole: address 0x400 with length 0x401 ends at 0x800 and
    // marks blocks 1 and 2. Blocks beyond the flash are ignored.
    for (uint64_t b = addr / program_block_size; b <= (addr + len - 1) / program_block_size; b++)
        if (b < programmed_.size()) programmed_[b] = true;
}

ControlResult DfuModel::reject(const char *what) {
    // Logged before the state is overwritten, so the line shows the state that refused the
    // request.
    log_.line("ERROR %s state=%u", what, state_);
    state_ = dfu_error;
    status_ = status_err_stalled_pkt;
    return stalled();
}

ControlResult DfuModel::control(const SetupPacket &setup, std::span<uint8_t> data) {
    // Counting starts at 1 and includes unknown requests. The handlers read requests_ again as the
    // number of the current request, so it is raised before anything else.
    uint64_t request = ++requests_;
    child_signal_request(request);
    bool class_request = setup.index == 0 && (setup.request_type == request_type_out ||
                                              setup.request_type == request_type_in);
    // The direction has to fit the request: UPLOAD, GETSTATUS and GETSTATE send data to the
    // client, the rest do not. A mismatch stalls without touching the DFU state, unlike reject().
    if (!class_request || setup.request > dfu_abort ||
        setup.is_in() != (setup.request == dfu_upload || setup.request == dfu_getstatus ||
                          setup.request == dfu_getstate)) {
        const uint8_t raw[] = {setup.request_type,
                               setup.request,
                               static_cast<uint8_t>(setup.value),
                               static_cast<uint8_t>(setup.value >> 8),
                               static_cast<uint8_t>(setup.index),
                               static_cast<uint8_t>(setup.index >> 8),
                               static_cast<uint8_t>(setup.length),
                               static_cast<uint8_t>(setup.length >> 8)};
        log_.line("UNKNOWN dfu %s", EventLog::hex(raw).c_str());
        return stalled();
    }
    // A radio that does not answer: the client's control transfers fail with a stall.
    bool answers = faults_.answers(request);

    switch (setup.request) {
        case dfu_detach:
            log_.line("DFU DETACH");
            if (!answers) return stalled();
            if (state_ != app_idle && state_ != app_detach) return reject("detach-in-dfu-mode");
            // The bootloader comes up at once: the USB reset that follows DETACH is implied.
            state_ = dfu_idle;
            return accepted(0);
        case dfu_dnload:
            return download(setup, data);
        case dfu_upload:
            return upload(setup, data);
        case dfu_getstatus:
            log_.line("DFU GETSTATUS");
            if (!answers) return stalled();
            return get_status(data);
        case dfu_clrstatus:
            log_.line("DFU CLRSTATUS");
            if (!answers) return stalled();
            // Accepted in every bootloader state, not just dfu_error. The address pointer and the
            // identification choice survive it.
            if (state_ == app_idle || state_ == app_detach) return reject("clrstatus-in-app-mode");
            state_ = dfu_idle;
            status_ = status_ok;
            return accepted(0);
        case dfu_getstate:
            log_.line("DFU GETSTATE");
            if (!answers) return stalled();
            return get_state(data);
        case dfu_abort:
            log_.line("DFU ABORT");
            if (!answers) return stalled();
            if (state_ == app_idle || state_ == app_detach || state_ == dfu_error)
                return reject("abort-not-allowed");
            // Only the state goes back; flash already written or erased stays as it is.
            state_ = dfu_idle;
            return accepted(0);
    }
    return stalled();
}

ControlResult DfuModel::download(const SetupPacket &setup, std::span<const uint8_t> data) {
    // Branches off before the log line because command() writes its own, which keeps it to one
    // line per request.
    if (setup.value == 0) return command(data);
    log_.line("DFU DNLOAD block=%u len=%zu", setup.value, data.size());
    if (!faults_.answers(requests_)) return stalled();
    return program(setup.value, data);
}

ControlResult DfuModel::command(std::span<const uint8_t> data) {
    // The size test comes first, so an empty transfer never reaches data[0]. A command with the
    // right first byte but another length is handled as a vendor command.
    bool is_address_command =
        data.size() == address_command_size && (data[0] == cmd_set_address || data[0] == cmd_erase);
    uint32_t addr = is_address_command ? le32(data.subspan(1)) : 0;
    if (is_address_command)
        log_.line("DFU %s addr=0x%06x", data[0] == cmd_set_address ? "SETADDR" : "ERASE", addr);
    else
        log_.line("DFU DNLOAD cmd=%s", EventLog::hex(data).c_str());
    if (!faults_.answers(requests_)) return stalled();
    if (state_ != dfu_idle && state_ != dfu_dnload_idle && state_ != dfu_upload_idle)
        return reject("dnload-not-idle");

    if (is_address_command && data[0] == cmd_set_address) {
        // Taken as it comes; the range is checked when a block is programmed or uploaded.
        address_pointer_ = addr;
    } else if (is_address_command) {
        // Rounds down to the start of the 64 KiB block: 0x012345 becomes 0x010000. The address
        // pointer does not move.
        uint64_t start = addr - addr % erase_block_size;
        if (!memory_.contains(start, erase_block_size)) return reject("erase-out-of-range");
        memory_.fill(start, erase_block_size, 0xff);
        // Clears the 64 flags of the erased block, so that it can be written again without an
        // error line. The range check above keeps the iterator inside the vector.
        std::fill_n(programmed_.begin() + start / program_block_size,
                    erase_block_size / program_block_size, false);
    } else {
        // Only the exact two bytes select the identification; any other vendor command, even an
        // empty one, deselects it. Setting an address or erasing leaves the choice alone.
        ident_selected_ =
            std::equal(data.begin(), data.end(), cmd_select_ident.begin(), cmd_select_ident.end());
    }
    state_ = dfu_dnload_sync;
    return accepted(data.size());
}

ControlResult DfuModel::program(uint16_t block, std::span<const uint8_t> data) {
    if (state_ != dfu_idle && state_ != dfu_dnload_idle && state_ != dfu_upload_idle)
        return reject("dnload-not-idle");
    // Has to precede the address calculation, whose unsigned subtraction would wrap for block 1.
    if (block < first_data_block) return reject("dnload-bad-block");
    // With the pointer at 0x10000, block 5 lands at 0x10000 + 3 * 1024 = 0x10c00. The 64-bit sum
    // cannot wrap back into the flash, so the range check sees the true address.
    uint64_t addr = address_pointer_ + (uint64_t{block} - first_data_block) * program_block_size;
    if (!memory_.contains(addr, data.size())) return reject("dnload-out-of-range");
    if (!data.empty()) {
        // Has to run before mark_programmed(), or every write would be reported. The finding goes
        // only to the log: the data is still stored and the client gets no stall.
        for (uint64_t b = addr / program_block_size;
             b <= (addr + data.size() - 1) / program_block_size; b++)
            if (programmed_[b])
                log_.line("ERROR write-without-erase addr=0x%06llx",
                          static_cast<unsigned long long>(b * program_block_size));
        faults_.store(requests_, memory_, log_, addr, data);
        mark_programmed(addr, data.size());
    }
    state_ = dfu_dnload_sync;
    return accepted(data.size());
}

ControlResult DfuModel::upload(const SetupPacket &setup, std::span<uint8_t> data) {
    log_.line("DFU UPLOAD block=%u len=%zu", setup.value, data.size());
    if (!faults_.answers(requests_)) return stalled();
    // dfu_dnload_idle is not accepted here, so after a command or write the client has to send
    // ABORT or CLRSTATUS before it reads.
    if (state_ != dfu_idle && state_ != dfu_upload_idle) return reject("upload-not-idle");
    if (setup.value == 0) {
        // Clears the whole buffer first, because the copies below may be shorter than the
        // transfer, which is reported at its full length.
        std::fill(data.begin(), data.end(), 0);
        if (ident_selected_) {
            // The identification block: the model identifier, then zero bytes.
            std::copy_n(id_.begin(), std::min({id_.size(), data.size(), ident_size}), data.begin());
        } else {
            std::copy_n(supported_commands.begin(),
                        std::min(supported_commands.size(), data.size()), data.begin());
        }
    } else if (setup.value < first_data_block) {
        return reject("upload-bad-block");
    } else {
        uint64_t addr =
            address_pointer_ + (uint64_t{setup.value} - first_data_block) * program_block_size;
        if (!memory_.contains(addr, data.size())) return reject("upload-out-of-range");
        memory_.read(addr, data);
    }
    state_ = dfu_upload_idle;
    return accepted(data.size());
}

ControlResult DfuModel::get_status(std::span<uint8_t> data) {
    // bad-status:N: the flash did not take what came before; the device waits in dfuERROR for
    // CLRSTATUS.
    if (faults_.bad_status_after && requests_ > *faults_.bad_status_after && !bad_status_sent_) {
        // Makes the fault fire once, so the client can carry on after CLRSTATUS.
        bad_status_sent_ = true;
        log_.line("ERROR bad-status status=0x%02x", status_err_write);
        state_ = dfu_error;
        status_ = status_err_write;
    }
    // Copied after the fault above, so that a new error already shows in this answer.
    uint8_t reported = state_;
    uint32_t poll_ms = 0;
    if (state_ == dfu_dnload_sync) {
        // The block is being programmed now; it is done by the time the client asks again.
        reported = dfu_dnbusy;
        poll_ms = busy_poll_ms;
        // Busy is reported once but not stored. After a write, the first GETSTATUS gives state 4
        // with a 5 ms poll time, the second gives state 5 with zero.
        state_ = dfu_dnload_idle;
    }
    std::array<uint8_t, getstatus_size> status = {status_,
                                                  static_cast<uint8_t>(poll_ms),
                                                  static_cast<uint8_t>(poll_ms >> 8),
                                                  static_cast<uint8_t>(poll_ms >> 16),
                                                  reported,
                                                  0};
    // A client that asks for fewer than six bytes gets the beginning of the answer.
    size_t n = std::min(data.size(), status.size());
    std::copy_n(status.begin(), n, data.begin());
    return accepted(n);
}

ControlResult DfuModel::get_state(std::span<uint8_t> data) {
    // Returns before data[0] is touched, and a passing state stays where it is.
    if (data.empty()) return accepted(0);
    // With this fault the answer stays busy at every poll and the real state is neither shown nor
    // changed.
    if (faults_.busy) {
        data[0] = dfu_dnbusy;
        return accepted(1);
    }
    // Reports the state as it was before the step below. The passing states handled there can come
    // only from the configured starting state, as no handler stores them; dfu_dnload_sync is left
    // for GETSTATUS to move on.
    data[0] = state_;
    // Passing states move on by the next poll.
    switch (state_) {
        case app_detach:
            state_ = dfu_idle;
            break;
        case dfu_dnbusy:
            state_ = dfu_dnload_idle;
            break;
        case dfu_manifest:
        case dfu_manifest_wait_reset:
            state_ = dfu_idle;
            break;
        default:
            break;
    }
    return accepted(1);
}

}  // namespace emu
