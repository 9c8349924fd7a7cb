// Radios that are attached but cannot be used: refused for lack of permission, or held by
// another program.
//
// A probe that finds its device but is denied access does not end the run: detection goes on
// with the other transports, and only when none of them produced a radio does it report the
// refused device instead of "No radio detected". A device that another program holds open is
// noted the same way; detection then says so instead of taking it for no radio.
#pragma once

#include <string>

// Records a refused device, written as "USB device 0483:df11" or as a tty path. The first one
// recorded is kept.
void transport_note_denied(const char *device);

// The first refused device, or null when every attached device could be opened.
const char *transport_denied_device();

// Records a device that another program has open (a claimed USB interface, a locked tty). The
// first one recorded is kept.
void transport_note_busy(const char *device);

// The first device found held by another program, or null.
const char *transport_busy_device();

// The line after the message about a busy device: what to do about it.
std::string transport_busy_hint();

// Forgets the refused and busy devices (for a new detection, or the probe of another device).
void transport_clear_denied();

// Whether anything that changes a radio's memory (a block or region written, flash erased) has
// been sent in this run. The transports note it before the first such request goes out.
void transport_note_written();
bool transport_written();
// Forgets it (before a step that writes, which then knows whether it began).
void transport_clear_written();
