// The values of the neutral model in the words of the script: what every report of a codeplug
// (a conversion's changes, the entries a script or another codeplug would change) prints.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "codeplug/model.h"

// The tables of a codeplug, and its general settings (the parameter lines of a script).
enum class codeplug_table : uint8_t {
    channel,
    zone,
    scanlist,
    contact,
    grouplist,
    message,
    settings
};

// The columns of the tables and the parameters, as reports name them.
enum class codeplug_field : uint8_t {
    entry,   // the whole entry (dropped)
    number,  // the entry's number
    name,
    power,
    scan_list,
    timeout,
    admit,
    color_code,
    time_slot,
    group_list,
    contact,
    squelch,
    rx_tone,
    tx_tone,
    bandwidth,
    list_a,    // a zone's first list ("list A" of a radio with two)
    list_b,    // its second list
    channels,  // a zone's only list, a scan list's channels
    priority_1,
    priority_2,
    tx_channel,
    contacts,  // a group list's contacts
    alert,
    text,
    radio_id,
    radio_name,
    intro_line_1,
    intro_line_2,
    mode,  // a channel's table: Analog or Digital
    rx_frequency,
    tx_frequency,
    rx_only,
    call_type,
    call_id,
};

// "Channel", "Zone", ... as a script's header names the table; "" for the settings.
const char *table_word(codeplug_table t);
// "power", "receive tone", ... ; the parameter's own name for a setting ("Name", "ID").
const char *field_word(codeplug_field f);

const char *power_word(codeplug_power p);
const char *admit_word(codeplug_admit a);
const char *alert_word(codeplug_alert a);
const char *call_word(codeplug_call c);
const char *mode_word(codeplug_mode m);
std::string squelch_text(const codeplug_squelch &s);
// Seconds, "-" for none or no time-out.
std::string timeout_text(const std::optional<int> &t);
// "67.0", "D023N", "-" for none.
std::string tone_text(const std::optional<codeplug_tone> &t);
// 12500 -> "12.5", 25000 -> "25".
std::string khz_text(int hz);
// A frequency in MHz without trailing zeros: 446006250 -> "446.00625".
std::string mhz_text(uint32_t hz);
// "-", "Sel", "Last" or the channel's number.
std::string ref_text(const codeplug_channel_ref &r);
// A reference to an entry: its number, "-" for none.
std::string number_text(const std::optional<int> &n);
// "'text'".
std::string quoted(const std::string &text);
// "Low and High", "Low, Mid and High".
std::string word_series(const std::vector<std::string> &words);
