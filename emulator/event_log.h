// The request log: one line per request the radio received, in a fixed vocabulary that tests
// read back (see README.md). Thread-safe: the USB models run in the test bed's worker thread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <span>
#include <string>

namespace emu {

class EventLog {
  public:
    EventLog() = default;
    ~EventLog();
    EventLog(const EventLog &) = delete;
    EventLog &operator=(const EventLog &) = delete;

    // Opens (truncates) the log file; without a call the log discards everything.
    bool open(const std::string &path);
    void line(const char *format, ...) __attribute__((format(printf, 2, 3)));
    void close();

    // Bytes as xx-xx-xx, the form used in the log lines.
    static std::string hex(std::span<const uint8_t> bytes);

  private:
    std::mutex mutex_;
    FILE *file_ = nullptr;
};

}  // namespace emu
