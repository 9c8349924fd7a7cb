// Records of the MD-UV380 family image, and the table resets a script's first rows perform.
#include "radios/uv380/layout.h"

#include <cstring>

#include "frontend/driver/driver.h"

// Turns 1-based record numbers into pointers into the shared radio_image, and puts single records
// or whole tables back to their empty state. The lookups compute an offset without checking n, so
// a caller passes 1 up to the table's count; 0, the mark for no reference, would land in front of
// the table. Empty differs by record: channels and scan lists are filled from a template, contacts
// get an erased pattern, and the rest become zeros.
uv380_channel *uv380_channel_at(const uv380_family &f, int n) {
    return record_at<uv380_channel>(radio_image, f.channel_base + (n - 1) * sizeof(uv380_channel));
}

uv380_contact *uv380_contact_at(const uv380_family &f, int n) {
    return record_at<uv380_contact>(radio_image, f.contact_base + (n - 1) * sizeof(uv380_contact));
}

uv380_zone *uv380_zone_at(int n) {
    return record_at<uv380_zone>(radio_image, UV380_ZONE_BASE + (n - 1) * sizeof(uv380_zone));
}

// Call this only when f.has_zone_b() holds: with a zone_ext_base of 0 the offset would fall at the
// start of the image, not in an extension table.
uv380_zone_ext *uv380_zone_ext_at(const uv380_family &f, int n) {
    return record_at<uv380_zone_ext>(radio_image,
                                     f.zone_ext_base + (n - 1) * sizeof(uv380_zone_ext));
}

uv380_scanlist *uv380_scanlist_at(int n) {
    return record_at<uv380_scanlist>(radio_image,
                                     UV380_SCANLIST_BASE + (n - 1) * sizeof(uv380_scanlist));
}

uv380_grouplist *uv380_grouplist_at(int n) {
    return record_at<uv380_grouplist>(radio_image,
                                      UV380_GROUPLIST_BASE + (n - 1) * sizeof(uv380_grouplist));
}

uv380_message *uv380_message_at(int n) {
    return record_at<uv380_message>(radio_image,
                                    UV380_MESSAGE_BASE + (n - 1) * sizeof(uv380_message));
}

void uv380_reset_channel(const uv380_family &f, uv380_channel *ch) {
    uint8_t *bytes = reinterpret_cast<uint8_t *>(ch);
    memcpy(bytes, UV380_CHANNEL_RESET, sizeof(uv380_channel));
    // This must follow the memcpy, which brings in the template's own byte 15.
    bytes[UV380_CHANNEL_RESET_SQUELCH] = f.reset_squelch_byte;
}

void uv380_reset_channels(const uv380_family &f) {
    for (int n = 1; n <= f.channel_count; n++) uv380_reset_channel(f, uv380_channel_at(f, n));
}

void uv380_clear_zones(const uv380_family &f) {
    // The records lie back to back, so one memset from zone 1 covers the table: 250 * 64 = 16000
    // bytes.
    memset(uv380_zone_at(1), 0, UV380_ZONE_COUNT * sizeof(uv380_zone));
    if (f.has_zone_b())
        memset(uv380_zone_ext_at(f, 1), 0, UV380_ZONE_COUNT * sizeof(uv380_zone_ext));
}

void uv380_clear_zone(const uv380_family &f, int n, bool list_b_only) {
    if (!list_b_only) memset(uv380_zone_at(n), 0, sizeof(uv380_zone));
    if (!f.has_zone_b()) return;
    uv380_zone_ext *ext = uv380_zone_ext_at(f, n);
    // Only member_b is wiped here, because ext_a in the same record holds slots 17-64 of list A.
    if (list_b_only)
        memset(ext->member_b.bytes(), 0, sizeof ext->member_b);
    else
        memset(ext, 0, sizeof *ext);
}

void uv380_reset_scanlist(int n) {
    uint8_t *bytes = reinterpret_cast<uint8_t *>(uv380_scanlist_at(n));
    memcpy(bytes, UV380_SCANLIST_RESET_HEAD, sizeof UV380_SCANLIST_RESET_HEAD);
    memset(bytes + sizeof UV380_SCANLIST_RESET_HEAD, 0,
           sizeof(uv380_scanlist) - sizeof UV380_SCANLIST_RESET_HEAD);
}

void uv380_reset_scanlists() {
    for (int n = 1; n <= UV380_SCANLIST_COUNT; n++) uv380_reset_scanlist(n);
}

void uv380_erase_contact(uv380_contact *c) {
    memset(c, 0, sizeof *c);
    // With these four bytes at 0xFF the type bits are not zero, so it is the zeroed name that
    // makes in_use() false.
    c->call_id.set(0xFFFFFF);
    c->flags_3.set(0xFF);
}

void uv380_erase_contacts(const uv380_family &f) {
    for (int n = 1; n <= f.contact_count; n++) uv380_erase_contact(uv380_contact_at(f, n));
}

void uv380_clear_grouplists() {
    memset(uv380_grouplist_at(1), 0, UV380_GROUPLIST_COUNT * sizeof(uv380_grouplist));
}

void uv380_clear_messages() {
    memset(uv380_message_at(1), 0, UV380_MESSAGE_COUNT * sizeof(uv380_message));
}
