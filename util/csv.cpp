// Reader of the contacts CSV file (the DMR user database).
//
// Lines are read in large pieces into one buffer owned by this module and handed out in place:
// folding to ASCII and removing quotes only ever shorten a line, so each field is rewritten
// where it stands and the field texts point into the buffer until the next read.
#include "util/csv.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "util/error.h"
#include "util/fold.h"
#include "util/text.h"

int csv_layout = CSV_LAYOUT_ID_FIRST;

namespace {

// Longest text kept of one field of a user row.
constexpr int MAX_FIELD_LENGTH = 100;
// Columns looked at; later ones are only counted.
constexpr int MAX_COLUMNS = 8;
// The published file's column names, in their order.
const char *const published_columns[MAX_COLUMNS] = {
    "Radio ID", "Callsign", "First Name", "Last Name", "City", "State", "Country", "Remarks"};
// Columns of the published layout that a header must have: up to the last name.
constexpr int PUBLISHED_MIN_COLUMNS = 4;
// Columns a header of the other two layouts needs (three commas).
constexpr int HEADER_MIN_COLUMNS = 4;

// The file's lines, read in pieces of this size.
constexpr size_t READ_PIECE = 64 * 1024;

class LineSource {
  public:
    void start(FILE *file) {
        file_ = file;
        begin_ = end_ = 0;
        at_end_ = false;
        number_ = 0;
    }
    FILE *file() const { return file_; }
    int number() const { return number_; }

    // The next line, without its line feed and followed by a zero byte (a zero byte inside the
    // line stays: `length` tells where it ends); null at the end of the file.
    char *next(size_t &length) {
        size_t scan = begin_;
        for (;;) {
            char *data = buffer_.data();
            if (scan < end_) {
                if (auto *feed = static_cast<char *>(memchr(data + scan, '\n', end_ - scan)))
                    return take(static_cast<size_t>(feed - (data + begin_)), 1, length);
            }
            if (end_ - begin_ > CSV_MAX_LINE) too_long(number_ + 1);
            if (at_end_) return begin_ == end_ ? nullptr : take(end_ - begin_, 0, length);

            // Keep the start of the line, make room after it and read on.
            if (begin_ > 0) memmove(data, data + begin_, end_ - begin_);
            end_ -= begin_;
            begin_ = 0;
            scan = end_;
            if (buffer_.size() < end_ + READ_PIECE + 1) buffer_.resize(end_ + READ_PIECE + 1);
            size_t got = fread(buffer_.data() + end_, 1, READ_PIECE, file_);
            end_ += got;
            if (got < READ_PIECE) {
                if (ferror(file_))
                    fatal("CSV line %d: cannot read the file: %s\n", number_ + 1, strerror(errno));
                at_end_ = true;
            }
        }
    }

  private:
    // Hands out the `length` bytes at begin_ and passes over the `ending` after them.
    char *take(size_t length, size_t ending, size_t &out_length) {
        number_++;
        if (length > CSV_MAX_LINE) too_long(number_);
        char *line = buffer_.data() + begin_;
        line[length] = '\0';
        begin_ += length + ending;
        out_length = length;
        return line;
    }
    [[noreturn]] static void too_long(int number) {
        fatal("CSV line %d: longer than 1 MiB.\n", number);
    }

    FILE *file_ = nullptr;
    std::vector<char> buffer_;  // [begin_, end_) is still to hand out; room for a zero byte
    size_t begin_ = 0, end_ = 0;
    bool at_end_ = false;
    int number_ = 0;
};
LineSource source;

// The columns of the last header line that are looked at, for the message that refuses it.
std::string header_text;

// Header names compare ignoring case, with "_" standing for a space (RADIO_ID = Radio ID).
bool same_header_name(const char *text, const char *name) {
    for (;; text++, name++) {
        char a = *text == '_' ? ' ' : *text;
        char b = *name == '_' ? ' ' : *name;
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        if (a != b) return false;
        if (a == '\0') return true;
    }
}

// One line cut into its columns, in place.
struct Columns {
    char *text[MAX_COLUMNS];
    int count = 0;      // all columns of the line, also those not kept
    bool blank = true;  // no column holds anything but blanks
};

// Splits a line at its commas. A column that starts with a double quote is quoted: up to the
// next lone double quote it may hold commas and doubled quotes, and what follows the closing
// quote up to the next comma is kept after it. Any other column is taken as it stands. False
// when a quote is still open at the end of the line.
bool split_columns(char *line, size_t length, Columns &columns) {
    char *from = line, *to = line, *end = line + length;
    columns.count = 0;
    columns.blank = true;
    for (;;) {
        char *start = to;
        if (from < end && *from == '"') {
            for (from++;; from++) {
                if (from == end) return false;
                if (*from == '"') {
                    if (from + 1 < end && from[1] == '"') {
                        from++;
                    } else {
                        from++;
                        break;
                    }
                }
                if (*from != ' ' && *from != '\t') columns.blank = false;
                *to++ = *from;
            }
        }
        for (; from < end && *from != ','; from++) {
            if (*from != ' ' && *from != '\t') columns.blank = false;
            *to++ = *from;
        }
        bool more = from < end;  // at a comma
        *to++ = '\0';
        if (columns.count < MAX_COLUMNS) columns.text[columns.count] = start;
        columns.count++;
        if (!more) return true;
        from++;
    }
}

// The layout a header line names, or -1.
int header_layout(const Columns &c) {
    if (c.count < HEADER_MIN_COLUMNS) return -1;
    if (same_header_name(c.text[0], published_columns[0]) &&
        same_header_name(c.text[1], published_columns[1])) {
        if (!same_header_name(c.text[2], published_columns[2]) ||
            !same_header_name(c.text[3], published_columns[3]))
            return CSV_LAYOUT_ID_FIRST;
        // The published columns: those the header has must be the published ones, in order;
        // read as the first layout, its last name would land in the city.
        for (int i = PUBLISHED_MIN_COLUMNS; i < c.count && i < MAX_COLUMNS; i++)
            if (!same_header_name(c.text[i], published_columns[i])) return -1;
        return CSV_LAYOUT_PUBLISHED;
    }
    if (same_header_name(c.text[1], "Radio ID") && same_header_name(c.text[2], "Callsign"))
        return CSV_LAYOUT_ID_SECOND;
    return -1;
}

// Columns a user row of the layout needs.
int header_columns = MAX_COLUMNS;  // of the published header
int columns_needed() {
    switch (csv_layout) {
        case CSV_LAYOUT_ID_FIRST:
            return CSV_FIELDS;
        case CSV_LAYOUT_ID_SECOND:
            return CSV_FIELDS + 1;
        default:
            return header_columns < MAX_COLUMNS ? header_columns : MAX_COLUMNS;
    }
}

// Reads, folds and splits the next line; false at the end of the file.
bool read_columns(Columns &columns, bool header) {
    size_t length;
    char *line = source.next(length);
    if (!line) return false;
    // Spreadsheet programs often start a UTF-8 file with a byte-order mark.
    if (header && length >= 3 && memcmp(line, "\xef\xbb\xbf", 3) == 0) {
        line += 3;
        length -= 3;
    }
    while (length > 0 && (line[length - 1] == '\r' || line[length - 1] == '\n')) length--;
    length = fold_to_ascii(line, length);
    if (!split_columns(line, length, columns))
        fatal("CSV line %d: a quoted field is not closed.\n", source.number());
    return true;
}

// A text for a message: control characters shown as "?".
std::string printable(const char *text) {
    std::string s = text;
    for (char &c : s)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    return s;
}

bool is_decimal(const char *text) {
    if (*text == '\0') return false;
    for (; *text; text++)
        if (*text < '0' || *text > '9') return false;
    return true;
}

char no_text[1];  // the field of a column the file does not have

// "First Last", or the one of the two that is there. The last name lies after the end of the
// first one in the line, so it moves down in place.
char *joined_name(char *first_column, char *last_column) {
    char *first = trim_whitespace(first_column, MAX_FIELD_LENGTH);
    char *last = trim_whitespace(last_column, MAX_FIELD_LENGTH);
    if (!*first) return last;
    if (*last) {
        size_t n = strlen(first);
        first[n] = ' ';
        memmove(first + n + 1, last, strlen(last) + 1);
    }
    return first;
}

}  // namespace

int csv_read_header(FILE *csv) {
    source.start(csv);
    header_text.clear();
    Columns columns;
    if (!read_columns(columns, true)) return -1;
    for (int i = 0; i < columns.count && i < MAX_COLUMNS; i++) {
        if (i > 0) header_text += ",";
        header_text += columns.text[i];
    }
    int layout = header_layout(columns);
    if (layout < 0) return -1;
    csv_layout = layout;
    header_columns = columns.count;
    return 0;
}

void csv_refuse_header() {
    fatal("unrecognised header: '%s'\n", printable(header_text.c_str()).c_str());
}

int csv_read_row(FILE *csv, char *field[CSV_FIELDS]) {
    if (csv != source.file()) source.start(csv);
    for (;;) {
        Columns columns;
        if (!read_columns(columns, false)) return 0;
        if (columns.blank || header_layout(columns) == csv_layout) continue;
        int needed = columns_needed();
        if (columns.count < needed)
            fatal("CSV line %d: too few columns (%d of %d).\n", source.number(), columns.count,
                  needed);

        char **c = columns.text;
        if (csv_layout == CSV_LAYOUT_PUBLISHED) {
            // Columns the header does not name are not read.
            for (int i = std::min(columns.count, header_columns); i < MAX_COLUMNS; i++)
                c[i] = no_text;
            field[CSV_ID] = c[0];
            field[CSV_CALLSIGN] = c[1];
            field[CSV_NAME] = joined_name(c[2], c[3]);
            for (int i = CSV_CITY; i < CSV_FIELDS; i++) field[i] = c[i + 1];
        } else {
            int skip = csv_layout == CSV_LAYOUT_ID_SECOND ? 1 : 0;
            for (int i = 0; i < CSV_FIELDS; i++) field[i] = c[i + skip];
        }
        for (int i = 0; i < CSV_FIELDS; i++) field[i] = trim_whitespace(field[i], MAX_FIELD_LENGTH);

        if (!is_decimal(field[CSV_ID]))
            fatal("CSV line %d: the radio ID '%s' is not a decimal number.\n", source.number(),
                  printable(field[CSV_ID]).c_str());
        return 1;
    }
}

int csv_line_number() {
    return source.number();
}
