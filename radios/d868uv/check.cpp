// The image check of the D868UV family: every value of the records in use, for what no such
// radio stores and what the printed script does not carry back.
#include <cstring>
#include <vector>

#include "frontend/driver/driver.h"
#include "frontend/driver/image_check.h"
#include "radios/d868uv/d868uv.h"
#include "radios/d868uv/family.h"
#include "radios/d868uv/layout.h"
#include "util/text.h"

namespace {

constexpr unsigned COLOR_CODE_MAX = 15;
// The custom CTCSS tone prints four digits of 0.1 Hz.
constexpr unsigned CUSTOM_CTCSS_MAX = 9999;
// A radio ID of erased memory: never set.
constexpr uint32_t RADIO_ID_ERASED = 0xFFFFFFFF;

// Walks the tables in the order run() lists them and hands what it finds to c_; it changes nothing
// itself. Records that are not in use are skipped. The flags of a fault tell its kind:
// FAULT_NOT_CODEPLUG for a value no such radio stores, FAULT_CHANGED for one that prints but is
// stored differently when the script is read back, FAULT_REFUSED for one whose printed form the
// script reader rejects. Flags are combined where two apply.
class Checker {
  public:
    Checker(const RadioDriver *radio, ImageCheck &check) : radio_(radio), c_(check) {}

    void run() {
        // The fallback is needed because image_header may be null, which strlen cannot take.
        c_.blank_image(strlen(radio_->image_header ? radio_->image_header : ""), D868UV_IMAGE_SIZE);
        for (int n = 0; n < D868UV_CHANNEL_COUNT; n++) channel(n);
        for (int z = 0; z < D868UV_ZONE_COUNT; z++) zone(z);
        for (int s = 0; s < D868UV_SCANLIST_COUNT; s++) scanlist(s);
        for (int c = 0; c < D868UV_CONTACT_COUNT; c++) contact(c);
        for (int g = 0; g < D868UV_GROUPLIST_COUNT; g++) grouplist(g);
        for (int m = 0; m < D868UV_MESSAGE_COUNT; m++)
            if (d868uv_message_present(m))
                c_.name("Message", m + 1, print_8bit_name, d868uv_message_at(m)->text.b,
                        D868UV_MESSAGE_TEXT_SIZE);
        settings();
    }

  private:
    // A field that holds no text is passed over, so an erased name is no finding. Entries that
    // exist once, such as the intro lines, are given number 0.
    void text(const char *entry, int number, const uint8_t *field, int n) {
        if (d868uv_text_present(field)) c_.name(entry, number, print_8bit_name, field, n);
    }

    void intro_line(const char *entry, const ascii_text<D868UV_INTRO_LINE_SIZE> &line) {
        text(entry, 0, line.b, D868UV_INTRO_LINE_SIZE);
        if (!d868uv_text_present(line.b)) return;
        // The radio shows its intro lines in capitals; the script stores them so.
        for (uint8_t b : line.b) {
            // 0 and 0xFF both end the text, so whatever lies behind the end is not judged. The
            // return after the first small letter keeps it to one report per line, however many
            // letters would change.
            if (b == 0 || b == 0xFF) break;
            if (b >= 'a' && b <= 'z') {
                c_.fault(FAULT_CHANGED, entry, 0,
                         "its small letters are stored as capitals when the script is read back");
                return;
            }
        }
    }

    void settings() {
        const d868uv_radio_id &id = *d868uv_radio_id_at();
        uint32_t digits = id.dmr_id.get();
        // The erased value has to be let through before the digit test, because its nibbles are F
        // and would fail it. A word such as 1234567A is reported.
        if (digits != RADIO_ID_ERASED && !bcd_word_valid(digits))
            c_.fault(FAULT_NOT_CODEPLUG, "ID", 0, "radio ID %08x is no BCD number", digits);
        text("Name", 0, id.name.b, sizeof id.name);
        const d868uv_settings &s = *d868uv_settings_at();
        intro_line("Intro Line 1", s.intro_line_1);
        intro_line("Intro Line 2", s.intro_line_2);
    }

    // A 0-based index with `none` for none, as the script shows it: the number index + 1.
    void index(const char *entry, int n, const char *what, long value, long none, long count) {
        // The reference is checked as the number the user sees: index 0 becomes 1, and count
        // itself is the last number in range. The caller must pass the empty value of the field's
        // own width (D868UV_NONE_8, _16 or _32), or an empty slot would be reported as a
        // reference.
        if (value != none) c_.reference(entry, n, what, value + 1, count);
    }

    // The tone a channel's flags, index and code words select, and whether what the printer
    // shows of it reads back as the same tone.
    void tone(const char *entry, int n, const char *what, bool ctcss, unsigned ctcss_index,
              bool dcs, unsigned dcs_code, unsigned custom) {
        // CTCSS is tested first and wins when both flags are set, the same precedence as
        // channel_tone() in codeplug.cpp. The DCS word is then not looked at.
        if (ctcss) {
            // An index inside the table selects a standard tone and the custom word is unused. Any
            // index beyond it means the custom word, in tenths of a hertz: 885 is 88.5 Hz, while
            // 10000 would be 1000.0 Hz, which needs five digits.
            if (ctcss_index < D868UV_CTCSS_TABLE_SIZE) return;
            // A custom tone: four digits of 0.1 Hz, and a tone of 0.0 or 0.1 Hz is none.
            if (custom > CUSTOM_CTCSS_MAX)
                c_.fault(FAULT_CHANGED, entry, n, "%s %u.%u Hz prints with four digits only", what,
                         custom / 10, custom % 10);
            else if (custom == 0)
                c_.fault(FAULT_CHANGED, entry, n, "%s 0.0 Hz reads back as no tone", what);
            else if (custom == 1)
                c_.fault(FAULT_REFUSED, entry, n, "%s 0.1 Hz is no tone the script takes", what);
        } else if (dcs && (dcs_code & ~(0x1FFu | D868UV_DCS_INVERTED))) {
            // Bits 0-8 hold the three octal digits and the inverted flag is the only other bit
            // that survives printing. The word 0413 has bit 10 set as well, so it prints like
            // 0013, which is code 023.
            c_.fault(FAULT_CHANGED, entry, n, "%s code word %04x prints as its low 10 bits", what,
                     dcs_code);
        }
    }

    // The frequency, offset and scan list are checked in both modes. After that a channel is
    // checked only for the fields its mode uses, so leftovers of the other mode are not reported.
    void channel(int n) {
        const d868uv_channel *ch = d868uv_get_channel(n);
        if (!ch) return;
        bool digital = ch->is_digital();
        const char *entry = digital ? "Digital" : "Analog";
        int number = n + 1;
        text(entry, number, ch->name.b, sizeof ch->name);
        uint32_t rx = ch->rx_frequency.get();
        c_.frequency(entry, number, "receive frequency", rx);
        unsigned direction = ch->offset_direction();
        // The offset matters only when a direction applies it; with OFFSET_NONE its bytes may hold
        // anything.
        if (direction == d868uv_channel::OFFSET_PLUS || direction == d868uv_channel::OFFSET_MINUS) {
            uint32_t offset = ch->tx_offset.get();
            if (!bcd_word_valid(offset)) {
                // The transmit frequency is worked out only if both words are valid BCD, since a
                // sum of misread digits would add a misleading second report.
                c_.fault(FAULT_NOT_CODEPLUG | FAULT_REFUSED, entry, number,
                         "transmit offset %08x is no BCD number", offset);
            } else if (bcd_word_valid(rx)) {
                // The sum is signed and 64 bits wide so that an offset larger than the receive
                // frequency gives a negative value, which the band test can refuse, and does not
                // wrap round. With 136.10000 MHz and a minus offset of 0.60000 MHz the result is
                // 135.50000 MHz, which is reported.
                long long hz = static_cast<long long>(d868uv_bcd_be_to_hz(ch->rx_frequency)) +
                               (direction == d868uv_channel::OFFSET_PLUS ? 1 : -1) *
                                   static_cast<long long>(d868uv_bcd_be_to_hz(ch->tx_offset));
                if (!d868uv_in_supported_band(static_cast<double>(hz) / 1e6))
                    c_.fault(FAULT_REFUSED, entry, number,
                             "transmit frequency %.5f MHz lies outside 136-174 and 400-480 MHz",
                             static_cast<double>(hz) / 1e6);
            }
        } else if (direction != d868uv_channel::OFFSET_NONE) {
            c_.fault(FAULT_CHANGED, entry, number,
                     "offset direction %u prints as +0, which is stored as 0", direction);
        }
        // The 6x2 model keeps its scan list in a field of its own; reading the other one there
        // would check the wrong byte.
        uint8_t scan = d868uv_is_dmr6x2(radio_) ? ch->scan_list_6x2 : ch->scan_list;
        index(entry, number, "scan list", scan, D868UV_NONE_8, D868UV_SCANLIST_COUNT);
        if (digital) {
            if (ch->color_code > COLOR_CODE_MAX)
                c_.fault(FAULT_NOT_CODEPLUG | FAULT_REFUSED, entry, number,
                         "colour code %u is more than 15", ch->color_code);
            index(entry, number, "group list", ch->rx_group_list, D868UV_NONE_8,
                  D868UV_GROUPLIST_COUNT);
            index(entry, number, "contact", ch->tx_contact.get(), D868UV_NONE_16,
                  D868UV_CONTACT_COUNT);
            return;
        }
        // Reached for analog channels only, as digital ones have returned above.
        if (ch->admit_criteria() == d868uv_channel::ADMIT_NCOLOR)
            c_.fault(FAULT_CHANGED, entry, number,
                     "admit criterion 2 prints as Tone, which is stored as 3");
        // Both directions share this one word, so a bad custom tone is reported once for each
        // direction that selects it.
        unsigned custom = ch->custom_ctcss.get();
        tone(entry, number, "receive tone", ch->rx_ctcss_on(), ch->rx_ctcss_index, ch->rx_dcs_on(),
             ch->rx_dcs_code.get(), custom);
        tone(entry, number, "transmit tone", ch->tx_ctcss_on(), ch->tx_ctcss_index, ch->tx_dcs_on(),
             ch->tx_dcs_code.get(), custom);
    }

    // A channel list as the printer shows it: all filled slots, or "-" when the first one is
    // empty (the rest is left out then).
    template <int N>
    void channel_list(const char *entry, int number, const le16_array<N> &list) {
        // Collects the 1-based numbers the printer would show. Slots 4, empty, 9 give 5 and 10;
        // slots empty, 4, 9 give nothing and set dropped. References are checked in either case,
        // so a bad index in the hidden part is still found.
        std::vector<long> shown;
        bool dropped = false;
        for (int i = 0; i < N; i++) {
            uint16_t c = list.get(i);
            if (c == D868UV_NONE_16) continue;
            index(entry, number, "channel", c, D868UV_NONE_16, D868UV_CHANNEL_COUNT);
            if (list.get(0) == D868UV_NONE_16)
                dropped = true;
            else
                shown.push_back(c + 1);
        }
        c_.list(entry, number, "channel", shown);
        if (dropped) c_.dropped(entry, number, "channel");
    }

    void zone(int z) {
        if (!d868uv_zone_in_use(z)) return;
        text("Zone", z + 1, d868uv_zone_name_at(z)->name.b, 16);
        channel_list("Zone", z + 1, d868uv_zone_list_at(z)->channels);
    }

    void scanlist(int s) {
        const d868uv_scanlist *sl = d868uv_get_scanlist(s);
        if (!sl) return;
        int number = s + 1;
        text("Scanlist", number, sl->name.b, sizeof sl->name);
        // Priority channels count from 1, with 0 the current channel.
        uint16_t p1 = sl->priority_channel_1.get(), p2 = sl->priority_channel_2.get();
        // The numbers go to reference() as they stand: adding 1, as index() does for the member
        // slots, would shift them by one channel. A priority channel whose select bit is off is
        // not checked.
        if (sl->priority_1_on() && p1 != D868UV_NONE_16)
            c_.reference("Scanlist", number, "priority channel 1", p1, D868UV_CHANNEL_COUNT);
        if (sl->priority_2_on() && p2 != D868UV_NONE_16)
            c_.reference("Scanlist", number, "priority channel 2", p2, D868UV_CHANNEL_COUNT);
        if (sl->tx_designation != d868uv_scanlist::TXDESIG_LAST &&
            sl->tx_designation != d868uv_scanlist::TXDESIG_SELECTED)
            c_.fault(FAULT_CHANGED, "Scanlist", number,
                     "transmit channel %u prints as Sel, which is stored as 0", sl->tx_designation);
        channel_list("Scanlist", number, sl->channels);
    }

    void contact(int c) {
        const d868uv_contact *ct = d868uv_get_contact(c);
        if (!ct) return;
        int number = c + 1;
        text("Contact", number, ct->name.b, sizeof ct->name);
        // Only two bits are kept on reading back, so a type of 5 returns as 1. Type 3 fits in the
        // two bits but has no name that the script accepts, hence the different fault. Call alerts
        // below follow the same rule.
        if (ct->call_type == 3)
            c_.fault(FAULT_REFUSED, "Contact", number, "call type 3 prints as Unknown");
        else if (ct->call_type > 3)
            c_.fault(FAULT_CHANGED, "Contact", number, "call type %u is stored as %u",
                     ct->call_type, ct->call_type & 3);
        c_.bcd_call_id("Contact", number, ct->call_id.get());
        if (ct->call_alert == 3)
            c_.fault(FAULT_REFUSED, "Contact", number, "call alert 3 prints as Unknown");
        else if (ct->call_alert > 3)
            c_.fault(FAULT_CHANGED, "Contact", number, "call alert %u is stored as %u",
                     ct->call_alert, ct->call_alert & 3);
    }

    // Unlike channel_list(), an empty first slot does not hide the others here: each filled slot
    // is shown, so nothing can be dropped.
    void grouplist(int g) {
        if (!d868uv_grouplist_present(g)) return;
        const d868uv_grouplist &gl = *d868uv_grouplist_at(g);
        text("Grouplist", g + 1, gl.name.b, sizeof gl.name);
        std::vector<long> shown;
        for (int i = 0; i < D868UV_GROUPLIST_SLOTS; i++) {
            uint32_t c = gl.contacts[i].get();
            index("Grouplist", g + 1, "contact", c, D868UV_NONE_32, D868UV_CONTACT_COUNT);
            if (c != D868UV_NONE_32) shown.push_back(static_cast<long>(c) + 1);
        }
        c_.list("Grouplist", g + 1, "contact", shown);
    }

    const RadioDriver *radio_;
    ImageCheck &c_;
};

}  // namespace

// The tables are read in place through the d868uv accessors, so the image to be checked must
// already be loaded. The Checker lives only for this call and just borrows radio and check.
void d868uv_check_image(const RadioDriver *radio, ImageCheck &check) {
    Checker(radio, check).run();
}
