// Radio transfer of the MD-380 family (256 blocks of 1 KiB over DFU).
#pragma once

#include "frontend/driver/driver.h"

void md380_download(const RadioDriver *radio);
// The argument is ignored: the whole image is always written.
void md380_upload(const RadioDriver *radio);
// Only the 64 KiB sectors that hold a changed byte, erased and rewritten whole.
ChangeCount md380_upload_changes(const RadioDriver *radio, const uint8_t *baseline, int send);
// The upload (or only the changed sectors), then every block written read back.
WriteCheck md380_upload_checked(const RadioDriver *radio, const uint8_t *baseline,
                                const std::function<void()> &written);
