/*
 * Writes the log through C stdio under one mutex. Opening, writing and closing hold it for their
 * whole body, so lines from different threads do not interleave.
 */
#include "emulator/event_log.h"

#include <cstdarg>

namespace emu {

EventLog::~EventLog() {
    close();
}

bool EventLog::open(const std::string &path) {
    std::lock_guard lock(mutex_);
    file_ = std::fopen(path.c_str(), "w");
    return file_ != nullptr;
}

void EventLog::line(const char *format, ...) {
    std::lock_guard lock(mutex_);
    if (!file_) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(file_, format, args);
    va_end(args);
    std::fputc('\n', file_);
    // Flushed per line: the log must be complete even if the emulator itself is killed.
    std::fflush(file_);
}

void EventLog::close() {
    std::lock_guard lock(mutex_);
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

std::string EventLog::hex(std::span<const uint8_t> bytes) {
    std::string text;
    // Room for a dash, two hex digits and the terminator. The first byte gets no dash, so 01 a2
    // becomes "01-a2".
    char piece[4];
    for (size_t i = 0; i < bytes.size(); i++) {
        std::snprintf(piece, sizeof piece, i ? "-%02x" : "%02x", bytes[i]);
        text += piece;
    }
    return text;
}

}  // namespace emu
