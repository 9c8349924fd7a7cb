// Name fields, UTF-8, trimming, hex dumps, timestamps and list helpers.
#include "util/text.h"

#include <cstring>
#include <ctime>
#include <new>
#include <string>

#include "util/error.h"
#include "util/globals.h"

// The first byte is printed apart so that dashes stand between bytes: 01 02 ff gives "01-02-ff".
// No line break is written; print_hex_dump adds its own.
void print_hex_bytes(const uint8_t *data, int n) {
    if (n <= 0) return;
    printf("%02x", data[0]);
    for (int i = 1; i < n; i++) printf("-%02x", data[i]);
}

// Each row shows the address of its first byte and up to 16 bytes: 20 bytes at 0x100 give a row of
// 16 at 00000100 and a row of 4 at 00000110.
void print_hex_dump(unsigned addr, const uint8_t *data, int len) {
    for (int done = 0; done < len; done += 16) {
        int n = len - done < 16 ? len - done : 16;
        printf("%08x: ", addr + done);
        print_hex_bytes(data + done, n);
        printf("\n");
    }
}

// Works inside the caller's buffer and returns a pointer into it, so a caller that frees the
// buffer must keep the original pointer. `max` counts from the first character that is not a
// blank; a negative `max` sets no limit.
char *trim_whitespace(char *text, int max) {
    while (*text == ' ' || *text == '\t') text++;
    size_t len = strlen(text);
    if (max >= 0 && len > static_cast<size_t>(max)) {
        text[max] = '\0';
        len = max;
    }
    // Trimming the end after the cut removes a blank that the cut exposed: "  ab cd" with max 3
    // becomes "ab ", then "ab".
    while (len > 0 && (text[len - 1] == '\t' || text[len - 1] == '\n' || text[len - 1] == '\r' ||
                       text[len - 1] == ' ')) {
        text[--len] = '\0';
    }
    return text;
}

char *strip_quotes(char *text) {
    size_t len = strlen(text);
    // The length test keeps a lone quote from serving as both the opening and the closing one.
    // Quotes inside the text stay.
    if (len >= 2 && text[0] == '"' && text[len - 1] == '"') {
        text[len - 1] = '\0';
        return text + 1;
    }
    return text;
}

void put_utf8_char(uint16_t c, FILE *out) {
    char bytes[4];
    fwrite(bytes, 1, static_cast<size_t>(encode_utf8(c, bytes)), out);
}

namespace {

// C0 controls, DEL and the C1 controls: a terminal acts on them instead of showing them.
bool is_control(uint32_t c) {
    // Takes code points, not raw bytes: 0x80 to 0x9f also occur as continuation bytes inside valid
    // UTF-8, so callers decode first.
    return c < 0x20 || (c >= 0x7f && c < 0xa0);
}

// The text of one field, collected and written in one piece: a script of many short fields
// pays the stream's cost per call, not per character.
class FieldText {
  public:
    explicit FieldText(FILE *out) : out_(out) {}
    ~FieldText() { flush(); }
    // A copy would hold the same pending bytes, and both destructors would write them.
    FieldText(const FieldText &) = delete;
    FieldText &operator=(const FieldText &) = delete;

    void put(char c) {
        // Emptying the full buffer before the store keeps the index below 256.
        if (len_ == sizeof text_) flush();
        text_[len_++] = c;
    }
    void put(const uint8_t *bytes, int n) {
        for (int i = 0; i < n; i++) put(static_cast<char>(bytes[i]));
    }
    // A character as UTF-8; one above U+FFFF takes four bytes.
    void put_utf8(uint32_t c) {
        char bytes[4];
        int n = encode_utf8(c, bytes);
        for (int i = 0; i < n; i++) put(bytes[i]);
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

// Script text shown inside a warning: controls and bytes that are not UTF-8 as "?".
std::string shown_text(const char *text) {
    std::string shown;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    const unsigned char *end = p + strlen(text);
    while (p < end) {
        uint32_t cp;
        int len = decode_utf8(p, end, &cp);
        if (cp == UTF8_INVALID || is_control(cp))
            shown += '?';
        else
            shown.append(reinterpret_cast<const char *>(p), len);
        p += len;
    }
    return shown;
}

void warn_stored(const char *text, const char *what) {
    if (script_line_number > 0)
        warn("Warning: line %d: the text \"%s\" holds %s, stored as \"?\".\n", script_line_number,
             shown_text(text).c_str(), what);
    else
        warn("Warning: the text \"%s\" holds %s, stored as \"?\".\n", shown_text(text).c_str(),
             what);
}

// While a script is read: a warning line when a text is stored other than written, cut to its
// field (its first `kept` bytes of script text are kept) or in capitals, with what is stored.
void warn_changed(const char *text, size_t kept, bool cut, bool upper, int n, const char *unit) {
    // Unlike warn_stored(), this stays silent when no script is being read.
    if (script_line_number <= 0 || (!cut && !upper)) return;
    // Rebuilt from the script text, not from the field, so a "_" is shown as the user wrote it
    // although a blank is stored. `kept` ends between characters, so no UTF-8 sequence is split
    // here.
    std::string stored(text, kept);
    if (upper)
        for (char &c : stored)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    std::string why;
    if (cut) why = format_text("the field holds %d %s", n, unit);
    if (upper) why += std::string(cut ? "; " : "") + "this radio shows it in capitals";
    warn("Warning: line %d: the text \"%s\" is stored as \"%s\" (%s).\n", script_line_number,
         shown_text(text).c_str(), shown_text(stored.c_str()).c_str(), why.c_str());
}

}  // namespace

// Moves the cursor past the whole character even when "?" is returned, so a character above U+FFFF
// gives one "?" and not one per byte. The rest of the string is measured on each call, which makes
// a loop over a text quadratic in its length.
uint16_t next_utf8_char(const char **cursor) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(*cursor);
    uint32_t cp;
    *cursor += decode_utf8(p, p + strlen(*cursor), &cp);
    if (cp == UTF8_INVALID || cp > 0xffff) return '?';
    return static_cast<uint16_t>(cp);
}

namespace {

// Builds the little-endian unit from single bytes, so the field needs no alignment and the host's
// byte order does not matter: 41 00 gives 0x0041.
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

bool is_blank(uint32_t c) {
    return c == ' ' || c == '\t';
}

// What the script loses of a printable character.
unsigned printable_loss(uint32_t c) {
    if (c == '#') return TEXT_HASH;
    if (c == '_') return TEXT_UNDERSCORE;
    return 0;
}

}  // namespace

// Prints up to `n` 16-bit units, stopping at the first zero unit, and returns the TEXT_ bits for
// whatever store_utf16_name() would not read back the same. warn_text_loss() turns those bits into
// a message. `padded` selects a table column, where an empty name still needs a token and trailing
// blanks.
unsigned print_utf16_name(FILE *out, const uint8_t *field, int n, int padded) {
    if (n <= 0) return 0;
    FieldText text(out);
    uint16_t first = unit_at(field, 0);
    // This test applies to columns alone. Elsewhere a first zero unit prints nothing and U+00FF
    // prints as an ordinary character.
    if (padded && (first == 0 || first == 0x00ff)) {
        print_empty_column(text, n);
        return first == 0x00ff ? static_cast<unsigned>(TEXT_FF_FIRST) : 0u;
    }
    int len = 0;
    while (len < n && unit_at(field, len) != 0) len++;

    unsigned loss = 0;
    // The store functions take a lone "-" as the mark for no text, so a name that really is "-"
    // would come back empty.
    if (len == 1 && first == '-') loss |= TEXT_DASH;
    // A message keeps its blanks (the script drops them at the ends of the line); a column or a
    // short name is one word.
    bool blanks_shown = n > longest_token_name && !padded;
    if (blanks_shown && len > 0 && (is_blank(first) || is_blank(unit_at(field, len - 1))))
        loss |= TEXT_EDGE_BLANK;

    for (int i = 0; i < len; i++) {
        uint32_t c = unit_at(field, i);
        // Most names are plain ASCII letters, digits and signs, which print as they are.
        if (c > ' ' && c < 0x7f && c != '#' && c != '_') {
            text.put(static_cast<char>(c));
            continue;
        }
        // Joins a high and a low half into one character: d83d de00 gives 0x10000 + (0x3d << 10) +
        // 0x200 = U+1F600. The bound on i + 1 leaves a high half at the end of the name to the
        // broken case below.
        if (c >= 0xd800 && c <= 0xdbff && i + 1 < len && unit_at(field, i + 1) >= 0xdc00 &&
            unit_at(field, i + 1) <= 0xdfff) {
            text.put_utf8(0x10000 + ((c - 0xd800) << 10) + (unit_at(field, i + 1) - 0xdc00));
            i++;
            continue;
        }
        if (c >= 0xd800 && c <= 0xdfff) {
            loss |= TEXT_BROKEN;
            c = '?';
        } else if (c == '\t') {
            loss |= TEXT_TAB;
            // Replaced before the blank test below, so a tab in a column or short name also prints
            // as "_" and cannot split the token.
            c = ' ';
        } else if (is_control(c)) {
            loss |= TEXT_CONTROL;
            c = '?';
        } else {
            loss |= printable_loss(c);
        }
        if (c == ' ' && !blanks_shown) c = '_';
        text.put_utf8(c);
    }
    if (padded) text.blanks(n - len);
    return loss;
}

// The 8-bit counterpart of print_utf16_name(): 0xff ends a name as well as 0, and blanks become
// "_" in columns alone, whatever the field's length.
unsigned print_8bit_name(FILE *out, const uint8_t *field, int n, int padded) {
    if (n <= 0) return 0;
    FieldText text(out);
    if (field[0] == 0 || field[0] == 0xff) {
        if (padded) print_empty_column(text, n);
        return 0;
    }
    int len = 0;
    while (len < n && field[len] != 0 && field[len] != 0xff) len++;

    unsigned loss = 0;
    if (len == 1 && field[0] == '-') loss |= TEXT_DASH;
    // The index len - 1 is valid because the first byte was found to be neither 0 nor 0xff, so len
    // is at least 1.
    if (!padded && (is_blank(field[0]) || is_blank(field[len - 1]))) loss |= TEXT_EDGE_BLANK;

    // Bytes that are no UTF-8 (another 8-bit character set) are printed as they are and read
    // back as they are; when every byte is UTF-8, a character outside the Basic Multilingual
    // Plane reads back as "?".
    bool outside_bmp = false, other_bytes = false;
    for (int i = 0; i < len;) {
        // Most names are plain ASCII letters, digits and signs, which print as they are.
        uint8_t b = field[i];
        if (b > ' ' && b < 0x7f && b != '#' && b != '_') {
            text.put(static_cast<char>(b));
            i++;
            continue;
        }
        uint32_t c;
        // Decoding stops at the end of the name, so a sequence cut short there counts as invalid
        // and its bytes go out one by one.
        int bytes = decode_utf8(field + i, field + len, &c);
        if (c == UTF8_INVALID) {
            // Consumes a single byte, so that the next one gets its own chance to start a valid
            // character.
            bytes = 1;
            c = field[i];
            if (c >= 0x80 && c < 0xa0) {
                // C1 controls in the 8-bit character sets.
                loss |= TEXT_CONTROL;
                text.put('?');
            } else {
                other_bytes = true;
                text.put(static_cast<char>(c));
            }
        } else if (c == '\t') {
            loss |= TEXT_TAB;
            text.put(padded ? '_' : ' ');
        } else if (is_control(c)) {
            loss |= TEXT_CONTROL;
            text.put('?');
        } else if (c == ' ' && padded) {
            text.put('_');
        } else {
            loss |= printable_loss(c);
            if (c >= 0x10000) outside_bmp = true;
            text.put(field + i, bytes);
        }
        i += bytes;
    }
    // store_ascii() makes the matching test over the whole text: one byte that is not UTF-8 makes
    // it copy every byte unchanged, and then a four-byte character survives too.
    if (outside_bmp && !other_bytes) loss |= TEXT_OUTSIDE_BMP;
    if (padded) text.blanks(n - len);
    return loss;
}

// Collects what `print` writes to a FILE into a string. The stream is made once and reused; `into`
// directs its writes to the current call's string. Since both are shared, calls must not nest or
// run in two threads at once.
std::string printed_text(const std::function<void(FILE *)> &print) {
    // Unbuffered: every write lands in the text at once, so nothing waits in the stream
    // between calls.
    static std::string *into = nullptr;
    static FILE *stream = [] {
        cookie_io_functions_t io = {};
        io.write = [](void *, const char *data, size_t size) -> ssize_t {
            if (into) into->append(data, size);
            // Reports the full size even without a target string, because a short count would put
            // the lasting stream into its error state.
            return static_cast<ssize_t>(size);
        };
        FILE *s = fopencookie(nullptr, "w", io);
        if (s) setvbuf(s, nullptr, _IONBF, 0);
        return s;
    }();
    if (!stream) throw std::bad_alloc();
    std::string text;
    into = &text;
    try {
        print(stream);
    } catch (...) {
        // `text` is destroyed as the exception leaves, so the shared pointer to it has to be
        // cleared first.
        into = nullptr;
        throw;
    }
    into = nullptr;
    return text;
}

// Takes the bits returned by the print functions and names every loss in one warning, in table
// order. A `number` of 0 or less leaves `entry` to stand alone.
void warn_text_loss(unsigned loss, const char *entry, int number) {
    if (loss == 0) return;
    static const struct {
        unsigned bit;
        const char *what;
    } reasons[] = {
        {TEXT_CONTROL, "a control character (printed as \"?\")"},
        {TEXT_TAB, "a tab (read back as a blank)"},
        {TEXT_BROKEN, "half of a UTF-16 surrogate pair (printed as \"?\")"},
        {TEXT_HASH, "\"#\" (the rest of the line reads as a comment)"},
        {TEXT_UNDERSCORE, "\"_\" (read back as a blank)"},
        {TEXT_EDGE_BLANK, "a blank at its start or end (dropped when read back)"},
        {TEXT_DASH, "only \"-\" (read back as no text)"},
        {TEXT_FF_FIRST, "the character U+00FF first (printed as no name)"},
        {TEXT_OUTSIDE_BMP, "a character outside the Basic Multilingual Plane (read back as \"?\")"},
    };
    std::string what;
    for (const auto &r : reasons) {
        if (!(loss & r.bit)) continue;
        if (!what.empty()) what += ", ";
        what += r.what;
    }
    char name[64];
    if (number > 0)
        snprintf(name, sizeof name, "%s %d", entry, number);
    else
        snprintf(name, sizeof name, "%s", entry);
    warn("Warning: %s: this script does not read the text back as stored: it holds %s.\n", name,
         what.c_str());
}

// Writes exactly `n` units whatever the text's length. A text that fills the field leaves no
// terminating zero, which print_utf16_name() allows for by stopping at `n`.
void store_utf16_name(uint8_t *field, const char *text, int n) {
    int i = 0;
    bool not_utf8 = false;
    size_t kept = 0, length = 0;
    if (strcmp(text, "-") != 0) {
        const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
        const unsigned char *end = p + strlen(text);
        length = strlen(text);
        while (i < n && p < end) {
            uint32_t c;
            int bytes = decode_utf8(p, end, &c);
            if (c == UTF8_INVALID) {
                not_utf8 = true;
                c = '?';
            }
            // Undoes the printing of blanks as "_"; this is why a real underscore does not survive
            // a round trip.
            if (c == '_') c = ' ';
            if (c < 0x10000) {
                set_unit(field, i++, static_cast<uint16_t>(c));
            } else {
                // Outside the Basic Multilingual Plane: a surrogate pair, which is not cut.
                if (i + 2 > n) break;
                // Splits the character into halves of ten bits each: U+10400 leaves 0x400, which
                // gives d801 and dc00.
                c -= 0x10000;
                set_unit(field, i++, static_cast<uint16_t>(0xd800 + (c >> 10)));
                set_unit(field, i++, static_cast<uint16_t>(0xdc00 + (c & 0x3ff)));
            }
            p += bytes;
            kept += static_cast<size_t>(bytes);
        }
    }
    // Clears what an earlier, longer name left behind, and also the single unit left free when a
    // pair did not fit.
    for (; i < n; i++) set_unit(field, i, 0);
    if (not_utf8) warn_stored(text, "bytes that are not UTF-8");
    // Both counts are in bytes of script text, so kept < length means that the loop stopped
    // because the field was full.
    warn_changed(text, kept, kept < length, false, n, "characters");
}

namespace {

void store_ascii(uint8_t *field, const char *text, int n, uint8_t fill, bool upper) {
    int i = 0;
    bool outside_bmp = false, capitals = false;
    size_t kept = 0, length = 0;
    if (strcmp(text, "-") != 0) {
        length = strlen(text);
        // Decided once for the whole text: if any byte is not UTF-8, each byte is taken as a
        // character of its own and stored unchanged, apart from "_" and capitals.
        bool utf8 = is_utf8(text, length);
        const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
        const unsigned char *end = p + strlen(text);
        while (i < n && p < end) {
            uint32_t c = *p;
            int bytes = utf8 ? decode_utf8(p, end, &c) : 1;
            // The "?" takes one byte of the field while `kept` grows by the full sequence, so the
            // replacement is not reported as a cut.
            if (c >= 0x10000) {
                outside_bmp = true;
                field[i++] = '?';
            } else if (bytes > 1) {
                if (i + bytes > n) break;  // not cut in two
                memcpy(field + i, p, bytes);
                i += bytes;
            } else {
                if (c == '_') c = ' ';
                // Applies to ASCII letters alone; longer sequences were copied above, so "é" keeps
                // its case.
                if (upper && c >= 'a' && c <= 'z') {
                    c = c - 'a' + 'A';
                    capitals = true;
                }
                field[i++] = static_cast<uint8_t>(c);
            }
            p += bytes;
            kept += static_cast<size_t>(bytes);
        }
    }
    // Also fills the bytes that a multi-byte character was too long for: "abcé" in 4 bytes stores
    // "abc" and one `fill`, and the text is reported as cut.
    for (; i < n; i++) field[i] = fill;
    if (outside_bmp) warn_stored(text, "a character outside the Basic Multilingual Plane");
    warn_changed(text, kept, kept < length, capitals, n, "bytes");
}

}  // namespace

void store_8bit_name(uint8_t *field, const char *text, int n, uint8_t fill) {
    store_ascii(field, text, n, fill, false);
}

void store_8bit_upper(uint8_t *field, const char *text, int n, uint8_t fill) {
    store_ascii(field, text, n, fill, true);
}

// The format gives 14 digits in local time and a terminating zero, which is exactly the 15 bytes
// of the buffer.
void make_timestamp(char buffer[15]) {
    time_t now = time(nullptr);
    struct tm local;
    if (!localtime_r(&now, &local)) fatal_errno("localtime");
    if (strftime(buffer, 15, "%Y%m%d%H%M%S", &local) == 0) fatal_errno("strftime");
}

void make_bcd_timestamp(uint8_t *bytes, int count) {
    char digits[15];
    make_timestamp(digits);
    // Packs two decimal digits into each byte, so the year 2024 becomes 20 24 in hex. The 14
    // digits fill seven bytes; a `count` of 4 takes just the date, and bytes past the seventh stay
    // untouched.
    for (int i = 0; i < count && i < 7; i++)
        bytes[i] = static_cast<uint8_t>((digits[2 * i] - '0') << 4 | (digits[2 * i + 1] - '0'));
}

namespace {

// Ordering for qsort() that is ascending except that `empty` goes after every other value, which
// gathers the used slots at the front: 0, 5, 3 with 0 as empty sorts to 3, 5, 0.
template <typename T, T empty>
int compare_empty_last(const void *a, const void *b) {
    T x = *static_cast<const T *>(a);
    T y = *static_cast<const T *>(b);
    // Must come before the tests for `empty`: two empty slots have to compare equal, or the order
    // would contradict itself.
    if (x == y) return 0;
    if (x == empty) return 1;
    if (y == empty) return -1;
    // Compared rather than subtracted, since the difference of two 32-bit values may not fit an
    // int.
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

// Shortens consecutive numbers to ranges: 1, 2, 3, 5 prints "1-3,5". Values are expected in
// ascending order; others, and duplicates, still print but as separate entries. A count of 0
// prints nothing.
void print_number_runs(FILE *out, const unsigned *values, int count) {
    bool in_run = false;
    for (int i = 0; i < count; i++) {
        if (i > 0 && values[i] == values[i - 1] + 1) {
            in_run = true;
            continue;
        }
        // The first number of the run is already out, so its last one is added when a value breaks
        // the sequence.
        if (in_run) fprintf(out, "-%u", values[i - 1]);
        if (i > 0) fprintf(out, ",");
        fprintf(out, "%u", values[i]);
        in_run = false;
    }
    // A run that reaches the end of the list has no later value to close it.
    if (in_run) fprintf(out, "-%u", values[count - 1]);
}

// Prints the number right-aligned in `width`, then `gap` blanks. One that fills the width or
// exceeds it gets a leading blank taken out of the gap: with width 5 and gap 2, 42 gives "   42  "
// and 12345 gives " 12345 ", both 7 characters.
void print_row_number(FILE *out, int n, int width, int gap) {
    int len = 1;  // characters of "%d"
    // The magnitude is taken in unsigned arithmetic because negating the smallest int would
    // overflow.
    for (unsigned v = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n); v >= 10;
         v /= 10)
        len++;
    if (n < 0) len++;
    if (len < width) {
        fprintf(out, "%*d%*s", width, n, gap > 0 ? gap : 0, "");
        return;
    }
    int blanks = width + gap - (len + 1);
    // Keeps the next column apart even when the number has used up the gap: 123456 in width 5 and
    // gap 2 leaves 0 blanks, raised to 1.
    if (gap > 0 && blanks < 1) blanks = 1;
    fprintf(out, " %d%*s", n, blanks > 0 ? blanks : 0, "");
}
