// USB HID transport of the Baofeng/Radioddity radios (15a2:0073): 42-byte request packets as
// output reports, 42-byte replies on interrupt endpoint 0x81.
#pragma once

#include <cstdint>
#include <string>

// 0 when the device was opened and its interface claimed, -1 when none is attached. With
// `address` (as usb_address writes it) only the device there is opened.
int hid_init(unsigned vid, unsigned pid, const char *address = nullptr);
// Exchanges the open session with the one set aside (none at first), so that detection can
// keep the radio it found while it asks another device of this kind. Twice restores both.
void hid_set_aside();
void hid_close();
// After a failure: ends the radio's programming session as far as it still answers (ENDW when
// something was written since the session began or last ended, ENDR otherwise), asking at most
// twice, and closes the transport. Never throws; returns the reason the end was not taken, or an
// empty text. Nothing when not open.
std::string hid_release();
// One exchange; returns only when a well-formed reply of `rlen` payload bytes arrived. A reply
// that does not come within 500 ms is asked for again; six unanswered requests end the run.
void hid_send_recv(const uint8_t *payload, int len, uint8_t *reply, int rlen);
// Identifier text, or nullptr when the radio did not acknowledge.
const char *hid_identify();
// Block transfers in 32-byte pieces, with the bank switch for addresses of 64 KiB and above.
// They end the run with Interrupted when a signal has come (util/interrupt.h), before they start.
void hid_read_block(int bno, uint8_t *data, int nbytes);
void hid_write_block(int bno, const uint8_t *data, int nbytes);
void hid_read_finish();
void hid_write_finish();
