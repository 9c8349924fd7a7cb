#include "util/error.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

void fatal(const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    va_list copy;
    va_copy(copy, ap);
    int len = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(len > 0 ? static_cast<size_t>(len) : 0, '\0');
    if (len > 0) vsnprintf(text.data(), text.size() + 1, format, ap);
    va_end(ap);
    throw Fatal(text);
}

void warn(const char *format, ...) {
    fflush(stdout);
    va_list ap;
    va_start(ap, format);
    vfprintf(stderr, format, ap);
    va_end(ap);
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
