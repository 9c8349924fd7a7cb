#include "frontend/cli.h"

#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "frontend/atomic_file.h"
#include "frontend/compare.h"
#include "frontend/convert.h"
#include "frontend/detect.h"
#include "frontend/driver/image_check.h"
#include "frontend/driver/verify_report.h"
#include "frontend/radio.h"
#include "frontend/script.h"
#include "transport/access.h"
#include "util/changes.h"
#include "util/error.h"
#include "util/globals.h"
#include "util/interrupt.h"
#include "util/users.h"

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

// What the command line asks for, as the options left it.
struct CommandLine {
    // Counts of the option letters and of --convert, --diff and --radios: a repeated one counts
    // too.
    int read = 0, write = 0, config = 0, csv = 0, list = 0, convert = 0, diff = 0, radios = 0;
    bool strict = false;
    // --device: the address of the one radio to use.
    const char *device = nullptr;
    // -w writes an image that is no codeplug of the radio's model all the same.
    bool force = false;
    // A configured radio gets only what the script changed in the image downloaded in this run.
    bool changes_only = false;
    // The script's rows replace only the entries they number (--merge).
    bool merge = false;
    // Everything up to the write, then what it would change (--dry-run).
    bool dry_run = false;
    // What was written to the radio is read back and compared (--verify).
    bool verify = false;
    // -u: the users chosen (--countries, --ids, --callsigns: the option and its list, in order)
    // and --fill.
    std::vector<std::pair<int, const char *>> user_lists;
    bool fill = false;
    // --read-contacts FILE, and how often it was given.
    const char *contacts_file = nullptr;
    int read_contacts = 0;
    // The positional arguments.
    char **args = nullptr;
    int nargs = 0;

    int modes() const { return read + write + config + csv; }
};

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

// While a step writes to the radio: how to put a whole codeplug back when it fails once
// something has been written (a hint line); empty otherwise.
std::string recovery;

// Runs a step that writes to the radio, with the hint for a failure in the middle of it.
template <class Step>
void writing(std::string recovery_hint, Step step) {
    recovery = std::move(recovery_hint);
    transport_clear_written();
    step();
    recovery.clear();
}

// Every failure ends here: the failure is reported first, in its own words, then the radio is
// let go (as far as it still answers), with whatever the release itself has to say after it.
// Returns the exit status.
int fail(const char *message, int status) {
    progress_cancel();
    fflush(stdout);
    fputs(terminal_safe(message).c_str(), stderr);
    if (!recovery.empty() && transport_written()) fputs(recovery.c_str(), stderr);
    try {
        radio_release();
    } catch (const std::exception &) {
        // Nothing more can be done for the radio; the failure itself has been reported.
    }
    return status;
}

// ---------------------------------------------------------------------------------------------
// Hints for files of the wrong kind

// "a" or "an" before a model's name.
const char *article(const char *name) {
    return strchr("AEIOU", name[0]) ? "an" : "a";
}

// Whom an image is for, as a hint names it: the model, where its files tell it ("an Anytone
// AT-D878UV"), else its family ("the TYT MD-380 family").
std::string image_owner(const RadioDriver *image) {
    if (image->image_header) return std::string(article(image->name)) + " " + image->name;
    return std::string("the ") + image->family->name + " family";
}

// Reads the image file `path` (radio_read_image), and when that fails for a text file (a
// script given where the image belongs), adds a hint saying so and what to do instead.
void read_image_or_hint(const char *path, const std::string &instead) {
    try {
        radio_read_image(path);
    } catch (const Fatal &failure) {
        if (!radio_text_file(path)) throw;
        throw Fatal(failure.what() + hint("'%s' is a text file, not a codeplug image: %s.\n", path,
                                          instead.c_str()));
    }
}

// Reads the script `path` (with `read`: script_read_text, radio_parse_config_text, ...), and
// when that refuses an image file (an image given where the script belongs), adds a hint saying
// so.
template <typename Read>
void script_or_hint(const char *path, const std::string &instead, Read read) {
    try {
        read();
    } catch (const Interrupted &) {
        throw;
    } catch (const Fatal &failure) {
        if (!radio_image_file(path)) throw;
        // The hint about its line would explain the wrong thing: the file is no script.
        std::string report = failure.what();
        size_t hints = report.find("hint: ");
        if (hints != std::string::npos && (hints == 0 || report[hints - 1] == '\n'))
            report.erase(hints);
        throw Fatal(report +
                    hint("'%s' is a codeplug image, not a script: %s.\n", path, instead.c_str()));
    }
}

// Where the example scripts are: where this installation put them, else (a build that was not
// installed) in its source tree.
std::string examples_dir() {
    if (access(WAVEWRIGHT_EXAMPLES_DIR, R_OK) != 0 && access(WAVEWRIGHT_SOURCE_EXAMPLES, R_OK) == 0)
        return WAVEWRIGHT_SOURCE_EXAMPLES;
    return WAVEWRIGHT_EXAMPLES_DIR;
}

// ---------------------------------------------------------------------------------------------
// The modes, each one sequence of front-end operations.

// The exit status of a mode that completed: 0, or 1 from --diff for codeplugs that differ.
int mode_status = 0;

// What the radio held before a write, and how to put it back when the write stopped half-way
// or --verify found it wrong.
constexpr const char *BACKUP_FILE = "backup.img";
std::string backup_hint() {
    return hint(
        "the radio may hold a partial codeplug; 'wavewright -w %s' writes back what it held "
        "before.\n",
        BACKUP_FILE);
}

// --dry-run: the entries that the run would have changed, in place of the write.
void report_changes(const codeplug &before) {
    report_dry_run(print_codeplug_differences(before, radio_codeplug()), "entry", "entries");
}

// wavewright IMAGE: the script of an image file on standard output, with the comments when it
// goes into a file or a pipe. On a terminal, an empty codeplug (which prints no table at all)
// is followed by a hint where the example scripts are.
void display_image(const CommandLine &cl) {
    read_image_or_hint(
        cl.args[0],
        std::string("a script is applied to the radio with 'wavewright -c ") + cl.args[0] + "'");
    int terminal = isatty(1);
    if (int failure = radio_display_config(!terminal)) standard_output_failed(failure);
    check_standard_output();
    if (terminal && radio_codeplug_empty())
        warn("%s", hint("the codeplug holds nothing yet: the example scripts in %s show every "
                        "table (this radio's: %s/example.conf).\n",
                        examples_dir().c_str(), active_driver->family->tag)
                       .c_str());
}

// -r: the radio's memory to device.img and its script to device.conf.
void read_radio(const CommandLine &) {
    // Both files can be made: a failure to save them does not come after the whole read.
    AtomicFile::check("device.img");
    AtomicFile::check("device.conf");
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
    if (!released)
        throw Fatal(
            hint("the read is complete; switch the radio off and on to end its "
                 "programming mode.\n"));
}

// An image file as it is checked before it is written to a radio.
struct ImageToWrite {
    const RadioDriver *radio;  // the record the file makes active
    ImageCheck check;
    std::vector<VerifyResult::Problem> problems;  // what the verifier finds
    int not_codeplug;                             // values no radio of its family stores
};

// What a refused or forced image is: "x.img: no codeplug image of the TYT MD-UV380
// family: 1503 values that no such radio stores".
std::string not_codeplug_text(const char *path, const ImageToWrite &image) {
    return message_line("%s: no codeplug image of the %s family: %d %s that no such radio stores",
                        path, image.radio->family->name, image.not_codeplug,
                        image.not_codeplug == 1 ? "value" : "values");
}

std::string first_fault(const ImageToWrite &image) {
    const ImageCheck::Finding *f = image.check.first(FAULT_NOT_CODEPLUG);
    return f->entry + ": " + f->what;
}

// Reads the image file and checks it (its kind, its size, every value, the verifier), saying
// nothing: the run shows the file being read where it always has, after the radio was found.
// A file that is no codeplug of its family ends the run here, unless `force`; so does every
// failure to read it, with the line that says which file was read first.
ImageToWrite load_image_to_write(const char *path, bool force) {
    try {
        radio_load_image(path);
        ImageToWrite image{active_driver, radio_check_image(), {}, 0};
        image.not_codeplug = image.check.count(FAULT_NOT_CODEPLUG);
        if (image.not_codeplug > 0 && !force)
            throw Fatal(not_codeplug_text(path, image) + ".\n" +
                        hint("the first: %s.\n", first_fault(image).c_str()) +
                        hint("random bytes, or a zeroed or damaged copy? 'wavewright --force -w "
                             "%s' writes it all the same.\n",
                             path));
        image.problems = radio_verify_problems();
        return image;
    } catch (const Interrupted &) {
        throw;
    } catch (const Fatal &failure) {
        warn("Read codeplug from file '%s'.\n", path);
        if (!radio_text_file(path)) throw;
        throw Fatal(failure.what() +
                    hint("'%s' is a text file, not a codeplug image: a script is applied to the "
                         "radio with 'wavewright -c %s'.\n",
                         path, path));
    }
}

// -w IMAGE: an image file onto the radio. The file is read and checked before the radio is
// touched. What the verifier finds is told in warnings, not refused: a radio's own backup
// always goes back.
void write_radio(const CommandLine &cl) {
    const char *path = cl.args[0];
    ImageToWrite image = load_image_to_write(path, cl.force);
    radio_connect();
    const RadioDriver *detected = active_driver;
    active_driver = image.radio;
    warn("Read codeplug from file '%s'.\n", path);
    // What the verifier finds in a file that is no codeplug says nothing more.
    if (image.not_codeplug > 0)
        warn("Warning: --force: %s (the first: %s); written all the same.\n",
             not_codeplug_text(path, image).c_str(), first_fault(image).c_str());
    else
        for (const VerifyResult::Problem &p : image.problems)
            warn("Warning: %s\n", p.line().c_str());
    radio_print_version(stdout);
    // The image file chooses the driver; an image of another family than the radio on the
    // cable would be written with the wrong memory layout, or over a transport that detection
    // did not open. An image of another model of the family would change the model the radio
    // keeps in its memory.
    const std::string convert =
        message_line("'wavewright --convert %s' moves its codeplug onto this radio", path);
    if (!radio_same_family(image.radio, detected))
        throw Fatal(message_line("Incompatible image - cannot upload.\n") +
                    hint("the radio on the cable is %s %s, '%s' an image of %s; %s.\n",
                         article(detected->name), detected->name, path,
                         image_owner(image.radio).c_str(), convert.c_str()));
    const char *header = image.radio->image_header;
    if (header && detected->image_header && strcmp(header, detected->image_header) != 0) {
        if (!cl.force)
            throw Fatal(message_line("Incompatible image - cannot upload.\n") +
                        hint("the radio on the cable is %s %s, '%s' an image of %s; %s, and "
                             "--force writes the image as it is.\n",
                             article(detected->name), detected->name, path,
                             image_owner(image.radio).c_str(), convert.c_str()));
        warn(
            "Warning: --force: writing an image of %s onto %s %s, which then holds that model's "
            "header.\n",
            image_owner(image.radio).c_str(), article(detected->name), detected->name);
    }
    // No copy of what the radio held was made: the image itself makes it whole again.
    std::string recovery = hint(
        "the radio may hold a partial codeplug; 'wavewright -w %s' writes the whole image "
        "again.\n",
        path);
    writing(recovery, [&] { radio_upload(nullptr, cl.verify); });
    radio_disconnect();
}

// -c IMAGE SCRIPT: a script applied to an image file, the result saved as device.img.
void configure_image(const CommandLine &cl) {
    const char *image = cl.args[0], *script = cl.args[1];
    const std::string order =
        radio_image_file(script)
            ? message_line("the image comes first, 'wavewright -c %s %s'", script, image)
            : std::string("-c takes the image first, then the script");
    read_image_or_hint(image, order);
    radio_print_version(stdout);
    codeplug before = cl.dry_run ? radio_codeplug() : codeplug{};
    script_or_hint(script, "-c takes the image first, then the script",
                   [&] { radio_parse_config(script, cl.merge); });
    radio_verify_config();
    if (cl.dry_run) return report_changes(before);
    radio_save_image("device.img");
}

// -c SCRIPT: a script applied to the radio's memory, which is kept as backup.img first.
void configure_radio(const CommandLine &cl) {
    const char *path = cl.args[0];
    const std::string instead = message_line("'wavewright -w %s' writes it to the radio", path);
    AtomicFile::check(BACKUP_FILE);
    // The script is read once (it may be a pipe) and checked as soon as the radio is known,
    // before its memory is read: a typo on line 6 does not wait for minutes of transfer.
    std::string script;
    script_or_hint(path, instead, [&] { script = script_read_text(path); });
    radio_connect();
    script_or_hint(path, instead, [&] { radio_check_config_text(path, script, cl.merge); });
    radio_download();
    radio_print_version(stdout);
    radio_save_backup(BACKUP_FILE);
    std::vector<uint8_t> downloaded;
    if (cl.changes_only) downloaded.assign(radio_image, radio_image + RADIO_IMAGE_SIZE);
    codeplug before = cl.dry_run ? radio_codeplug() : codeplug{};
    radio_parse_config_text(path, script, cl.merge);
    radio_verify_config();
    const uint8_t *baseline = cl.changes_only ? downloaded.data() : nullptr;
    if (cl.dry_run) {
        report_changes(before);
        radio_upload_dry_run(baseline);
    } else {
        writing(backup_hint(), [&] { radio_upload(baseline, cl.verify); });
    }
    radio_disconnect();
}

UserSelection chosen_users(const CommandLine &cl);

// -u CSV: the radio's contacts database replaced from a CSV file.
void update_contacts(const CommandLine &cl) {
    // A bad list of users is refused before the radio is touched.
    UserSelection users = chosen_users(cl);
    radio_connect();
    // A refused file or a failed update lets the radio go on the way out, as every failure
    // does (wavewright_main), and the refusal is the failure reported.
    dry_run_flag = cl.dry_run;
    writing(hint("the radio's contacts database may be incomplete; 'wavewright -u %s' writes it "
                 "again.\n",
                 cl.args[0]),
            [&] { radio_write_csv(cl.args[0], users); });
    radio_disconnect();
}

// --read-contacts CSV: the radio's contacts database saved as a CSV file.
void read_contacts(const CommandLine &cl) {
    radio_connect();
    radio_read_csv(cl.contacts_file);
    radio_disconnect();
}

// Ends the run when saving the result as `result` would replace the file `source` itself (one
// file under two names counts too): the codeplug being moved would be lost with it.
void refuse_overwriting_source(const char *source, const char *result) {
    struct stat from, to;
    if (stat(source, &from) != 0 || stat(result, &to) != 0) return;
    if (from.st_dev != to.st_dev || from.st_ino != to.st_ino) return;
    throw Fatal(
        message_line("%s: the conversion would save its result over its source.\n", source) +
        hint("the result of --convert TARGET SOURCE is saved as %s: give the source "
             "another name first (mv %s old.img).\n",
             result, source));
}

// --convert TARGET SOURCE: a codeplug (an image or a script of any radio) moved into the image
// file TARGET, the result saved as device.img.
void convert_image(const CommandLine &cl) {
    refuse_overwriting_source(cl.args[1], "device.img");
    ConvertSource source = convert_read_source(cl.args[1]);
    radio_read_image(cl.args[0]);
    radio_print_version(stdout);
    codeplug plan = convert_plan(source, cl.strict);
    codeplug before = cl.dry_run ? radio_codeplug() : codeplug{};
    convert_store(plan);
    radio_verify_config();
    if (cl.dry_run) return report_changes(before);
    radio_save_image("device.img");
}

// --convert SOURCE: a codeplug moved onto the attached radio, its memory saved as backup.img
// first.
void convert_radio(const CommandLine &cl) {
    // The source is read and fitted before the radio is touched: a bad source or a refusal
    // leaves the radio as it was, and nothing is written. A refusal once connected lets the
    // radio go on the way out, as every failure does.
    AtomicFile::check(BACKUP_FILE);
    ConvertSource source = convert_read_source(cl.args[0]);
    radio_connect();
    codeplug plan = convert_plan(source, cl.strict);
    radio_download();
    radio_print_version(stdout);
    radio_save_backup(BACKUP_FILE);
    codeplug before = cl.dry_run ? radio_codeplug() : codeplug{};
    convert_store(plan);
    radio_verify_config();
    if (cl.dry_run) {
        report_changes(before);
        radio_upload_dry_run(nullptr);
    } else {
        writing(backup_hint(), [&] { radio_upload(nullptr, cl.verify); });
    }
    radio_disconnect();
}

// --radios: the radios connected, one line each, with the address --device takes.
void list_radios(const CommandLine &) {
    radio_list_connected();
}

// --diff A B: what two codeplugs of one family hold differently.
void diff_codeplugs(const CommandLine &cl) {
    mode_status = radio_diff(cl.args[0], cl.args[1]);
}

using ModeRun = void (*)(const CommandLine &);

// The mode the command line chooses (--radios, --diff, --read-contacts, --convert, then -w, -c,
// -r, -u, then the display), or null when its number of arguments does not fit that mode.
ModeRun choose_mode(const CommandLine &cl) {
    int n = cl.nargs;
    if (cl.radios) return n == 0 ? list_radios : nullptr;
    if (cl.diff) return n == 2 ? diff_codeplugs : nullptr;
    if (cl.read_contacts) return n == 0 ? read_contacts : nullptr;
    if (cl.convert) return n == 2 ? convert_image : n == 1 ? convert_radio : nullptr;
    if (cl.write) return n == 1 ? write_radio : nullptr;
    if (cl.config) return n == 2 ? configure_image : n == 1 ? configure_radio : nullptr;
    if (cl.read) return n == 0 ? read_radio : nullptr;
    if (cl.csv) return n == 1 ? update_contacts : nullptr;
    return n == 1 ? display_image : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Long options

// Codes above any option letter. The short options are the letters of "tcwrul"; a wrong option
// of either kind prints the usage text.
enum LongOption : int {
    OPT_HELP = 256,
    OPT_VERSION,
    OPT_CONVERT,
    OPT_STRICT,
    OPT_CHANGES_ONLY,
    OPT_RADIOS,
    OPT_DEVICE,
    OPT_MERGE,
    OPT_DRY_RUN,
    OPT_DIFF,
    OPT_VERIFY,
    OPT_COUNTRIES,
    OPT_IDS,
    OPT_CALLSIGNS,
    OPT_FILL,
    OPT_READ_CONTACTS,
    OPT_FORCE,
};

// Every long option, once: getopt_long's table, the --help text and the check that an option
// is given only where it does something are made from this list.
struct LongOptionEntry {
    const char *name;
    int has_arg;        // no_argument, required_argument
    int code;           // a LongOption
    const char *usage;  // as --help shows it, e.g. "--convert=MODEL"
    const char *help;   // one line
    // An option that only changes a mode: whether the command line has that mode (null for an
    // option that stands on its own), and the refusal when it has not.
    bool (*applies)(const CommandLine &);
    const char *refusal;
};

// The modes that talk to a radio, where --device chooses which one.
bool uses_radio(const CommandLine &cl) {
    if (cl.radios || cl.read_contacts) return true;
    if (cl.convert || cl.config) return cl.nargs == 1;
    return cl.read || cl.write || cl.csv;
}

// The choice of users applies to the contacts file of -u.
bool uses_contacts_file(const CommandLine &cl) {
    return cl.csv > 0;
}

constexpr LongOptionEntry long_option_entries[] = {
    {"help", no_argument, OPT_HELP, "--help", "Print this text and exit.", nullptr, nullptr},
    {"version", no_argument, OPT_VERSION, "--version", "Print the version and licence and exit.",
     nullptr, nullptr},
    {"convert", no_argument, OPT_CONVERT, "--convert",
     "[TARGET.img] SOURCE: move an image or script of any radio into TARGET.img or onto the "
     "radio.",
     nullptr, nullptr},
    {"strict", no_argument, OPT_STRICT, "--strict",
     "With --convert: refuse, writing nothing, when any value would change.",
     [](const CommandLine &cl) { return cl.convert > 0; },
     "Option --strict works only with --convert.\n"},
    {"changes-only", no_argument, OPT_CHANGES_ONLY, "--changes-only",
     "With -c and a radio: write only what the script changed.",
     // Only there is what the radio holds known: it was read in the same run.
     [](const CommandLine &cl) { return cl.config > 0 && !cl.convert && cl.nargs == 1; },
     "Option --changes-only works only with -c and a radio (-c SCRIPT).\n"},
    {"radios", no_argument, OPT_RADIOS, "--radios",
     "List the radios connected: address, model, identifier.", nullptr, nullptr},
    {"device", required_argument, OPT_DEVICE, "--device=ADDRESS",
     "Use only the radio at ADDRESS (usb:1-4.2, /dev/ttyACM0: see --radios).", uses_radio,
     "Option --device works only where a radio is used (-r, -w, -c SCRIPT, -u, --convert "
     "SOURCE, --radios, --read-contacts).\n"},
    {"merge", no_argument, OPT_MERGE, "--merge",
     "With -c: a table's rows replace only the entries they number; no table is cleared.",
     [](const CommandLine &cl) { return cl.config > 0 && !cl.convert; },
     "Option --merge works only with -c.\n"},
    {"dry-run", no_argument, OPT_DRY_RUN, "--dry-run",
     "With -c, --convert or -u: all up to the write, then what it would change; nothing "
     "written.",
     [](const CommandLine &cl) { return cl.config > 0 || cl.convert > 0 || cl.csv > 0; },
     "Option --dry-run works only with -c, --convert or -u.\n"},
    {"diff", no_argument, OPT_DIFF, "--diff",
     "A B: the entries two images or scripts of one radio family hold differently.", nullptr,
     nullptr},
    {"verify", no_argument, OPT_VERIFY, "--verify",
     "With -w, -c or --convert onto a radio: read back what was written and compare.",
     // Only a write to the radio leaves something to read back.
     [](const CommandLine &cl) {
         bool onto_radio = cl.write > 0 || ((cl.config > 0 || cl.convert > 0) && cl.nargs == 1);
         return onto_radio && !cl.dry_run;
     },
     "Option --verify works only with a write to the radio (-w, -c SCRIPT, --convert SOURCE), "
     "not with --dry-run.\n"},
    {"countries", required_argument, OPT_COUNTRIES, "--countries=LIST",
     "With -u: only the users of these countries (germany,Osterreich).", uses_contacts_file,
     "Option --countries works only with -u.\n"},
    {"ids", required_argument, OPT_IDS, "--ids=LIST",
     "With -u: only the users whose ID starts with these digits or lies in these ranges "
     "(262,3100000-3199999).",
     uses_contacts_file, "Option --ids works only with -u.\n"},
    {"callsigns", required_argument, OPT_CALLSIGNS, "--callsigns=LIST",
     "With -u: only the users whose callsign starts so (DL,DB0).", uses_contacts_file,
     "Option --callsigns works only with -u.\n"},
    {"fill", no_argument, OPT_FILL, "--fill",
     "With -u: keep the first users the radio has room for instead of refusing a larger file.",
     uses_contacts_file, "Option --fill works only with -u.\n"},
    {"read-contacts", required_argument, OPT_READ_CONTACTS, "--read-contacts=CSV",
     "Save the radio's contacts database as a CSV file in the published layout.", nullptr, nullptr},
    {"force", no_argument, OPT_FORCE, "--force",
     "With -w: write an image that is no codeplug of the radio's model all the same.",
     [](const CommandLine &cl) { return cl.write > 0 && !cl.convert; },
     "Option --force works only with -w.\n"},
};

UserSelection chosen_users(const CommandLine &cl) {
    UserSelection users;
    for (auto [code, list] : cl.user_lists) {
        if (code == OPT_COUNTRIES) select_countries(users, list);
        if (code == OPT_IDS) select_ids(users, list);
        if (code == OPT_CALLSIGNS) select_callsigns(users, list);
    }
    users.fill = cl.fill;
    return users;
}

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

// An option given where it would do nothing is refused, as a wrong option is.
void check_options_apply(const CommandLine &cl, const std::vector<int> &given) {
    for (const LongOptionEntry &e : long_option_entries) {
        if (!e.applies || e.applies(cl)) continue;
        for (int code : given) {
            if (code != e.code) continue;
            fputs(e.refusal, stderr);
            usage();
        }
    }
}

int run(int argc, char **argv) {
    copyright = "Copyright (C) 2026 The wavewright developers";
    trace_flag = 0;
    CommandLine cl;
    std::vector<int> given;  // the long options given, in order

    for (;;) {
        int c = getopt_long(argc, argv, "tcwrul", long_options(), nullptr);
        if (c < 0) break;
        if (c >= OPT_HELP) given.push_back(c);
        switch (c) {
            case 't':
                ++trace_flag;
                break;
            case 'r':
                ++cl.read;
                break;
            case 'w':
                ++cl.write;
                break;
            case 'c':
                ++cl.config;
                break;
            case 'u':
                ++cl.csv;
                break;
            case 'l':
                ++cl.list;
                break;
            case OPT_HELP:
                print_help();
                return 0;
            case OPT_VERSION:
                print_version();
                return 0;
            case OPT_CONVERT:
                ++cl.convert;
                break;
            case OPT_STRICT:
                cl.strict = true;
                break;
            case OPT_CHANGES_ONLY:
                cl.changes_only = true;
                break;
            case OPT_RADIOS:
                ++cl.radios;
                break;
            case OPT_DEVICE:
                cl.device = optarg;
                break;
            case OPT_MERGE:
                cl.merge = true;
                break;
            case OPT_DRY_RUN:
                cl.dry_run = true;
                break;
            case OPT_DIFF:
                ++cl.diff;
                break;
            case OPT_VERIFY:
                cl.verify = true;
                break;
            case OPT_COUNTRIES:
            case OPT_IDS:
            case OPT_CALLSIGNS:
                cl.user_lists.emplace_back(c, optarg);
                break;
            case OPT_FILL:
                cl.fill = true;
                break;
            case OPT_READ_CONTACTS:
                ++cl.read_contacts;
                cl.contacts_file = optarg;
                break;
            case OPT_FORCE:
                cl.force = true;
                break;
            default:
                usage();
        }
    }
    if (cl.list) {
        errno = 0;
        radio_list();
        check_standard_output(errno);
        return 0;
    }
    cl.args = argv + optind;
    cl.nargs = argc - optind;
    if (cl.diff && cl.modes() + cl.convert + cl.diff > 1) {
        fprintf(stderr, "Option --diff cannot be combined with -r, -w, -c, -u or --convert.\n");
        usage();
    }
    if (cl.convert && cl.modes() + cl.convert > 1) {
        fprintf(stderr, "Option --convert cannot be combined with -r, -w, -c or -u.\n");
        usage();
    }
    if (cl.read_contacts && cl.modes() + cl.convert + cl.read_contacts > 1) {
        fprintf(stderr,
                "Option --read-contacts cannot be combined with -r, -w, -c, -u or --convert.\n");
        usage();
    }
    if (cl.radios && cl.modes() + cl.convert + cl.read_contacts > 0) {
        fprintf(stderr, "Option --radios cannot be combined with -r, -w, -c, -u or --convert.\n");
        usage();
    }
    if (cl.modes() > 1) {
        fprintf(stderr, "Only one of -r, -w, -c or -u options is allowed.\n");
        usage();
    }
    check_options_apply(cl, given);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    setvbuf(stderr, nullptr, _IOLBF, 0);

    ModeRun mode = choose_mode(cl);
    if (!mode) usage();
    mode_status = 0;
    radio_select_device(cl.device);
    mode(cl);
    return mode_status;
}

}  // namespace
int wavewright_main(int argc, char **argv) {
    InterruptHandlers handlers;
    clearerr(stdout);  // a run of its own, also when called again in one process (tests)
    recovery.clear();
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
        // A request the radio did not answer as it should: what to check before trying again.
        std::string message = failure.what();
        if (dynamic_cast<const TransportFault *>(&failure))
            message += hint(
                "check the cable, that the radio is switched on and in programming "
                "mode, and that no other program uses it.\n");
        return fail(message.c_str(), 255);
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
