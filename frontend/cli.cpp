#include "frontend/cli.h"

#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <string>

#include "frontend/atomic_file.h"
#include "frontend/convert.h"
#include "frontend/driver.h"
#include "util/error.h"
#include "util/globals.h"
#include "util/interrupt.h"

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
    // The read is complete: a radio that does not take its release (it went away after the
    // last block) still gets its memory saved, and the run then ends as a failure.
    bool released = true;
    try {
        radio_disconnect();
    } catch (const Interrupted &) {
        throw;
    } catch (const Fatal &failure) {
        warn("%s", failure.what());
        released = false;
    }
    radio_save_image("device.img");

    printf("Print configuration to file '%s'.\n", "device.conf");
    AtomicFile conf("device.conf", "w");
    radio_print_config(conf.file(), 1);
    conf.commit();
    if (!released) throw Fatal("");
}

// Everything written to standard output must have arrived: a script displayed into a full disk
// is a failure, not an empty file and status 0.
constexpr const char *OUTPUT_FAILURE = "Cannot write to standard output: %s\n";

// `reason` is the errno of the failed write, or 0 when none is known.
[[noreturn]] void standard_output_failed(int reason) {
    if (reason > 0) fatal(OUTPUT_FAILURE, strerror(reason));
    fatal("Cannot write to standard output.\n");
}

// `step_errno` is errno as a step that only printed left it (cleared before the step), or 0: a
// line-buffered stream drops a line it could not write and keeps only its error flag, so the
// reason is known only right after such a step, or when the final flush fails now.
void check_standard_output(int step_errno = 0) {
    int reason = step_errno;
    if (fflush(stdout) != 0)
        reason = errno;
    else if (!ferror(stdout))
        return;
    standard_output_failed(reason);
}

// Every failure ends here: the radio is let go first (as far as it still answers), then the
// message is written. Returns the exit status.
int fail(const char *message, int status) {
    progress_cancel();
    try {
        radio_release();
    } catch (const std::exception &) {
        // Nothing more can be done for the radio; the failure itself is still reported.
    }
    fflush(stdout);
    fputs(message, stderr);
    return status;
}

// Moving a codeplug (an image or a script of any radio) to another radio: into the image file
// TARGET, the result saved as device.img, or onto the attached radio, its memory saved as
// backup.img first.
void convert(char **args, int nargs, bool strict) {
    if (nargs == 2) {
        ConvertSource source = convert_read_source(args[1]);
        radio_read_image(args[0]);
        radio_print_version(stdout);
        codeplug plan = convert_plan(source, strict);
        convert_store(plan);
        radio_verify_config();
        radio_save_image("device.img");
    } else if (nargs == 1) {
        // The source is read and fitted before the radio is touched: a bad source or a
        // refusal leaves the radio as it was, and nothing is written.
        // A refusal once connected lets the radio go on the way out, as every failure does.
        ConvertSource source = convert_read_source(args[0]);
        radio_connect();
        codeplug plan = convert_plan(source, strict);
        radio_download();
        radio_print_version(stdout);
        radio_save_backup("backup.img");
        convert_store(plan);
        radio_verify_config();
        radio_upload(1);
        radio_disconnect();
    } else {
        usage();
    }
}

// Long options: codes above any option letter. The short options are the letters of
// "tcwrul"; a wrong option of either kind prints the usage text.
enum LongOption : int {
    OPT_HELP = 256,
    OPT_VERSION,
    OPT_CONVERT,
    OPT_STRICT,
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
    {"convert", no_argument, OPT_CONVERT, "--convert",
     "[TARGET.img] SOURCE: move an image or script of any radio into TARGET.img or onto the "
     "radio."},
    {"strict", no_argument, OPT_STRICT, "--strict",
     "With --convert: refuse, writing nothing, when any value would change."},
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
    int convert_flag = 0, strict_flag = 0;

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
            case OPT_CONVERT:
                ++convert_flag;
                break;
            case OPT_STRICT:
                ++strict_flag;
                break;
            default:
                usage();
        }
    }
    if (list_flag) {
        errno = 0;
        radio_list();
        check_standard_output(errno);
        return 0;
    }
    if (convert_flag && read_flag + write_flag + config_flag + csv_flag + convert_flag > 1) {
        fprintf(stderr, "Option --convert cannot be combined with -r, -w, -c or -u.\n");
        usage();
    }
    if (read_flag + write_flag + config_flag + csv_flag > 1) {
        fprintf(stderr, "Only one of -r, -w, -c or -u options is allowed.\n");
        usage();
    }
    if (strict_flag && !convert_flag) {
        fprintf(stderr, "Option --strict works only with --convert.\n");
        usage();
    }
    setvbuf(stdout, nullptr, _IOLBF, 0);
    setvbuf(stderr, nullptr, _IOLBF, 0);

    char **args = argv + optind;
    int nargs = argc - optind;

    if (convert_flag) {
        convert(args, nargs, strict_flag > 0);
    } else if (write_flag) {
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
            radio_save_backup("backup.img");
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
        // A refused file or a failed update lets the radio go on the way out, as every failure
        // does (wavewright_main), and the refusal is the failure reported.
        radio_write_csv(args[0]);
        radio_disconnect();
    } else {
        if (nargs != 1) usage();
        radio_read_image(args[0]);
        int terminal = isatty(1);
        if (int failure = radio_display_config(!terminal)) standard_output_failed(failure);
        check_standard_output();
    }
    return 0;
}

}  // namespace

int wavewright_main(int argc, char **argv) {
    InterruptHandlers handlers;
    clearerr(stdout);  // a run of its own, also when called again in one process (tests)
    try {
        int status = run(argc, argv);
        check_standard_output();
        // A signal that came when nothing was left to notice it still counts.
        interrupt_check();
        return status;
    } catch (const Interrupted &stop) {
        return fail(stop.what(), 128 + stop.signal());
    } catch (const Fatal &failure) {
        // A failure caused by a signal (a read cut short by it) is reported as the signal.
        if (int signal = interrupt_signal()) return fail(Interrupted(signal).what(), 128 + signal);
        return fail(failure.what(), 255);
    } catch (const std::bad_alloc &) {
        return fail("Out of memory!\n", 255);
    }
}

int wavewright_finish(int status) {
    // Stopped by a signal: end by that signal (its default action is back), so that a shell
    // running us in a loop or a script stops too.
    int signal = status - 128;
    if (signal > 0 && signal == interrupt_signal()) {
        fflush(nullptr);
        raise(signal);
    }
    // Some file systems report only at the close that the data did not arrive.
    if (fclose(stdout) != 0 && status == 0) {
        fprintf(stderr, OUTPUT_FAILURE, strerror(errno));
        return 255;
    }
    return status;
}
