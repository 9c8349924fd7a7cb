// The configuration script reader, the header of every generated script, and its display.
#include "frontend/script.h"

#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "frontend/driver.h"
#include "util/error.h"
#include "util/globals.h"
#include "util/input.h"
#include "util/interrupt.h"

namespace {

// Standard output's buffer while a script is displayed: a few writes for the largest script.
constexpr size_t DISPLAY_BUFFER_SIZE = 256 * 1024;

// The longest script line taken. Printed lists of a full radio stay far below it; a file
// without line ends (a device, a binary file) must not fill the memory.
constexpr size_t MAX_LINE = 1024 * 1024;

// A DMR ID has 24 bits (and at most eight decimal digits where a radio keeps it in BCD).
constexpr unsigned long DMR_ID_MAX = 16777215;

struct TableKeyword {
    const char *word;
    int id;
};

// Header lines are told apart by their first word, tried in this order.
constexpr TableKeyword table_keywords[] = {
    {"Digital", TABLE_DIGITAL},   {"Analog", TABLE_ANALOG},   {"Zone", TABLE_ZONE},
    {"Scanlist", TABLE_SCANLIST}, {"Contact", TABLE_CONTACT}, {"Grouplist", TABLE_GROUPLIST},
    {"Message", TABLE_MESSAGE},
};

struct FileCloser {
    void operator()(FILE *f) const { fclose(f); }
};

// The most a script read whole into memory may hold (a conversion reads its source once, for
// a pipe cannot be read twice). The script of the fullest radio is a few MiB; a pipe without
// end must not fill the memory.
constexpr size_t MAX_SCRIPT = 64 * 1024 * 1024;

// The lines of a script file, which may be a pipe, or of a script already read from one. Long
// lines are fine (printed zone, scan and group lists can be long), up to MAX_LINE; a longer one
// ends the run with its number. A signal ends the run between two lines.
class ScriptLines {
  public:
    explicit ScriptLines(const char *path) : path_(path), file_(open_text_input(path)) {
        if (!file_) fatal_errno(path);
    }
    // `text` as it was read from `path` (script_read_text), which messages name.
    ScriptLines(const char *path, const std::string &text)
        : path_(path), file_(fmemopen(const_cast<char *>(text.data()), text.size(), "r")) {
        if (!file_) fatal_errno(path);
    }
    // The next line without its line end (to be edited in place); null at the end of the file.
    char *next() {
        LineRead read = read_bounded_line(file_.get(), line_, MAX_LINE);
        if (read == LineRead::end) {
            if (ferror(file_.get())) fatal_errno(path_);
            return nullptr;
        }
        number_++;
        if (read == LineRead::too_long)
            fatal("%s: line %d is longer than %zu bytes.\n", path_, number_, MAX_LINE);
        interrupt_check();
        return line_.data();
    }
    // The number of the line last returned, counting from 1.
    int number() const { return number_; }

  private:
    const char *path_;
    std::unique_ptr<FILE, FileCloser> file_;
    std::string line_;
    int number_ = 0;
};

// The line number that the warnings of the name fields report, while a script is read.
struct LineNumberShown {
    ~LineNumberShown() { script_line_number = 0; }
};

// Cuts the comment and the trailing blanks; returns the length left.
size_t clean_line(char *line) {
    char *hash = strchr(line, '#');
    if (hash) *hash = 0;
    size_t len = strlen(line);
    while (len > 0 && strchr(" \t\r\n", line[len - 1])) line[--len] = 0;
    return len;
}

}  // namespace

int script_table_of_header(const char *line) {
    for (const TableKeyword &k : table_keywords) {
        if (strncasecmp(line, k.word, strlen(k.word)) == 0) return k.id;
    }
    return 0;
}

uint32_t script_radio_id(const char *value, uint32_t current) {
    // strtoul alone would take a sign, leading blanks and trailing junk ("-1", "12ab").
    char *end = nullptr;
    errno = 0;
    unsigned long id = value[0] >= '0' && value[0] <= '9' ? strtoul(value, &end, 0) : 0;
    bool number = end && *end == 0 && errno != ERANGE;
    // The line as printed from this image (ID: 0 of a radio whose ID was never set) changes
    // nothing, so the printed script reads back.
    if (number && id == current) return current;
    if (!number || id < 1 || id > DMR_ID_MAX)
        fatal("Bad radio ID '%s': a DMR ID is a number from 1 to %lu.\n", value, DMR_ID_MAX);
    return static_cast<uint32_t>(id);
}

void warn_unless_radio_id(uint32_t id) {
    if (id < 1 || id > DMR_ID_MAX)
        warn(
            "Warning: ID: %u is no DMR ID (1 to %lu): the radio's own ID has not been set; the "
            "script keeps it only while this line is left as it is.\n",
            id, DMR_ID_MAX);
}

bool script_common_parameter(const char *name, const char *value) {
    if (strcasecmp(name, "Radio") == 0) {
        if (!radio_is_same_family(value)) fatal("Incompatible model: %s\n", value);
        return true;
    }
    return strcasecmp(name, "Last Programmed Date") == 0 ||
           strcasecmp(name, "CPS Software Version") == 0;
}

void print_text_parameter(FILE *out, const char *name, NamePrinter print, const uint8_t *field,
                          int n, bool in_use) {
    fprintf(out, "%s: ", name);
    unsigned loss = 0;
    if (in_use)
        loss = print(out, field, n, 0);
    else
        fputc('-', out);
    fputc('\n', out);
    warn_text_loss(loss, name, 0);
}

std::string script_read_text(const char *path) {
    ScriptLines lines(path);
    std::string text;
    while (const char *line = lines.next()) {
        text += line;
        text += '\n';
        if (text.size() > MAX_SCRIPT)
            fatal("%s: the script is longer than %zu bytes.\n", path, MAX_SCRIPT);
    }
    return text;
}

bool script_radio_model(const char *path, const std::string &text, std::string *model) {
    ScriptLines lines(path, text);
    while (char *buf = lines.next()) {
        if (clean_line(buf) == 0 || buf[0] == ' ') continue;
        char *colon = strchr(buf, ':');
        if (!colon) continue;
        *colon = 0;
        if (strcasecmp(buf, "Radio") != 0) continue;
        const char *value = colon + 1;
        while (*value == ' ' || *value == '\t') value++;
        *model = value;
        return true;
    }
    return false;
}

void print_generated_by(FILE *out) {
    char date[64] = "";
    time_t now = time(nullptr);
    struct tm local;
    if (now == static_cast<time_t>(-1) || !localtime_r(&now, &local) ||
        strftime(date, sizeof date, "%Y/%m/%d ", &local) == 0)
        date[0] = 0;
    fprintf(out, "#\n");
    fprintf(out, "# Configuration generated %sby wavewright, version %s\n", date,
            WAVEWRIGHT_VERSION);
    fprintf(out, "#\n");
}

void radio_print_config(FILE *out, int verbose) {
    if (verbose) print_generated_by(out);
    active_driver->print_config(active_driver, out, verbose);
    radio_warn_printed_image();
}

int radio_display_config(int verbose) {
    // A full script is a megabyte in ten thousand lines; line by line it would take as many
    // writes. So while the printer runs, standard output is a stream of its own on the same
    // file, fully buffered with a large buffer. glibc lets a program assign stdout (and allows
    // setvbuf only before a stream's first output, which rules out switching the old stream):
    // warn() flushes stdout before each line it puts on standard error, so where both streams
    // go to one file they keep their order. The usual stdout, line-buffered, comes back after.
    static char buffer[DISPLAY_BUFFER_SIZE];
    fflush(stdout);
    int fd = dup(fileno(stdout));
    FILE *display = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (display && setvbuf(display, buffer, _IOFBF, sizeof buffer) != 0) {
        fclose(display);
        display = nullptr;
    } else if (!display && fd >= 0) {
        close(fd);
    }
    // Without a descriptor to spare, the script goes out line by line as before.
    FILE *out = display ? display : stdout;
    struct Restore {
        FILE *line_buffered, *display;
        ~Restore() {
            stdout = line_buffered;
            if (display) fclose(display);
        }
    } restore{stdout, display};
    stdout = out;

    errno = 0;
    radio_print_config(out, verbose);
    int reason = errno;
    if (fflush(out) != 0) return errno ? errno : -1;
    if (ferror(out)) return reason ? reason : -1;
    return 0;
}

namespace {

void parse_lines(ScriptLines &lines) {
    int table = 0;
    bool row_accepted = false;
    // Channel rows accepted so far: the first of the script clears the channels.
    int channel_rows = 0;
    // The first channel row of a script clears the channels, and in most families the zones and
    // scan lists with them: zones and scan lists given before it would be lost without a word.
    bool lists_given = false;
    int line_number = 0;

    LineNumberShown shown;
    while (char *buf = lines.next()) {
        script_line_number = line_number = lines.number();
        if (clean_line(buf) == 0) continue;

        if (buf[0] == ' ') {
            const char *text = buf;
            while (*text == ' ' || *text == '\t') text++;
            bool channel_table = table == TABLE_DIGITAL || table == TABLE_ANALOG;
            if (channel_table && lists_given && channel_rows == 0)
                fatal(
                    "Line %d: the channel tables must come before the Zone and Scanlist tables: "
                    "the first channel row of a script replaces all channels and can clear the "
                    "zones and scan lists.\n",
                    line_number);
            bool first_row = channel_table ? channel_rows == 0 : !row_accepted;
            if (table == 0 || !active_driver->parse_row(active_driver, table, first_row, text))
                fatal("Invalid line: '%s'\n", buf);
            row_accepted = true;
            if (channel_table) channel_rows++;
            if (table == TABLE_ZONE || table == TABLE_SCANLIST) lists_given = true;
            continue;
        }

        char *colon = strchr(buf, ':');
        if (colon) {
            *colon = 0;
            const char *value = colon + 1;
            while (*value == ' ' || *value == '\t') value++;
            active_driver->parse_parameter(active_driver, buf, value);
            table = 0;
            continue;
        }

        int id = active_driver->parse_header(active_driver, buf);
        if (id == 0) fatal("Invalid line: '%s'\n", buf);
        table = id;
        row_accepted = false;
    }
    active_driver->update_timestamp(active_driver);
}

}  // namespace

void radio_parse_config(const char *path) {
    fprintf(stderr, "Read configuration from file '%s'.\n", path);
    ScriptLines lines(path);
    parse_lines(lines);
}

void radio_parse_config_text(const char *path, const std::string &text) {
    fprintf(stderr, "Read configuration from file '%s'.\n", path);
    ScriptLines lines(path, text);
    parse_lines(lines);
}
