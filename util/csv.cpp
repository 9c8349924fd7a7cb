// Reader of the contacts CSV file (the DMR user database).
//
// Lines are read whole, however long, into one buffer owned by this module; the field texts
// handed out point into it and stay valid until the next read.
#include "util/csv.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "util/text.h"

int csv_layout = 0;

namespace {

// Longest text kept of one field of a user row.
constexpr int max_field_length = 100;
// Fields of a user row handed to the caller.
constexpr int row_fields = 7;

// The line buffer, grown by getline and freed when the program ends.
struct LineBuffer {
    char *data = nullptr;
    size_t capacity = 0;
    ~LineBuffer() { free(data); }
};
LineBuffer line;

// The first three columns of the last header line, for a diagnostic.
std::string header_fields[3];

// Reads the next line into the buffer; false at the end of the file.
bool read_line(FILE *csv) {
    return getline(&line.data, &line.capacity, csv) >= 0;
}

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

// Removes the line feed and carriage return that end a line.
void cut_line_end(char *text) {
    size_t len = strlen(text);
    while (len > 0 && (text[len - 1] == '\n' || text[len - 1] == '\r')) text[--len] = '\0';
}

}  // namespace

int csv_read_header(FILE *csv) {
    for (auto &field : header_fields) field.clear();
    if (!read_line(csv)) return -1;

    char *text = line.data;
    // Spreadsheet programs often start a UTF-8 file with a byte-order mark.
    if (strncmp(text, "\xef\xbb\xbf", 3) == 0) text += 3;
    cut_line_end(text);

    // Cut at the first three commas; the rest of the line is not looked at.
    char *field[3];
    int found = 0;
    for (char *p = text; found < 3;) {
        char *comma = strchr(p, ',');
        field[found] = p;
        if (!comma) {
            header_fields[found] = strip_quotes(p);
            return -1;
        }
        *comma = '\0';
        field[found] = strip_quotes(p);
        header_fields[found] = field[found];
        found++;
        p = comma + 1;
    }

    if (same_header_name(field[0], "Radio ID") && same_header_name(field[1], "Callsign")) {
        csv_layout = 0;
        return 0;
    }
    if (same_header_name(field[1], "Radio ID") && same_header_name(field[2], "Callsign")) {
        csv_layout = 1;
        return 0;
    }
    return -1;
}

const char *csv_header_field(int i) {
    if (i < 0 || i >= 3) return "";
    return header_fields[i].c_str();
}

int csv_read_row(FILE *csv, char *field[7]) {
    for (;;) {
        for (int i = 0; i < row_fields; i++) field[i] = nullptr;
        if (!read_line(csv)) return 0;

        for (char *p = line.data; *p; p++) {
            if (static_cast<unsigned char>(*p) > 0x7e) *p = '?';
        }
        // Without its line end the last field can lose its quotes like any other.
        cut_line_end(line.data);

        char *record = line.data;
        if (csv_layout == 1) {
            char *comma = strchr(record, ',');
            if (!comma) return 0;
            record = comma + 1;
        }

        // Each comma ends the field before it; the seventh field also ends at a comma.
        char *p = record;
        for (int i = 0; i < row_fields; i++) {
            if (i > 0) {
                char *comma = strchr(p, ',');
                if (!comma) {
                    // Too few fields: the reading ends here.
                    for (int j = i; j < row_fields; j++) field[j] = nullptr;
                    return 0;
                }
                *comma = '\0';
                p = comma + 1;
            }
            field[i] = p;
        }
        char *rest = strchr(p, ',');
        if (rest) *rest = '\0';

        for (int i = 0; i < row_fields; i++)
            field[i] = trim_whitespace(strip_quotes(field[i]), max_field_length);

        if (field[0][0] >= '1' && field[0][0] <= '9') return 1;
    }
}
