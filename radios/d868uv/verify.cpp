// Checking the references of a D868UV family image before it is saved or written.
#include <cstdio>

#include "frontend/driver/verify_report.h"
#include "radios/d868uv/family.h"
#include "radios/d868uv/layout.h"
#include "util/text.h"

namespace {

// "Channel %d '<name>': <what> %d not found."
void channel_problem(VerifyReport &report, int n, const d868uv_channel *ch, const char *what,
                     int number) {
    // The callers pass n zero-based but number already raised by one, so only n is adjusted here.
    report.broken("Channel %d", n + 1, print_8bit_name, ch->name.b, sizeof ch->name, what, number);
}

}  // namespace

// Problems are gathered in the report instead of ending the check at the first one, so a single
// run covers channels, zones, scan lists, group lists and contacts. The image itself is only read.
VerifyResult d868uv_verify_config(const RadioDriver *radio) {
    VerifyReport report;
    int nchannels = 0, nzones = 0, nscanlists = 0, ncontacts = 0, nglists = 0;

    for (int n = 0; n < D868UV_CHANNEL_COUNT; n++) {
        const d868uv_channel *ch = d868uv_get_channel(n);
        if (!ch) continue;
        nchannels++;
        uint8_t scan = d868uv_channel_scan_list(radio, *ch);
        // The "none" value has to be ruled out before the lookup, or a channel without a scan list
        // would count as broken. A stored index of 4 with no such list is reported as scanlist 5.
        if (scan != D868UV_NONE_8 && !d868uv_get_scanlist(scan))
            channel_problem(report, n, ch, "scanlist", scan + 1);
        uint16_t contact = ch->tx_contact.get();
        if (contact != D868UV_NONE_16 && !d868uv_get_contact(contact))
            channel_problem(report, n, ch, "contact", contact + 1);
        if (ch->rx_group_list != D868UV_NONE_8 && !d868uv_grouplist_present(ch->rx_group_list))
            channel_problem(report, n, ch, "grouplist", ch->rx_group_list + 1);
    }

    for (int z = 0; z < D868UV_ZONE_COUNT; z++) {
        if (!d868uv_zone_in_use(z)) continue;
        nzones++;
        const d868uv_zone_list *zl = d868uv_zone_list_at(z);
        for (int i = 0; i < D868UV_ZONE_SLOTS; i++) {
            uint16_t n = zl->channels.get(i);
            // An empty slot is skipped, not taken as the end of the list, so channels after a hole
            // are still checked.
            if (n == D868UV_NONE_16 || d868uv_get_channel(n)) continue;
            report.broken("Zone %da", z + 1, print_8bit_name, d868uv_zone_name_at(z)->name.b, 16,
                          "channel", n + 1);
        }
    }

    for (int s = 0; s < D868UV_SCANLIST_COUNT; s++) {
        const d868uv_scanlist *sl = d868uv_get_scanlist(s);
        if (!sl) continue;
        nscanlists++;
        for (int i = 0; i < D868UV_SCANLIST_SLOTS; i++) {
            uint16_t n = sl->channels.get(i);
            if (n == D868UV_NONE_16 || d868uv_get_channel(n)) continue;
            report.broken("Scanlist %d", s + 1, print_8bit_name, sl->name.b, sizeof sl->name,
                          "channel", n + 1);
        }
    }

    for (int g = 0; g < D868UV_GROUPLIST_COUNT; g++) {
        if (!d868uv_grouplist_present(g)) continue;
        nglists++;
        const d868uv_grouplist *gl = d868uv_grouplist_at(g);
        for (int i = 0; i < D868UV_GROUPLIST_SLOTS; i++) {
            uint32_t c = gl->contacts[i].get();
            // The range test comes before the lookup, so an index at or past the contact count
            // never reaches it and is reported as broken.
            if (c == D868UV_NONE_32 ||
                (c < static_cast<uint32_t>(D868UV_CONTACT_COUNT) && d868uv_get_contact(c)))
                continue;
            report.broken("Grouplist %d", g + 1, print_8bit_name, gl->name.b, sizeof gl->name,
                          "contact", static_cast<long long>(c) + 1);
        }
    }

    // The count must be complete before the next loop, which uses it as its bound. With contacts
    // at indexes 0, 1 and 3 the count is 3, and k = 3 finds index 2 empty, so contact 3 is
    // reported missing.
    for (int c = 0; c < D868UV_CONTACT_COUNT; c++)
        if (d868uv_get_contact(c)) ncontacts++;
    // The radio looks contacts up by position: they must fill 1..count without a gap.
    for (int k = 1; k <= ncontacts; k++) {
        if (!d868uv_get_contact(k - 1)) {
            report.problem("Contact %d is missing.\nContacts must be continuous for %s.\n", k,
                           radio->name);
            // One gap is enough to refuse the order, so later ones are not listed.
            break;
        }
    }

    return report.finish(nchannels, nzones, nscanlists, ncontacts, nglists);
}
