#include "emulator/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <thread>

namespace emu {

namespace {

constexpr unsigned bits_per_byte = 10;  // start bit, 8 data bits, stop bit
constexpr size_t read_chunk = 4096;
// The radio is a USB CDC-ACM device: its replies reach the host in bulk packets of up to 64
// bytes, each no sooner than the line would have carried its last byte.
constexpr size_t paced_chunk = 64;
constexpr auto hang_up_delay = std::chrono::milliseconds(100);

}  // namespace

SerialPort::SerialPort(int master_fd, SerialModel &model, unsigned pace_baud)
    : fd_(master_fd), model_(model) {
    // Raw from the start: the client's bytes must not be echoed or edited by the line discipline.
    termios tio{};
    if (tcgetattr(fd_, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(fd_, TCSANOW, &tio);
    }
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    if (pace_baud)
        byte_time_ = std::chrono::duration_cast<Clock::duration>(
            std::chrono::nanoseconds(1'000'000'000ull * bits_per_byte / pace_baud));
}

void SerialPort::service() {
    std::array<uint8_t, read_chunk> buffer;
    ssize_t n = read(fd_, buffer.data(), buffer.size());
    if (n <= 0) return;
    auto now = Clock::now();
    if (hang_up_at_) {
        // Gone already: a further command is never answered.
        hang_up();
        return;
    }
    model_.receive(std::span(buffer.data(), static_cast<size_t>(n)));
    while (open_) {
        auto exchange = model_.next_exchange();
        if (!exchange) break;
        if (byte_time_.count()) {
            // The command's last byte arrives request_size byte times after the line is free.
            line_busy_until_ =
                std::max(line_busy_until_, now) + byte_time_ * exchange->request_size;
            std::this_thread::sleep_until(line_busy_until_);
        }
        send(exchange->reply);
        if (exchange->hang_up) {
            hang_up_at_ = Clock::now() + hang_up_delay;
            break;
        }
    }
}

void SerialPort::tick() {
    if (open_ && hang_up_at_ && Clock::now() >= *hang_up_at_) hang_up();
}

void SerialPort::send(std::span<const uint8_t> bytes) {
    auto start = Clock::now();
    for (size_t done = 0; done < bytes.size();) {
        size_t step =
            byte_time_.count() ? std::min(paced_chunk, bytes.size() - done) : bytes.size() - done;
        if (byte_time_.count()) std::this_thread::sleep_until(start + byte_time_ * (done + step));
        ssize_t n = write(fd_, bytes.data() + done, step);
        if (n < 0 && errno == EAGAIN) {
            pollfd p{fd_, POLLOUT, 0};
            poll(&p, 1, 100);
            continue;
        }
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
    line_busy_until_ = Clock::now();
}

void SerialPort::hang_up() {
    // Closing the master hangs up the client's side. The test bed still owns the descriptor
    // number, so /dev/null takes its place for the test bed's own close.
    int placeholder = open("/dev/null", O_RDWR | O_CLOEXEC);
    close(fd_);
    if (placeholder >= 0) {
        dup2(placeholder, fd_);
        close(placeholder);
    }
    open_ = false;
}

}  // namespace emu
