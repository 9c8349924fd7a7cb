// Cross-check of the references between the tables after a script was applied.
#include <cstdio>

#include "frontend/driver/verify_report.h"
#include "radios/uv380/family.h"
#include "util/text.h"

namespace {

// One pass over the tables: run() tests stored numbers with the *_ok checks, reports failures
// through broken() and counts the records in use. The family is kept by reference, so it must
// outlive the object.
class Verifier {
  public:
    explicit Verifier(const uv380_family &f) : f_(f) {}

    // A reference is broken when it names a number beyond the table or a record not in use.
    bool channel_ok(int n) const {
        // The range test must come first: && keeps a number outside 1..channel_count from reaching
        // the record lookup. The limit comes from the family, as its size can differ.
        return n >= 1 && n <= f_.channel_count && uv380_channel_at(f_, n)->in_use();
    }
    bool contact_ok(int n) const {
        return n >= 1 && n <= f_.contact_count && uv380_contact_at(f_, n)->in_use();
    }
    // Static, because this table's size is one constant for the families and f_ is not needed; the
    // same holds for group lists.
    static bool scanlist_ok(int n) {
        return n >= 1 && n <= UV380_SCANLIST_COUNT && uv380_scanlist_at(n)->in_use();
    }
    static bool grouplist_ok(int n) {
        return n >= 1 && n <= UV380_GROUPLIST_COUNT && uv380_grouplist_at(n)->in_use();
    }

    // "<owner> '<name>': <what> <n> not found.", where the owner names the record.
    void broken(const char *owner, int number, const utf16_text<16> &name, const char *what,
                int n) {
        // `owner` is a format such as "Channel %d" that takes `number`.
        report_.broken(owner, number, print_utf16_name, name.bytes(), 16, what, n);
    }

    // The non-empty slots of a channel list.
    void check_channels(const char *owner, int number, const utf16_text<16> &name,
                        const le16 *slots, int count) {
        // The walk goes on past a zero slot, so a broken number behind a gap is still found.
        for (int i = 0; i < count; i++) {
            int c = slots[i].get();
            if (c != 0 && !channel_ok(c)) broken(owner, number, name, "channel", c);
        }
    }

    VerifyResult run() {
        int channels = 0, zones = 0, scanlists = 0, contacts = 0, grouplists = 0;
        for (int n = 1; n <= f_.channel_count; n++) {
            const uv380_channel &ch = *uv380_channel_at(f_, n);
            // Numbers left in an unused record are not reported.
            if (!ch.in_use()) continue;
            channels++;
            // 0 means no scan list and is no error; contact and group list below work the same
            // way.
            int scan = ch.scan_list_index.get();
            if (scan != 0 && !scanlist_ok(scan)) broken("Channel %d", n, ch.name, "scanlist", scan);
            int contact = ch.contact_index.get();
            if (contact != 0 && !contact_ok(contact))
                broken("Channel %d", n, ch.name, "contact", contact);
            int group = ch.group_list_index.get();
            if (group != 0 && !grouplist_ok(group))
                broken("Channel %d", n, ch.name, "grouplist", group);
        }
        for (int n = 1; n <= UV380_ZONE_COUNT; n++) {
            const uv380_zone &z = *uv380_zone_at(n);
            if (!z.in_use()) continue;
            zones++;
            // Without list B there is no extension record to read, so the zone's own slots are the
            // whole list.
            if (!f_.has_zone_b()) {
                check_channels("Zone %d", n, z.name, z.member_a.slot, UV380_ZONE_SLOTS);
                continue;
            }
            const uv380_zone_ext &ext = *uv380_zone_ext_at(f_, n);
            // List A starts in the zone record and goes on in the extension, hence two calls under
            // one "a" label; list B lies wholly in the extension.
            check_channels("Zone %da", n, z.name, z.member_a.slot, UV380_ZONE_SLOTS);
            check_channels("Zone %da", n, z.name, ext.ext_a.slot, UV380_ZONE_EXT_SLOTS);
            check_channels("Zone %db", n, z.name, ext.member_b.slot, UV380_ZONE_B_SLOTS);
        }
        for (int n = 1; n <= UV380_SCANLIST_COUNT; n++) {
            const uv380_scanlist &s = *uv380_scanlist_at(n);
            if (!s.in_use()) continue;
            scanlists++;
            check_channels("Scanlist %d", n, s.name, s.member.slot, UV380_SCANLIST_SLOTS);
        }
        for (int n = 1; n <= UV380_GROUPLIST_COUNT; n++) {
            const uv380_grouplist &g = *uv380_grouplist_at(n);
            if (!g.in_use()) continue;
            grouplists++;
            for (int i = 0; i < UV380_GROUPLIST_SLOTS; i++) {
                // Members here are contacts, read through get(), so check_channels does not fit.
                int c = g.member.get(i);
                if (c != 0 && !contact_ok(c)) broken("Grouplist %d", n, g.name, "contact", c);
            }
        }
        // Contacts are counted without a check of their own, as they refer to no other table here.
        for (int n = 1; n <= f_.contact_count; n++)
            if (uv380_contact_at(f_, n)->in_use()) contacts++;
        return report_.finish(channels, zones, scanlists, contacts, grouplists);
    }

  private:
    const uv380_family &f_;
    VerifyReport report_;
};

}  // namespace

VerifyResult uv380_verify_config(const uv380_family &f) {
    return Verifier(f).run();
}
