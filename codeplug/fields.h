// Fields that the TYT, Baofeng and Radioddity records share, as values of the model: the
// frequency and tone words (util/encode) and list columns of 16-bit slots.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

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
