#include "transport/serial.h"

#include <fcntl.h>
#include <libudev.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "transport/access.h"
#include "util/error.h"
#include "util/globals.h"
#include "util/interrupt.h"

// Heap copy made by serial_init; null until a matching port has been found.
char *serial_device_path;

namespace {

constexpr int LINE_SPEED = 115200;
constexpr int READ_TIMEOUT_MS = 1000;
// The most bytes of a reply one wait can cover: the line's VMIN is one byte wide.
constexpr int WAIT_MAX = 255;

constexpr int IDENT_ATTEMPTS = 10;
constexpr useconds_t IDENT_PAUSE_US = 500000;
// A line that stays completely silent through this many attempts in a row has no radio
// listening on it; asking it all ten times would only keep the user waiting.
constexpr int IDENT_SILENT_LIMIT = 3;

constexpr uint8_t ACK = 0x06;
const uint8_t CMD_PROGRAM[] = {'P', 'R', 'O', 'G', 'R', 'A', 'M'};
const uint8_t REPLY_PROGRAM[] = {'Q', 'X', ACK};
const uint8_t CMD_IDENT[] = {0x02};
const uint8_t CMD_END[] = {'E', 'N', 'D'};

constexpr int IDENT_SIZE = 16;
constexpr uint8_t IDENT_TAG = 'I';
constexpr int IDENT_TEXT_END = 8;  // the identifier is bytes 1 to 7

// Read: 'R', address (most significant byte first), length 64.
constexpr int READ_STEP = 64;
constexpr int READ_COMMAND_SIZE = 6;
// Six leading bytes, 64 data bytes, the sum at index 70 and the acknowledge at index 71 make 72.
constexpr int READ_REPLY_SIZE = 72;
constexpr uint8_t READ_REPLY_TAG = 'W';
constexpr int READ_REPLY_DATA = 6;
constexpr int READ_REPLY_SUM = 70;
constexpr int READ_REPLY_ACK = 71;
constexpr int READ_CHECKSUM_RETRIES = 3;

// Write: 'W', address, length 16, the data, the sum of bytes 1 to 21, ACK.
constexpr int WRITE_STEP = 16;
// Indexes run: command 0, address 1 to 4, length 5, data 6 to 21, sum 22, acknowledge 23.
constexpr int WRITE_PACKET_SIZE = 24;
constexpr int WRITE_DATA = 6;
constexpr int WRITE_SUM = 22;
constexpr int WRITE_ACK = 23;

int fd = -1;
termios saved_settings;
termios line_settings;  // as applied; VMIN follows the part of a reply awaited
uint8_t ident_buffer[IDENT_SIZE];
int last_reply_count;  // bytes of the last reply that did arrive
// The radio acknowledged "PROGRAM": it stays in programming mode until it takes "END".
bool programming;

struct BaudRate {
    int rate;
    speed_t speed;
};

// Pairs each plain number with its termios constant, as the constants need not equal the rates
// they stand for. A rate missing here is refused by serial_open.
constexpr BaudRate BAUD_RATES[] = {
    {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},
    {1800, B1800},       {2400, B2400},       {4800, B4800},       {9600, B9600},
    {19200, B19200},     {38400, B38400},     {57600, B57600},     {115200, B115200},
    {230400, B230400},   {460800, B460800},   {500000, B500000},   {576000, B576000},
    {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000},
    {4000000, B4000000},
};

// Shifts by 24, 16, 8 and 0 bits in turn, so 0x00012340 is stored as 00 01 23 40 whatever the
// host's byte order.
void put_be32(uint8_t *p, uint32_t value) {
    for (int i = 0; i < 4; i++) p[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// Both ends are included, and the total is cut to its low eight bits: a sum of 0x1F3 gives 0xF3.
uint8_t sum_bytes(const uint8_t *p, int first, int last) {
    unsigned sum = 0;
    for (int i = first; i <= last; i++) sum += p[i];
    return static_cast<uint8_t>(sum);
}

// Prints the first byte before the loop so that dashes stand only between bytes; n must therefore
// be at least 1.
void trace_bytes(const char *label, const uint8_t *data, int n) {
    fprintf(stderr, "%s [%d] %02x", label, n, data[0]);
    for (int i = 1; i < n; i++) fprintf(stderr, "-%02x", data[i]);
    fprintf(stderr, "\n");
}

int serial_write(const uint8_t *data, int n) {
    int done = 0;
    while (done < n) {
        // write may accept only part of the data, so the loop goes on from where it stopped. An
        // interrupted call is repeated and any other error returns -1.
        ssize_t count = write(fd, data + done, n - done);
        if (count < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        done += static_cast<int>(count);
    }
    return done;
}

// One wait covers a whole reply: with VMIN set to n and VTIME 0, Linux reports the tty readable
// only once n bytes have arrived, so select() does not wake for the first USB packet of a reply
// of two. The settings change only when n does.
void expect_reply_length(int n) {
    cc_t vmin = static_cast<cc_t>(n);
    if (line_settings.c_cc[VMIN] == vmin && line_settings.c_cc[VTIME] == 0) return;
    line_settings.c_cc[VMIN] = vmin;
    line_settings.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &line_settings);
}

// Waits until the line is readable, for at most ms milliseconds; false on time-out.
bool wait_readable(int ms) {
    for (;;) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        timeval timeout = {ms / 1000, (ms % 1000) * 1000};
        int status = select(fd + 1, &readable, nullptr, nullptr, &timeout);
        if (status > 0) return true;
        if (status == 0) return false;
        if (errno != EINTR && errno != EAGAIN)
            transport_fault("serial_read: select error: %s\n", strerror(errno));
        if (trace_flag) printf("serial_read: retry on select\n");
    }
}

// A tty whose device went away reads as end of file: that is as fatal as an error, and taking
// it for a time-out would keep asking a radio that is gone.
[[noreturn]] void read_failed() {
    transport_fault("serial_read: read error\n");
}

// Reads n bytes that have arrived already. With VMIN above 64 a read of the tty ends after 64
// bytes, so a 72-byte reply takes two reads; neither waits.
void read_arrived(uint8_t *buf, int n) {
    for (int done = 0; done < n;) {
        ssize_t count = read(fd, buf + done, static_cast<size_t>(n - done));
        if (count <= 0) read_failed();
        done += static_cast<int>(count);
    }
}

// Reads what has arrived of n bytes, without waiting for the rest: 0 when nothing has.
int read_what_arrived(uint8_t *buf, int n) {
    int flags = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    ssize_t count = read(fd, buf, static_cast<size_t>(n));
    int error = errno;
    fcntl(fd, F_SETFL, flags);
    if (count < 0 && (error == EAGAIN || error == EWOULDBLOCK)) return 0;
    if (count <= 0) read_failed();
    return static_cast<int>(count);
}

// Waits up to ms milliseconds for the next n bytes of a reply (at most WAIT_MAX) and reads
// them. Returns n, or when the time ran out what had come by then: 0 when nothing did.
int serial_read(uint8_t *buf, int n, int ms) {
    n = n < WAIT_MAX ? n : WAIT_MAX;
    expect_reply_length(n);
    if (wait_readable(ms)) {
        read_arrived(buf, n);
        return n;
    }
    // The whole of it did not come in time; what did is kept.
    int count = read_what_arrived(buf, n);
    if (count == 0 && trace_flag) printf("serial_read: no characters to read\n");
    return count;
}

int serial_send_recv(const uint8_t *cmd, int cmdlen, uint8_t *reply, int replylen) {
    if (trace_flag) trace_bytes("----Send", cmd, cmdlen);
    memset(reply, 0, replylen);
    if (serial_write(cmd, cmdlen) < 0) transport_fault("%s: write error\n", serial_device_path);

    last_reply_count = 0;
    while (last_reply_count < replylen) {
        int count =
            serial_read(reply + last_reply_count, replylen - last_reply_count, READ_TIMEOUT_MS);
        if (count == 0) return 0;
        last_reply_count += count;
    }
    if (trace_flag) trace_bytes("----Recv", reply, replylen);
    return 1;
}

}  // namespace

std::vector<std::string> serial_find(unsigned vid, unsigned pid) {
    std::vector<std::string> ports;
    udev *context = udev_new();
    if (!context) {
        printf("Can't create udev\n");
        return ports;
    }
    udev_enumerate *enumerate = udev_enumerate_new(context);
    udev_enumerate_add_match_subsystem(enumerate, "tty");
    udev_enumerate_scan_devices(enumerate);
    udev_list_entry *entry;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
        udev_device *tty = udev_device_new_from_syspath(context, udev_list_entry_get_name(entry));
        if (!tty) continue;
        // The parent is owned by the tty's record and released with it.
        udev_device *usb = udev_device_get_parent_with_subsystem_devtype(tty, "usb", "usb_device");
        const char *node = udev_device_get_devnode(tty);
        const char *vendor = usb ? udev_device_get_sysattr_value(usb, "idVendor") : nullptr;
        const char *product = usb ? udev_device_get_sysattr_value(usb, "idProduct") : nullptr;
        if (node && vendor && product && strtoul(vendor, nullptr, 16) == vid &&
            strtoul(product, nullptr, 16) == pid)
            ports.emplace_back(node);
        udev_device_unref(tty);
    }
    udev_enumerate_unref(enumerate);
    udev_unref(context);
    // ttyACM2 before ttyACM10.
    std::sort(ports.begin(), ports.end(), [](const std::string &a, const std::string &b) {
        return strverscmp(a.c_str(), b.c_str()) < 0;
    });
    return ports;
}

int serial_init(unsigned vid, unsigned pid, const char *port) {
    for (const std::string &found : serial_find(vid, pid)) {
        if (port && found != port) continue;
        serial_set_port(found.c_str());
        printf("Serial port: %s\n", serial_device_path);
        return 0;
    }
    if (trace_flag) fprintf(stderr, "Cannot find USB device %04x:%04x\n", vid, pid);
    return -1;
}

void serial_set_port(const char *path) {
    free(serial_device_path);
    serial_device_path = strdup(path);
}

void serial_set_aside() {
    static struct {
        int fd = -1;
        termios saved, line;
        char *path;
        bool programming;
    } aside;
    std::swap(fd, aside.fd);
    std::swap(saved_settings, aside.saved);
    std::swap(line_settings, aside.line);
    std::swap(serial_device_path, aside.path);
    std::swap(programming, aside.programming);
}

int serial_open(const char *path, int baud) {
    speed_t speed = 0;
    bool known = false;
    for (const BaudRate &b : BAUD_RATES) {
        if (b.rate == baud) {
            speed = b.speed;
            known = true;
        }
    }
    if (!known) {
        fprintf(stderr, "%s: Bad baud rate %d\n", path, baud);
        return -1;
    }

    fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM) transport_note_denied(path);
        if (errno == EBUSY) transport_note_busy(path);
        perror(path);
        return -1;
    }
    // One program at a time on the radio's line, as serial programs on Linux agree: the lock
    // keeps out every program that asks for it (another run of this one, terminal programs), the
    // tty's exclusive mode every other program that opens the port after us (but root's).
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        close(fd);
        fd = -1;
        transport_note_busy(path);
        errno = EBUSY;
        perror(path);
        return -1;
    }
    ioctl(fd, TIOCEXCL);

    memset(&saved_settings, 0, sizeof saved_settings);
    tcgetattr(fd, &saved_settings);

    // A raw 8-bit line: no input or output processing, no local modes, no flow control.
    termios &line = line_settings;
    memset(&line, 0, sizeof line);
    line.c_iflag = IGNBRK;
    line.c_cflag = CS8 | CREAD | CLOCAL;
    line.c_cc[VMIN] = 1;
    line.c_cc[VTIME] = 0;
    cfsetispeed(&line, speed);
    cfsetospeed(&line, speed);
    tcflush(fd, TCIFLUSH);
    tcsetattr(fd, TCSANOW, &line);

    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return 0;
}

const char *serial_identify() {
    if (!serial_device_path || serial_open(serial_device_path, LINE_SPEED) < 0) return nullptr;

    int silent = 0;
    for (int attempt = 1; attempt <= IDENT_ATTEMPTS; attempt++) {
        interrupt_check();
        tcflush(fd, TCIOFLUSH);

        uint8_t reply[sizeof REPLY_PROGRAM];
        serial_send_recv(CMD_PROGRAM, sizeof CMD_PROGRAM, reply, sizeof reply);
        if (memcmp(reply, REPLY_PROGRAM, sizeof reply) == 0) {
            silent = 0;
            programming = true;
            serial_send_recv(CMD_IDENT, sizeof CMD_IDENT, ident_buffer, IDENT_SIZE);
            if (ident_buffer[0] == IDENT_TAG && ident_buffer[IDENT_SIZE - 1] == ACK) {
                ident_buffer[IDENT_TEXT_END] = 0;
                return reinterpret_cast<const char *>(ident_buffer + 1);
            }
            if (attempt == IDENT_ATTEMPTS) {
                fprintf(stderr, "%s: Wrong PRG2 reply %02x-...-%02x, expected %02x-...-%02x\n",
                        "serial_identify", ident_buffer[0], ident_buffer[IDENT_SIZE - 1], IDENT_TAG,
                        ACK);
                return nullptr;
            }
        } else {
            if (attempt == IDENT_ATTEMPTS) {
                fprintf(stderr,
                        "%s: Wrong PRG acknowledge %02x-%02x-%02x, expected %02x-%02x-%02x\n",
                        "serial_identify", reply[0], reply[1], reply[2], REPLY_PROGRAM[0],
                        REPLY_PROGRAM[1], REPLY_PROGRAM[2]);
                return nullptr;
            }
            silent = last_reply_count == 0 ? silent + 1 : 0;
            if (silent >= IDENT_SILENT_LIMIT) {
                fprintf(stderr, "%s: No reply from %s to %d requests\n", "serial_identify",
                        serial_device_path, silent);
                return nullptr;
            }
        }
        usleep(IDENT_PAUSE_US);
    }
    return nullptr;
}

void serial_read_region(uint32_t addr, uint8_t *data, int n) {
    int retries = 0;
    for (int offset = 0; offset < n; offset += READ_STEP) {
        interrupt_check();
        uint8_t cmd[READ_COMMAND_SIZE] = {'R'};
        put_be32(cmd + 1, addr + offset);
        cmd[5] = READ_STEP;

        uint8_t reply[READ_REPLY_SIZE];
        for (;;) {
            serial_send_recv(cmd, sizeof cmd, reply, sizeof reply);
            if (reply[0] != READ_REPLY_TAG || reply[READ_REPLY_ACK] != ACK)
                transport_fault("%s: Wrong read reply %02x-...-%02x, expected %02x-...-%02x\n",
                                "serial_read_region", reply[0], reply[READ_REPLY_ACK],
                                READ_REPLY_TAG, ACK);
            uint8_t sum = sum_bytes(reply, 1, READ_REPLY_SUM - 1);
            if (sum == reply[READ_REPLY_SUM]) break;
            if (++retries > READ_CHECKSUM_RETRIES)
                transport_fault("%s: Wrong read checksum %02x, expected %02x\n",
                                "serial_read_region", sum, reply[READ_REPLY_SUM]);
            fprintf(stderr, "%s: Wrong read checksum %02x, expected %02x\n", "serial_read_region",
                    sum, reply[READ_REPLY_SUM]);
        }
        memcpy(data + offset, reply + READ_REPLY_DATA, READ_STEP);
    }
}

void serial_write_region(uint32_t addr, const uint8_t *data, int n) {
    if (n > 0) transport_note_written();
    for (int offset = 0; offset < n; offset += WRITE_STEP) {
        interrupt_check();
        uint8_t packet[WRITE_PACKET_SIZE] = {'W'};
        put_be32(packet + 1, addr + offset);
        packet[5] = WRITE_STEP;
        memcpy(packet + WRITE_DATA, data + offset, WRITE_STEP);
        packet[WRITE_SUM] = sum_bytes(packet, 1, WRITE_SUM - 1);
        packet[WRITE_ACK] = ACK;

        uint8_t ack;
        serial_send_recv(packet, sizeof packet, &ack, 1);
        if (ack != ACK)
            transport_fault("%s: Wrong acknowledge %#x, expected %#x\n", "serial_write_region", ack,
                            ACK);
    }
}

namespace {

// Sends "END": the radio leaves programming mode. Returns why it did not take it (no answer, a
// wrong one, the line gone), or an empty text; a port whose radio never entered programming
// mode is sent "END" all the same, but what comes back is not looked at.
std::string end_programming() {
    uint8_t reply = 0;
    std::string problem;
    try {
        if (!serial_send_recv(CMD_END, sizeof CMD_END, &reply, 1)) {
            problem = std::string("serial_close: ") + serial_device_path + " did not answer END\n";
        } else if (reply != ACK) {
            char text[80];
            snprintf(text, sizeof text, "%s: Wrong acknowledge %#x, expected %#x\n", "serial_close",
                     reply, ACK);
            problem = text;
        }
    } catch (const Fatal &failure) {
        problem = failure.what();
    }
    if (!programming) {
        if (trace_flag && !problem.empty()) fputs(problem.c_str(), stderr);
        problem.clear();
    }
    return problem;
}

}  // namespace

void serial_close() {
    if (fd < 0) return;
    std::string problem = end_programming();
    tcsetattr(fd, TCSANOW, &saved_settings);
    ioctl(fd, TIOCNXCL);
    close(fd);  // and the lock with it
    fd = -1;
    programming = false;
    if (!problem.empty()) throw TransportFault(problem);
}

std::string serial_release() {
    if (fd < 0) return "";
    // What is still queued either way belongs to the exchange that failed: the rest of a reply
    // would be taken for the answer to "END", unsent bytes would run into it.
    tcflush(fd, TCIOFLUSH);
    try {
        serial_close();
    } catch (const Fatal &failure) {
        return failure.what();
    }
    return "";
}
