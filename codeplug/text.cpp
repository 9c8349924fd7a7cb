#include "codeplug/text.h"

#include <algorithm>
#include <cstring>

#include "util/text.h"

uint32_t next_text_character(const std::string &text, size_t &pos) {
    const auto *p = reinterpret_cast<const unsigned char *>(text.data()) + pos;
    const size_t left = text.size() - pos;
    auto continuation = [&](size_t i) { return i < left && (p[i] & 0xC0) == 0x80; };
    unsigned lead = p[0];
    if (lead < 0x80) {
        pos += 1;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0 && lead >= 0xC2 && continuation(1)) {
        pos += 2;
        return (lead & 0x1F) << 6 | (p[1] & 0x3F);
    }
    if ((lead & 0xF0) == 0xE0 && continuation(1) && continuation(2)) {
        // Surrogates included: escaped bytes, and units of a 16-bit field that are half of no
        // pair.
        uint32_t c = (lead & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F);
        if (c >= 0x800) {
            pos += 3;
            return c;
        }
    } else if ((lead & 0xF8) == 0xF0 && continuation(1) && continuation(2) && continuation(3)) {
        uint32_t c = (lead & 0x07) << 18 | (p[1] & 0x3F) << 12 | (p[2] & 0x3F) << 6 | (p[3] & 0x3F);
        if (c >= 0x10000 && c <= 0x10FFFF) {
            pos += 4;
            return c;
        }
    }
    pos += 1;
    return escaped_byte(static_cast<uint8_t>(lead));
}

void append_utf8(std::string &text, uint32_t c) {
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | c >> 6);
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | c >> 12);
        text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | c >> 18);
        text += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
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
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 &&
            unit(i + 1) <= 0xDFFF) {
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
        if (c == 0) c = '?';
        if (i + text_width(c, codeplug_text::utf16) > units) break;
        if (c > 0xFFFF) {
            set_unit(i++, 0xD800 + ((c - 0x10000) >> 10));
            c = 0xDC00 + ((c - 0x10000) & 0x3FF);
        }
        set_unit(i++, c);
    }
    for (; i < units; i++) set_unit(i, 0);
}

std::string text_of_bytes(const uint8_t *field, int n) {
    int len = 0;
    while (len < n && field[len] != 0 && field[len] != 0xFF) len++;
    std::string text;
    for (int i = 0; i < len;) {
        uint32_t c;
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
        if (is_escaped_byte(c) && c != escaped_byte(0xFF))
            bytes = static_cast<char>(c - 0xDC00);
        else if (c == 0 || is_surrogate(c))
            bytes = "?";
        else
            append_utf8(bytes, c);
        if (i + static_cast<int>(bytes.size()) > n) break;
        memcpy(field + i, bytes.data(), bytes.size());
        i += static_cast<int>(bytes.size());
    }
    for (; i < n; i++) field[i] = fill;
}

std::string shown_text(const std::string &text, codeplug_text kind) {
    std::string shown;
    shown.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        uint32_t c = next_text_character(text, pos);
        if (kind == codeplug_text::bytes && is_escaped_byte(c)) c -= 0xDC00;
        // C0 controls, DEL, C1 controls: a terminal acts on them instead of showing them.
        if (c < 0x20 || (c >= 0x7F && c < 0xA0) || is_surrogate(c)) c = '?';
        append_utf8(shown, c);
    }
    return shown;
}

std::string number_list_text(const std::vector<int> &numbers) {
    if (numbers.empty()) return "-";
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
