// Radios that are attached but refuse to open for lack of permission.
//
// A probe that finds its device but is denied access does not end the run: detection goes on
// with the other transports, and only when none of them produced a radio does it report the
// refused device instead of "No radio detected".
#pragma once

// Records a refused device, written as "USB device 0483:df11" or as a tty path. The first one
// recorded is kept.
void transport_note_denied(const char *device);

// The first refused device, or null when every attached device could be opened.
const char *transport_denied_device();

// Forgets the refused devices (for a new detection).
void transport_clear_denied();
