// The configuration script reader, the header of every generated script, and its display.
#include "frontend/script.h"

#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "codeplug/family.h"
#include "codeplug/model.h"
#include "codeplug/text.h"
#include "frontend/driver/script_columns.h"
#include "frontend/driver/script_notation.h"
#include "frontend/radio.h"
#include "util/error.h"
#include "util/file.h"
#include "util/globals.h"
#include "util/input.h"
#include "util/interrupt.h"

namespace {

// Standard output's buffer while a script is displayed: a few writes for the largest script.
constexpr size_t DISPLAY_BUFFER_SIZE = 256 * 1024;

// The longest script line taken. Printed lists of a full radio stay far below it; a file
// without line ends (a device, a binary file) must not fill the memory.
constexpr size_t MAX_LINE = 1024 * 1024;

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
    // Its length in bytes (a NUL byte in it ends it early as a C string).
    size_t size() const { return line_.size(); }

  private:
    const char *path_;
    OwnedFile file_;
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
    OwnedFile display(fd >= 0 ? fdopen(fd, "w") : nullptr);
    if (display && setvbuf(display.get(), buffer, _IOFBF, sizeof buffer) != 0)
        display.reset();
    else if (!display && fd >= 0)
        close(fd);
    // Without a descriptor to spare, the script goes out line by line as before.
    FILE *out = display ? display.get() : stdout;
    // The usual stdout comes back before the display stream is closed.
    struct Restore {
        FILE *line_buffered;
        ~Restore() { stdout = line_buffered; }
    } restore{stdout};
    stdout = out;

    errno = 0;
    radio_print_config(out, verbose);
    int reason = errno;
    if (fflush(out) != 0) return errno ? errno : -1;
    if (ferror(out)) return reason ? reason : -1;
    return 0;
}

namespace {

// The entries of a table as the script names them, for the messages: "channel 1", "zone 7b".
const char *entry_noun(int table) {
    switch (table) {
        case TABLE_DIGITAL:
        case TABLE_ANALOG:
            return "channel";
        case TABLE_ZONE:
            return "zone";
        case TABLE_SCANLIST:
            return "scan list";
        case TABLE_CONTACT:
            return "contact";
        case TABLE_GROUPLIST:
            return "group list";
        case TABLE_MESSAGE:
            return "message";
    }
    return "entry";
}

// The number a row gives its entry, as its first word: "12", or for a zone's second list "7b".
// False when the word is no number (the family's parser refuses the row then).
bool row_entry(int table, const char *text, long *number, char *list) {
    size_t len = strcspn(text, ROW_WHITE_SPACE);
    std::string word(text, len);
    *list = 'a';
    if (table == TABLE_ZONE && len > 1 && strchr("aAbB", word.back())) {
        *list = static_cast<char>(tolower(static_cast<unsigned char>(word.back())));
        word.pop_back();
    }
    return row_whole_decimal(word.c_str(), number) && *number > 0;
}

// The word `column` of a row (from 0), or "" past its end.
std::string row_word(const char *text, int column) {
    const char *p = text;
    for (int i = 0;; i++) {
        p += strspn(p, ROW_WHITE_SPACE);
        size_t len = strcspn(p, ROW_WHITE_SPACE);
        if (len == 0) return "";
        if (i == column) return std::string(p, len);
        p += len;
    }
}

// The end of a refusal's hint: what the radio takes in the column named before it ("; this
// radio takes 1-250"), what to write instead ("; write the decimal point as a point: 439.4125"),
// or, for the line as a whole, why (": a Zone row has 3 columns ...").
std::string what_is_allowed(const ScriptRefused &e, bool column) {
    const std::string &allowed = e.allowed();
    if (allowed.empty()) return "";
    if (!column) return ": " + allowed;
    if (allowed.starts_with("write ")) return "; " + allowed;
    return "; this radio takes " + allowed;
}

// The numbers of a table's entries in a codeplug.
template <typename Entry>
std::set<int> numbers_of(const std::vector<Entry> &entries) {
    std::set<int> numbers;
    for (const Entry &e : entries) numbers.insert(e.number);
    return numbers;
}

// The entries of one kind that a codeplug holds, by the table that names them (both channel
// tables as TABLE_DIGITAL).
std::map<int, std::set<int>> entries_of(const codeplug &c) {
    return {{TABLE_DIGITAL, numbers_of(c.channels)},     {TABLE_ZONE, numbers_of(c.zones)},
            {TABLE_SCANLIST, numbers_of(c.scanlists)},   {TABLE_CONTACT, numbers_of(c.contacts)},
            {TABLE_GROUPLIST, numbers_of(c.grouplists)}, {TABLE_MESSAGE, numbers_of(c.messages)}};
}

const char *plural_noun(int kind) {
    switch (kind) {
        case TABLE_DIGITAL:
            return "channels";
        case TABLE_ZONE:
            return "zones";
        case TABLE_SCANLIST:
            return "scan lists";
        case TABLE_CONTACT:
            return "contacts";
        case TABLE_GROUPLIST:
            return "group lists";
    }
    return "messages";
}

class ScriptReader {
  public:
    // With `merge` no row clears a table: every row is handed over as ROW_MERGE, and replaces
    // only the entry it numbers.
    ScriptReader(ScriptLines &lines, bool merge) : lines_(lines), merge_(merge) {}
    // Reads the script into the image. With `report`, the entries in use that a table of the
    // script replaced without giving them again are named in warning lines.
    void read(bool report);

  private:
    void report_removed(const codeplug &before) const;
    void row(char *line, const char *text);
    void parameter(char *line, char *colon);
    void header(char *line);
    void check_entry(const char *text);
    [[noreturn]] void refuse_row(const char *line, const char *text, const ScriptRefused &e);

    ScriptLines &lines_;
    bool merge_;
    int line_ = 0;
    int table_ = 0;
    bool row_accepted_ = false;
    // Channel rows accepted so far: the first of the script clears the channels (and in most
    // families the zones and scan lists with them).
    int channel_rows_ = 0;
    bool lists_given_ = false;
    // The line that gave each entry, per table (both channel tables as one), since the table was
    // last cleared.
    std::map<int, std::map<std::pair<long, char>, int>> given_;
    // The tables the script cleared (both channel tables as TABLE_DIGITAL), and which table of
    // the script cleared them: its first row (for the channels, the script's first channel row).
    std::map<int, int> cleared_by_;
};

void ScriptReader::read(bool report) {
    const codeplug_family *adapter = report ? active_driver->codeplug : nullptr;
    codeplug before;
    if (adapter) adapter->fill(active_driver, before);
    LineNumberShown shown;
    while (char *buf = lines_.next()) {
        script_line_number = line_ = lines_.number();
        size_t size = lines_.size();
        if (line_ == 1 && strncmp(buf, "\xEF\xBB\xBF", 3) == 0) {
            // A byte-order mark, as some editors write at the start of a UTF-8 file.
            buf += 3;
            size -= 3;
        }
        if (strlen(buf) != size)
            throw Fatal(format_text("Invalid line: '%s'\n", buf) +
                        hint("line %d holds a NUL byte after column %zu; a script is "
                             "text.\n",
                             line_, strlen(buf)));
        if (clean_line(buf) == 0) continue;

        if (buf[0] == ' ' || buf[0] == '\t') {
            const char *text = buf;
            while (*text == ' ' || *text == '\t') text++;
            row(buf, text);
            continue;
        }
        if (char *colon = strchr(buf, ':')) {
            parameter(buf, colon);
            continue;
        }
        header(buf);
    }
    script_line_number = 0;
    if (adapter) report_removed(before);
    active_driver->update_timestamp(active_driver);
}

// The script's tables replace the image's: what was in use, is no longer, and was not given again
// by the script is named, so that a script of one row does not empty a radio without a word.
void ScriptReader::report_removed(const codeplug &before) const {
    codeplug after;
    active_driver->codeplug->fill(active_driver, after);
    std::map<int, std::set<int>> was = entries_of(before), is = entries_of(after);
    std::string with_channels;  // what the channel table cleared besides the channels
    for (int kind : {TABLE_DIGITAL, TABLE_ZONE, TABLE_SCANLIST, TABLE_CONTACT, TABLE_GROUPLIST,
                     TABLE_MESSAGE}) {
        const std::set<int> &numbers = was[kind];
        std::vector<int> removed;
        auto given = given_.find(kind);
        for (int n : numbers) {
            if (is[kind].count(n)) continue;
            if (given != given_.end() &&
                (given->second.count({n, 'a'}) || given->second.count({n, 'b'})))
                continue;
            removed.push_back(n);
        }
        if (removed.empty()) continue;
        auto by = cleared_by_.find(kind);
        std::string what = std::string(removed.size() == 1 ? entry_noun(kind) : plural_noun(kind)) +
                           " " + number_list_text(removed);
        if (by != cleared_by_.end()) {
            warn("Warning: the %s table removes %s of the image.\n", script_table_word(by->second),
                 what.c_str());
        } else if (cleared_by_.count(TABLE_DIGITAL)) {
            with_channels += (with_channels.empty() ? "" : " and ") + what;
        }
    }
    if (!with_channels.empty())
        warn(
            "Warning: the %s table also clears %s of the image, which the script does not give "
            "again.\n",
            script_table_word(cleared_by_.at(TABLE_DIGITAL)), with_channels.c_str());
}

void ScriptReader::row(char *line, const char *text) {
    if (table_ == 0)
        throw Fatal(format_text("Invalid line: '%s'\n", line) +
                    hint("line %d: a row follows the header line of its table (%s).\n", line_,
                         "Digital, Analog, Zone, Scanlist, Contact, Grouplist or "
                         "Message"));
    bool channel_table = table_ == TABLE_DIGITAL || table_ == TABLE_ANALOG;
    if (channel_table && lists_given_ && channel_rows_ == 0 && !merge_)
        fatal(
            "Line %d: the channel tables must come before the Zone and Scanlist tables: "
            "the first channel row of a script replaces all channels and can clear the "
            "zones and scan lists.\n",
            line_);
    bool first_row = !merge_ && (channel_table ? channel_rows_ == 0 : !row_accepted_);
    try {
        if (first_row) {
            given_[channel_table ? TABLE_DIGITAL : table_].clear();
            cleared_by_[channel_table ? TABLE_DIGITAL : table_] = table_;
        }
        check_entry(text);
        if (!active_driver->parse_row(active_driver, table_, merge_ ? ROW_MERGE : first_row, text))
            row_refuse("");
    } catch (const ScriptRefused &e) {
        refuse_row(line, text, e);
    }
    row_accepted_ = true;
    if (channel_table) channel_rows_++;
    if (table_ == TABLE_ZONE || table_ == TABLE_SCANLIST) lists_given_ = true;
}

// Each entry is given once in a script: a second row for it would replace the first one.
void ScriptReader::check_entry(const char *text) {
    long number;
    char list;
    if (!row_entry(table_, text, &number, &list)) return;
    bool channel_table = table_ == TABLE_DIGITAL || table_ == TABLE_ANALOG;
    auto &given = given_[channel_table ? TABLE_DIGITAL : table_];
    auto [at, added] = given.try_emplace({number, list}, line_);
    if (added) return;
    std::string entry = std::to_string(number) + (list == 'b' ? "b" : "");
    throw Fatal(format_text("Line %d: %s %s is already given on line %d.\n", line_,
                            entry_noun(table_), entry.c_str(), at->second) +
                hint("an entry is given once; change the row on line %d, or remove one "
                     "of the two.\n",
                     at->second));
}

void ScriptReader::refuse_row(const char *line, const char *text, const ScriptRefused &e) {
    std::string report = e.what();
    report += format_text("Invalid line: '%s'\n", line);
    std::string where = format_text("line %d", line_);
    if (const char *name = script_column_name(table_, e.column()))
        where += format_text(", column %d (%s): '%s'", e.column() + 1, name,
                             row_word(text, e.column()).c_str());
    report += hint("%s.\n", (where + what_is_allowed(e, e.column() >= 0)).c_str());
    throw Fatal(report);
}

void ScriptReader::parameter(char *line, char *colon) {
    std::string whole = line;
    *colon = 0;
    const char *value = colon + 1;
    while (*value == ' ' || *value == '\t') value++;
    table_ = 0;
    // What every family takes alike: the radio the script is for, and the lines about the last
    // programming that a printed script carries (the stamp is written anew after the script).
    if (is_keyword(line, "Radio")) {
        if (radio_is_same_family(value)) return;
        std::string report = format_text("Incompatible model: %s\n", value);
        if (!radio_by_name(value))
            report += hint(
                "line %d: no supported radio is called '%s'; 'wavewright -l' lists "
                "them.\n",
                line_, value);
        else
            report += hint(
                          "line %d: this codeplug is a %s, of another family than the %s the "
                          "script is for.\n",
                          line_, active_driver->name, radio_by_name(value)->name) +
                      hint(
                          "a script moves to another family with --convert: 'wavewright "
                          "--convert SCRIPT' onto the radio, or 'wavewright --convert IMAGE "
                          "SCRIPT' into an image.\n");
        throw Fatal(report);
    }
    if (is_keyword(line, "Last Programmed Date") || is_keyword(line, "CPS Software Version"))
        return;
    try {
        active_driver->parse_parameter(active_driver, line, value);
    } catch (const ScriptRefused &e) {
        throw Fatal(e.what() + hint("line %d%s.\n", line_, what_is_allowed(e, false).c_str()));
    } catch (const Interrupted &) {
        throw;
    } catch (const Fatal &e) {
        throw Fatal(e.what() + hint("line %d: '%s'.\n", line_, whole.c_str()));
    }
}

void ScriptReader::header(char *line) {
    int id = active_driver->parse_header(active_driver, line);
    if (id == 0) {
        std::string report = format_text("Invalid line: '%s'\n", line);
        if (line[0] >= '0' && line[0] <= '9')
            report += hint(
                "line %d: a table row starts with a blank; indent it below its "
                "table's header line.\n",
                line_);
        else
            report += hint(
                "line %d: a line is a parameter (Name: value), a table header "
                "(Digital, Analog, Zone, Scanlist, Contact, Grouplist or Message) or "
                "an indented row.\n",
                line_);
        throw Fatal(report);
    }
    table_ = id;
    row_accepted_ = false;
}

}  // namespace

void radio_parse_config(const char *path, bool merge) {
    warn("Read configuration from file '%s'.\n", path);
    ScriptLines lines(path);
    ScriptReader(lines, merge).read(true);
}

void radio_check_config_text(const char *path, const std::string &text, bool merge) {
    const codeplug_family *adapter = active_driver->codeplug;
    if (!adapter) return;
    adapter->blank(active_driver);
    QuietWarnings quiet;
    ScriptLines lines(path, text);
    try {
        ScriptReader(lines, merge).read(false);
    } catch (const Interrupted &) {
        throw;
    } catch (const Fatal &e) {
        // Reported as the reading of the script would report it.
        throw Fatal(format_text("Read configuration from file '%s'.\n", path) + e.what());
    }
}

void radio_parse_config_text(const char *path, const std::string &text, bool merge) {
    warn("Read configuration from file '%s'.\n", path);
    ScriptLines lines(path, text);
    ScriptReader(lines, merge).read(true);
}
