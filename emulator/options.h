// The emulator's command line (see README.md).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "emulator/child_signal.h"
#include "emulator/faults.h"
#include "emulator/radio_ids.h"

namespace emu {

struct LoadSpec {
    uint64_t addr = 0;
    std::string file;
    uint64_t offset = 0;
    std::optional<uint64_t> length;  // default: the rest of the file
};

struct SaveSpec {
    uint64_t addr = 0;
    uint64_t length = 0;
    std::string file;
};

struct Options {
    std::string radio_id;
    std::optional<Transport> transport;  // resolved from the identifier when not forced
    std::optional<Family> family;        // of a known identifier
    bool no_radio = false;
    std::vector<LoadSpec> loads;
    std::vector<SaveSpec> saves;
    uint8_t fill = 0xff;
    bool fill_given = false;
    std::string save_image_path;  // --save-image: the memory as the program's image file
    std::string load_image_path;  // --load-image: such a file put back into the memory
    std::string log_path;
    Faults faults;
    SignalPlan signal_plan;
    unsigned pace_baud = 0;
    double timeout_seconds = 60;
    std::vector<std::string> command;
};

// A radio given without --load, --load-image and --fill starts as an empty radio of its model.
inline bool starts_empty(const Options &options) {
    return options.family && options.loads.empty() && options.load_image_path.empty() &&
           !options.fill_given;
}

// Parses the command line; on error prints a message and returns none.
std::optional<Options> parse_options(int argc, char **argv);

// The command line of a run with one radio or more, attached at the same time: the options
// before the first --and are the first radio's, each --and starts those of one more radio, and
// the program follows "--". --none, --signal and --timeout are the whole run's: they are taken
// only before the first --and, and --none and --signal only with one radio. On error prints a
// message and returns none.
std::optional<std::vector<Options>> parse_radios(int argc, char **argv);

}  // namespace emu
