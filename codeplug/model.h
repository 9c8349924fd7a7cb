// A family-neutral codeplug: what a radio's configuration holds, in plain units.
//
// Every family fills this model from its image and writes it back into an image (its
// codeplug adapter); moving a codeplug to another radio is filling from one family and writing
// into another, with convert_codeplug (codeplug/convert.h) in between deciding what the target
// cannot hold. Nothing here is any radio's encoding: frequencies are in Hz, tones in tenths of
// Hz or as DCS codes, time-outs in seconds, text is UTF-8, and records are numbered from 1 as
// the script numbers them. A reference or value that may be absent is an std::optional.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A channel of another mode is in use on the radio but in neither of its channel tables.
enum class codeplug_mode : uint8_t { analog, digital, other };

// Transmit power, lowest first.
enum class codeplug_power : uint8_t { low, mid, high, turbo };

// When the radio lets the channel transmit.
enum class codeplug_admit : uint8_t {
    always,
    channel_free,
    color_code,        // digital: "Color"
    other_color_code,  // digital, Anytone only: "NColor"
    tone,              // analog: the right sub-audio tone is heard
};

// A sub-audio tone: CTCSS in tenths of Hz (670 is 67.0 Hz), or a DCS code as it is written,
// its three octal digits read as a decimal number (D023N is 23, D754I is 754).
struct codeplug_tone {
    enum kind_t : uint8_t { ctcss, dcs } kind = ctcss;
    int value = 0;
    bool inverted = false;  // DCS polarity I
    bool operator==(const codeplug_tone &) const = default;
};

// The squelch of an analog channel: a level 0 (open) to 9, or a radio's Normal and Tight.
struct codeplug_squelch {
    enum kind_t : uint8_t { level, normal, tight } kind = normal;
    int value = 0;  // the level, kind level only
    bool operator==(const codeplug_squelch &) const = default;
};

struct codeplug_channel {
    int number = 0;
    std::string name;
    codeplug_mode mode = codeplug_mode::analog;
    uint32_t rx_hz = 0;
    uint32_t tx_hz = 0;
    codeplug_power power = codeplug_power::high;
    std::optional<int> scan_list;
    // Seconds, 0 for none. Absent when the radio keeps no time-out per channel.
    std::optional<int> timeout;
    bool rx_only = false;
    codeplug_admit admit = codeplug_admit::always;
    // Digital channels only; analog channels keep these defaults.
    int color_code = 0;
    int time_slot = 1;
    std::optional<int> group_list;
    std::optional<int> contact;
    // Analog channels only; digital channels keep these defaults.
    std::optional<codeplug_squelch> squelch;
    std::optional<codeplug_tone> rx_tone;
    std::optional<codeplug_tone> tx_tone;
    int bandwidth_hz = 12500;
    bool operator==(const codeplug_channel &) const = default;
};

struct codeplug_zone {
    int number = 0;
    std::string name;
    std::vector<int> list_a;  // channel numbers in the radio's order
    std::vector<int> list_b;  // the second list of radios with two per zone, else empty
    bool operator==(const codeplug_zone &) const = default;
};

// A channel reference of a scan list.
struct codeplug_channel_ref {
    enum kind_t : uint8_t {
        none,
        selected,  // the channel selected when the scan starts ("Sel", "Curr")
        last,      // the last active channel ("Last"), transmit channel only
        channel,
    } kind = none;
    int number = 0;  // the channel's number, kind channel only
    bool operator==(const codeplug_channel_ref &) const = default;
};

struct codeplug_scanlist {
    int number = 0;
    std::string name;
    codeplug_channel_ref priority_1;
    codeplug_channel_ref priority_2;
    codeplug_channel_ref tx_channel{codeplug_channel_ref::last, 0};
    std::vector<int> members;  // channel numbers
    bool operator==(const codeplug_scanlist &) const = default;
};

enum class codeplug_call : uint8_t { group, private_call, all, unknown };

// What a contact's incoming call does: nothing, a ring ("+"), or the Anytone "Online" alert.
enum class codeplug_alert : uint8_t { none, ring, online, unknown };

struct codeplug_contact {
    int number = 0;
    std::string name;
    codeplug_call call_type = codeplug_call::group;
    uint32_t call_id = 0;
    codeplug_alert alert = codeplug_alert::none;
    bool operator==(const codeplug_contact &) const = default;
};

struct codeplug_grouplist {
    int number = 0;
    std::string name;
    std::vector<int> members;  // contact numbers
    bool operator==(const codeplug_grouplist &) const = default;
};

struct codeplug_message {
    int number = 0;
    std::string text;
    bool operator==(const codeplug_message &) const = default;
};

struct codeplug_settings {
    // The radio's own DMR ID. Absent: writing the model keeps the ID the image holds.
    std::optional<uint32_t> radio_id;
    std::string name;
    std::string intro_line_1;
    std::string intro_line_2;
    bool operator==(const codeplug_settings &) const = default;
};

// A whole codeplug. Every table holds its entries in ascending number, each number once.
struct codeplug {
    codeplug_settings settings;
    std::vector<codeplug_channel> channels;
    std::vector<codeplug_zone> zones;
    std::vector<codeplug_scanlist> scanlists;
    std::vector<codeplug_contact> contacts;
    std::vector<codeplug_grouplist> grouplists;
    std::vector<codeplug_message> messages;
    bool operator==(const codeplug &) const = default;
};
