// Frequencies as BCD words and sub-audio tones as packed 16-bit words.
#include "util/encode.h"

#include <cmath>
#include <cstdlib>

const int ctcss_tones[50] = {
    670,  693,  719,  744,  770,  797,  825,  854,  885,  915,  948,  974,  1000,
    1035, 1072, 1109, 1148, 1188, 1230, 1273, 1318, 1365, 1413, 1462, 1514, 1567,
    1598, 1622, 1655, 1679, 1713, 1738, 1773, 1799, 1835, 1862, 1899, 1928, 1966,
    1995, 2035, 2065, 2107, 2181, 2257, 2291, 2336, 2418, 2503, 2541,
};

// The standard 104 DCS codes, then 017.
const int dcs_codes[105] = {
    23,  25,  26,  31,  32,  36,  43,  47,  51,  53,  54,  65,  71,  72,  73,  74,  114, 115,
    116, 122, 125, 131, 132, 134, 143, 145, 152, 155, 156, 162, 165, 172, 174, 205, 212, 223,
    225, 226, 243, 244, 245, 246, 251, 252, 255, 261, 263, 265, 266, 271, 274, 306, 311, 315,
    325, 331, 332, 343, 346, 351, 356, 364, 365, 371, 411, 412, 413, 423, 431, 432, 445, 446,
    452, 454, 455, 462, 464, 465, 466, 503, 506, 516, 523, 526, 532, 546, 565, 606, 612, 624,
    627, 631, 632, 654, 662, 664, 703, 712, 723, 731, 732, 734, 743, 754, 17,
};

namespace {

// No encoded tone equals this: the low twelve bits of an encoded word hold decimal digits, never
// 0xfff.
constexpr uint16_t tone_none = 0xffff;
// The top two bits tell the kinds apart: 2 or 3 marks a DCS code, while a CTCSS word leaves them
// 0, because its thousands digit is at most 2 (254.1 Hz is 0x2541).
constexpr unsigned tone_polarity_lsb = 14;
constexpr unsigned tone_polarity_mask = 0x3;
constexpr unsigned dcs_normal = 2;
constexpr unsigned dcs_inverted = 3;

// Digit `pos` (0 = least significant nibble) of a BCD word.
unsigned bcd_digit(uint32_t bcd, int pos) {
    return (bcd >> (4 * pos)) & 0xf;
}

bool in_table(const int *table, int count, int value) {
    for (int i = 0; i < count; i++) {
        if (table[i] == value) return true;
    }
    return false;
}

}  // namespace

uint32_t mhz_to_bcd(double mhz) {
    double hz_exact = mhz * 1000000.0;
    // Rounds to the nearest Hz before the last digit is dropped: a product that lands just under a
    // whole Hz could otherwise come out 10 Hz low.
    long long hz = hz_exact >= 0 ? static_cast<long long>(hz_exact + 0.5)
                                 : -static_cast<long long>(0.5 - hz_exact);
    // The last stored digit counts 10 Hz; the units-of-Hz digit is dropped.
    long long units = hz / 10;
    uint32_t bcd = 0;
    // Moves decimal digits from the right into nibbles: 14652000 units become 0x14652000. Eight
    // digits fit, so 999.99999 MHz is the highest frequency the word can hold.
    for (int pos = 0; pos < 8; pos++) {
        bcd |= static_cast<uint32_t>(units % 10) << (4 * pos);
        units /= 10;
    }
    return bcd;
}

uint32_t mhz_to_bcd_be(double mhz) {
    uint32_t bcd = mhz_to_bcd(mhz);
    return (bcd >> 24) | ((bcd >> 8) & 0xff00) | ((bcd << 8) & 0xff0000) | (bcd << 24);
}

int bcd_to_hz(uint32_t bcd) {
    int units = 0;
    // Even eight nibbles of 15 give 1666666650 Hz, which still fits an int.
    for (int pos = 7; pos >= 0; pos--) units = units * 10 + static_cast<int>(bcd_digit(bcd, pos));
    return units * 10;
}

bool in_dmr_bands(double mhz) {
    double whole = std::trunc(mhz);
    // Comparisons with nan are false and trunc leaves infinities infinite, so neither passes.
    return (whole >= 136 && whole <= 174) || (whole >= 400 && whole <= 480);
}

int mhz_text(char *text, size_t size, unsigned hz) {
    // The tests run from the coarsest step down, as a multiple of 1 MHz would also pass the later
    // ones. 446006250 Hz fails them all and gets five decimals, 446.00625.
    if (hz % 1000000 == 0) return snprintf(text, size, "%-8u", hz / 1000000);
    double mhz = hz / 1000000.0;
    if (hz % 100000 == 0) return snprintf(text, size, "%-8.1f", mhz);
    if (hz % 10000 == 0) return snprintf(text, size, "%-8.2f", mhz);
    if (hz % 1000 == 0) return snprintf(text, size, "%-8.3f", mhz);
    if (hz % 100 == 0) return snprintf(text, size, "%-8.4f", mhz);
    return snprintf(text, size, "%-8.5f", mhz);
}

void print_mhz(FILE *out, unsigned hz) {
    char text[32];
    mhz_text(text, sizeof text, hz);
    fputs(text, out);
}

void print_freq_bcd(FILE *out, uint32_t bcd) {
    unsigned d[8];
    for (int pos = 0; pos < 8; pos++) d[pos] = bcd_digit(bcd, pos);
    // The three forms fill the same nine columns: 0x44600000 gives three decimals and two blanks,
    // 0x44600625 five decimals, 0x44600620 four and a blank.
    if ((bcd & 0xff) == 0)
        fprintf(out, "%d%d%d.%d%d%d  ", d[7], d[6], d[5], d[4], d[3], d[2]);
    else if (d[0] != 0)
        fprintf(out, "%d%d%d.%d%d%d%d%d", d[7], d[6], d[5], d[4], d[3], d[2], d[1], d[0]);
    else
        fprintf(out, "%d%d%d.%d%d%d%d ", d[7], d[6], d[5], d[4], d[3], d[2], d[1]);
}

// Splits below 12.8 MHz are repeater offsets; wider ones are cross-band pairs and print the
// transmit frequency itself.
int freq_offset_text(char *text, size_t size, uint32_t rx_bcd, uint32_t tx_bcd) {
    constexpr int max_offset_hz = 12799999;
    int32_t delta = bcd_to_hz(tx_bcd) - bcd_to_hz(rx_bcd);
    char sign;
    unsigned hz;
    if (delta == 0) return snprintf(text, size, "+0       ");
    // From 146.52 to 145.92 MHz delta is -600000, which prints as "-0.6". A gap of 12800000 Hz or
    // more reaches the last branch, where a blank takes the place of the sign.
    if (delta >= 1 && delta <= max_offset_hz) {
        sign = '+';
        hz = static_cast<unsigned>(delta);
    } else if (delta >= -max_offset_hz && delta <= -1) {
        sign = '-';
        hz = static_cast<unsigned>(-delta);
    } else {
        sign = ' ';
        hz = static_cast<unsigned>(bcd_to_hz(tx_bcd));
    }
    if (size < 2) return -1;
    text[0] = sign;
    int len = mhz_text(text + 1, size - 1, hz);
    return len < 0 ? len : len + 1;
}

void print_freq_offset(FILE *out, uint32_t rx_bcd, uint32_t tx_bcd) {
    char text[32];
    freq_offset_text(text, sizeof text, rx_bcd, tx_bcd);
    fputs(text, out);
}

int encode_tone(const char *text) {
    // This returns 65535, not -1. Callers must test for -1 before narrowing to 16 bits, where both
    // become 0xffff.
    if (text[0] == '-') return tone_none;

    if (text[0] == 'D' || text[0] == 'd') {
        // The code is written with its octal digits; leading zeros are allowed.
        const char *p = text + 1;
        if (*p < '0' || *p > '9') return -1;
        int code = 0;
        while (*p >= '0' && *p <= '9') {
            code = code * 10 + (*p - '0');
            // Checked at each digit, so that a long run of digits cannot overflow code.
            if (code > 999) return -1;
            p++;
        }
        if (!in_table(dcs_codes, 105, code)) return -1;
        unsigned polarity;
        if (*p == 'N' || *p == 'n')
            polarity = dcs_normal;
        else if (*p == 'I' || *p == 'i')
            polarity = dcs_inverted;
        else
            return -1;
        return static_cast<int>(polarity << tone_polarity_lsb | (code / 100) << 8 |
                                (code / 10 % 10) << 4 | code % 10);
    }

    if (text[0] >= '0' && text[0] <= '9') {
        char *end;
        float hz = strtof(text, &end);
        if (end == text) return -1;
        // Anything this large is no tone; checked first so the conversion stays defined.
        if (!std::isfinite(hz) || hz > 10000.0f) return -1;
        // Adding a half rounds to the nearest tenth, since a float times ten may fall just short
        // of the table's whole number. An input of 67.04 thus counts as 67.0.
        int tenths = static_cast<int>(hz * 10.0f + 0.5f);
        if (!in_table(ctcss_tones, 50, tenths)) return -1;
        return (tenths / 1000) << 12 | (tenths / 100 % 10) << 8 | (tenths / 10 % 10) << 4 |
               tenths % 10;
    }
    return -1;
}

void print_tone(FILE *out, uint16_t tone) {
    // Tested first: the top bits of 0xffff equal dcs_inverted, so it would otherwise print as a
    // DCS code.
    if (tone == tone_none) {
        fprintf(out, "-    ");
        return;
    }
    // A word with neither DCS polarity is read as CTCSS: 0x1462 prints "146.2", and 0x0670, whose
    // top digit is zero, prints "67.0" and a blank.
    unsigned polarity = (tone >> tone_polarity_lsb) & tone_polarity_mask;
    unsigned d2 = (tone >> 8) & 0xf, d1 = (tone >> 4) & 0xf, d0 = tone & 0xf;
    if (polarity == dcs_normal)
        fprintf(out, "D%d%d%dN", d2, d1, d0);
    else if (polarity == dcs_inverted)
        fprintf(out, "D%d%d%dI", d2, d1, d0);
    else if ((tone >> 12) & 0x3)
        fprintf(out, "%d%d%d.%d", (tone >> 12) & 0x3, d2, d1, d0);
    else
        fprintf(out, "%d%d.%d ", d2, d1, d0);
}
