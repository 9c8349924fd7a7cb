// Identifiers the emulated radio can report, and the transport each one is programmed over.
#pragma once

#include <optional>
#include <string>

namespace emu {

enum class Transport { dfu, hid, serial };

const char *transport_name(Transport t);
std::optional<Transport> parse_transport(const std::string &name);
// Transport of a known identifier (exact spelling), none for anything else.
std::optional<Transport> transport_of_radio(const std::string &id);

}  // namespace emu
