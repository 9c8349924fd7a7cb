// Frequencies as eight-digit BCD words (units of 10 Hz) and CTCSS/DCS tone words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// MHz to the BCD word: 146.52 -> 0x14652000. The units-of-Hz digit is dropped.
uint32_t mhz_to_bcd(double mhz);
// The same digits with the four bytes reversed (for radios that store digit pairs MSB first).
uint32_t mhz_to_bcd_be(double mhz);
// BCD word to Hz.
int bcd_to_hz(uint32_t bcd);

// The bands every radio here works in: the whole MHz of the frequency (the fraction dropped)
// lie in 136-174 or 400-480, so 174.99 is in and 135.99 is not. False for nan and infinities.
bool in_dmr_bands(double mhz);

// Frequency in Hz as MHz in the shortest exact form, left-aligned in at least 8 columns.
void print_mhz(FILE *out, unsigned hz);
// The same text in a buffer of `size` bytes; its length, as snprintf returns it.
int mhz_text(char *text, size_t size, unsigned hz);
// BCD word as exactly nine characters: "146.520  ", "446.00625", "446.0062 ".
void print_freq_bcd(FILE *out, uint32_t bcd);
// Transmit frequency relative to receive: "+0       ", "+5       ", "-0.6     ", or " 446     ".
void print_freq_offset(FILE *out, uint32_t rx_bcd, uint32_t tx_bcd);
// The same text in a buffer of `size` bytes; its length, as snprintf returns it.
int freq_offset_text(char *text, size_t size, uint32_t rx_bcd, uint32_t tx_bcd);

// Tone text ("-", "67.0", "D023N", "d754i") to a tone word; -1 when the text is no valid tone.
int encode_tone(const char *text);
// Tone word as exactly five characters.
void print_tone(FILE *out, uint16_t tone);

// The accepted CTCSS tones in tenths of Hz, and the DCS codes as the decimal numbers their
// octal digits read as (023 -> 23).
extern const int ctcss_tones[50];
extern const int dcs_codes[105];
