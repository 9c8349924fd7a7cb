/*
 * Builds message text from printf formats and delivers it by returning it, throwing an exception
 * that carries it, or writing it to standard error. The variadic functions share one path: vformat
 * expands the arguments, then message_text passes the result through terminal_safe; format_text
 * stops after the first step. QuietWarnings silences warn through a flag shared by the whole
 * program.
 */
#include "util/error.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "util/text.h"

namespace {

std::string vformat(const char *format, va_list ap) {
    va_list copy;
    // The measuring pass uses up its argument list, so it works on a copy and leaves ap for the
    // pass that writes.
    va_copy(copy, ap);
    int len = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(len > 0 ? static_cast<size_t>(len) : 0, '\0');
    if (len > 0) vsnprintf(text.data(), text.size() + 1, format, ap);
    return text;
}

// The message text of a format and its arguments, safe for a terminal.
std::string message_text(const char *format, va_list ap) {
    return terminal_safe(vformat(format, ap));
}

}  // namespace

std::string format_text(const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    std::string text = vformat(format, ap);
    va_end(ap);
    return text;
}

std::string terminal_safe(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const unsigned char *end = p + text.size();
    while (p < end) {
        if (*p < 0x80) {
            bool control = (*p < 0x20 && *p != '\n' && *p != '\t') || *p == 0x7F;
            out += control ? '?' : static_cast<char>(*p);
            p++;
            continue;
        }
        uint32_t cp;
        int n = decode_utf8(p, end, &cp);
        if (cp == UTF8_INVALID) {
            // Bytes of another character set: kept, but for the C1 controls among them.
            for (int i = 0; i < n; i++) out += p[i] <= 0x9F ? '?' : static_cast<char>(p[i]);
        } else if (cp <= 0x9F) {
            // A C1 control written as UTF-8 takes two bytes and shrinks to one "?", so the output
            // never outgrows the reserved size.
            out += '?';
        } else {
            out.append(reinterpret_cast<const char *>(p), static_cast<size_t>(n));
        }
        p += n;
    }
    return out;
}

void fatal(const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    std::string text = message_text(format, ap);
    va_end(ap);
    throw Fatal(text);
}

namespace {
bool warnings_quiet = false;
}  // namespace

// Saving the former value lets these objects nest: when an inner one ends, warnings stay off while
// the outer one lives.
QuietWarnings::QuietWarnings() : was_(warnings_quiet) {
    warnings_quiet = true;
}

QuietWarnings::~QuietWarnings() {
    warnings_quiet = was_;
}

void transport_fault(const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    std::string text = message_text(format, ap);
    va_end(ap);
    throw TransportFault(text);
}

void warn(const char *format, ...) {
    if (warnings_quiet) return;
    va_list ap;
    va_start(ap, format);
    std::string text = message_text(format, ap);
    va_end(ap);
    fflush(stdout);
    // The text is written as it is, not used as a format again, so a percent sign echoed from an
    // argument stays plain text.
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
    // errno is read only here, so nothing may change it between the failed call and this point.
    text += strerror(errno);
    text += "\n";
    return text;
}

void fatal_errno(const char *what) {
    throw Fatal(errno_text(what));
}
