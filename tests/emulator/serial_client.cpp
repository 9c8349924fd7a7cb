// Serial test client: finds the tty of 28e9:018a through libudev, sets it up as a raw 8-bit
// line at 115200 baud with termios, and speaks the radio's command packets.
// Steps:
//   open                       find and open the port
//   program                    "PROGRAM" must be answered Q X ACK
//   ident=ID                   0x02 must be answered 'I', ID zero-padded to 7, ..., ACK
//   read=ADDR:FILE:OFFSET      R command: 72-byte reply, checksum right, data as in FILE
//   readfill=ADDR:BYTE[:N]     R command: the first N data bytes (default 64) all BYTE
//   write=ADDR:BYTE            W packet with 16 bytes of BYTE and its checksum: ACK
//   badwrite=ADDR              W packet with a wrong checksum: anything but ACK
//   xchg=HEX:PREFIX[:LEN]      send HEX; the reply must start with PREFIX and be LEN bytes
//                              (default: the length of PREFIX); LEN 0 means nothing comes
//   hangup                     the next command gets no reply and the line reports an error
//                              or end of file
#include <fcntl.h>
#include <libudev.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

#include "tests/emulator/client_steps.h"

namespace {

using namespace client;

int fd = -1;

void send(const std::string &step, const std::vector<uint8_t> &bytes) {
    if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        fail(step, "write error");
}

// Reads until n bytes arrived or 1 s passed without any; -1 on a read error or end of file.
int receive(uint8_t *buf, size_t n) {
    size_t got = 0;
    while (got < n) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0) break;
        ssize_t r = read(fd, buf + got, n - got);
        if (r <= 0) return -1;
        got += static_cast<size_t>(r);
    }
    return static_cast<int>(got);
}

std::vector<uint8_t> exchange(const std::string &step, const std::vector<uint8_t> &cmd, size_t n) {
    send(step, cmd);
    std::vector<uint8_t> reply(n, 0);
    int got = receive(reply.data(), n);
    if (got != static_cast<int>(n))
        fail(step, "got " + std::to_string(got) + " of " + std::to_string(n) + " bytes");
    return reply;
}

std::vector<uint8_t> address(uint8_t cmd, uint64_t addr, uint8_t len) {
    return {cmd,
            static_cast<uint8_t>(addr >> 24),
            static_cast<uint8_t>(addr >> 16),
            static_cast<uint8_t>(addr >> 8),
            static_cast<uint8_t>(addr),
            len};
}

std::vector<uint8_t> write_packet(uint64_t addr, uint8_t byte, int checksum_error) {
    auto packet = address('W', addr, 0x10);
    packet.resize(22, byte);
    unsigned sum = 0;
    for (size_t i = 1; i < 22; i++) sum += packet[i];
    packet.push_back(static_cast<uint8_t>(sum + checksum_error));
    packet.push_back(0x06);
    return packet;
}

std::string find_port() {
    udev *u = udev_new();
    udev_enumerate *e = udev_enumerate_new(u);
    udev_enumerate_add_match_subsystem(e, "tty");
    udev_enumerate_scan_devices(e);
    std::string path;
    udev_list_entry *entry;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(e)) {
        udev_device *tty = udev_device_new_from_syspath(u, udev_list_entry_get_name(entry));
        udev_device *usb = udev_device_get_parent_with_subsystem_devtype(tty, "usb", "usb_device");
        const char *vid = usb ? udev_device_get_sysattr_value(usb, "idVendor") : nullptr;
        const char *pid = usb ? udev_device_get_sysattr_value(usb, "idProduct") : nullptr;
        if (path.empty() && vid && pid && !std::strcmp(vid, "28e9") && !std::strcmp(pid, "018a") &&
            udev_device_get_devnode(tty))
            path = udev_device_get_devnode(tty);
        udev_device_unref(tty);
    }
    udev_enumerate_unref(e);
    udev_unref(u);
    return path;
}

void run(const std::string &step) {
    std::string name = name_of(step);
    auto args = args_of(step);
    if (name == "open") {
        std::string path = find_port();
        if (path.empty()) fail(step, "no tty of 28e9:018a");
        fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) fail(step, path + ": " + std::strerror(errno));
        termios tio{};
        tio.c_iflag = IGNBRK;
        tio.c_cflag = CS8 | CREAD | CLOCAL;
        tio.c_cc[VMIN] = 1;
        cfsetispeed(&tio, B115200);
        cfsetospeed(&tio, B115200);
        tcflush(fd, TCIFLUSH);
        if (tcsetattr(fd, TCSANOW, &tio) != 0) fail(step, "tcsetattr");
        fcntl(fd, F_SETFL, 0);
    } else if (name == "program") {
        auto reply = exchange(step, {'P', 'R', 'O', 'G', 'R', 'A', 'M'}, 3);
        expect_bytes(step, reply.data(), {'Q', 'X', 0x06});
    } else if (name == "ident") {
        auto reply = exchange(step, {0x02}, 16);
        std::vector<uint8_t> want(8, 0);
        want[0] = 'I';
        std::memcpy(want.data() + 1, args.at(0).data(), std::min<size_t>(7, args.at(0).size()));
        expect_bytes(step, reply.data(), want);
        if (reply[15] != 0x06) fail(step, "no ACK");
    } else if (name == "read" || name == "readfill") {
        uint64_t addr = number(args.at(0));
        auto command = address('R', addr, 0x40);
        auto reply = exchange(step, command, 72);
        if (reply[0] != 'W' || reply[71] != 0x06) fail(step, "bad reply framing");
        // The reply repeats the address and length of the command.
        expect_bytes(step, reply.data() + 1, {command.begin() + 1, command.end()});
        unsigned sum = 0;
        for (size_t i = 1; i < 70; i++) sum += reply[i];
        if (static_cast<uint8_t>(sum) != reply[70]) fail(step, "bad checksum");
        auto want = name == "read" ? file_bytes(step, args.at(1), number(args.at(2)), 64)
                                   : std::vector<uint8_t>(args.size() > 2 ? number(args.at(2)) : 64,
                                                          static_cast<uint8_t>(number(args.at(1))));
        expect_bytes(step, reply.data() + 6, want);
    } else if (name == "write" || name == "badwrite") {
        bool bad = name == "badwrite";
        auto reply = exchange(step,
                              write_packet(number(args.at(0)),
                                           bad ? 0 : static_cast<uint8_t>(number(args.at(1))), bad),
                              1);
        if ((reply[0] == 0x06) == bad) fail(step, "acknowledge " + std::to_string(reply[0]));
    } else if (name == "xchg") {
        auto prefix = from_hex(args.size() > 1 ? args.at(1) : "");
        size_t n = args.size() > 2 ? number(args.at(2)) : prefix.size();
        send(step, from_hex(args.at(0)));
        std::vector<uint8_t> reply(n + 1, 0);
        int got = receive(reply.data(), n + 1);  // one more than expected: nothing extra may come
        if (got != static_cast<int>(n)) fail(step, "got " + std::to_string(got) + " bytes");
        if (to_hex(reply.data(), prefix.size()) != to_hex(prefix.data(), prefix.size()))
            fail(step, "reply " + to_hex(reply.data(), n));
    } else if (name == "hangup") {
        send(step, {0x02});
        uint8_t buf[16];
        if (receive(buf, sizeof buf) != -1) fail(step, "line still up");
    } else {
        fail(step, "unknown step");
    }
}

}  // namespace

int main(int argc, char **argv) {
    for (int i = 1; i < argc; i++) run(argv[i]);
    if (fd >= 0) close(fd);
    return 0;
}
