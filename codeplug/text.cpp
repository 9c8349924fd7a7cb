#include "codeplug/text.h"

#include <algorithm>

uint32_t next_text_character(const std::string &utf8, size_t &pos) {
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data()) + pos;
    const size_t left = utf8.size() - pos;
    auto continuation = [&](size_t i) { return i < left && (p[i] & 0xC0) == 0x80; };
    unsigned lead = p[0];
    if ((lead & 0xE0) == 0xC0 && lead >= 0xC2 && continuation(1)) {
        pos += 2;
        return (lead & 0x1F) << 6 | (p[1] & 0x3F);
    }
    if ((lead & 0xF0) == 0xE0 && continuation(1) && continuation(2)) {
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
    // ASCII, or a byte that is no UTF-8: the byte as an ISO 8859-1 character.
    pos += 1;
    return lead;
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

std::string text_of_utf16(const uint8_t *field, int units) {
    std::string text;
    for (int i = 0; i < units; i++) {
        uint32_t c = field[2 * i] | field[2 * i + 1] << 8;
        if (c == 0) break;
        append_utf8(text, c);
    }
    return text;
}

void store_utf16_text(uint8_t *field, int units, const std::string &text) {
    size_t pos = 0;
    for (int i = 0; i < units; i++) {
        uint32_t c = pos < text.size() ? next_text_character(text, pos) : 0;
        if (c > 0xFFFF) c = '?';
        field[2 * i] = static_cast<uint8_t>(c);
        field[2 * i + 1] = static_cast<uint8_t>(c >> 8);
    }
}

std::string text_of_latin1(const uint8_t *field, int n) {
    std::string text;
    for (int i = 0; i < n && field[i] != 0 && field[i] != 0xFF; i++) append_utf8(text, field[i]);
    return text;
}

void store_latin1_text(uint8_t *field, int n, const std::string &text, uint8_t fill) {
    size_t pos = 0;
    for (int i = 0; i < n; i++) {
        if (pos >= text.size()) {
            field[i] = fill;
            continue;
        }
        uint32_t c = next_text_character(text, pos);
        field[i] = static_cast<uint8_t>(c == 0 || c > 0xFE ? '?' : c);
    }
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
