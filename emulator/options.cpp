/*
 * Turns the command line into one Options per radio, each with the program to run. parse_radios()
 * cuts the arguments at --and, gives each piece its own copy of the program part, and passes it to
 * parse_options(), which scans it with getopt_long and then checks that the options fit together.
 * The scan goes through getopt's global state, so the pieces are parsed one after another. The
 * first error is printed to stderr and ends the parse with an empty result; --help prints the
 * usage and exits the process.
 */
#include "emulator/options.h"

#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace emu {

namespace {

constexpr const char *usage_text =
    "usage: ww-emulator [options] -- PROGRAM [ARGS...]\n"
    "  --radio ID                 identifier the radio reports (chooses the transport)\n"
    "  --transport dfu|hid|serial force the transport\n"
    "  --none                     attach no radio at all\n"
    "  --load ADDR:FILE[:OFFSET[:LEN]]  load file data into device memory at ADDR\n"
    "  --save ADDR:LEN:FILE       save device memory at exit\n"
    "  --load-image FILE          load an image file of the program into the memory\n"
    "  --save-image FILE          save the memory at exit as the program's image file\n"
    "  --fill BYTE                value of memory never loaded or written (default 0xff)\n"
    "  --log FILE                 one line per request received\n"
    "  --fault FAULT              inject a fault (repeatable)\n"
    "  --signal SIG:N             send the program SIG (INT, TERM, HUP, a number) at request N\n"
    "  --pace BAUD                serial: pace bytes at the real rate of the line\n"
    "  --timeout SEC              kill the child after SEC seconds (default 60)\n"
    "  --and                      the options of one more radio follow\n";

// Numbering from 256 keeps these codes clear of every character value, including the '?' that
// getopt_long returns for a bad option.
enum OptionId {
    opt_radio = 256,
    opt_transport,
    opt_none,
    opt_load,
    opt_save,
    opt_save_image,
    opt_load_image,
    opt_fill,
    opt_log,
    opt_fault,
    opt_signal,
    opt_pace,
    opt_timeout,
    opt_help,
};

// getopt_long finds the end of the table by the all-zero entry, so that entry must stay last.
const option long_options[] = {
    {"radio", required_argument, nullptr, opt_radio},
    {"transport", required_argument, nullptr, opt_transport},
    {"none", no_argument, nullptr, opt_none},
    {"load", required_argument, nullptr, opt_load},
    {"save", required_argument, nullptr, opt_save},
    {"save-image", required_argument, nullptr, opt_save_image},
    {"load-image", required_argument, nullptr, opt_load_image},
    {"fill", required_argument, nullptr, opt_fill},
    {"log", required_argument, nullptr, opt_log},
    {"fault", required_argument, nullptr, opt_fault},
    {"signal", required_argument, nullptr, opt_signal},
    {"pace", required_argument, nullptr, opt_pace},
    {"timeout", required_argument, nullptr, opt_timeout},
    {"help", no_argument, nullptr, opt_help},
    {nullptr, 0, nullptr, 0},
};

// strtoull would take a minus sign and wrap -1 round to a huge value, hence the test for '-'. Base
// 0 accepts decimal, hex after 0x and octal after a leading 0.
bool parse_number(const std::string &text, uint64_t &value) {
    if (text.empty() || text[0] == '-') return false;
    char *end = nullptr;
    value = std::strtoull(text.c_str(), &end, 0);
    return *end == '\0';
}

// Cuts at most max_parts - 1 times, so the last part keeps any further separators: 0:16:a:b in
// three parts gives 0, 16 and a:b. The result holds at least one part, even for empty text.
std::vector<std::string> split(const std::string &text, char separator, size_t max_parts) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (parts.size() + 1 < max_parts) {
        size_t at = text.find(separator, start);
        if (at == std::string::npos) break;
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

bool fail(const std::string &message) {
    std::fprintf(stderr, "ww-emulator: %s\n", message.c_str());
    return false;
}

// The file name is the second of up to four parts, so it cannot contain a colon.
bool parse_load(const std::string &arg, LoadSpec &option_text) {
    auto parts = split(arg, ':', 4);
    uint64_t value = 0;
    if (parts.size() < 2 || !parse_number(parts[0], option_text.addr) || parts[1].empty())
        return fail("bad --load '" + arg + "', expected ADDR:FILE[:OFFSET[:LEN]]");
    option_text.file = parts[1];
    if (parts.size() > 2 && !parse_number(parts[2], option_text.offset))
        return fail("bad offset in --load '" + arg + "'");
    if (parts.size() > 3) {
        if (!parse_number(parts[3], value)) return fail("bad length in --load '" + arg + "'");
        // The length stays unset when LEN is absent, which load_memory() takes as everything from
        // the offset to the end of the file.
        option_text.length = value;
    }
    return true;
}

bool parse_save(const std::string &arg, SaveSpec &option_text) {
    auto parts = split(arg, ':', 3);
    if (parts.size() != 3 || !parse_number(parts[0], option_text.addr) ||
        !parse_number(parts[1], option_text.length) || parts[2].empty())
        return fail("bad --save '" + arg + "', expected ADDR:LEN:FILE");
    option_text.file = parts[2];
    return true;
}

}  // namespace

// Scans one radio's arguments, then checks them against each other. Because ok ends the loop and
// guards the later checks, one mistake gives one message. The caller must have reset optind.
std::optional<Options> parse_options(int argc, char **argv) {
    Options options;
    uint64_t value = 0;
    bool ok = true;
    int c;
    opterr = 1;
    // "+": stop at the first non-option, so that the program's own options stay its own.
    while (ok && (c = getopt_long(argc, argv, "+", long_options, nullptr)) != -1) {
        std::string arg = optarg ? optarg : "";
        switch (c) {
            case opt_radio:
                options.radio_id = arg;
                break;
            case opt_transport:
                options.transport = parse_transport(arg);
                if (!options.transport) ok = fail("unknown transport '" + arg + "'");
                break;
            case opt_none:
                options.no_radio = true;
                break;
            case opt_load:
                ok = parse_load(arg, options.loads.emplace_back());
                break;
            case opt_save:
                ok = parse_save(arg, options.saves.emplace_back());
                break;
            case opt_save_image:
                if (arg.empty()) ok = fail("--save-image needs a file name");
                options.save_image_path = arg;
                break;
            case opt_load_image:
                if (arg.empty()) ok = fail("--load-image needs a file name");
                options.load_image_path = arg;
                break;
            case opt_fill:
                // Without the bound, the cast below would turn 0x1ff into 0xff.
                if (!parse_number(arg, value) || value > 0xff)
                    ok = fail("bad --fill '" + arg + "'");
                options.fill = static_cast<uint8_t>(value);
                options.fill_given = true;
                break;
            case opt_log:
                options.log_path = arg;
                break;
            case opt_fault:
                if (auto error = options.faults.add(arg); !error.empty()) ok = fail(error);
                break;
            case opt_signal:
                if (auto plan = parse_signal_plan(arg))
                    options.signal_plan = *plan;
                else
                    ok = fail("bad --signal '" + arg + "', expected SIG:N");
                break;
            case opt_pace:
                if (!parse_number(arg, value) || value == 0 || value > 100'000'000)
                    ok = fail("bad --pace '" + arg + "'");
                options.pace_baud = static_cast<unsigned>(value);
                break;
            case opt_timeout: {
                char *end = nullptr;
                options.timeout_seconds = std::strtod(arg.c_str(), &end);
                // *end is not zero when text follows the number, as in 5s.
                if (arg.empty() || *end || options.timeout_seconds <= 0)
                    ok = fail("bad --timeout '" + arg + "'");
                break;
            }
            case opt_help:
                std::fputs(usage_text, stdout);
                std::exit(0);
            default:
                // getopt_long has already printed its own message, since opterr is 1.
                ok = false;
                break;
        }
    }
    if (!ok) {
        std::fputs(usage_text, stderr);
        return std::nullopt;
    }
    // optind is at the program's name here, since getopt_long steps over the -- before it.
    for (int i = optind; i < argc; i++) options.command.emplace_back(argv[i]);
    if (options.command.empty()) ok = fail("no program given after --");
    if (ok && !options.no_radio) {
        // A --transport given by hand wins over the one derived from the id, which lets an unknown
        // id through as long as the transport is stated.
        if (options.radio_id.empty())
            ok = fail("no radio: give --radio ID (or --none)");
        else if (!options.transport)
            options.transport = transport_of_radio(options.radio_id);
        if (ok && !options.transport)
            ok = fail("unknown radio '" + options.radio_id + "': give --transport");
        options.family = family_of_radio(options.radio_id);
    }
    // The image layout depends on the family, so for an unknown id a forced transport alone is not
    // enough.
    if (ok && (!options.save_image_path.empty() || !options.load_image_path.empty()) &&
        !options.family)
        ok = fail("--save-image and --load-image need a radio of a known model (--radio ID)");
    if (ok && options.pace_baud && options.transport != Transport::serial && !options.no_radio)
        ok = fail("--pace applies to the serial transport only");
    if (!ok) {
        std::fputs(usage_text, stderr);
        return std::nullopt;
    }
    return options;
}

std::optional<std::vector<Options>> parse_radios(int argc, char **argv) {
    // The options of each radio, up to the program's "--" (without one, there is one radio).
    int end = 1;
    while (end < argc && std::strcmp(argv[end], "--") != 0) end++;
    // With no -- the loop below collects nothing, and the whole of argv goes to a single parse.
    if (end == argc) end = 1;
    std::vector<std::vector<char *>> radios(1);
    for (int i = 1; i < end; i++) {
        if (std::strcmp(argv[i], "--and") == 0)
            radios.emplace_back();
        else
            radios.back().push_back(argv[i]);
    }
    std::vector<Options> parsed;
    for (const std::vector<char *> &own : radios) {
        std::vector<char *> args = {argv[0]};
        args.insert(args.end(), own.begin(), own.end());
        // From --radio A --and --radio B -- prog come two lists, --radio A -- prog and --radio B
        // -- prog, since parse_options() refuses a list without a program.
        args.insert(args.end(), argv + (end == 1 ? 1 : end), argv + argc);
        // An argv array ends in a null pointer, which the count passed below leaves out.
        args.push_back(nullptr);
        optind = 0;  // a fresh scan
        auto options = parse_options(static_cast<int>(args.size()) - 1, args.data());
        if (!options) return std::nullopt;
        // A timeout is noticed by its differing from the default of a fresh Options.
        bool whole_run = options->no_radio || options->signal_plan.signal ||
                         options->timeout_seconds != Options{}.timeout_seconds;
        if (!parsed.empty() && whole_run) {
            fail("--none, --signal and --timeout go before the first --and");
            return std::nullopt;
        }
        parsed.push_back(std::move(*options));
    }
    // How many radios there are is known only after the loop, so the first one's --none and
    // --signal are checked here. Its --timeout may stand with several radios.
    if (parsed.size() > 1 && (parsed[0].no_radio || parsed[0].signal_plan.signal)) {
        fail("--none and --signal take one radio, not --and");
        return std::nullopt;
    }
    return parsed;
}

}  // namespace emu
