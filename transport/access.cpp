/*
 * Remembers the first device noted as denied; an empty buffer means none, so clearing it lets the
 * next one in.
 */
#include "transport/access.h"

#include <cstdio>

namespace {

char denied_device[256];

}  // namespace

void transport_note_denied(const char *device) {
    if (denied_device[0] == '\0') snprintf(denied_device, sizeof denied_device, "%s", device);
}

const char *transport_denied_device() {
    return denied_device[0] ? denied_device : nullptr;
}

void transport_clear_denied() {
    denied_device[0] = '\0';
}
