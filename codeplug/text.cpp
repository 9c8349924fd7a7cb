/*
 * Converts text between the radios' fixed-size fields and the model's UTF-8, and formats text and
 * number lists for output. The two field readers keep units or bytes that form no character as
 * surrogate code points. The field writers and shown_text then step through that text with
 * next_text_character and decide, by the kind of field, what such a code point becomes.
 */
#include "codeplug/text.h"

#include <algorithm>
#include <cstring>

#include "util/text.h"

uint32_t next_text_character(const std::string &text, size_t &pos) {
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    // Surrogates included: escaped bytes, and units of a 16-bit field that are half of no pair.
    uint32_t c;
    int bytes = decode_utf8(p + pos, p + text.size(), &c, true);
    if (c == UTF8_INVALID) {
        c = escaped_byte(p[pos]);
        // Advances one byte whatever length the decoder reported, so the bytes after the bad one
        // get their own chance to start a character.
        bytes = 1;
    }
    pos += static_cast<size_t>(bytes);
    return c;
}

int text_width(uint32_t c, codeplug_text kind) {
    if (kind == codeplug_text::utf16) return c > 0xFFFF ? 2 : 1;
    if (c < 0x80 || is_surrogate(c)) return 1;  // a surrogate: an escaped byte, or '?'
    if (c < 0x800) return 2;
    return c < 0x10000 ? 3 : 4;
}

std::string text_of_utf16(const uint8_t *field, int units) {
    auto unit = [field](int i) -> uint32_t { return field[2 * i] | field[2 * i + 1] << 8; };
    std::string text;
    for (int i = 0; i < units; i++) {
        uint32_t c = unit(i);
        if (c == 0) break;
        // The bound on i + 1 keeps a high half in the last unit from reading past the field; it is
        // kept alone instead.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 &&
            unit(i + 1) <= 0xDFFF) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
            i++;
        }
        append_utf8(text, c);
    }
    return text;
}

void store_utf16_text(uint8_t *field, int units, const std::string &text) {
    auto set_unit = [field](int i, uint32_t u) {
        field[2 * i] = static_cast<uint8_t>(u);
        field[2 * i + 1] = static_cast<uint8_t>(u >> 8);
    };
    int i = 0;
    for (size_t pos = 0; pos < text.size();) {
        uint32_t c = next_text_character(text, pos);
        // A zero unit would end the field when it is read back and hide the rest of the text.
        if (c == 0) c = '?';
        if (i + text_width(c, codeplug_text::utf16) > units) break;
        if (c > 0xFFFF) {
            set_unit(i++, 0xD800 + ((c - 0x10000) >> 10));
            // The low half is left in `c` for the shared write below.
            c = 0xDC00 + ((c - 0x10000) & 0x3FF);
        }
        set_unit(i++, c);
    }
    for (; i < units; i++) set_unit(i, 0);
}

std::string text_of_bytes(const uint8_t *field, int n) {
    // The end is found before decoding, so a sequence cut short by the terminator cannot take in
    // the bytes behind it.
    int len = 0;
    while (len < n && field[len] != 0 && field[len] != 0xFF) len++;
    std::string text;
    for (int i = 0; i < len;) {
        uint32_t c;
        // Surrogates are not asked for here, unlike in next_text_character: field bytes ED B2 80
        // become three escaped bytes, not the single escaped byte 0x80 they would spell.
        int bytes = decode_utf8(field + i, field + len, &c);
        if (c == UTF8_INVALID) {
            // Each byte of the piece that is no character, escaped (all of them are 0x80 or
            // above: ASCII is always a character).
            for (int k = 0; k < bytes; k++) append_utf8(text, escaped_byte(field[i + k]));
        } else {
            text.append(reinterpret_cast<const char *>(field + i), bytes);
        }
        i += bytes;
    }
    return text;
}

void store_bytes_text(uint8_t *field, int n, const std::string &text, uint8_t fill) {
    int i = 0;
    for (size_t pos = 0; pos < text.size();) {
        uint32_t c = next_text_character(text, pos);
        std::string bytes;
        // 0xFF is left out because text_of_bytes would take it for the end of the field.
        if (is_escaped_byte(c) && c != escaped_byte(0xFF))
            bytes = static_cast<char>(c - 0xDC00);
        else if (c == 0 || is_surrogate(c))
            bytes = "?";
        else
            append_utf8(bytes, c);
        // Stops at the first character that does not fit: with n = 4, "abcé" keeps "abc" and the
        // last byte gets `fill`.
        if (i + static_cast<int>(bytes.size()) > n) break;
        memcpy(field + i, bytes.data(), bytes.size());
        i += static_cast<int>(bytes.size());
    }
    // A `fill` other than 0x00 or 0xFF would be read back as text.
    for (; i < n; i++) field[i] = fill;
}

std::string shown_text(const std::string &text, codeplug_text kind) {
    std::string shown;
    shown.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        uint32_t c = next_text_character(text, pos);
        // Comes before the control check, so escaped 0x85 ends up as '?' while escaped 0xE9 shows
        // as é.
        if (kind == codeplug_text::bytes && is_escaped_byte(c)) c -= 0xDC00;
        // C0 controls, DEL, C1 controls: a terminal acts on them instead of showing them.
        if (c < 0x20 || (c >= 0x7F && c < 0xA0) || is_surrogate(c)) c = '?';
        append_utf8(shown, c);
    }
    return shown;
}

std::string number_list_text(const std::vector<int> &numbers) {
    if (numbers.empty()) return "-";
    // Sorts a copy, leaving the caller's order alone. A duplicate breaks a run: 1,2,2,3 gives
    // "1-2,2-3".
    std::vector<int> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    std::string text;
    size_t i = 0;
    while (i < sorted.size()) {
        size_t j = i;
        while (j + 1 < sorted.size() && sorted[j + 1] == sorted[j] + 1) j++;
        if (!text.empty()) text += ',';
        text += std::to_string(sorted[i]);
        if (j > i) text += "-" + std::to_string(sorted[j]);
        i = j + 1;
    }
    return text;
}
