// Short readable forms of test parameters, for the names GoogleTest gives parameterised cases.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// `text` as a quoted C literal: blanks stay visible at the ends, control and non-ASCII bytes
// become escapes, so the name is the same on every build and fits on one line.
inline std::string c_literal(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c >= 0x7f) {
            char escape[5];
            snprintf(escape, sizeof escape, "\\x%02x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

inline std::string c_literal(const char *text) {
    return text ? c_literal(std::string_view(text)) : "null";
}

// UTF-16 text as a u"" literal, non-ASCII units as \u escapes.
inline std::string c_literal(const std::u16string &text) {
    std::string out = "u\"";
    for (char16_t c : text) {
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escape[7];
            snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        }
    }
    return out + "\"";
}

// Bytes in the dashed hex form of the trace output, e.g. 41-20-ff.
inline std::string hex_bytes(const std::vector<uint8_t> &bytes) {
    std::string out;
    for (uint8_t b : bytes) {
        char hex[4];
        snprintf(hex, sizeof hex, "%s%02x", out.empty() ? "" : "-", b);
        out += hex;
    }
    return out;
}
