// Cross-check of the references between the tables after a script was applied.
#include <cstdio>

#include "frontend/driver/verify_report.h"
#include "radios/rd5r/family.h"
#include "util/text.h"

namespace {

// Walks the tables by record number and checks that what one record refers to exists in another:
// channels to scan lists, contacts and group lists, zones and scan lists to channels, group lists
// to contacts. Each check method returns how many records its table has and sends broken
// references to the shared report_, so the checks have to run before run() closes the report with
// the counts. Contacts are only counted.
class Verifier {
  public:
    explicit Verifier(const rd5r_family &f) : f_(f) {}

    VerifyResult run() {
        int channels = check_channels();
        int zones = check_zones();
        int scanlists = check_scanlists();
        int grouplists = check_grouplists();
        int contacts = 0;
        for (int n = 1; n <= f_.contact_count; n++)
            if (rd5r_get_contact(f_, n)) contacts++;

        // The contact count goes in before the group list count, although it is taken last. These
        // are plain ints, so a swapped pair would still compile.
        return report_.finish(channels, zones, scanlists, contacts, grouplists);
    }

  private:
    // "<owner> '<name>': <item> <n> not found.", where the owner names the record.
    template <int N>
    void broken(const char *owner, int number, const ascii_text<N> &name, const char *item, int n) {
        report_.broken(owner, number, print_8bit_name, name.b, N, item, n);
    }

    // References number channels from 1 and rd5r_get_channel() counts from 0, so reference 5 looks
    // up index 4. Callers filter out 0 first, which would otherwise ask for index -1.
    static bool channel_ok(int n) { return rd5r_get_channel(n - 1) != nullptr; }

    int check_channels() {
        int count = 0;
        for (int i = 0; i < RD5R_CHANNEL_COUNT; i++) {
            const rd5r_channel *ch = rd5r_get_channel(i);
            if (!ch) continue;
            count++;
            int scan = ch->scan_list_index.get();
            // An index of 0 means no reference and is not looked up. The three checks are
            // independent, so one channel can give three reports.
            if (scan != 0 && !rd5r_get_scanlist(f_, scan))
                broken("Channel %d", i + 1, ch->name, "scanlist", scan);
            int contact = ch->contact_index.get();
            if (contact != 0 && !rd5r_get_contact(f_, contact))
                broken("Channel %d", i + 1, ch->name, "contact", contact);
            int group = ch->group_list_index.get();
            if (group != 0 && !rd5r_have_grouplist(f_, group))
                broken("Channel %d", i + 1, ch->name, "grouplist", group);
        }
        return count;
    }

    int check_zones() {
        int count = 0;
        for (int n = 1; n <= RD5R_ZONE_COUNT; n++) {
            const rd5r_zone *z = rd5r_get_zone(n);
            if (!z) continue;
            count++;
            for (int i = 0; i < RD5R_ZONE_SLOTS; i++) {
                int c = z->channels.get(i);
                // An empty slot is passed over and does not end the loop, so members behind a gap
                // are checked too.
                if (c != 0 && !channel_ok(c)) broken("Zone %d", n, z->name, "channel", c);
            }
        }
        return count;
    }

    // Members only: the priority and designated transmit channels are not checked.
    int check_scanlists() {
        int count = 0;
        for (int n = 1; n <= f_.scanlist_count; n++) {
            const rd5r_scanlist *s = rd5r_get_scanlist(f_, n);
            if (!s) continue;
            count++;
            for (int i = 0; i < RD5R_SCANLIST_SLOTS; i++) {
                int ref = s->member.get(i);
                // Members are stored one above the channel number: 6 means channel 5, which
                // channel_ok() looks up at index 4. The values 0 and 1 stand for no numbered
                // channel and are skipped.
                if (ref >= 2 && !channel_ok(ref - 1))
                    broken("Scanlist %d", n, s->name, "channel", ref - 1);
            }
        }
        return count;
    }

    int check_grouplists() {
        int count = 0;
        for (int n = 1; n <= f_.grouplist_count; n++) {
            if (!rd5r_have_grouplist(f_, n)) continue;
            count++;
            rd5r_grouplist g = rd5r_grouplist_at(f_, n);
            for (int i = 0; i < f_.grouplist_slots; i++) {
                // The number of slots depends on the family, so the loop is bounded by
                // f_.grouplist_slots and not by a constant.
                int c = g.contacts[i].get();
                if (c != 0 && !rd5r_get_contact(f_, c))
                    broken("Grouplist %d", n, *g.name, "contact", c);
            }
        }
        return count;
    }

    const rd5r_family &f_;
    VerifyReport report_;
};

}  // namespace

VerifyResult rd5r_verify_config(const rd5r_family &f) {
    return Verifier(f).run();
}
