// The image check of the families on the RD-5R code: every value of the records in use, for
// what no such radio stores and what the printed script does not carry back.
#include <cstring>
#include <vector>

#include "frontend/driver/image_check.h"
#include "radios/rd5r/family.h"
#include "util/text.h"

namespace {

// The longest transmit time-out the script takes: 555 seconds, 37 steps of 15.
constexpr unsigned TOT_STEPS_READ = 37;
constexpr unsigned COLOR_CODE_MAX = 15;
// A radio ID of erased memory: never set.
constexpr uint32_t RADIO_ID_ERASED = 0xFFFFFFFF;

// Joins the four BCD bytes without decoding them, so the word shows the decimal digits when
// printed in hex: bytes 12 34 56 78 give 0x12345678. Non-decimal digits survive for the checks to
// see. The cast on the first byte matters because a byte of 0x80 or more shifted by 24 would not
// fit a signed int.
uint32_t bcd_digits(const bcd8 &field) {
    return static_cast<uint32_t>(field.b[0]) << 24 | field.b[1] << 16 | field.b[2] << 8 |
           field.b[3];
}

// Walks the global radio_image once and hands each finding to the ImageCheck. It keeps only
// references to the parameters and the check, so both must outlive it.
class Checker {
  public:
    Checker(const rd5r_family &f, ImageCheck &check) : f_(f), c_(check) {}

    // Channels are visited by zero-based index, the other tables by one-based number, as their
    // access functions expect. Scan list, contact and group list counts come from the family's
    // parameters, while channel and zone counts are shared by the families.
    void run() {
        c_.blank_image(strlen(f_.header), RD5R_IMAGE_SIZE);
        for (int i = 0; i < RD5R_CHANNEL_COUNT; i++) channel(i);
        for (int n = 1; n <= RD5R_ZONE_COUNT; n++) zone(n);
        for (int n = 1; n <= f_.scanlist_count; n++) scanlist(n);
        for (int n = 1; n <= f_.contact_count; n++) contact(n);
        for (int n = 1; n <= f_.grouplist_count; n++) grouplist(n);
        messages();
        settings();
    }

  private:
    // The width N is deduced from the field's type, so it cannot disagree with the field. A field
    // that is not in use is skipped.
    template <int N>
    void text(const char *entry, int n, const ascii_text<N> &field) {
        if (rd5r_text_in_use(field)) c_.name(entry, n, print_8bit_name, field.b, N);
    }

    void settings() {
        const bcd8 &id = *record_at<bcd8>(radio_image, RD5R_RADIO_ID);
        uint32_t digits = bcd_digits(id);
        // An erased ID is made of F digits, which are not decimal, so it has to be let through
        // before the BCD test.
        if (digits != RADIO_ID_ERASED && !bcd_word_valid(digits))
            c_.fault(FAULT_NOT_CODEPLUG, "ID", 0, "radio ID %08x is no BCD number", digits);
        text("Name", 0, *record_at<ascii_text<RD5R_RADIO_NAME_SIZE>>(radio_image, RD5R_RADIO_NAME));
        using intro_line = ascii_text<RD5R_INTRO_LINE_SIZE>;
        text("Intro Line 1", 0, *record_at<intro_line>(radio_image, RD5R_INTRO_LINE1));
        text("Intro Line 2", 0, *record_at<intro_line>(radio_image, RD5R_INTRO_LINE2));
    }

    void channel(int i) {
        const rd5r_channel *ch = rd5r_get_channel(i);
        // An unused channel has no record to look at. The same null test opens the zone, scan list
        // and contact checks.
        if (!ch) return;
        int n = i + 1;
        unsigned mode = ch->channel_mode.get();
        bool digital = mode == rd5r_channel::MODE_DIGITAL;
        bool analog = mode == rd5r_channel::MODE_ANALOG;
        const char *entry = digital ? "Digital" : analog ? "Analog" : "Channel";
        if (!digital && !analog)
            c_.fault(FAULT_NOT_CODEPLUG | FAULT_CHANGED, entry, n,
                     "channel mode %u is neither analog (0) nor digital (1), so the script leaves "
                     "the channel out",
                     mode);
        // A channel of unknown mode is still checked from here on for its name, frequencies, scan
        // list and time-out. Only the fields that depend on the mode are passed over.
        text(entry, n, ch->name);
        c_.frequency(entry, n, "receive frequency", ch->rx_freq.get());
        c_.frequency(entry, n, "transmit frequency", ch->tx_freq.get());
        c_.reference(entry, n, "scan list", ch->scan_list_index.get(), f_.scanlist_count);
        // The field counts steps of 15 seconds: 37 is 555 s and passes, 38 is 570 s and is
        // reported.
        if (ch->tot.get() > TOT_STEPS_READ)
            c_.fault(FAULT_REFUSED, entry, n,
                     "time-out %u s is longer than the 555 s a script sets", ch->tot.get() * 15u);
        unsigned admit = ch->admit_criteria.get();
        if (digital) {
            // Value 3 has no printed name. A larger one is reduced to its low two bits, so 5 is
            // reported as stored as 1.
            if (admit == 3)
                c_.fault(FAULT_REFUSED, entry, n, "admit criterion 3 prints as ???");
            else if (admit > 3)
                c_.fault(FAULT_CHANGED, entry, n, "admit criterion %u is stored as %u", admit,
                         admit & 3);
            if (ch->color_code.get() > COLOR_CODE_MAX)
                c_.fault(FAULT_NOT_CODEPLUG | FAULT_REFUSED, entry, n,
                         "colour code %u is more than 15", ch->color_code.get());
            c_.reference(entry, n, "group list", ch->group_list_index.get(), f_.grouplist_count);
            c_.reference(entry, n, "contact", ch->contact_index.get(), f_.contact_count);
        } else if (analog) {
            // An analog channel has two criteria, 0 and 1. Anything above 1 prints like 1 and
            // comes back as 1.
            if (admit > 1)
                c_.fault(FAULT_CHANGED, entry, n, "admit criterion %u prints as Free, stored as 1",
                         admit);
            // The level is judged only for a family that keeps its squelch in byte 55. The GD-77
            // uses a bit of byte 51 instead, so its byte 55 must not be read as a level.
            if (f_.squelch == rd5r_squelch_field::byte55_level && ch->squelch.get() > 9)
                c_.fault(FAULT_CHANGED, entry, n,
                         "squelch level %u prints as 5, which is stored as 5", ch->squelch.get());
            c_.tone(entry, n, "receive tone", ch->rx_tone.get());
            c_.tone(entry, n, "transmit tone", ch->tx_tone.get());
        }
    }

    void zone(int n) {
        const rd5r_zone *z = rd5r_get_zone(n);
        if (!z) return;
        text("Zone", n, z->name);
        c_.number_list("Zone", n, "channel", {{z->channels.slot, RD5R_ZONE_SLOTS}},
                       RD5R_CHANNEL_COUNT);
    }

    // A channel reference of a scan list: none, the selected channel, or channel N as N + 1.
    void channel_ref(int n, const char *what, uint16_t ref) {
        // Neither marker names a channel, so both must leave before the subtraction. Any other
        // value is one above its channel: 6 is checked as channel 5.
        if (ref == RD5R_REF_NONE || ref == RD5R_REF_SELECTED) return;
        c_.reference("Scanlist", n, what, ref - 1, RD5R_CHANNEL_COUNT);
    }

    void scanlist(int n) {
        const rd5r_scanlist *s = rd5r_get_scanlist(f_, n);
        if (!s) return;
        text("Scanlist", n, s->name);
        channel_ref(n, "priority channel 1", s->priority_ch1.get());
        channel_ref(n, "priority channel 2", s->priority_ch2.get());
        channel_ref(n, "transmit channel", s->tx_designated_ch.get());
        // Slot 0 holds the selected channel, the listed channels follow; a list whose slot 1 is
        // empty prints as "Sel".
        bool listed = false, after_gap = false;
        // Collects the channel numbers the printed list would show, which can differ from what the
        // slots hold.
        std::vector<long> shown;
        for (int i = 1; i < RD5R_SCANLIST_SLOTS; i++) {
            uint16_t ref = s->member.get(i);
            if (ref == RD5R_REF_NONE) continue;
            listed = true;
            // The test looks at slot 1 each time, not at the slot before. References 6, none, 8
            // from slot 1 on still show channels 5 and 7, while none, 6, 8 show nothing and set
            // after_gap.
            if (s->member.get(1) == RD5R_REF_NONE)
                after_gap = true;
            else
                shown.push_back(ref - 1);
            if (ref == RD5R_REF_SELECTED)
                c_.fault(FAULT_REFUSED, "Scanlist", n,
                         "slot %d holds the selected channel, which prints as channel 0", i + 1);
            else
                c_.reference("Scanlist", n, "channel", ref - 1, RD5R_CHANNEL_COUNT);
        }
        c_.list("Scanlist", n, "channel", shown);
        // Reported once for the whole list, however many channels follow the empty slot.
        if (after_gap)
            c_.fault(FAULT_CHANGED, "Scanlist", n,
                     "its channel list holds channels after an empty slot 2, which the script "
                     "leaves out");
        // Slot 0 is judged last because the wording depends on whether the loop found a listed
        // channel. Even a list with all slots empty is reported, since reading "Sel" back would
        // put the selected channel into it.
        uint16_t first = s->member.get(0);
        if (listed && first != RD5R_REF_SELECTED)
            c_.fault(FAULT_CHANGED, "Scanlist", n,
                     "its first slot holds %u, where the script puts the selected channel", first);
        else if (!listed && first != RD5R_REF_SELECTED)
            c_.fault(FAULT_CHANGED, "Scanlist", n,
                     "its empty channel list prints as Sel, which adds the selected channel");
    }

    void contact(int n) {
        const rd5r_contact *c = rd5r_get_contact(f_, n);
        if (!c) return;
        text("Contact", n, c->name);
        if (c->type() == 3) c_.fault(FAULT_REFUSED, "Contact", n, "call type 3 prints as ???");
        // The field is read as a flag, so any value but 0 prints as + and only 1 comes back
        // unchanged.
        if (c->receive_tone.get() > 1)
            c_.fault(FAULT_CHANGED, "Contact", n, "receive tone %u prints as +, stored as 1",
                     c->receive_tone.get());
        c_.bcd_call_id("Contact", n, bcd_digits(c->call_id));
    }

    void grouplist(int n) {
        // Presence has to be asked first: rd5r_grouplist_at returns a set of pointers by value, so
        // there is no null result to test.
        if (!rd5r_have_grouplist(f_, n)) return;
        rd5r_grouplist g = rd5r_grouplist_at(f_, n);
        text("Grouplist", n, *g.name);
        c_.number_list("Grouplist", n, "contact", {{g.contacts, f_.grouplist_slots}},
                       f_.contact_count);
        // Counts the filled slots over the whole list, wherever empty ones lie between them.
        int held = 0;
        for (int i = 0; i < f_.grouplist_slots; i++)
            if (g.contacts[i].get() != 0) held++;
        // The script fills what the radio keeps: the RD-5R's first 15 slots, and on the GD-77
        // the group lists whose slots are transferred.
        int room = f_.kept_slots(n) < f_.grouplist_parse_slots ? f_.kept_slots(n)
                                                               : f_.grouplist_parse_slots;
        // Only the first fault that applies is reported. On the GD-77, list 41 is refused whatever
        // it holds, and list 40 has room for the smaller of 16 and 32, so 17 contacts are refused.
        // A list that fits must have a count byte one above its contacts: 4 for three, 1 for none.
        if (n > f_.kept_grouplists())
            c_.fault(FAULT_REFUSED, "Grouplist", n, "the radio keeps only group lists 1-%d",
                     f_.kept_grouplists());
        else if (held > room)
            c_.fault(FAULT_REFUSED, "Grouplist", n, "it holds %d contacts, a script at most %d",
                     held, room);
        else if (*g.count != held + 1)
            c_.fault(FAULT_CHANGED, "Grouplist", n,
                     "its member count %u is not that of its %d contacts plus one", *g.count, held);
    }

    void messages() {
        const rd5r_messages &m = *rd5r_messages_at();
        for (int n = 1; n <= RD5R_MESSAGE_COUNT; n++) {
            // A length byte of 0 means there is no message, and its text is not looked at.
            if (m.length[n - 1] == 0) continue;
            const ascii_text<RD5R_MESSAGE_SIZE> &t = m.text[n - 1];
            if (m.count.get() == 0) {
                c_.fault(FAULT_CHANGED, "Message", n,
                         "the count of messages is 0, so the script leaves the message out");
                // The message is lost as a whole, so its text and length are not examined further.
                continue;
            }
            text("Message", n, t);
            // The length byte holds the text's length plus one, as the script stores it.
            unsigned len = 0;
            while (len < sizeof t.b && t.b[len] != 0 && t.b[len] != RD5R_TEXT_FILL) len++;
            // The text ends at a zero byte, at a fill byte or at the end of the field. "HELLO"
            // gives 5 and needs a length byte of 6.
            if (m.length[n - 1] != len + 1)
                c_.fault(FAULT_CHANGED, "Message", n,
                         "its length byte %u is not the length of its text plus one (%u)",
                         m.length[n - 1], len + 1);
        }
    }

    const rd5r_family &f_;
    ImageCheck &c_;
};

}  // namespace

// The Checker lives only for this call, so the references it holds stay valid throughout. The
// results are left in check.
void rd5r_check_image(const rd5r_family &f, ImageCheck &check) {
    Checker(f, check).run();
}
