// The findings of the families' image checks, and the checks they make alike.
#include "frontend/driver/image_check.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "codeplug/features.h"
#include "frontend/driver/driver.h"
#include "util/encode.h"
#include "util/error.h"

namespace {

// The number is added only when positive: ("Digital", 5) gives "Digital 5" and ("ID", 0) gives
// "ID". warn_script groups findings by comparing this text, so the findings of one row must use
// the same entry and number.
std::string entry_name(const char *entry, int number) {
    return number > 0 ? std::string(entry) + " " + std::to_string(number) : std::string(entry);
}

// What print_tone shows of a tone word, without its padding.
std::string tone_text(uint16_t word) {
    // print_tone writes to a FILE, so its output is caught in a string. The padding goes because
    // tone() hands the result to encode_tone as one bare word.
    std::string shown = printed_text([word](FILE *out) { print_tone(out, word); });
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    return shown;
}

}  // namespace

bool bcd_word_valid(uint32_t digits) {
    // Tests one nibble per step, from the lowest up: 0x4a3f1234 fails at shift 16, where the
    // nibble is f.
    for (int shift = 0; shift < 32; shift += 4)
        if ((digits >> shift & 0xF) > 9) return false;
    return true;
}

// Findings are kept in the order of the calls, and warn_script relies on the findings of one entry
// being neighbours. The text is cut at 255 characters by the buffer.
void ImageCheck::fault(unsigned kinds, const char *entry, int number, const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    char what[256];
    vsnprintf(what, sizeof what, format, ap);
    va_end(ap);
    findings_.push_back({kinds, entry_name(entry, number), what});
}

void ImageCheck::blank_image(size_t header, size_t size) {
    // One non-zero byte after the header is enough to end the check without a finding.
    for (size_t i = header; i < size; i++)
        if (radio_image[i] != 0) return;
    fault(FAULT_NOT_CODEPLUG, "Image", 0, "every byte after its header is zero");
}

void ImageCheck::name(const char *entry, int number, NamePrinter print, const uint8_t *field,
                      int n) {
    unsigned loss = 0;
    // The printed text is thrown away; only the loss bits that the printer returns matter here.
    // When both bits are set, the message names the control character.
    printed_text([&](FILE *out) { loss = print(out, field, n, 0); });
    if (loss & (TEXT_CONTROL | TEXT_BROKEN))
        fault(FAULT_NOT_CODEPLUG, entry, number, "its text holds %s",
              loss & TEXT_CONTROL ? "a control character" : "half of a UTF-16 surrogate pair");
}

void ImageCheck::frequency(const char *entry, int number, const char *what, uint32_t digits) {
    if (!bcd_word_valid(digits)) {
        fault(FAULT_NOT_CODEPLUG | FAULT_REFUSED, entry, number, "%s %08x is no BCD number", what,
              digits);
        // A word with a nibble above 9 has no value in MHz, so the band test is left out and one
        // finding covers it.
        return;
    }
    // For example, digits 0x43312500 are 433125000 Hz, or 433.125 MHz, which lies inside the upper
    // band.
    double mhz = bcd_to_hz(digits) / 1e6;
    if (!in_dmr_bands(mhz))
        fault(FAULT_REFUSED, entry, number, "%s %.5f MHz lies outside 136-174 and 400-480 MHz",
              what, mhz);
}

void ImageCheck::reference(const char *entry, int number, const char *what, long value,
                           long count) {
    // Only the upper end is tested, so 0 passes without a finding; a caller for which 0 means an
    // empty slot need not filter it for this test.
    if (value > count)
        fault(FAULT_NOT_CODEPLUG | FAULT_REFUSED, entry, number,
              "%s %ld lies beyond the %ld of the radio", what, value, count);
}

void ImageCheck::list(const char *entry, int number, const char *what, std::vector<long> shown) {
    // Sorting the copy puts equal numbers side by side. Only the lowest repeated number is
    // reported: 5,2,5,2 gives one finding, about 2.
    std::sort(shown.begin(), shown.end());
    auto twice = std::adjacent_find(shown.begin(), shown.end());
    if (twice != shown.end())
        fault(FAULT_CHANGED, entry, number,
              "its list holds %s %ld twice, which the script keeps once", what, *twice);
}

void ImageCheck::dropped(const char *entry, int number, const char *what) {
    fault(FAULT_CHANGED, entry, number,
          "its %s list holds numbers after an empty first slot, which the script leaves out", what);
}

void ImageCheck::number_list(const char *entry, int number, const char *what,
                             std::initializer_list<NumberSlots> pieces, long count) {
    std::vector<long> shown;
    bool showing = true, left_out = false;
    for (const NumberSlots &piece : pieces) {
        // Once a piece starts with an empty slot, it and all later pieces count as hidden. With
        // pieces {1,0,3} and {0,7}, the script shows 1 and 3, and 7 is left out. Slot 0 is read
        // before the size is looked at, so a piece needs at least one slot.
        showing = showing && piece.slots[0].get() != 0;
        for (int i = 0; i < piece.size; i++) {
            long m = piece.slots[i].get();
            if (m == 0) continue;
            // Hidden numbers are range-checked too, since the image holds them whether or not the
            // script shows them.
            reference(entry, number, what, m, count);
            if (showing)
                shown.push_back(m);
            else
                left_out = true;
        }
    }
    if (left_out) dropped(entry, number, what);
    list(entry, number, what, shown);
}

void ImageCheck::bcd_call_id(const char *entry, int number, uint32_t digits) {
    if (!bcd_word_valid(digits)) {
        fault(FAULT_NOT_CODEPLUG | FAULT_REFUSED, entry, number, "call ID %08x is no BCD number",
              digits);
        return;
    }
    uint32_t id = 0;
    // Builds the decimal value from the top digit down: 0x00001234 becomes 1234. Eight digits
    // reach at most 99999999, which fits in 32 bits; call_id then applies the DMR limit.
    for (int shift = 28; shift >= 0; shift -= 4) id = id * 10 + (digits >> shift & 0xF);
    call_id(entry, number, id);
}

void ImageCheck::call_id(const char *entry, int number, uint32_t id) {
    if (id < 1 || id > codeplug_dmr_id_max)
        fault(FAULT_NOT_CODEPLUG | FAULT_REFUSED, entry, number, "call ID %u is no DMR ID (1-%u)",
              id, codeplug_dmr_id_max);
}

void ImageCheck::tone(const char *entry, int number, const char *what, uint16_t word) {
    std::string shown = tone_text(word);
    // The check is a round trip: the word is printed, read again and compared. A negative result
    // means the reader refuses the text; another value means the script would change the word.
    int read = encode_tone(shown.c_str());
    if (read < 0)
        fault(FAULT_REFUSED, entry, number, "%s %04x prints as %s, which is no tone", what, word,
              shown.c_str());
    else if (read != word)
        fault(FAULT_CHANGED, entry, number, "%s %04x prints as %s, which is stored as %04x", what,
              word, shown.c_str(), static_cast<unsigned>(read));
}

int ImageCheck::count(unsigned kinds) const {
    int n = 0;
    for (const Finding &f : findings_)
        if (f.kinds & kinds) n++;
    return n;
}

// The pointer leads into findings_, so a later fault() can make it invalid when the vector grows.
const ImageCheck::Finding *ImageCheck::first(unsigned kinds) const {
    for (const Finding &f : findings_)
        if (f.kinds & kinds) return &f;
    return nullptr;
}

void ImageCheck::warn_script() const {
    constexpr unsigned script = FAULT_REFUSED | FAULT_CHANGED;
    for (size_t i = 0; i < findings_.size();) {
        // The findings of one entry follow each other: one line for all of them.
        size_t end = i;
        unsigned kinds = 0;
        std::string what;
        // The first comparison is of an entry with itself, so `end` moves past `i` and the outer
        // loop always advances.
        for (; end < findings_.size() && findings_[end].entry == findings_[i].entry; end++) {
            // Findings that only say the image is no codeplug are skipped; an entry with nothing
            // else gets no warning line.
            if (!(findings_[end].kinds & script)) continue;
            kinds |= findings_[end].kinds;
            if (!what.empty()) what += "; ";
            what += findings_[end].what;
        }
        // Refusal wins when an entry has both kinds, as a refused line stores nothing; the one
        // message still lists the texts of both.
        if (kinds & FAULT_REFUSED)
            warn("Warning: %s: this script is refused when it is read back: %s.\n",
                 findings_[i].entry.c_str(), what.c_str());
        else if (kinds & FAULT_CHANGED)
            warn("Warning: %s: this script does not read the line back as stored: %s.\n",
                 findings_[i].entry.c_str(), what.c_str());
        i = end;
    }
}
