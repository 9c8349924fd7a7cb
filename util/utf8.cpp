/*
 * Converts code points to UTF-8 bytes and back, keeping no state between calls. Appending goes
 * through the encoder and whole-text validation through the decoder, so each rule is written once.
 * The encoder does not check its input, while the decoder rejects malformed bytes by narrowing the
 * range allowed for the second byte.
 */
#include "util/utf8.h"

int encode_utf8(uint32_t c, char out[4]) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xc0 | c >> 6);
        out[1] = static_cast<char>(0x80 | (c & 0x3f));
        return 2;
    }
    if (c < 0x10000) {
        // U+20AC gives e2 82 ac: the top 4 bits, then two groups of 6.
        out[0] = static_cast<char>(0xe0 | c >> 12);
        out[1] = static_cast<char>(0x80 | (c >> 6 & 0x3f));
        out[2] = static_cast<char>(0x80 | (c & 0x3f));
        return 3;
    }
    out[0] = static_cast<char>(0xf0 | c >> 18);
    out[1] = static_cast<char>(0x80 | (c >> 12 & 0x3f));
    out[2] = static_cast<char>(0x80 | (c >> 6 & 0x3f));
    out[3] = static_cast<char>(0x80 | (c & 0x3f));
    return 4;
}

void append_utf8(std::string &text, uint32_t c) {
    char bytes[4];
    // The argument is evaluated before append runs, so bytes is filled by then.
    text.append(bytes, static_cast<size_t>(encode_utf8(c, bytes)));
}

int decode_utf8(const unsigned char *p, const unsigned char *end, uint32_t *cp, bool surrogates) {
    if (p >= end) {
        *cp = 0;
        return 0;
    }
    unsigned lead = p[0];
    if (lead < 0x80) {
        *cp = lead;
        return 1;
    }
    int len;
    uint32_t value;
    unsigned lo = 0x80, hi = 0xbf;  // the range of the second byte
    // c0 and c1 could only start overlong forms of values below 0x80, so they fall through to
    // invalid.
    if (lead >= 0xc2 && lead <= 0xdf) {
        len = 2;
        value = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        len = 3;
        value = lead & 0x0f;
        if (lead == 0xe0) lo = 0xa0;                 // no overlong form
        if (lead == 0xed && !surrogates) hi = 0x9f;  // no surrogate
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        len = 4;
        value = lead & 0x07;
        if (lead == 0xf0) lo = 0x90;  // no overlong form
        if (lead == 0xf4) hi = 0x8f;  // nothing above U+10FFFF
    } else {
        *cp = UTF8_INVALID;
        return 1;
    }
    for (int i = 1; i < len; i++) {
        // The end test must come first, as it guards the read. The offending byte is not consumed:
        // e2 82 41 returns 2, and 41 is then read as a character.
        if (p + i >= end || p[i] < lo || p[i] > hi) {
            *cp = UTF8_INVALID;
            return i;
        }
        value = value << 6 | (p[i] & 0x3f);
        lo = 0x80;
        hi = 0xbf;
    }
    *cp = value;
    return len;
}

bool is_utf8(const char *text, size_t length) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    const unsigned char *end = p + length;
    uint32_t cp;
    while (p < end) {
        // Takes at least one byte here, so the loop ends; empty text is valid.
        p += decode_utf8(p, end, &cp);
        if (cp == UTF8_INVALID) return false;
    }
    return true;
}
