// Name fields, UTF-8, trimming, hex dumps, timestamps and list helpers.
#include "util/text.h"

#include <cstring>
#include <ctime>

#include "util/error.h"

void print_hex_bytes(const uint8_t *data, int n) {
    if (n <= 0) return;
    printf("%02x", data[0]);
    for (int i = 1; i < n; i++) printf("-%02x", data[i]);
}

void print_hex_dump(unsigned addr, const uint8_t *data, int len) {
    for (int done = 0; done < len; done += 16) {
        int n = len - done < 16 ? len - done : 16;
        printf("%08x: ", addr + done);
        print_hex_bytes(data + done, n);
        printf("\n");
    }
}

char *trim_whitespace(char *text, int max) {
    while (*text == ' ' || *text == '\t') text++;
    size_t len = strlen(text);
    if (max >= 0 && len > static_cast<size_t>(max)) {
        text[max] = '\0';
        len = max;
    }
    while (len > 0 && (text[len - 1] == '\t' || text[len - 1] == '\n' || text[len - 1] == '\r' ||
                       text[len - 1] == ' ')) {
        text[--len] = '\0';
    }
    return text;
}

char *strip_quotes(char *text) {
    size_t len = strlen(text);
    if (len >= 2 && text[0] == '"' && text[len - 1] == '"') {
        text[len - 1] = '\0';
        return text + 1;
    }
    return text;
}

namespace {

// The UTF-8 bytes of one code unit; returns their count (1 to 3).
int utf8_bytes(uint16_t c, char *to) {
    if (c < 0x80) {
        to[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        to[0] = static_cast<char>(0xc0 | c >> 6);
        to[1] = static_cast<char>(0x80 | (c & 0x3f));
        return 2;
    }
    to[0] = static_cast<char>(0xe0 | c >> 12);
    to[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    to[2] = static_cast<char>(0x80 | (c & 0x3f));
    return 3;
}

// The text of one field, collected and written in one piece (the stream's per-call cost is
// what a script of many short fields pays for).
class FieldText {
  public:
    explicit FieldText(FILE *out) : out_(out) {}
    ~FieldText() { flush(); }
    FieldText(const FieldText &) = delete;
    FieldText &operator=(const FieldText &) = delete;

    void put(char c) {
        if (len_ == sizeof text_) flush();
        text_[len_++] = c;
    }
    void put_utf8(uint16_t c) {
        if (len_ + 3 > sizeof text_) flush();
        len_ += static_cast<size_t>(utf8_bytes(c, text_ + len_));
    }
    void blanks(int n) {
        for (; n > 0; n--) put(' ');
    }

  private:
    void flush() {
        if (len_) fwrite(text_, 1, len_, out_);
        len_ = 0;
    }

    FILE *out_;
    char text_[256];
    size_t len_ = 0;
};

}  // namespace

void put_utf8_char(uint16_t c, FILE *out) {
    char bytes[3];
    fwrite(bytes, 1, static_cast<size_t>(utf8_bytes(c, bytes)), out);
}

uint16_t next_utf8_char(const char **cursor) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(*cursor);
    unsigned lead = p[0];
    if (lead < 0x80) {
        if (lead != 0) ++*cursor;
        return static_cast<uint16_t>(lead);
    }
    // A continuation byte is taken only when it is there: the terminating zero ends the text.
    if (p[1] == 0) {
        *cursor += 1;
        return 0;
    }
    if (!(lead & 0x20)) {
        *cursor += 2;
        return static_cast<uint16_t>((lead & 0x1f) << 6 | (p[1] & 0x3f));
    }
    if (p[2] == 0) {
        *cursor += 2;
        return 0;
    }
    *cursor += 3;
    return static_cast<uint16_t>((lead & 0x0f) << 12 | (p[1] & 0x3f) << 6 | (p[2] & 0x3f));
}

namespace {

uint16_t unit_at(const uint8_t *field, int i) {
    return static_cast<uint16_t>(field[2 * i] | field[2 * i + 1] << 8);
}

void set_unit(uint8_t *field, int i, uint16_t c) {
    field[2 * i] = static_cast<uint8_t>(c);
    field[2 * i + 1] = static_cast<uint8_t>(c >> 8);
}

void print_empty_column(FieldText &text, int n) {
    text.put('_');
    text.blanks(n - 1);
}

// Short names are single tokens in the script, so their spaces print as "_".
constexpr int longest_token_name = 16;

}  // namespace

void print_utf16_name(FILE *out, const uint8_t *field, int n, int padded) {
    if (n <= 0) return;
    FieldText text(out);
    uint16_t first = unit_at(field, 0);
    if (padded && (first == 0 || first == 0x00ff)) {
        print_empty_column(text, n);
        return;
    }
    int i = 0;
    for (; i < n; i++) {
        uint16_t c = unit_at(field, i);
        if (c == 0) break;
        if (c == '\t') c = ' ';
        if (c == ' ' && n <= longest_token_name) c = '_';
        text.put_utf8(c);
    }
    if (padded) text.blanks(n - i);
}

void print_ascii_name(FILE *out, const uint8_t *field, int n, int padded) {
    if (n <= 0) return;
    FieldText text(out);
    if (field[0] == 0 || field[0] == 0xff) {
        if (padded) print_empty_column(text, n);
        return;
    }
    int i = 0;
    for (; i < n; i++) {
        uint8_t c = field[i];
        if (c == 0 || c == 0xff) break;
        if (c == '\t') c = ' ';
        if (c == ' ' && padded) c = '_';
        text.put(static_cast<char>(c));
    }
    if (padded) text.blanks(n - i);
}

void store_utf16_name(uint8_t *field, const char *text, int n) {
    int i = 0;
    if (strcmp(text, "-") != 0) {
        while (i < n) {
            uint16_t c = next_utf8_char(&text);
            if (c == 0) break;
            if (c == '_') c = ' ';
            set_unit(field, i++, c);
        }
    }
    for (; i < n; i++) set_unit(field, i, 0);
}

namespace {

void store_ascii(uint8_t *field, const char *text, int n, uint8_t fill, bool upper) {
    int i = 0;
    if (strcmp(text, "-") != 0) {
        for (; i < n && text[i] != '\0'; i++) {
            char c = text[i];
            if (c == '_') c = ' ';
            if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            field[i] = static_cast<uint8_t>(c);
        }
    }
    for (; i < n; i++) field[i] = fill;
}

}  // namespace

void store_ascii_name(uint8_t *field, const char *text, int n, uint8_t fill) {
    store_ascii(field, text, n, fill, false);
}

void store_ascii_upper(uint8_t *field, const char *text, int n, uint8_t fill) {
    store_ascii(field, text, n, fill, true);
}

void make_timestamp(char buffer[15]) {
    time_t now = time(nullptr);
    struct tm local;
    if (!localtime_r(&now, &local)) fatal_errno("localtime");
    if (strftime(buffer, 15, "%Y%m%d%H%M%S", &local) == 0) fatal_errno("strftime");
}

namespace {

template <typename T, T empty>
int compare_empty_last(const void *a, const void *b) {
    T x = *static_cast<const T *>(a);
    T y = *static_cast<const T *>(b);
    if (x == y) return 0;
    if (x == empty) return 1;
    if (y == empty) return -1;
    return x < y ? -1 : 1;
}

}  // namespace

int compare_u16_zero_last(const void *a, const void *b) {
    return compare_empty_last<uint16_t, 0>(a, b);
}

int compare_u16_ffff_last(const void *a, const void *b) {
    return compare_empty_last<uint16_t, 0xffff>(a, b);
}

int compare_u32_ffffffff_last(const void *a, const void *b) {
    return compare_empty_last<uint32_t, 0xffffffff>(a, b);
}

void print_number_runs(FILE *out, const unsigned *values, int count) {
    bool in_run = false;
    for (int i = 0; i < count; i++) {
        if (i > 0 && values[i] == values[i - 1] + 1) {
            in_run = true;
            continue;
        }
        if (in_run) fprintf(out, "-%u", values[i - 1]);
        if (i > 0) fprintf(out, ",");
        fprintf(out, "%u", values[i]);
        in_run = false;
    }
    if (in_run) fprintf(out, "-%u", values[count - 1]);
}

void print_row_number(FILE *out, int n, int width, int gap) {
    int len = 1;  // characters of "%d"
    for (unsigned v = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n); v >= 10;
         v /= 10)
        len++;
    if (n < 0) len++;
    if (len < width) {
        fprintf(out, "%*d%*s", width, n, gap > 0 ? gap : 0, "");
        return;
    }
    int blanks = width + gap - (len + 1);
    if (gap > 0 && blanks < 1) blanks = 1;
    fprintf(out, " %d%*s", n, blanks > 0 ? blanks : 0, "");
}
