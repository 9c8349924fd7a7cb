#include "util/error.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// The message text of a format and its arguments. Messages echo what the user gave (a script
// line, a CSV field, a file name): a control character in it (an escape sequence, a carriage
// return) must not reach the terminal as such, so every one but the line end and the tab is
// shown as "?".
std::string message_text(const char *format, va_list ap) {
    va_list copy;
    va_copy(copy, ap);
    int len = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(len > 0 ? static_cast<size_t>(len) : 0, '\0');
    if (len > 0) vsnprintf(text.data(), text.size() + 1, format, ap);
    for (char &c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\n' && c != '\t') || u == 0x7F) c = '?';
    }
    return text;
}

}  // namespace

void fatal(const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    std::string text = message_text(format, ap);
    va_end(ap);
    throw Fatal(text);
}

void warn(const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    std::string text = message_text(format, ap);
    va_end(ap);
    fflush(stdout);
    fputs(text.c_str(), stderr);
}

std::string message_line(const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    std::string text = message_text(format, ap);
    va_end(ap);
    return text;
}

std::string hint(const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    std::string text = "hint: " + message_text(format, ap);
    va_end(ap);
    return text;
}

std::string errno_text(const char *what) {
    std::string text = what;
    text += ": ";
    text += strerror(errno);
    text += "\n";
    return text;
}

void fatal_errno(const char *what) {
    throw Fatal(errno_text(what));
}
