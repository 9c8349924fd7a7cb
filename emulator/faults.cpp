/*
 * Turns fault texts of the form NAME or NAME:NUMBER into settings of one Faults object, and
 * carries out the fault that changes what a write leaves in memory. Options are added one at a
 * time, and a call touches only the setting it names, so several faults build up in the same
 * object. Errors come back as text for the caller to print, with an empty string for success.
 */
#include "emulator/faults.h"

#include <cstdlib>
#include <vector>

#include "emulator/event_log.h"
#include "emulator/memory.h"

namespace emu {

namespace {

// Base 0 lets strtoull take 0x10 as 16 and 010 as 8. Characters left over after the digits, as in
// 5x, make the whole text invalid.
bool parse_number(const std::string &text, uint64_t &value) {
    if (text.empty()) return false;
    char *end = nullptr;
    value = std::strtoull(text.c_str(), &end, 0);
    return *end == '\0';
}

}  // namespace

std::string Faults::add(const std::string &option_text) {
    auto colon = option_text.find(':');
    std::string name = option_text.substr(0, colon);
    bool has_arg = colon != std::string::npos;
    uint64_t arg = 0;
    if (has_arg && !parse_number(option_text.substr(colon + 1), arg))
        return "bad number in fault '" + option_text + "'";

    auto no_arg = [&](bool &flag) {
        if (has_arg) return "fault '" + name + "' takes no argument";
        flag = true;
        return std::string();
    };
    auto need_arg = [&]() -> std::string {
        return has_arg ? "" : "fault '" + name + "' needs a number";
    };
    auto selector = [&](FaultSelector &sel) {
        sel.enabled = true;
        if (has_arg) sel.only = arg;
        return std::string();
    };

    if (name == "silent") return no_arg(silent);
    if (name == "busy") return no_arg(busy);
    if (name == "deny") return no_arg(deny);
    if (name == "bad-ident") return no_arg(bad_ident);
    if (name == "bad-ident2") return no_arg(bad_ident2);
    if (name == "bad-framing") return selector(bad_framing);
    if (name == "bad-ack") return selector(bad_ack);
    if (name == "zero-length") return selector(zero_length);
    if (name == "short-reply") return selector(short_reply);
    if (name == "bad-length") return selector(bad_length);
    if (name == "bad-store") return selector(bad_store);
    if (auto error = need_arg(); !error.empty()) {
        // This list must name each fault of the chain below that needs a number; one left out
        // would be reported as unknown instead of as lacking its number.
        if (name == "silent-after" || name == "reply-after" || name == "bad-checksum" ||
            name == "state" || name == "vanish" || name == "bad-status")
            return error;
        return "unknown fault '" + option_text + "'";
    }
    if (name == "silent-after") {
        silent_after = arg;
    } else if (name == "reply-after") {
        reply_after = arg;
    } else if (name == "bad-checksum") {
        bad_checksum_count = arg;
    } else if (name == "vanish") {
        vanish_after = arg;
    } else if (name == "bad-status") {
        bad_status_after = arg;
    } else if (name == "state") {
        if (arg > 255) return "DFU state out of range in '" + option_text + "'";
        initial_dfu_state = static_cast<uint8_t>(arg);
    } else {
        return "unknown fault '" + option_text + "'";
    }
    return "";
}

void Faults::store(uint64_t request, DeviceMemory &memory, EventLog &log, uint64_t addr,
                   std::span<const uint8_t> data) const {
    // Empty data has no first byte to invert, so it takes the plain path.
    if (data.empty() || !bad_store.applies(request)) {
        memory.write(addr, data);
        return;
    }
    std::vector<uint8_t> stored(data.begin(), data.end());
    // The operator ~ works on int, so the cast brings the result back to a byte: 0x41 becomes
    // 0xbe.
    stored[0] = static_cast<uint8_t>(~stored[0]);
    log.line("ERROR bad-store addr=0x%06llx", static_cast<unsigned long long>(addr));
    memory.write(addr, stored);
}

}  // namespace emu
