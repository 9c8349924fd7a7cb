// Fields that the TYT, Baofeng and Radioddity records share, as values of the model: the
// frequency and tone words (util/encode) and list columns of 16-bit slots.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "codeplug/column_codes.h"
#include "codeplug/model.h"
#include "util/bytes.h"

// The BCD word of a frequency: eight digits in units of 10 Hz (the Hz digit is dropped).
uint32_t bcd_of_hz(uint32_t hz);

// The 16-bit tone word: 0xFFFF none, DCS with bit 15 set (bit 14 its inverted polarity) and
// its three octal digits in BCD, else CTCSS in BCD tenths of Hz.
std::optional<codeplug_tone> tone_of_word(uint16_t word);
uint16_t word_of_tone(const std::optional<codeplug_tone> &tone);

// A list column of slots filled from the front, 0 for an empty slot, as the printers show it:
// nothing when the first slot is empty, else every number held, in the radio's order.
std::vector<int> slot_list(const le16 *slots, int count);
// Adds every number held in the slots to `list`.
void append_slots(std::vector<int> &list, const le16 *slots, int count);
// Writes `list` from its element `from` on into the slots, 0 after it.
void store_slots(le16 *slots, int count, const std::vector<int> &list, size_t from = 0);

// A channel's mode from the value its record holds, given the record's values for digital and
// analog; any other value is codeplug_mode::other (a channel in neither channel table).
constexpr codeplug_mode channel_mode_of(unsigned value, unsigned digital, unsigned analog) {
    return value == digital  ? codeplug_mode::digital
           : value == analog ? codeplug_mode::analog
                             : codeplug_mode::other;
}

// The values of a channel row that the TYT and the HID radios' parsers take alike (their
// uv380_channel_values and rd5r_channel_values), from a channel of the model: the mode,
// frequencies, references (0 none), receive only, colour code, slot, squelch (a level, or 1
// Normal and 0 Tight) and tone words. The family sets the rest: power, time-out, admit, width.
template <typename Values>
void set_channel_values(Values &v, const codeplug_channel &c, bool squelch_level) {
    v.digital = c.mode == codeplug_mode::digital;
    v.rx_freq = bcd_of_hz(c.rx_hz);
    v.tx_freq = bcd_of_hz(c.tx_hz);
    v.scan_list = c.scan_list.value_or(0);
    v.rx_only = c.rx_only;
    v.color_code = c.color_code;
    v.time_slot = c.time_slot;
    v.group_list = c.group_list.value_or(0);
    v.contact = c.contact.value_or(0);
    codeplug_squelch squelch = c.squelch.value_or(codeplug_squelch{});
    if (squelch_level)
        v.squelch = static_cast<unsigned>(squelch.value);
    else
        v.squelch = column_code_of(squelch_bit_codes, squelch.kind, CODE_ANY_ROW, 1);
    v.rx_tone = word_of_tone(c.rx_tone);
    v.tx_tone = word_of_tone(c.tx_tone);
}
