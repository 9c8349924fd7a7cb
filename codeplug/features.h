// What a family's radios can hold, as data: table sizes, name widths, power levels, squelch
// and time-out forms, tones, admit criteria, bandwidths. One constant record per family, next
// to its codeplug adapter; convert_codeplug reads nothing else about the target.
#pragma once

#include <cstdint>

#include "codeplug/model.h"

// Bit sets of the enumerations of the model.
constexpr unsigned power_bit(codeplug_power p) {
    return 1u << static_cast<unsigned>(p);
}
constexpr unsigned admit_bit(codeplug_admit a) {
    return 1u << static_cast<unsigned>(a);
}

// How the radio stores text.
enum class codeplug_text : uint8_t {
    utf16,  // 16-bit units: UTF-16, a character outside the Basic Multilingual Plane in two
    bytes,  // 8-bit bytes: UTF-8 as the script stores it, or bytes of another character set
};

// How an analog channel's squelch is set.
enum class codeplug_squelch_form : uint8_t {
    level,         // a level 0-9
    normal_tight,  // Normal or Tight
    none,          // not per channel (the radio shows every channel as Normal)
};

// One table: how many entries, how wide a name, whether an entry without a name exists.
struct codeplug_table_features {
    int count;
    int name_width;
    bool needs_name;  // the radio takes an entry with an empty name for an empty slot
};

// A frequency band in whole MHz, both ends included (the fraction of a MHz is not looked at).
struct codeplug_band {
    int low_mhz;
    int high_mhz;
};

struct codeplug_features {
    codeplug_text text;

    codeplug_table_features channels;
    codeplug_table_features zones;
    int zone_slots;    // channels in a zone's (first) list
    int zone_b_slots;  // channels in its second list; 0 when a zone has one list
    codeplug_table_features scanlists;
    int scanlist_slots;
    bool tx_channel_number;  // a scan list's transmit channel can be a channel, not only Sel/Last
    codeplug_table_features contacts;
    bool contacts_without_gaps;  // contacts must be numbered 1..count
    codeplug_table_features grouplists;
    int grouplist_slots;
    // Contacts the last group list (number grouplists.count) holds when that is fewer than
    // grouplist_slots (the radio's memory ends inside it); 0 when it holds as many as the others.
    int grouplist_last_slots;
    bool grouplist_needs_member;  // a group list without contacts is an empty slot
    int messages;
    int message_width;
    int radio_name_width;
    int intro_line_width;
    bool intro_upper_case;  // the radio shows its intro lines in capitals
    uint32_t radio_id_max;

    const codeplug_band *bands;
    int band_count;

    unsigned powers;  // power_bit set
    codeplug_squelch_form squelch;
    int squelch_normal_level;  // level form: the levels that Normal and Tight stand for
    int squelch_tight_level;
    int timeout_max;         // seconds, in steps of timeout_step; 0 when not kept per channel
    int timeout_step;        // seconds
    int timeout_default;     // what a channel gets when its radio kept no time-out
    unsigned admit_digital;  // admit_bit sets
    unsigned admit_analog;
    const int *bandwidths_hz;
    int bandwidth_count;
    const int *ctcss;  // CTCSS tones in tenths of Hz
    int ctcss_count;
    int ctcss_custom_max;  // other CTCSS tones up to this many tenths of Hz, one per channel; 0
                           // none
    const int *dcs;        // DCS codes as written (023 is 23); null: every code 000-777
    int dcs_count;
    bool alert_online;  // a contact can have the Online alert
};

// The largest DMR ID (24 bits); 0 is none.
inline constexpr uint32_t codeplug_dmr_id_max = 16777215;

// The bands every supported radio accepts.
inline constexpr codeplug_band codeplug_dmr_bands[] = {{136, 174}, {400, 480}};
