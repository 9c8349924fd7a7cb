// USB-serial transport of the Anytone radios (28e9:018a): checksummed packets at 115200 baud.
#pragma once

#include <cstdint>
#include <string>

// The tty node found by serial_init; null when none was found.
extern char *serial_device_path;

// 0 when a tty of a USB device with these ids was found (path stored), -1 otherwise.
int serial_init(unsigned vid, unsigned pid);
// 0 when the port was opened and set to a raw line of the given speed, -1 (with a message).
int serial_open(const char *path, int baud);
// Puts the radio in programming mode and returns its identifier, or nullptr: after ten refused
// attempts, or after three in a row to which nothing at all came back.
const char *serial_identify();
// The identification and the region transfers end the run with Interrupted when a signal has
// come (util/interrupt.h), before each exchange, never between a command and its reply.
//
// Reads n bytes (a multiple of 64) from device address addr.
void serial_read_region(uint32_t addr, uint8_t *data, int n);
// Writes n bytes (a multiple of 16) to device address addr.
void serial_write_region(uint32_t addr, const uint8_t *data, int n);
// Ends programming mode, restores the line and closes it; nothing when not open.
void serial_close();
// After a failure: drops what is still queued on the line, then closes as serial_close does
// ("END", whose answer is not waited for longer than a second). Never throws; returns an empty
// text (the radio's answer to "END" is not looked at). Nothing when not open.
std::string serial_release();
