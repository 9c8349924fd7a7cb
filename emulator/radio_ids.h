// Identifiers the emulated radio can report, the transport each one is programmed over and the
// family of codeplug it holds.
#pragma once

#include <optional>
#include <string>

namespace emu {

enum class Transport { dfu, hid, serial };

// Radios that keep their codeplug in the same memory layout.
enum class Family { uv380, md380, rd5r, gd77, d868uv };

const char *transport_name(Transport t);
std::optional<Transport> parse_transport(const std::string &name);
// Transport of a known identifier (exact spelling), none for anything else.
std::optional<Transport> transport_of_radio(const std::string &id);
// Family of a known identifier (exact spelling), none for anything else.
std::optional<Family> family_of_radio(const std::string &id);

}  // namespace emu
