#include "frontend/cli.h"

#include <getopt.h>
#include <unistd.h>

#include <cstdio>
#include <iterator>
#include <new>
#include <string>

#include "frontend/atomic_file.h"
#include "frontend/driver.h"
#include "util/error.h"
#include "util/globals.h"

namespace {

const char *copyright;

// The usage text: the banner line, the modes and the option letters.
std::string usage_text() {
    std::string text;
    char banner[256];
    snprintf(banner, sizeof banner, "Wavewright, Version %s, %s\n", WAVEWRIGHT_VERSION, copyright);
    text += banner;
    text +=
        "Usage:\n"
        "    wavewright -r [-t]\n"
        "                         Read codeplug from the radio to a file 'device.img'.\n"
        "                         Save configuration to a text file 'device.conf'.\n"
        "    wavewright -w [-t] file.img\n"
        "                         Write codeplug to the radio.\n"
        "    wavewright -c [-t] file.conf\n"
        "                         Apply configuration script to the radio.\n"
        "    wavewright -c file.img file.conf\n"
        "                         Apply configuration script to the codeplug image.\n"
        "                         Store modified copy to a file 'device.img'.\n"
        "    wavewright file.img\n"
        "                         Display configuration from the codeplug image.\n"
        "    wavewright -u [-t] file.csv\n"
        "                         Update contacts database from CSV file.\n"
        "Options:\n"
        "    -r           Read codeplug from the radio.\n"
        "    -w           Write codeplug to the radio.\n"
        "    -c           Configure the radio from a text script.\n"
        "    -u           Update contacts database.\n"
        "    -l           List all supported radios.\n"
        "    -t           Trace USB protocol.\n";
    return text;
}

[[noreturn]] void usage() {
    throw Fatal(usage_text());
}

void read_radio() {
    radio_connect();
    radio_download();
    radio_print_version(stdout);
    radio_disconnect();
    radio_save_image("device.img");

    printf("Print configuration to file '%s'.\n", "device.conf");
    AtomicFile conf("device.conf", "w");
    radio_print_config(conf.file(), 1);
    conf.commit();
}

// Long options: codes above any option letter. The short options are the letters of
// "tcwrul"; a wrong option of either kind prints the usage text.
enum LongOption : int {
    OPT_HELP = 256,
    OPT_VERSION,
};

// Every long option, once: getopt_long's table and the --help text are made from this list.
struct LongOptionEntry {
    const char *name;
    int has_arg;        // no_argument, required_argument
    int code;           // a LongOption
    const char *usage;  // as --help shows it, e.g. "--convert=MODEL"
    const char *help;   // one line
};
constexpr LongOptionEntry long_option_entries[] = {
    {"help", no_argument, OPT_HELP, "--help", "Print this text and exit."},
    {"version", no_argument, OPT_VERSION, "--version", "Print the version and licence and exit."},
};

const option *long_options() {
    static option table[std::size(long_option_entries) + 1] = {};
    for (size_t i = 0; i < std::size(long_option_entries); i++) {
        const LongOptionEntry &e = long_option_entries[i];
        table[i] = {e.name, e.has_arg, nullptr, e.code};
    }
    return table;
}

// --help: the usage text and the long options, on standard output.
void print_help() {
    fputs(usage_text().c_str(), stdout);
    printf("Long options:\n");
    for (const LongOptionEntry &e : long_option_entries) printf("    %-20s %s\n", e.usage, e.help);
}

void print_version() {
    printf("wavewright %s\n", WAVEWRIGHT_VERSION);
    printf("%s\n", copyright);
    printf("License: %s\n", WAVEWRIGHT_LICENSE);
    printf("This is free software: you are free to change and redistribute it.\n");
    printf("There is NO WARRANTY, to the extent permitted by law.\n");
}

int run(int argc, char **argv) {
    copyright = "Copyright (C) 2026 The wavewright developers";
    trace_flag = 0;
    int read_flag = 0, write_flag = 0, config_flag = 0, csv_flag = 0, list_flag = 0;

    for (;;) {
        int c = getopt_long(argc, argv, "tcwrul", long_options(), nullptr);
        if (c < 0) break;
        switch (c) {
            case 't':
                ++trace_flag;
                break;
            case 'r':
                ++read_flag;
                break;
            case 'w':
                ++write_flag;
                break;
            case 'c':
                ++config_flag;
                break;
            case 'u':
                ++csv_flag;
                break;
            case 'l':
                ++list_flag;
                break;
            case OPT_HELP:
                print_help();
                return 0;
            case OPT_VERSION:
                print_version();
                return 0;
            default:
                usage();
        }
    }
    if (list_flag) {
        radio_list();
        return 0;
    }
    if (read_flag + write_flag + config_flag + csv_flag > 1) {
        fprintf(stderr, "Only one of -r, -w, -c or -u options is allowed.\n");
        usage();
    }
    setvbuf(stdout, nullptr, _IOLBF, 0);
    setvbuf(stderr, nullptr, _IOLBF, 0);

    char **args = argv + optind;
    int nargs = argc - optind;

    if (write_flag) {
        if (nargs != 1) usage();
        radio_connect();
        const RadioDriver *detected = active_driver;
        radio_read_image(args[0]);
        radio_print_version(stdout);
        // The image file chooses the driver; an image of another family than the radio on
        // the cable would be written with the wrong memory layout, or over a transport that
        // detection did not open.
        if (active_driver->upload != detected->upload)
            fatal("Incompatible image - cannot upload.\n");
        radio_upload(0);
        radio_disconnect();
    } else if (config_flag) {
        if (nargs == 2) {
            radio_read_image(args[0]);
            radio_print_version(stdout);
            radio_parse_config(args[1]);
            radio_verify_config();
            radio_save_image("device.img");
        } else if (nargs == 1) {
            radio_connect();
            radio_download();
            radio_print_version(stdout);
            radio_save_image("backup.img");
            radio_parse_config(args[0]);
            radio_verify_config();
            radio_upload(1);
            radio_disconnect();
        } else {
            usage();
        }
    } else if (read_flag) {
        if (nargs != 0) usage();
        read_radio();
    } else if (csv_flag) {
        if (nargs != 1) usage();
        radio_connect();
        try {
            radio_write_csv(args[0]);
        } catch (const Fatal &) {
            // A refused file or a failed update: the radio is let go all the same, and the
            // first failure is the one reported.
            progress_cancel();
            try {
                radio_disconnect();
            } catch (const Fatal &release) {
                warn("%s", release.what());
            }
            throw;
        }
        radio_disconnect();
    } else {
        if (nargs != 1) usage();
        radio_read_image(args[0]);
        radio_display_config(!isatty(1));
    }
    return 0;
}

}  // namespace

int wavewright_main(int argc, char **argv) {
    try {
        return run(argc, argv);
    } catch (const Fatal &failure) {
        progress_cancel();
        fflush(stdout);
        fputs(failure.what(), stderr);
    } catch (const std::bad_alloc &) {
        progress_cancel();
        fflush(stdout);
        fputs("Out of memory!\n", stderr);
    }
    return 255;
}
