/*
 * Keeps run-wide notes in two fixed buffers and a flag, where an empty buffer means no device was
 * noted and clearing the devices leaves the write flag as it is.
 */
#include "transport/access.h"

#include <cstdio>

#include "util/error.h"

namespace {

char denied_device[256];
char busy_device[256];
bool written;

void note(char (&slot)[256], const char *device) {
    // Copies the text, cut to 255 characters, so the caller's string need not outlive the call; an
    // empty name leaves the slot free.
    if (slot[0] == '\0') snprintf(slot, sizeof slot, "%s", device);
}

}  // namespace

void transport_note_denied(const char *device) {
    note(denied_device, device);
}

const char *transport_denied_device() {
    return denied_device[0] ? denied_device : nullptr;
}

void transport_note_busy(const char *device) {
    note(busy_device, device);
}

const char *transport_busy_device() {
    return busy_device[0] ? busy_device : nullptr;
}

std::string transport_busy_hint() {
    return hint("another program is using the radio; let it finish, then try again.\n");
}

void transport_clear_denied() {
    denied_device[0] = '\0';
    busy_device[0] = '\0';
}

void transport_note_written() {
    written = true;
}

bool transport_written() {
    return written;
}

void transport_clear_written() {
    written = false;
}
