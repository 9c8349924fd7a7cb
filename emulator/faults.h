// Fault injection: how the emulated radio misbehaves. Requests are counted per radio protocol
// from 1 (a DFU or HID control transfer, a complete serial command packet).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace emu {

class DeviceMemory;
class EventLog;

// A fault that applies to every request, or only to request `only` when a number was given.
struct FaultSelector {
    bool enabled = false;
    std::optional<uint64_t> only;

    bool applies(uint64_t request) const { return enabled && (!only || *only == request); }
};

struct Faults {
    bool silent = false;                       // silent
    std::optional<uint64_t> silent_after;      // silent-after:N
    uint64_t reply_after = 0;                  // reply-after:N
    FaultSelector bad_framing;                 // bad-framing[:N]
    FaultSelector bad_ack;                     // bad-ack[:N]
    uint64_t bad_checksum_count = 0;           // bad-checksum:COUNT
    FaultSelector zero_length;                 // zero-length[:N]
    FaultSelector short_reply;                 // short-reply[:N]
    FaultSelector bad_length;                  // bad-length[:N]
    FaultSelector bad_store;                   // bad-store[:N]
    bool busy = false;                         // busy
    std::optional<uint8_t> initial_dfu_state;  // state:S
    std::optional<uint64_t> vanish_after;      // vanish:N
    std::optional<uint64_t> bad_status_after;  // bad-status:N
    bool deny = false;                         // deny
    bool bad_ident = false;                    // bad-ident
    bool bad_ident2 = false;                   // bad-ident2

    // Whether request number `request` gets a reply at all.
    bool answers(uint64_t request) const {
        if (silent) return false;
        if (silent_after && request > *silent_after) return false;
        return request > reply_after;
    }
    // Whether the device is gone once `handled` requests have been answered.
    bool vanished(uint64_t handled) const { return vanish_after && handled >= *vanish_after; }

    // Adds one --fault FAULT; returns an error text, empty on success.
    std::string add(const std::string &option_text);

    // Stores the data of write request `request` at `addr` as the radio does: acknowledged
    // either way, but with bad-store applying to it, its first byte inverted (and logged).
    void store(uint64_t request, DeviceMemory &memory, EventLog &log, uint64_t addr,
               std::span<const uint8_t> data) const;
};

}  // namespace emu
