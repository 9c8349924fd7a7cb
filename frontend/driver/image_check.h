// What a family's image check finds in the records in use of the image in radio_image.
//
// Two kinds of findings, from the same look at every value:
// - values that no radio of the family stores (frequencies and IDs that are not BCD, names
//   that are not text, references and counts outside every range the fields have): an image
//   holding one is no codeplug of that family but random bytes, a zeroed or a damaged copy, and
//   is not written to a radio;
// - values that the family's printed script does not carry back: its reader refuses the line
//   (a contact number beyond the table, a time-out it does not take), or stores another value
//   (a squelch level the printer shows as 1), or the script leaves the entry out.
// A value can be both. The printers' own warnings about text (warn_text_loss) are not repeated
// here; a name that is no text is a finding of the first kind only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "util/bytes.h"
#include "util/text.h"

enum ImageFault : unsigned {
    FAULT_NOT_CODEPLUG = 1u << 0,  // no radio of the family stores this value
    FAULT_REFUSED = 1u << 1,       // the printed script's reader refuses the line
    FAULT_CHANGED = 1u << 2,       // the printed script reads back another value, or no entry
};

class ImageCheck {
  public:
    struct Finding {
        unsigned kinds;     // ImageFault bits
        std::string entry;  // "Digital 5", "Zone 3", "ID"
        std::string what;   // "contact 65535 is no contact number (1-10000)"
    };

    // One finding about the entry `entry` `number` (a table's row; 0 for a parameter line,
    // which `entry` names), said by the format.
    void fault(unsigned kinds, const char *entry, int number, const char *format, ...)
        __attribute__((format(printf, 5, 6)));

    // The checks the families make alike. `what` names the value in the finding ("receive
    // frequency", "contact").

    // Every byte of the image after its header (`header` bytes, 0 for none) up to `size` is
    // zero: the file is a zeroed copy, nothing a radio ever held.
    void blank_image(size_t header, size_t size);
    // A name whose printer shows a control character or half of a surrogate pair is no text.
    void name(const char *entry, int number, NamePrinter print, const uint8_t *field, int n);
    // A frequency, eight BCD digits of 10 Hz in `digits` (the most significant digit in the
    // top nibble): a nibble above 9 is no frequency; one outside the bands every radio here
    // works in (136-174, 400-480 MHz) the reader refuses.
    void frequency(const char *entry, int number, const char *what, uint32_t digits);
    // A reference to a record numbered 1..`count` (a stored index already made a number):
    // anything above is outside every range of the field.
    void reference(const char *entry, int number, const char *what, long value, long count);
    // The numbers a list column shows (a zone's channels, a group list's contacts): one shown
    // twice is kept once when the script is read back.
    void list(const char *entry, int number, const char *what, std::vector<long> shown);
    // A list column that leaves out numbers its list holds (after an empty first slot).
    void dropped(const char *entry, int number, const char *what);

    // A piece of a list: `size` 16-bit slots of numbers 1..count, 0 for an empty slot.
    struct NumberSlots {
        const le16 *slots;
        int size;
    };
    // A list of such pieces as the TYT and Baofeng printers show it: the numbers of the
    // non-empty slots, or "-" when the first slot of the first piece is empty, and a further
    // piece only when its first slot is filled too. Each number must lie in 1..count.
    void number_list(const char *entry, int number, const char *what,
                     std::initializer_list<NumberSlots> pieces, long count);
    // A DMR ID of eight BCD digits: it must be BCD, and 1..16777215.
    void bcd_call_id(const char *entry, int number, uint32_t digits);
    // A call ID held as a number: 1..16777215.
    void call_id(const char *entry, int number, uint32_t id);
    // A CTCSS/DCS tone word (util/encode.h): what print_tone shows of it must read back as it.
    void tone(const char *entry, int number, const char *what, uint16_t word);

    // The findings of a kind (any of the bits).
    int count(unsigned kinds) const;
    // The first finding of a kind, as "Digital 5: receive frequency 4a3f1234 is no BCD
    // number"; null when there is none.
    const Finding *first(unsigned kinds) const;
    const std::vector<Finding> &findings() const { return findings_; }

    // For a printed script: one "Warning: " line on standard error per entry whose printed line
    // does not read back as stored, naming what.
    void warn_script() const;

  private:
    std::vector<Finding> findings_;
};

// True when all eight nibbles of the word are decimal digits.
bool bcd_word_valid(uint32_t digits);
