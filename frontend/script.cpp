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

namespace {

// Standard output's buffer while a script is displayed: a few writes for the largest script.
constexpr size_t DISPLAY_BUFFER_SIZE = 256 * 1024;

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

// A getline() buffer, released when the reader leaves (also on a failing line).
struct LineBuffer {
    char *text = nullptr;
    size_t capacity = 0;
    ~LineBuffer() { free(text); }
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

uint32_t script_radio_id(const char *value) {
    constexpr unsigned long DMR_ID_MAX = 16777215;
    // strtoul alone would take a sign, leading blanks and trailing junk ("-1", "12ab").
    char *end = nullptr;
    errno = 0;
    unsigned long id = value[0] >= '0' && value[0] <= '9' ? strtoul(value, &end, 0) : 0;
    if (!end || *end != 0 || errno == ERANGE || id < 1 || id > DMR_ID_MAX)
        fatal("Bad radio ID '%s': a DMR ID is a number from 1 to %lu.\n", value, DMR_ID_MAX);
    return static_cast<uint32_t>(id);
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
}

void radio_display_config(int verbose) {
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
    if (!display || setvbuf(display, buffer, _IOFBF, sizeof buffer) != 0) {
        if (display)
            fclose(display);
        else if (fd >= 0)
            close(fd);
        radio_print_config(stdout, verbose);
        return;
    }
    struct Restore {
        FILE *line_buffered;
        ~Restore() {
            FILE *display = stdout;
            stdout = line_buffered;
            fclose(display);
        }
    } restore{stdout};
    stdout = display;
    radio_print_config(display, verbose);
}

void radio_parse_config(const char *path) {
    fprintf(stderr, "Read configuration from file '%s'.\n", path);
    std::unique_ptr<FILE, FileCloser> conf(fopen(path, "r"));
    if (!conf) fatal_errno(path);

    active_driver->channel_count = 0;
    int table = 0;
    bool row_accepted = false;

    // Lines of any length: printed zone, scan and group lists can be long.
    LineBuffer line;
    while (getline(&line.text, &line.capacity, conf.get()) >= 0) {
        char *buf = line.text;
        if (clean_line(buf) == 0) continue;

        if (buf[0] == ' ') {
            const char *text = buf;
            while (*text == ' ' || *text == '\t') text++;
            if (table == 0 || !active_driver->parse_row(active_driver, table, !row_accepted, text))
                fatal("Invalid line: '%s'\n", buf);
            row_accepted = true;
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
    if (ferror(conf.get())) fatal_errno(path);
    active_driver->update_timestamp(active_driver);
}
