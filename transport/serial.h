// USB-serial transport of the Anytone radios (28e9:018a): checksummed packets at 115200 baud.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The tty node found by serial_init; null when none was found.
extern char *serial_device_path;

// The tty nodes of every attached USB device with these ids, in order ("/dev/ttyACM0" first).
std::vector<std::string> serial_find(unsigned vid, unsigned pid);
// 0 when a tty of a USB device with these ids was found (path stored and printed as
// "Serial port: %s"), -1 otherwise. With `port`, only that tty is taken.
int serial_init(unsigned vid, unsigned pid, const char *port = nullptr);
// Takes this tty for serial_identify, without a word.
void serial_set_port(const char *path);
// Exchanges the open port with the one set aside (none at first), so that detection can keep
// the radio it found while it asks another one. Twice restores both.
void serial_set_aside();
// 0 when the port was opened and set to a raw line of the given speed, -1 (with a message). The
// port is then ours alone: it is locked (flock) and in exclusive mode (TIOCEXCL). A port that
// another program has locked or in exclusive mode is not opened: it is noted as busy
// (transport_note_busy) and reported as "PATH: Device or resource busy".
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
// Ends programming mode ("END"), restores the line and closes it; nothing when not open. A radio
// that acknowledged "PROGRAM" must acknowledge "END" too: when it does not answer within the
// time-out, answers something else or is gone, the port is closed all the same and the run ends
// with TransportFault saying so.
void serial_close();
// After a failure: drops what is still queued on the line, then closes as serial_close does
// ("END", whose answer is not waited for longer than a second). Never throws; returns why the
// radio did not take "END", or an empty text. Nothing when not open.
std::string serial_release();
