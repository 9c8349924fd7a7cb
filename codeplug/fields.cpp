/*
 * Converts radio frequency and tone words and 16-bit slot arrays to and from model values, each
 * number being taken apart or rebuilt one decimal digit per four bits.
 */
#include "codeplug/fields.h"

namespace {

// The three (CTCSS: four) BCD digits of a tone word as a decimal number.
int tone_digits(uint16_t word, int digits) {
    int value = 0;
    for (int d = digits - 1; d >= 0; d--) value = value * 10 + (word >> (4 * d) & 15);
    return value;
}

}  // namespace

uint32_t bcd_of_hz(uint32_t hz) {
    // Only eight digits fit, so 446006250 Hz gives 0x44600625, while 1 GHz or more would lose its
    // leading digit.
    uint32_t units = hz / 10, bcd = 0;
    for (int shift = 0; shift < 32; shift += 4, units /= 10) bcd |= (units % 10) << shift;
    return bcd;
}

std::optional<codeplug_tone> tone_of_word(uint16_t word) {
    // Must come first: the top two bits of 0xFFFF would otherwise read as inverted DCS.
    if (word == 0xFFFF) return std::nullopt;
    unsigned polarity = word >> 14;
    if (polarity == 2 || polarity == 3)
        return codeplug_tone{codeplug_tone::dcs, tone_digits(word & 0x0FFF, 3), polarity == 3};
    // The tenths, units, tens and (bits 12-13) hundreds of the tone in Hz.
    return codeplug_tone{codeplug_tone::ctcss, tone_digits(word & 0x3FFF, 4), false};
}

uint16_t word_of_tone(const std::optional<codeplug_tone> &tone) {
    if (!tone) return 0xFFFF;
    int v = tone->value;
    if (tone->kind == codeplug_tone::dcs)
        return static_cast<uint16_t>((tone->inverted ? 0xC000 : 0x8000) | (v / 100 % 10) << 8 |
                                     (v / 10 % 10) << 4 | v % 10);
    // The thousands digit shares its nibble with the two kind bits, so a CTCSS value must stay
    // below 4000; 2541 becomes 0x2541.
    return static_cast<uint16_t>((v / 1000 % 10) << 12 | (v / 100 % 10) << 8 | (v / 10 % 10) << 4 |
                                 v % 10);
}

void append_slots(std::vector<int> &list, const le16 *slots, int count) {
    for (int i = 0; i < count; i++)
        if (uint16_t n = slots[i].get()) list.push_back(n);
}

std::vector<int> slot_list(const le16 *slots, int count) {
    std::vector<int> list;
    // Slot 0 is read before `count` is looked at, so the array needs at least one slot.
    if (slots[0].get() != 0) append_slots(list, slots, count);
    return list;
}

void store_slots(le16 *slots, int count, const std::vector<int> &list, size_t from) {
    // A `from` at or past the end of the list clears every slot.
    for (int i = 0; i < count; i++)
        slots[i].set(from + i < list.size() ? static_cast<uint16_t>(list[from + i]) : 0);
}
