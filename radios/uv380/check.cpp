// The image check of the families on the MD-UV380 code: every value of the records in use, for
// what no such radio stores and what the printed script does not carry back.
#include "frontend/driver/image_check.h"
#include "radios/uv380/family.h"
#include "util/text.h"

namespace {

// The longest transmit time-out the script takes: 555 seconds, 37 steps of 15.
constexpr unsigned TOT_STEPS_READ = 37;

// Visits the tables in turn, skips records not in use and hands the values of the others to the
// ImageCheck, which the caller owns and which receives the findings. The checker keeps no result
// itself and does not write to the image. Findings depend on the family: its counts, power field,
// squelch field and whether it has a zone list B decide which tests apply.
class Checker {
  public:
    Checker(const uv380_family &f, ImageCheck &check) : f_(f), c_(check) {}

    void run() {
        c_.blank_image(0, f_.image_size);
        for (int n = 1; n <= f_.channel_count; n++) channel(n);
        for (int n = 1; n <= UV380_ZONE_COUNT; n++) zone(n);
        for (int n = 1; n <= UV380_SCANLIST_COUNT; n++) scanlist(n);
        for (int n = 1; n <= f_.contact_count; n++) contact(n);
        for (int n = 1; n <= UV380_GROUPLIST_COUNT; n++) grouplist(n);
        for (int n = 1; n <= UV380_MESSAGE_COUNT; n++) {
            const uv380_message &m = *uv380_message_at(n);
            if (m.in_use())
                c_.name("Message", n, print_utf16_name, m.text.bytes(), UV380_MESSAGE_UNITS);
        }
        settings();
    }

  private:
    template <int N>
    void text(const char *entry, int n, const utf16_text<N> &field) {
        // The settings texts are not records with an in_use() of their own, so the field's content
        // decides whether there is anything to check. N comes from the field's type and gives its
        // width.
        if (uv380_text_in_use(field)) c_.name(entry, n, print_utf16_name, field.bytes(), N);
    }

    void settings() {
        // Entry number 0 is passed because these are single fields, not rows of a numbered table.
        text("Name", 0, *record_at<uv380_radio_name>(radio_image, UV380_RADIO_NAME));
        text("Intro Line 1", 0, *record_at<uv380_intro_line>(radio_image, UV380_INTRO_LINE1));
        text("Intro Line 2", 0, *record_at<uv380_intro_line>(radio_image, UV380_INTRO_LINE2));
    }

    void channel(int n) {
        const uv380_channel &ch = *uv380_channel_at(f_, n);
        if (!ch.in_use()) return;
        unsigned mode = ch.channel_mode();
        bool digital = mode == uv380_channel::MODE_DIGITAL;
        // Findings are filed under the table in which the script prints the channel. Anything not
        // digital starts as Analog; the branch below replaces that for a mode that is neither.
        const char *entry = digital ? "Digital" : "Analog";
        // Such a channel is still checked for its name, frequencies, power, scan list and
        // time-out, under the entry "Channel". The digital and analog tests further down are both
        // skipped for it.
        if (!digital && mode != uv380_channel::MODE_ANALOG) {
            // Neither channel table shows it: the script drops it.
            c_.fault(FAULT_NOT_CODEPLUG | FAULT_CHANGED, "Channel", n,
                     "channel mode %u is neither analog (1) nor digital (2), so the script leaves "
                     "the channel out",
                     mode);
            entry = "Channel";
        }
        c_.name(entry, n, print_utf16_name, ch.name.bytes(), 16);
        c_.frequency(entry, n, "receive frequency", ch.rx_freq.get());
        c_.frequency(entry, n, "transmit frequency", ch.tx_freq.get());
        // Codes 0 and 1 both print as Low in the byte 30 form, and reading Low back gives 0. In
        // the bit form 1 means High, so the test must stay limited to this field.
        if (f_.power == uv380_power_field::byte30_low_mid_high && ch.power() == 1)
            c_.fault(FAULT_CHANGED, entry, n, "power 1 prints as Low, which is stored as 0");
        // Only the index and the highest number of the table are passed, so this is a test of the
        // value and not of whether the scan list is in use.
        c_.reference(entry, n, "scan list", ch.scan_list_index.get(), UV380_SCANLIST_COUNT);
        // The field counts steps of 15 seconds: 37 steps are 555 s and pass, 38 steps are 570 s
        // and are reported.
        if (ch.tot() > TOT_STEPS_READ)
            c_.fault(FAULT_REFUSED, entry, n,
                     "time-out %u s is longer than the 555 s a script sets", ch.tot() * 15);
        unsigned admit = ch.admit_criteria();
        if (digital) {
            // Criterion 2 reads back only in analog rows and 3 only in digital rows, as
            // uv380_admit_codes marks them. Each mode's branch therefore tests for the other one's
            // criterion.
            if (admit == 2)
                c_.fault(FAULT_REFUSED, entry, n, "admit criterion Tone is one of analog channels");
            unsigned slot = ch.time_slot();
            if (slot != 1 && slot != 2)
                c_.fault(FAULT_REFUSED, entry, n, "time slot %u is neither 1 nor 2", slot);
            c_.reference(entry, n, "group list", ch.group_list_index.get(), UV380_GROUPLIST_COUNT);
            c_.reference(entry, n, "contact", ch.contact_index.get(), f_.contact_count);
        } else if (mode == uv380_channel::MODE_ANALOG) {
            if (admit == 3)
                c_.fault(FAULT_REFUSED, entry, n,
                         "admit criterion Color is one of digital channels");
            // Levels 0 to 9 survive a print and a read. A stored 12 prints as 1 and comes back as
            // 1. The other squelch form holds no level, so it is left out.
            if (f_.squelch == uv380_squelch_field::byte15_level && ch.squelch.get() > 9)
                c_.fault(FAULT_CHANGED, entry, n,
                         "squelch level %u prints as 1, which is stored as 1", ch.squelch.get());
            c_.tone(entry, n, "receive tone", ch.rx_tone.get());
            c_.tone(entry, n, "transmit tone", ch.tx_tone.get());
            // Widths 2 and 3 both print as 25, and reading 25 picks code 2, so only a stored 3
            // changes.
            if (ch.bandwidth() == 3)
                c_.fault(FAULT_CHANGED, entry, n, "width 3 prints as 25, which is stored as 2");
        }
    }

    void zone(int n) {
        const uv380_zone &z = *uv380_zone_at(n);
        if (!z.in_use()) return;
        c_.name("Zone", n, print_utf16_name, z.name.bytes(), 16);
        ImageCheck::NumberSlots a = {z.member_a.slot, UV380_ZONE_SLOTS};
        // Families without list B have no extension record to read, so list A ends with the slots
        // in the zone itself.
        if (!f_.has_zone_b()) {
            c_.number_list("Zone", n, "channel", {a}, f_.channel_count);
            return;
        }
        // List A goes on in the zone's extension; list B is a row of its own.
        const uv380_zone_ext &ext = *uv380_zone_ext_at(f_, n);
        // The two runs of slots go into one call because together they form list A. Separate calls
        // would treat the extension as a list of its own.
        c_.number_list("Zone", n, "channel", {a, {ext.ext_a.slot, UV380_ZONE_EXT_SLOTS}},
                       f_.channel_count);
        c_.number_list("Zone", n, "channel", {{ext.member_b.slot, UV380_ZONE_B_SLOTS}},
                       f_.channel_count);
    }

    void channel_ref(int n, const char *what, uint16_t ref) {
        // These two values are codes for no channel and for the selected channel, not channel
        // numbers, so they must leave before the range test. Other values are the channel number
        // itself, with no offset.
        if (ref == UV380_CH_NONE || ref == UV380_CH_SELECTED) return;
        c_.reference("Scanlist", n, what, ref, f_.channel_count);
    }

    void scanlist(int n) {
        const uv380_scanlist &s = *uv380_scanlist_at(n);
        if (!s.in_use()) return;
        c_.name("Scanlist", n, print_utf16_name, s.name.bytes(), 16);
        channel_ref(n, "priority channel 1", s.priority_ch1.get());
        channel_ref(n, "priority channel 2", s.priority_ch2.get());
        channel_ref(n, "transmit channel", s.tx_designated_ch.get());
        c_.number_list("Scanlist", n, "channel", {{s.member.slot, UV380_SCANLIST_SLOTS}},
                       f_.channel_count);
    }

    void contact(int n) {
        const uv380_contact &c = *uv380_contact_at(f_, n);
        if (!c.in_use()) return;
        c_.name("Contact", n, print_utf16_name, c.name.bytes(), 16);
        if (c.call_type() == 0)
            c_.fault(FAULT_REFUSED, "Contact", n, "call type 0 is no call type (it prints as -)");
        c_.call_id("Contact", n, c.call_id.get());
    }

    void grouplist(int n) {
        const uv380_grouplist &g = *uv380_grouplist_at(n);
        if (!g.in_use()) return;
        c_.name("Grouplist", n, print_utf16_name, g.name.bytes(), 16);
        // Group list members are contact numbers, so the limit is the family's contact count and
        // not its channel count.
        c_.number_list("Grouplist", n, "contact", {{g.member.slot, UV380_GROUPLIST_SLOTS}},
                       f_.contact_count);
    }

    const uv380_family &f_;
    ImageCheck &c_;
};

}  // namespace

void uv380_check_image(const uv380_family &f, ImageCheck &check) {
    Checker(f, check).run();
}
