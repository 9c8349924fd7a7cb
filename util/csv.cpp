// Reader of the contacts CSV file (the DMR user database).
//
// Lines are read in large pieces into one buffer owned by this module and handed out in place:
// folding to ASCII and removing quotes only ever shorten a line, so each field is rewritten
// where it stands and the field texts point into the buffer until the next read.
#include "util/csv.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "util/error.h"
#include "util/fold.h"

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
        fatal("CSV line %d: longer than 1 MiB.\n%s", number,
              hint("every user is one line of the file; is it a CSV file of users?\n").c_str());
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
// A line shown in a message is cut here.
constexpr size_t ECHO_MAX = 255;

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// A column or a field: [text, stop), followed by a zero byte.
struct Field {
    char *text, *stop;
    size_t size() const { return static_cast<size_t>(stop - text); }
};

// The columns of one line. They are found in the line (the line as it stands, or folded to
// ASCII in the row buffer), and each is made (unquoted, followed by a zero byte, in the row
// buffer at its place in the line) and folded only when it is looked at: most rows of a large
// file are left out for what one or two columns hold.
struct Columns {
    const char *line = "";  // where they were found
    size_t length = 0;
    bool line_folded = false;
    int count = 0;  // all columns of the line, also those not kept
    // Of the columns kept: [begin, end) in the line (a quoted column begins with its quote) ...
    uint32_t begin[MAX_COLUMNS], end[MAX_COLUMNS];
    // ... and, once made, the column in the row buffer.
    Field column[MAX_COLUMNS];
    bool made[MAX_COLUMNS], folded[MAX_COLUMNS];
};

// The folded line and the columns made of it (the line as it stands stays in the source, for
// the messages and to be folded whole later, until the next line is read).
std::vector<char> row_buffer;
const char *raw_line = "";
size_t raw_length = 0;

// The first comma in [from, end), or null. Columns are short: a word at a time, without a
// library call per column.
const char *next_comma(const char *from, const char *end) {
    constexpr uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
    if constexpr (std::endian::native == std::endian::little) {
        for (; end - from >= 8; from += 8) {
            uint64_t w;
            memcpy(&w, from, 8);
            uint64_t x = w ^ (ones * ',');
            // The lowest flag is exact: a borrow only runs towards higher bytes.
            if (uint64_t flags = (x - ones) & ~x & highs) return from + std::countr_zero(flags) / 8;
        }
    }
    for (; from < end; from++)
        if (*from == ',') return from;
    return nullptr;
}

// After the opening quote at `from`: the byte after the closing one (a lone double quote; two
// stand for one inside the field), or null when the line ends first.
const char *after_quoted(const char *from, const char *end) {
    for (from++;;) {
        const auto *quote = static_cast<const char *>(memchr(from, '"', end - from));
        if (!quote) return nullptr;
        if (quote + 1 < end && quote[1] == '"') {
            from = quote + 2;
            continue;
        }
        return quote + 1;
    }
}

// Finds the columns of `length` bytes of a line at its commas. A column that starts with a
// double quote is quoted: up to the closing quote it may hold commas and doubled quotes, and
// what follows the closing quote up to the next comma is kept after it. Any other column is
// taken as it stands. Commas and quotes are ASCII, never part of a longer UTF-8 character: a
// line has the same columns before and after folding. False when a quote is still open at the
// end of the line.
bool find_columns(const char *line, size_t length, bool folded, Columns &c) {
    const char *p = line, *end = line + length;
    c.line = line;
    c.length = length;
    c.line_folded = folded;
    c.count = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Most lines hold no quote: their commas are found a word at a time (and the columns
        // are found again the slow way when there is a quote after all).
        auto column_ends = [&](uint32_t at) {
            if (c.count < MAX_COLUMNS) {
                c.begin[c.count] = c.count == 0 ? 0 : c.end[c.count - 1] + 1;
                c.end[c.count] = at;
                c.made[c.count] = false;
            }
            c.count++;
        };
        constexpr uint64_t lows = 0x7F7F7F7F7F7F7F7F, ones = 0x0101010101010101;
        // A byte's top bit is set exactly where the byte of `w` equals `b`.
        auto equal_bytes = [&](uint64_t w, char b) {
            uint64_t x = w ^ (ones * static_cast<uint8_t>(b));
            return ~(((x & lows) + lows) | x | lows);
        };
        size_t at = 0;
        bool quoted = false;
        for (; length - at >= 8 && !quoted; at += 8) {
            uint64_t w;
            memcpy(&w, line + at, 8);
            quoted = equal_bytes(w, '"') != 0;
            for (uint64_t flags = equal_bytes(w, ','); flags; flags &= flags - 1)
                column_ends(static_cast<uint32_t>(at + std::countr_zero(flags) / 8));
        }
        for (; at < length && !quoted; at++) {
            if (line[at] == ',') column_ends(static_cast<uint32_t>(at));
            quoted = line[at] == '"';
        }
        if (!quoted) {
            column_ends(static_cast<uint32_t>(length));
            return true;
        }
        c.count = 0;
    }
    for (;;) {
        const char *start = p;
        if (p < end && *p == '"' && !(p = after_quoted(p, end))) return false;
        const char *comma = next_comma(p, end);
        if (c.count < MAX_COLUMNS) {
            c.begin[c.count] = static_cast<uint32_t>(start - line);
            c.end[c.count] = static_cast<uint32_t>((comma ? comma : end) - line);
            c.made[c.count] = false;
        }
        c.count++;
        if (!comma) return true;
        p = comma + 1;
    }
}

// Column i, unquoted, in the row buffer at its place in the line (which may be the row buffer
// itself: the column only ever moves down), followed by a zero byte where its comma was.
Field &made_column(Columns &c, int i) {
    if (c.made[i]) return c.column[i];
    const char *from = c.line + c.begin[i], *stop = c.line + c.end[i];
    char *start = row_buffer.data() + c.begin[i], *to = start;
    if (from < stop && *from == '"') {
        // find_columns has seen the closing quote.
        for (from++;; from++) {
            if (*from == '"') {
                if (from + 1 == stop || from[1] != '"') {
                    from++;
                    break;
                }
                from++;
            }
            *to++ = *from;
        }
    }
    // In the folded line an unquoted column is already where it belongs.
    if (to != from) memmove(to, from, static_cast<size_t>(stop - from));
    to += stop - from;
    *to = '\0';
    c.column[i] = {start, to};
    c.made[i] = true;
    c.folded[i] = c.line_folded;
    return c.column[i];
}

// Column i, made and folded to ASCII where it stands (once).
Field &folded_column(Columns &c, int i) {
    Field &f = made_column(c, i);
    if (c.folded[i]) return f;
    c.folded[i] = true;
    // Mostly plain ASCII already.
    const char *p = f.text;
    while (p < f.stop && *p >= 0x01 && *p < 0x7F) p++;
    if (p < f.stop) {
        f.stop = f.text + fold_to_ascii(f.text, f.size(), f.text);
        *f.stop = '\0';
    }
    return f;
}

// A column as found in the line, [from, stop), holds nothing but blanks once unquoted. Inside a
// quoted column a double quote (written twice) is a character of its own.
bool column_blank(const char *from, const char *stop) {
    if (from < stop && *from == '"') {
        const char *after = after_quoted(from, stop);
        for (from++; from < after - 1; from++)
            if (!is_blank(*from)) return false;
        from = after;
    }
    for (; from < stop; from++)
        if (!is_blank(*from)) return false;
    return true;
}

// No column of the line holds anything but blanks (folding changes no blank and makes none).
bool all_blank(const Columns &c) {
    const char *end = c.line + c.length;
    for (const char *p = c.line;;) {
        const char *start = p;
        if (p < end && *p == '"') p = after_quoted(p, end);
        const char *comma = next_comma(p, end);
        if (!column_blank(start, comma ? comma : end)) return false;
        if (!comma) return true;
        p = comma + 1;
    }
}

char lower_name_char(char c) {
    if (c == '_') return ' ';
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Header names compare ignoring case, with "_" standing for a space (RADIO_ID = Radio ID).
bool same_header_name(const char *text, const char *name) {
    for (;; text++, name++) {
        char a = lower_name_char(*text), b = lower_name_char(*name);
        if (a != b) return false;
        if (a == '\0') return true;
    }
}

// Whether column i is the header name `name`. A column whose first byte is plain ASCII (not a
// quote) and differs is told apart without making it (a user row's ID and callsign, mostly).
bool column_names(Columns &c, int i, const char *name) {
    if (!c.made[i]) {
        unsigned char first =
            c.begin[i] < c.end[i] ? static_cast<unsigned char>(c.line[c.begin[i]]) : 0;
        if (first >= 0x01 && first < 0x7F && first != '"' &&
            lower_name_char(static_cast<char>(first)) != lower_name_char(*name))
            return false;
    }
    return same_header_name(folded_column(c, i).text, name);
}

// The layout a header line names, or -1.
int header_layout(Columns &c) {
    if (c.count < HEADER_MIN_COLUMNS) return -1;
    if (column_names(c, 0, published_columns[0]) && column_names(c, 1, published_columns[1])) {
        if (!column_names(c, 2, published_columns[2]) || !column_names(c, 3, published_columns[3]))
            return CSV_LAYOUT_ID_FIRST;
        // The published columns: those the header has must be the published ones, in order;
        // read as the first layout, its last name would land in the city.
        for (int i = PUBLISHED_MIN_COLUMNS; i < c.count && i < MAX_COLUMNS; i++)
            if (!column_names(c, i, published_columns[i])) return -1;
        return CSV_LAYOUT_PUBLISHED;
    }
    if (column_names(c, 1, "Radio ID") && column_names(c, 2, "Callsign"))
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

// Refuses the file at the line read last: the message with its line number, then the line as
// it stands in the file and what the reader expects there.
[[noreturn]] void refuse_line(const std::string &what, const char *expected) {
    fatal("CSV line %d: %s.\n%s%s", source.number(), what.c_str(),
          hint("CSV line %d: '%s'\n", source.number(), csv_line_text().c_str()).c_str(),
          hint("%s", expected).c_str());
}

// Finds the columns of the line read last: in the row buffer folded to ASCII at once, or
// (`folded` false) in the line as it stands.
void find_line_columns(Columns &columns, bool folded) {
    const char *line = raw_line;
    size_t length = raw_length;
    if (folded) {
        length = fold_to_ascii(raw_line, raw_length, row_buffer.data());
        line = row_buffer.data();
    }
    if (!find_columns(line, length, folded, columns))
        refuse_line("a quoted field is not closed",
                    "a quoted field ends with a double quote before the next comma; a double quote "
                    "inside it is written twice.\n");
}

// Reads the next line and finds its columns, folded to ASCII or (`folded` false) not yet; false
// at the end of the file.
bool read_columns(Columns &columns, bool header, bool folded) {
    size_t length;
    char *line = source.next(length);
    if (!line) return false;
    // Spreadsheet programs often start a UTF-8 file with a byte-order mark.
    if (header && length >= 3 && memcmp(line, "\xef\xbb\xbf", 3) == 0) {
        line += 3;
        length -= 3;
    }
    while (length > 0 && (line[length - 1] == '\r' || line[length - 1] == '\n')) length--;
    raw_line = line;
    raw_length = length;
    if (row_buffer.size() < length + 1) row_buffer.resize(length + 1);
    find_line_columns(columns, folded);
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

// The field without the blanks around it, cut to 100 characters after its leading blanks.
Field trimmed(Field f) {
    while (f.text < f.stop && is_blank(*f.text)) f.text++;
    if (f.stop - f.text > MAX_FIELD_LENGTH) f.stop = f.text + MAX_FIELD_LENGTH;
    while (f.stop > f.text && (is_blank(f.stop[-1]) || f.stop[-1] == '\r' || f.stop[-1] == '\n'))
        f.stop--;
    *f.stop = '\0';
    return f;
}

// "First Last", or the one of the two that is there. The last name lies after the end of the
// first one in the line, so it moves down in place.
Field joined_name(Field first, Field last) {
    first = trimmed(first);
    last = trimmed(last);
    if (first.text == first.stop) return last;
    if (last.text != last.stop) {
        *first.stop++ = ' ';
        size_t n = last.size();
        memmove(first.stop, last.text, n);
        first.stop += n;
        *first.stop = '\0';
    }
    return first;
}

// The user row read last: its columns and the fields made of them so far.
struct Row {
    Columns columns;
    Field field[CSV_FIELDS];
    bool made[CSV_FIELDS];
};
Row row;

// Columns the fields are made of: those the line has and (in the published layout) the header
// names.
int usable_columns(const Columns &c) {
    int count = std::min(c.count, MAX_COLUMNS);
    return csv_layout == CSV_LAYOUT_PUBLISHED ? std::min(count, header_columns) : count;
}

// A column that fields are made of, folded; an empty one where the line or the header has none.
Field column_field(Row &r, int column) {
    if (column >= usable_columns(r.columns)) return {no_text, no_text};
    return folded_column(r.columns, column);
}

// Field i of the row, folded and trimmed (once). In the published layout the name is made of
// the first and the last name (columns 2 and 3), and the fields after it come one column later.
void make_field(Row &r, int i) {
    if (r.made[i]) return;
    if (csv_layout == CSV_LAYOUT_PUBLISHED && i == CSV_NAME)
        r.field[i] = trimmed(joined_name(column_field(r, 2), column_field(r, 3)));
    else if (csv_layout == CSV_LAYOUT_PUBLISHED && i >= CSV_CITY)
        r.field[i] = trimmed(column_field(r, i + 1));
    else
        r.field[i] = trimmed(column_field(r, csv_layout == CSV_LAYOUT_ID_SECOND ? i + 1 : i));
    r.made[i] = true;
}

// Every field of a row whose line was folded whole: its columns are made where they stand.
void make_all_fields(Row &r) {
    Columns &c = r.columns;
    int usable = usable_columns(c);
    Field column[MAX_COLUMNS];
    for (int i = 0; i < MAX_COLUMNS; i++)
        column[i] = i < usable ? made_column(c, i) : Field{no_text, no_text};
    if (csv_layout == CSV_LAYOUT_PUBLISHED) {
        r.field[CSV_ID] = column[0];
        r.field[CSV_CALLSIGN] = column[1];
        r.field[CSV_NAME] = joined_name(column[2], column[3]);
        for (int i = CSV_CITY; i < CSV_FIELDS; i++) r.field[i] = column[i + 1];
    } else {
        int skip = csv_layout == CSV_LAYOUT_ID_SECOND ? 1 : 0;
        for (int i = 0; i < CSV_FIELDS; i++) r.field[i] = column[i + skip];
    }
    for (int i = 0; i < CSV_FIELDS; i++) {
        r.field[i] = trimmed(r.field[i]);
        r.made[i] = true;
    }
}

void hand_out(const Row &r, char *field[CSV_FIELDS], size_t length[CSV_FIELDS]) {
    for (int i = 0; i < CSV_FIELDS; i++) {
        field[i] = r.made[i] ? r.field[i].text : nullptr;
        if (length) length[i] = r.made[i] ? r.field[i].size() : 0;
    }
}

}  // namespace

int csv_read_header(FILE *csv) {
    source.start(csv);
    raw_line = "";
    raw_length = 0;
    header_text.clear();
    Columns columns;
    if (!read_columns(columns, true, true)) return -1;
    for (int i = 0; i < columns.count && i < MAX_COLUMNS; i++) {
        if (i > 0) header_text += ",";
        header_text += folded_column(columns, i).text;
    }
    int layout = header_layout(columns);
    if (layout < 0) return -1;
    csv_layout = layout;
    header_columns = columns.count;
    return 0;
}

void csv_refuse_header() {
    fatal("unrecognised header: '%s'\n%s", printable(header_text.c_str()).c_str(),
          hint("the first line names the columns: "
               "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY,REMARKS as the "
               "published user file does, or Radio ID,Callsign and five more columns, with or "
               "without one column before them.\n")
              .c_str());
}

int csv_read_row(FILE *csv, char *field[CSV_FIELDS], size_t length[CSV_FIELDS], unsigned wanted) {
    if (csv != source.file()) source.start(csv);
    for (;;) {
        // A row that is wanted whole is folded whole, at once.
        bool whole = (wanted & CSV_ALL_FIELDS) == CSV_ALL_FIELDS;
        Columns &columns = row.columns;
        if (!read_columns(columns, false, whole)) return 0;
        // An empty line is blank in every column, the first one too.
        if (columns.begin[0] == columns.end[0] || is_blank(columns.line[columns.begin[0]]) ||
            columns.line[columns.begin[0]] == '"') {
            if (all_blank(columns)) continue;
        }
        if (header_layout(columns) == csv_layout) continue;
        int needed = columns_needed();
        if (columns.count < needed)
            refuse_line("too few columns (" + std::to_string(columns.count) + " of " +
                            std::to_string(needed) + ")",
                        "every row has the columns that the header names; an empty field is "
                        "nothing between two commas.\n");

        for (bool &made : row.made) made = false;
        if (whole)
            make_all_fields(row);
        else
            make_field(row, CSV_ID);
        if (!is_decimal(row.field[CSV_ID].text))
            refuse_line(
                "the radio ID '" + printable(row.field[CSV_ID].text) + "' is not a decimal number",
                "a radio ID is written in decimal digits only, such as 2621234.\n");
        if (!whole)
            for (int i = 0; i < CSV_FIELDS; i++)
                if (wanted & csv_field_bit(static_cast<CsvField>(i))) make_field(row, i);
        hand_out(row, field, length);
        return 1;
    }
}

void csv_read_rest(char *field[CSV_FIELDS], size_t length[CSV_FIELDS]) {
    // The line is still in the source: folded whole at once, and its columns found again.
    if (!row.columns.line_folded) {
        find_line_columns(row.columns, true);
        make_all_fields(row);
    }
    hand_out(row, field, length);
}

int csv_line_number() {
    return source.number();
}

std::string csv_line_text() {
    std::string text(raw_line, raw_length);
    if (text.size() > ECHO_MAX) {
        // Not inside a character: back over its continuation bytes.
        size_t cut = ECHO_MAX;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) cut--;
        text.resize(cut);
        text += "...";
    }
    for (char &c : text)
        if (c == '\0') c = '?';
    return text;
}

// ---------------------------------------------------------------------------------------------
// Writing

namespace {

void write_field(FILE *out, std::string_view text) {
    bool quoted = text.find_first_of(",\"") != std::string_view::npos;
    if (quoted) putc('"', out);
    for (char c : text) {
        if (c == '"') putc('"', out);
        putc(c == '\n' || c == '\r' || c == '\0' ? '?' : c, out);
    }
    if (quoted) putc('"', out);
}

}  // namespace

void csv_write_published_header(FILE *out) {
    fputs("RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY,REMARKS\n", out);
}

void csv_write_user(FILE *out, const CsvUser &user) {
    // The reader joins the first and the last name with one blank, each without the blanks
    // around it: split where that gives the same name back.
    std::string_view first = user.name, last;
    size_t blank = user.name.find(' ');
    if (blank != std::string_view::npos && blank > 0 && !is_blank(user.name.front()) &&
        !is_blank(user.name.back()) && !is_blank(user.name[blank - 1]) &&
        !is_blank(user.name[blank + 1])) {
        first = user.name.substr(0, blank);
        last = user.name.substr(blank + 1);
    }
    fprintf(out, "%u", static_cast<unsigned>(user.id));
    for (std::string_view text :
         {user.callsign, first, last, user.city, user.state, user.country, user.remarks}) {
        putc(',', out);
        write_field(out, text);
    }
    putc('\n', out);
}
