/*
 * Looks up radio identifiers in one fixed table and converts transports to and from their short
 * names. parse_transport compares its input with what transport_name returns, so both directions
 * share one set of spellings.
 */
#include "emulator/radio_ids.h"

#include <array>

namespace emu {

namespace {

struct RadioId {
    const char *id;
    Transport transport;
};

constexpr std::array radio_ids = {
    RadioId{"DR780", Transport::dfu},      RadioId{"MD390", Transport::dfu},
    RadioId{"MD-UV380", Transport::dfu},   RadioId{"MD-UV390", Transport::dfu},
    RadioId{"2017", Transport::dfu},       RadioId{"MD9600", Transport::dfu},
    RadioId{"DM-1701", Transport::dfu},    RadioId{"ZD3688", Transport::dfu},
    RadioId{"TP660", Transport::dfu},      RadioId{"ZN><:", Transport::dfu},
    RadioId{"BF-5R", Transport::hid},      RadioId{"MD-760P", Transport::hid},
    RadioId{"D868UVE", Transport::serial}, RadioId{"D878UV", Transport::serial},
    RadioId{"D6X2UV", Transport::serial},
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
    return "?";
}

std::optional<Transport> parse_transport(const std::string &name) {
    // A new transport must be added to this list too: without it the name would print but not
    // parse. The comparison is exact, so "DFU" gives none.
    for (Transport t : {Transport::dfu, Transport::hid, Transport::serial})
        if (name == transport_name(t)) return t;
    return std::nullopt;
}

std::optional<Transport> transport_of_radio(const std::string &id) {
    // A linear scan over the whole string: "MD-UV38" does not match "MD-UV380".
    for (const auto &entry : radio_ids)
        if (id == entry.id) return entry.transport;
    return std::nullopt;
}

}  // namespace emu
