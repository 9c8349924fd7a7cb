// UTF-8 text folded to ASCII for the radios' 8-bit contacts databases.
//
// A Latin letter with a diacritic is written as its base letter ("é" is "e", "ǆ" is "dz"), and
// the Latin letters that have no base letter their usual ASCII spelling ("ß" is "ss", "ł" is
// "l"). The spellings are a table generated from the Unicode character data
// (scripts/gen-fold-table), so no library is needed at run time.
#include "util/fold.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "util/utf8.h"

namespace {

struct Spelling {
    uint32_t letter;
    const char *ascii;
};
constexpr Spelling spellings[] = {
#include "util/fold_table.inc"
};

// The ASCII spelling of a letter, or null.
const char *spell(uint32_t c) {
    const Spelling *s =
        std::lower_bound(std::begin(spellings), std::end(spellings), c,
                         [](const Spelling &e, uint32_t x) { return e.letter < x; });
    return s != std::end(spellings) && s->letter == c ? s->ascii : nullptr;
}

// Combining marks: the accents of a letter written decomposed (a letter, then its marks).
bool is_combining_mark(uint32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE20 && c <= 0xFE2F);
}

bool is_ascii_letter(uint8_t byte) {
    return (byte | 0x20) >= 'a' && (byte | 0x20) <= 'z';
}

}  // namespace

size_t fold_to_ascii(char *text, size_t length) {
    const uint8_t *in = reinterpret_cast<const uint8_t *>(text);
    size_t from = 0, to = 0;
    // Marks right after a letter (text written decomposed) are dropped.
    bool after_letter = false;
    while (from < length) {
        uint8_t byte = in[from];
        if (byte >= 0x01 && byte < 0x7F) {
            text[to++] = static_cast<char>(byte);
            after_letter = is_ascii_letter(byte);
            from++;
            continue;
        }
        uint32_t c = UTF8_INVALID;
        int n = byte < 0x80 ? 0 : decode_utf8(in + from, in + length, &c);
        if (c == UTF8_INVALID) {
            // NUL, DEL, or a byte that starts no valid UTF-8 character: one "?" for the byte.
            text[to++] = '?';
            after_letter = false;
            from++;
            continue;
        }
        from += static_cast<size_t>(n);
        if (after_letter && is_combining_mark(c)) continue;
        const char *ascii = spell(c);
        size_t k = ascii ? strlen(ascii) : 0;
        // The folded text must fit where the character was: the rewrite is in place (no
        // spelling is longer than its character's UTF-8 form, but this is what relies on it).
        if (k == 0 || k > static_cast<size_t>(n)) {
            text[to++] = '?';
            after_letter = false;
        } else {
            memcpy(text + to, ascii, k);
            to += k;
            after_letter = true;
        }
    }
    return to;
}
