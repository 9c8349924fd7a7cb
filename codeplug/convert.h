// Fitting a codeplug to another family's radios.
//
// convert_codeplug decides, value by value, what the target can hold: every value it cannot
// hold as it is gets a defined mapping, and every such mapping is returned as a change (data,
// not text), so that callers can report them, refuse them (strict mode) or test them. The
// caller then writes the result with the target's adapter; nothing here touches an image.
#pragma once

#include <string>
#include <vector>

#include "codeplug/features.h"
#include "codeplug/model.h"
#include "codeplug/words.h"

// One value the target cannot hold as it is, and what it becomes.
struct codeplug_change {
    codeplug_table table;
    int entry;               // number of the entry in the source (0 for the general settings)
    std::string entry_name;  // its name in the source
    codeplug_field field;
    std::string before;  // as a script shows them: "Mid", "180", "1-20", "'Long name'"
    std::string after;   // empty when the entry is dropped
    std::string reason;
    int moved_to = 0;  // the number of the entry that receives it, when that is another one
    bool operator==(const codeplug_change &) const = default;
};

struct codeplug_conversion {
    codeplug result;
    std::vector<codeplug_change> changes;  // in table order, then entry order
};

// The codeplug `source` of a radio with the features `from`, fitted to radios with the
// features `to`:
// - entries past the target's counts, or out of its bands, are dropped, and so are references
//   to dropped entries;
// - power goes to the nearest level the target has (the lower one of two as near);
// - squelch and time-out go to the nearest allowed value, never an open squelch and never
//   "no time-out" for a set one; a radio that keeps no time-out per channel gives the target's
//   default;
// - names are cut to the target's width (never inside a character), characters it cannot show
//   become '?', and an entry the target would take for empty without a name gets one
//   ("Channel 12"); between 8-bit radios every byte of a text is kept, and a byte that is no
//   UTF-8 goes to a TYT radio as its ISO 8859-1 character (codeplug/text.h);
// - a radio ID that is no DMR ID (0: never set) is not written: the target keeps its own;
// - tones, admit criteria and bandwidths the target lacks are dropped or go to the nearest;
// - a zone's list B is merged into its one list when both fit, else it becomes a zone of its
//   own at the first free number ("Name B");
// - contacts are renumbered without gaps where the target needs that, and references follow.
codeplug_conversion convert_codeplug(const codeplug &source, const codeplug_features &from,
                                     const codeplug_features &to);

// The line that reports a change, newline included:
//   "Channel 12 'Hilltop': power Mid -> Low (this radio has Low and High power).\n"
//   "Channel 1500 'Far': dropped (this radio has 1000 channels).\n"
//   "Intro Line 1: 'Hello' -> 'HELLO' (this radio shows intro lines in capitals).\n"
std::string codeplug_change_line(const codeplug_change &change);

// "Converted 12 channels, 2 zones, 1 scanlists, 40 contacts, 3 grouplists, 0 messages;
//  5 changes.\n"
std::string codeplug_summary_line(const codeplug_conversion &conversion);

// Writes every change line and the summary on standard error (with warn()).
void report_codeplug_conversion(const codeplug_conversion &conversion);
