// UTF-8 text folded to ASCII for the radios' 8-bit contacts databases.
//
// A Latin letter with a diacritic is written as its base letter ("é" is "e", "ǆ" is "dz"), and
// the Latin letters that have no base letter their usual ASCII spelling ("ß" is "ss", "ł" is
// "l"). The spellings are a table generated from the Unicode character data
// (scripts/gen-fold-table), so no library is needed at run time.
#include "util/fold.h"

#include <algorithm>
#include <array>
#include <bit>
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

namespace {

// A character of two UTF-8 bytes (U+0080 to U+07FF, where the Latin letters with diacritics
// are): its spelling, looked up once for all of them.
struct TwoByteFold {
    char ascii[2];
    uint8_t length;  // 0: none that fits, the character becomes "?"
    bool mark;       // a combining mark
};
constexpr uint32_t TWO_BYTE_FIRST = 0x80, TWO_BYTE_END = 0x800;

const TwoByteFold *two_byte_folds() {
    static const auto table = [] {
        std::array<TwoByteFold, TWO_BYTE_END - TWO_BYTE_FIRST> t{};
        for (uint32_t c = TWO_BYTE_FIRST; c < TWO_BYTE_END; c++) {
            TwoByteFold &f = t[c - TWO_BYTE_FIRST];
            const char *ascii = spell(c);
            size_t k = ascii ? strlen(ascii) : 0;
            if (k > 0 && k <= sizeof f.ascii) {
                memcpy(f.ascii, ascii, k);
                f.length = static_cast<uint8_t>(k);
            }
            f.mark = is_combining_mark(c);
        }
        return t;
    }();
    return table.data();
}

// How many of the eight bytes of `w` (in memory order) are plain ASCII before the first that
// is not (a byte with the top bit, NUL or DEL): 8 when all are. Of the flags set below, the
// lowest is exact (a borrow only runs towards higher bytes).
int plain_ascii_prefix(uint64_t w) {
    constexpr uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
    auto zero_bytes = [](uint64_t v) { return (v - ones) & ~v & highs; };
    uint64_t flags = (w & highs) | zero_bytes(w) | zero_bytes(w ^ (ones * 0x7F));
    if (flags == 0) return 8;
    if constexpr (std::endian::native == std::endian::little) return std::countr_zero(flags) / 8;
    return 0;
}

}  // namespace

size_t fold_to_ascii(const char *input, size_t length, char *text) {
    const uint8_t *in = reinterpret_cast<const uint8_t *>(input);
    const TwoByteFold *folds = two_byte_folds();
    size_t from = 0, to = 0;
    // Marks right after a letter (text written decomposed) are dropped.
    bool after_letter = false;
    while (from < length) {
        // Most text is plain ASCII: it moves up to eight bytes at a time.
        if (length - from >= 8) {
            uint64_t w;
            memcpy(&w, in + from, 8);
            if (int n = plain_ascii_prefix(w)) {
                // Only the plain bytes: in place, the ones after them are still to be read.
                memcpy(text + to, &w, static_cast<size_t>(n));
                from += static_cast<size_t>(n);
                to += static_cast<size_t>(n);
                after_letter = is_ascii_letter(in[from - 1]);
                continue;
            }
        }
        uint8_t byte = in[from];
        if (byte >= 0x01 && byte < 0x7F) {
            text[to++] = static_cast<char>(byte);
            after_letter = is_ascii_letter(byte);
            from++;
            continue;
        }
        if (byte >= 0xC2 && byte <= 0xDF && from + 1 < length && (in[from + 1] & 0xC0) == 0x80) {
            const TwoByteFold &f = folds[((byte & 0x1F) << 6 | (in[from + 1] & 0x3F)) - 0x80];
            from += 2;
            if (after_letter && f.mark) continue;
            if (f.length == 0) {
                text[to++] = '?';
                after_letter = false;
            } else {
                memcpy(text + to, f.ascii, f.length);
                to += f.length;
                after_letter = true;
            }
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
        // The folded text must fit where the character was: the rewrite may be in place (no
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

size_t fold_to_ascii(char *text, size_t length) {
    return fold_to_ascii(text, length, text);
}
