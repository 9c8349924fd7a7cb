/*
 * Maps radio identifiers to the transport and codeplug family they stand for, and transports to
 * and from their text names. One constant table backs both radio lookups, so an identifier known
 * to one is known to the other. Nothing here keeps state, and an unknown text gives nullopt rather
 * than an error.
 */
#include "emulator/radio_ids.h"

#include <array>

namespace emu {

namespace {

struct RadioId {
    const char *id;
    Transport transport;
    Family family;
};

// The array's size is deduced from its rows, so a new radio needs just one more row. Lookups take
// the first match, so identifiers must stay unique.
constexpr std::array radio_ids = {
    RadioId{"DR780", Transport::dfu, Family::md380},
    RadioId{"MD390", Transport::dfu, Family::md380},
    RadioId{"MD-UV380", Transport::dfu, Family::uv380},
    RadioId{"MD-UV390", Transport::dfu, Family::uv380},
    RadioId{"2017", Transport::dfu, Family::uv380},
    RadioId{"MD9600", Transport::dfu, Family::uv380},
    RadioId{"DM-1701", Transport::dfu, Family::uv380},
    RadioId{"ZD3688", Transport::dfu, Family::md380},
    RadioId{"TP660", Transport::dfu, Family::md380},
    RadioId{"ZN><:", Transport::dfu, Family::md380},
    RadioId{"BF-5R", Transport::hid, Family::rd5r},
    RadioId{"MD-760P", Transport::hid, Family::gd77},
    RadioId{"D868UVE", Transport::serial, Family::d868uv},
    RadioId{"D878UV", Transport::serial, Family::d868uv},
    RadioId{"D6X2UV", Transport::serial, Family::d868uv},
};

}  // namespace

const char *transport_name(Transport t) {
    switch (t) {
        case Transport::dfu:
            return "dfu";
        case Transport::hid:
            return "hid";
        case Transport::serial:
            return "serial";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

std::optional<Transport> parse_transport(const std::string &name) {
    // Compares against transport_name, which keeps the spellings in one place; a new transport
    // must also join this list.
    for (Transport t : {Transport::dfu, Transport::hid, Transport::serial})
        if (name == transport_name(t)) return t;
    return std::nullopt;
}

std::optional<Transport> transport_of_radio(const std::string &id) {
    for (const auto &entry : radio_ids)
        if (id == entry.id) return entry.transport;
    return std::nullopt;
}

std::optional<Family> family_of_radio(const std::string &id) {
    for (const auto &entry : radio_ids)
        if (id == entry.id) return entry.family;
    return std::nullopt;
}

}  // namespace emu
