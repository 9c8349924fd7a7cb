// UTF-8 text folded to ASCII for the radios' 8-bit contacts databases.
//
// A Latin letter is folded through its Unicode decomposition (libunistring): "é" is "e" and a
// combining acute accent, "ǆ" is "d" and "ž", and so on down; the combining marks are dropped
// and what remains must be ASCII. Letters that have no decomposition but a usual ASCII spelling
// ("ß", "ø", "ł" ...) come from a short table.
#include "util/fold.h"

#include <unictype.h>
#include <uninorm.h>
#include <unistr.h>

#include <cstdint>
#include <cstring>

namespace {

// Latin letters without a decomposition, and how they are written in ASCII.
struct Spelling {
    ucs4_t letter;
    const char *ascii;
};
constexpr Spelling spellings[] = {
    {0x00C6, "AE"}, {0x00D0, "D"},  {0x00D8, "O"}, {0x00DE, "TH"}, {0x00DF, "ss"},
    {0x00E6, "ae"}, {0x00F0, "d"},  {0x00F8, "o"}, {0x00FE, "th"}, {0x0110, "D"},
    {0x0111, "d"},  {0x0126, "H"},  {0x0127, "h"}, {0x0131, "i"},  {0x013F, "L"},
    {0x0140, "l"},  {0x0141, "L"},  {0x0142, "l"}, {0x014A, "N"},  {0x014B, "n"},
    {0x0152, "OE"}, {0x0153, "oe"}, {0x0166, "T"}, {0x0167, "t"},  {0x1E9E, "SS"},
};

// The longest spelling kept; a longer one (there is hardly any) is no spelling.
constexpr size_t MAX_SPELLING = 4;

// The marks that decorate a base letter (general category M).
bool is_mark(ucs4_t c) {
    return uc_is_general_category(c, UC_CATEGORY_M);
}

// The ASCII spelling of one character into `out` (at most MAX_SPELLING bytes, no terminator);
// its length, or 0 when the character has none.
size_t spell(ucs4_t c, char *out) {
    for (const Spelling &s : spellings) {
        if (s.letter == c) {
            size_t n = strlen(s.ascii);
            memcpy(out, s.ascii, n);
            return n;
        }
    }
    static const uc_script_t *latin = uc_script_byname("Latin");
    if (!uc_is_script(c, latin) || !uc_is_alpha(c)) return 0;

    // Full decomposition, depth first; each step gives at most UC_DECOMPOSITION_MAX_LENGTH
    // characters and a few steps reach the base letter.
    ucs4_t pending[4 * UC_DECOMPOSITION_MAX_LENGTH];
    size_t count = 0, n = 0;
    pending[count++] = c;
    while (count > 0) {
        ucs4_t x = pending[--count];
        ucs4_t parts[UC_DECOMPOSITION_MAX_LENGTH];
        int tag;
        int k = uc_decomposition(x, &tag, parts);
        if (k > 0) {
            if (count + static_cast<size_t>(k) > sizeof pending / sizeof pending[0]) return 0;
            for (int i = k - 1; i >= 0; i--) pending[count++] = parts[i];
            continue;
        }
        if (is_mark(x)) continue;
        if (x <= 0x20 || x >= 0x7F || n == MAX_SPELLING) return 0;
        out[n++] = static_cast<char>(x);
    }
    return n;
}

// Spellings of the characters below this, worked out once each: every Latin block that
// names use (Latin-1 to Latin Extended Additional) lies below it.
constexpr ucs4_t CACHED = 0x2000;
struct Cached {
    uint8_t length;  // 0: not worked out yet; else the spelling's length + 1
    char ascii[MAX_SPELLING];
};
Cached cache[CACHED];

size_t spell_cached(ucs4_t c, char *out) {
    if (c >= CACHED) return spell(c, out);
    Cached &entry = cache[c];
    if (entry.length == 0) entry.length = static_cast<uint8_t>(spell(c, entry.ascii) + 1);
    memcpy(out, entry.ascii, entry.length - 1);
    return entry.length - 1u;
}

}  // namespace

size_t fold_to_ascii(char *text, size_t length) {
    const uint8_t *in = reinterpret_cast<const uint8_t *>(text);
    size_t from = 0, to = 0;
    // Text written decomposed (a letter, then its combining accents, as some systems store
    // names) folds the same: marks right after a letter are dropped.
    bool after_letter = false;
    while (from < length) {
        uint8_t byte = in[from];
        if (byte >= 0x01 && byte < 0x7F) {
            text[to++] = static_cast<char>(byte);
            after_letter = (byte | 0x20) >= 'a' && (byte | 0x20) <= 'z';
            from++;
            continue;
        }
        ucs4_t c;
        int n = byte < 0x80 ? -1 : u8_mbtoucr(&c, in + from, length - from);
        if (n <= 0) {
            // NUL, DEL, or a byte that starts no valid UTF-8 character: one "?" for the byte.
            text[to++] = '?';
            after_letter = false;
            from++;
            continue;
        }
        from += static_cast<size_t>(n);
        if (after_letter && is_mark(c)) continue;
        char ascii[MAX_SPELLING];
        size_t k = spell_cached(c, ascii);
        // The folded text must fit where the character was (no Latin letter spells longer
        // than its UTF-8 form, but the rewrite in place relies on it).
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
