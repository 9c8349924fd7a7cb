/*
 * Turns the enums and values of a codeplug into the short texts that reports print. The enum
 * lookups use the enumerator's value as an index into a static array, so each array has to follow
 * the numbering of its enum, and a value beyond the array would read past its end. They return
 * pointers to string literals, valid for the whole run, while the other functions build a new
 * string.
 */
#include "codeplug/words.h"

#include <cstdio>
#include <iterator>

const char *table_word(codeplug_table t) {
    static const char *const words[] = {"Channel",   "Zone",    "Scanlist", "Contact",
                                        "Grouplist", "Message", ""};
    return words[static_cast<int>(t)];
}

const char *field_word(codeplug_field f) {
    static const char *const words[] = {
        "",
        "number",
        "name",
        "power",
        "scan list",
        "timeout",
        "admit",
        "color code",
        "slot",
        "group list",
        "contact",
        "squelch",
        "receive tone",
        "transmit tone",
        "width",
        "list A",
        "list B",
        "channels",
        "priority channel 1",
        "priority channel 2",
        "transmit channel",
        "contacts",
        "alert",
        "text",
        "ID",
        "Name",
        "Intro Line 1",
        "Intro Line 2",
        "mode",
        "receive",
        "transmit",
        "receive only",
        "call type",
        "call ID",
    };
    // Stops the build when a field is inserted before call_id without its word. It compares only
    // the count, so two swapped words go unnoticed, and call_id has to stay the last field.
    static_assert(std::size(words) == static_cast<size_t>(codeplug_field::call_id) + 1);
    return words[static_cast<int>(f)];
}

const char *power_word(codeplug_power p) {
    static const char *const words[] = {"Low", "Mid", "High", "Turbo"};
    return words[static_cast<int>(p)];
}

const char *admit_word(codeplug_admit a) {
    static const char *const words[] = {"-", "Free", "Color", "NColor", "Tone"};
    return words[static_cast<int>(a)];
}

const char *alert_word(codeplug_alert a) {
    static const char *const words[] = {"-", "+", "Online", "Unknown"};
    return words[static_cast<int>(a)];
}

const char *call_word(codeplug_call c) {
    static const char *const words[] = {"Group", "Private", "All", "Unknown"};
    return words[static_cast<int>(c)];
}

const char *mode_word(codeplug_mode m) {
    static const char *const words[] = {"Analog", "Digital", "Other"};
    return words[static_cast<int>(m)];
}

// The value is read only for the level kind; the other two kinds have fixed words.
std::string squelch_text(const codeplug_squelch &s) {
    switch (s.kind) {
        case codeplug_squelch::level:
            return std::to_string(s.value);
        case codeplug_squelch::normal:
            return "Normal";
        case codeplug_squelch::tight:
            break;
    }
    return "Tight";
}

std::string timeout_text(const std::optional<int> &t) {
    return !t || *t == 0 ? "-" : std::to_string(*t);
}

namespace {

// Expects a value that is not negative: 1035 gives 103 and 5, so "103.5".
std::string tenths_text(int tenths) {
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

}  // namespace

std::string tone_text(const std::optional<codeplug_tone> &t) {
    if (!t) return "-";
    if (t->kind == codeplug_tone::ctcss) return tenths_text(t->value);
    char text[16];
    // The remainder keeps the code to three digits and the format pads it, so 23 becomes "D023N",
    // well within the buffer.
    snprintf(text, sizeof text, "D%03d%c", t->value % 1000, t->inverted ? 'I' : 'N');
    return text;
}

std::string khz_text(int hz) {
    std::string text = std::to_string(hz / 1000);
    // Keeps one decimal, cut and not rounded: 12500 leaves 500, which gives ".5".
    if (hz % 1000) text += "." + std::to_string(hz % 1000 / 100);
    return text;
}

std::string mhz_text(uint32_t hz) {
    std::string text = std::to_string(hz / 1000000);
    uint32_t fraction = hz % 1000000;
    if (fraction) {
        char digits[8];
        // The padding to six digits keeps the zeros after the point: 446006250 leaves 6250,
        // written "006250" and trimmed to "00625". Unpadded it would read as 446.625.
        snprintf(digits, sizeof digits, "%06u", fraction);
        std::string f = digits;
        while (!f.empty() && f.back() == '0') f.pop_back();
        text += "." + f;
    }
    return text;
}

std::string ref_text(const codeplug_channel_ref &r) {
    switch (r.kind) {
        case codeplug_channel_ref::none:
            return "-";
        case codeplug_channel_ref::selected:
            return "Sel";
        case codeplug_channel_ref::last:
            return "Last";
        case codeplug_channel_ref::channel:
            break;
    }
    return std::to_string(r.number);
}

std::string number_text(const std::optional<int> &n) {
    return n ? std::to_string(*n) : "-";
}

std::string quoted(const std::string &text) {
    return "'" + text + "'";
}

std::string word_series(const std::vector<std::string> &words) {
    std::string text;
    for (size_t i = 0; i < words.size(); i++) {
        // Of three words the second gets ", " and the third " and "; a single word gets no
        // separator, and an empty list gives an empty text.
        if (i > 0) text += i + 1 == words.size() ? " and " : ", ";
        text += words[i];
    }
    return text;
}
