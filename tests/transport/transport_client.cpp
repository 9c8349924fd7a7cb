// A small program that drives the transports one operation at a time, for the tests that run
// it against the emulated radios.
//
//   transport_client [-t]... COMMAND ARGS [COMMAND ARGS]...
//
// Commands run in order in one process, so a later one uses the connection an earlier one
// opened:
//   identify dfu|hid|serial        open the transport and print "ident: TEXT" or "ident: none"
//   find hid|serial                open (HID) or find (serial) without identifying: "found: 0|-1"
//   read-block BNO NBYTES          dfu_read_block; prints "data: HEX"
//   write-block BNO NBYTES BYTE    dfu_write_block of NBYTES copies of BYTE
//   erase START END                dfu_erase
//   reboot                         dfu_reboot
//   hid-read BNO NBYTES            hid_read_block; prints "data: HEX"
//   hid-write BNO NBYTES BYTE      hid_write_block
//   hid-read-finish | hid-write-finish
//   serial-read ADDR NBYTES        serial_read_region; prints "data: HEX"
//   serial-write ADDR NBYTES BYTE  serial_write_region
//   close                          dfu_close, hid_close, serial_close
//   release                        dfu_release, hid_release, serial_release; prints
//                                  "release: PROBLEM" for a radio that did not take it
//   touch FILE                     creates FILE (to tell another program where this one is)
//   wait-for FILE                  waits until FILE exists (at most 20 seconds)
// Numbers take a 0x prefix for hexadecimal. After the last command every transport is closed.
// A failure prints its message on standard error and ends with status 255, as the program does.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "transport/dfu.h"
#include "transport/hid.h"
#include "transport/serial.h"
#include "util/error.h"
#include "util/globals.h"

namespace {

class Args {
  public:
    Args(int argc, char **argv) : argc_(argc), argv_(argv) {}
    bool done() const { return next_ >= argc_; }
    const char *word() {
        if (done()) fatal("transport_client: missing argument\n");
        return argv_[next_++];
    }
    long number() {
        const char *text = word();
        char *end;
        long value = strtol(text, &end, 0);
        if (*end) fatal("transport_client: bad number '%s'\n", text);
        return value;
    }

  private:
    int argc_;
    char **argv_;
    int next_ = 1;
};

void print_data(const std::vector<uint8_t> &data) {
    printf("data: ");
    for (uint8_t byte : data) printf("%02x", byte);
    printf("\n");
}

void identify(const char *transport) {
    const char *ident = nullptr;
    if (strcmp(transport, "dfu") == 0) {
        ident = dfu_init(0x0483, 0xdf11);
    } else if (strcmp(transport, "hid") == 0) {
        if (hid_init(0x15a2, 0x0073) == 0) ident = hid_identify();
    } else if (strcmp(transport, "serial") == 0) {
        if (serial_init(0x28e9, 0x018a) == 0) ident = serial_identify();
    } else {
        fatal("transport_client: unknown transport '%s'\n", transport);
    }
    printf("ident: %s\n", ident ? ident : "none");
}

void find(const char *transport) {
    int status;
    if (strcmp(transport, "hid") == 0)
        status = hid_init(0x15a2, 0x0073);
    else if (strcmp(transport, "serial") == 0)
        status = serial_init(0x28e9, 0x018a);
    else
        fatal("transport_client: unknown transport '%s'\n", transport);
    printf("found: %d\n", status);
}

void close_all() {
    dfu_close();
    hid_close();
    serial_close();
}

void run(Args &args) {
    while (!args.done()) {
        std::string command = args.word();
        if (command == "-t") {
            ++trace_flag;
        } else if (command == "identify") {
            identify(args.word());
        } else if (command == "find") {
            find(args.word());
        } else if (command == "read-block" || command == "hid-read") {
            int bno = static_cast<int>(args.number());
            std::vector<uint8_t> data(static_cast<size_t>(args.number()));
            int n = static_cast<int>(data.size());
            if (command == "read-block")
                dfu_read_block(bno, data.data(), n);
            else
                hid_read_block(bno, data.data(), n);
            print_data(data);
        } else if (command == "write-block" || command == "hid-write") {
            int bno = static_cast<int>(args.number());
            size_t n = static_cast<size_t>(args.number());
            std::vector<uint8_t> data(n, static_cast<uint8_t>(args.number()));
            if (command == "write-block")
                dfu_write_block(bno, data.data(), static_cast<int>(n));
            else
                hid_write_block(bno, data.data(), static_cast<int>(n));
        } else if (command == "erase") {
            unsigned start = static_cast<unsigned>(args.number());
            dfu_erase(start, static_cast<unsigned>(args.number()));
        } else if (command == "reboot") {
            dfu_reboot();
        } else if (command == "hid-read-finish") {
            hid_read_finish();
        } else if (command == "hid-write-finish") {
            hid_write_finish();
        } else if (command == "serial-read") {
            uint32_t addr = static_cast<uint32_t>(args.number());
            std::vector<uint8_t> data(static_cast<size_t>(args.number()));
            serial_read_region(addr, data.data(), static_cast<int>(data.size()));
            print_data(data);
        } else if (command == "serial-write") {
            uint32_t addr = static_cast<uint32_t>(args.number());
            size_t n = static_cast<size_t>(args.number());
            std::vector<uint8_t> data(n, static_cast<uint8_t>(args.number()));
            serial_write_region(addr, data.data(), static_cast<int>(n));
        } else if (command == "close") {
            close_all();
        } else if (command == "release") {
            for (std::string (*release)() : {dfu_release, hid_release, serial_release}) {
                std::string problem = release();
                if (!problem.empty()) printf("release: %s", problem.c_str());
            }
        } else if (command == "touch") {
            const char *path = args.word();
            int fd = open(path, O_WRONLY | O_CREAT, 0644);
            if (fd < 0) fatal("transport_client: cannot create '%s'\n", path);
            close(fd);
        } else if (command == "wait-for") {
            const char *path = args.word();
            for (int tenths = 0; access(path, F_OK) != 0; tenths++) {
                if (tenths == 200) fatal("transport_client: no '%s' after 20 seconds\n", path);
                usleep(100000);
            }
        } else {
            fatal("transport_client: unknown command '%s'\n", command.c_str());
        }
    }
    close_all();
}

}  // namespace

int main(int argc, char **argv) {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    setvbuf(stderr, nullptr, _IOLBF, 0);
    Args args(argc, argv);
    try {
        run(args);
    } catch (const Fatal &failure) {
        fflush(stdout);
        fputs(failure.what(), stderr);
        return 255;
    }
    return 0;
}
