// USB HID transport of the Baofeng/Radioddity radios (15a2:0073): 42-byte request packets as
// output reports, 42-byte replies on interrupt endpoint 0x81.
#pragma once

#include <cstdint>

// 0 when the device was opened and its interface claimed, -1 when none is attached.
int hid_init(unsigned vid, unsigned pid);
void hid_close();
// One exchange; returns only when a well-formed reply of `rlen` payload bytes arrived. A reply
// that does not come within 500 ms is asked for again; six unanswered requests end the run.
void hid_send_recv(const uint8_t *payload, int len, uint8_t *reply, int rlen);
// Identifier text, or nullptr when the radio did not acknowledge.
const char *hid_identify();
// Block transfers in 32-byte pieces, with the bank switch for addresses of 64 KiB and above.
void hid_read_block(int bno, uint8_t *data, int nbytes);
void hid_write_block(int bno, const uint8_t *data, int nbytes);
void hid_read_finish();
void hid_write_finish();
