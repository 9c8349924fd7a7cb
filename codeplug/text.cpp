#include "codeplug/text.h"

#include <algorithm>

std::vector<uint32_t> text_characters(const std::string &utf8) {
    std::vector<uint32_t> out;
    out.reserve(utf8.size());
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const unsigned char *end = p + utf8.size();
    auto continuation = [&](const unsigned char *q) { return q < end && (*q & 0xC0) == 0x80; };
    while (p < end) {
        unsigned lead = *p;
        if (lead < 0x80) {
            out.push_back(lead);
            p++;
        } else if ((lead & 0xE0) == 0xC0 && lead >= 0xC2 && continuation(p + 1)) {
            out.push_back((lead & 0x1F) << 6 | (p[1] & 0x3F));
            p += 2;
        } else if ((lead & 0xF0) == 0xE0 && continuation(p + 1) && continuation(p + 2)) {
            uint32_t c = (lead & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F);
            if (c < 0x800) {
                out.push_back(lead);
                p++;
                continue;
            }
            out.push_back(c);
            p += 3;
        } else if ((lead & 0xF8) == 0xF0 && continuation(p + 1) && continuation(p + 2) &&
                   continuation(p + 3)) {
            uint32_t c =
                (lead & 0x07) << 18 | (p[1] & 0x3F) << 12 | (p[2] & 0x3F) << 6 | (p[3] & 0x3F);
            if (c < 0x10000 || c > 0x10FFFF) {
                out.push_back(lead);
                p++;
                continue;
            }
            out.push_back(c);
            p += 4;
        } else {
            out.push_back(lead);  // not UTF-8: the byte as an ISO 8859-1 character
            p++;
        }
    }
    return out;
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
    std::vector<uint32_t> chars = text_characters(text);
    for (int i = 0; i < units; i++) {
        uint32_t c = i < static_cast<int>(chars.size()) ? chars[i] : 0;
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
    std::vector<uint32_t> chars = text_characters(text);
    for (int i = 0; i < n; i++) {
        if (i >= static_cast<int>(chars.size())) {
            field[i] = fill;
            continue;
        }
        uint32_t c = chars[i];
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
