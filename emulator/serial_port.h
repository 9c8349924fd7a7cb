// The radio's end of the serial line: the pty master behind the emulated tty. Reads what the
// client writes, hands it to the serial model and writes the replies back, optionally paced
// at the real rate of the line.
#pragma once

#include <chrono>
#include <optional>
#include <span>

#include "emulator/serial_model.h"

namespace emu {

class SerialPort {
  public:
    // pace_baud 0: no pacing.
    SerialPort(int master_fd, SerialModel &model, unsigned pace_baud);

    int fd() const { return fd_; }
    bool is_open() const { return open_; }
    // Called when the master is readable: reads and answers every complete command.
    void service();
    // Called regularly: carries out a hang-up that has come due.
    void tick();

  private:
    using Clock = std::chrono::steady_clock;

    void send(std::span<const uint8_t> bytes);
    void hang_up();

    int fd_;
    SerialModel &model_;
    bool open_ = true;
    Clock::duration byte_time_{};
    Clock::time_point line_busy_until_{};
    // When the radio vanishes: the line drops a little after the last reply, so that the
    // client can still read it (a pty discards unread input when its master closes).
    std::optional<Clock::time_point> hang_up_at_;
};

}  // namespace emu
