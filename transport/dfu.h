// USB DFU transport of the TYT radios (0483:df11): DFU 1.1 class requests with the STM32
// extension (set address, erase) and the radios' two-byte vendor commands.
//
// Every control request has a time-out of two seconds, and a device that does not settle in
// dfuIDLE within five seconds is given up; both end the run with a message naming the step, as
// does a GETSTATUS whose status byte reports that a block transfer, an erase or the setting of
// the address pointer failed. Block transfers and erases
// end the run with Interrupted when a signal has come (util/interrupt.h), before they start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Opens the first device with these ids (the one at `address` when given, as usb_address
// writes it), brings it to dfuIDLE and reads its identifier. Returns the identifier text, or
// nullptr when no such device is attached.
const char *dfu_init(unsigned vid, unsigned pid, const char *address = nullptr);
// Exchanges the open session with the one set aside (none at first), so that detection can
// keep the radio it found while it asks another device of this kind. Twice restores both.
void dfu_set_aside();
// Releases the interface and closes the device; nothing when not open.
void dfu_close();
// Restarts the radio into normal operation; nothing when not open.
void dfu_reboot();
// After a failure: restarts the radio as far as it still answers, within a few seconds, and
// closes the transport. Never throws; returns the reason the radio did not take the reboot, or
// an empty text. Nothing when not open.
std::string dfu_release();

// Moves one block of an image: block numbers 256..2047 sit 832 blocks higher on the device.
// dfu_block_address tells where a block of 1 KiB is in the radio's memory.
uint32_t dfu_block_address(int bno);
void dfu_read_block(int bno, uint8_t *data, int nbytes);
void dfu_write_block(int bno, const uint8_t *data, int nbytes);
// Erases the 64 KiB flash blocks of the range [start, end) the way the radios expect, with
// progress marks.
void dfu_erase(unsigned start, unsigned end);
// Erases only the 64 KiB flash blocks that hold these 1 KiB image blocks (block numbers as
// dfu_write_block takes them, one per flash block, in ascending order), in the same exchange as
// dfu_erase, with a progress mark for each. Nothing happens for an empty list.
void dfu_erase_blocks(const std::vector<int> &bnos);
