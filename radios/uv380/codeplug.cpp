// The neutral model filled from an image of the families on the MD-UV380 code, and written
// back into one. The model holds what the family's printed script shows; writing it is what
// applying that script does.
#include "radios/uv380/codeplug.h"

#include <cstring>

#include "codeplug/fields.h"
#include "codeplug/text.h"
#include "radios/uv380/family.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Values between the record fields and the model

template <int N>
std::string text_of(const utf16_text<N> &field) {
    // A field not in use gives an empty string without being decoded, so filler in the image does
    // not become a name.
    return uv380_text_in_use(field) ? text_of_utf16(field.bytes(), N) : std::string();
}
template <int N>
void store_text(utf16_text<N> &field, const std::string &text) {
    // The field's width N goes along with its bytes, so the same helper serves names, intro lines
    // and messages of different lengths.
    store_utf16_text(field.bytes(), N, text);
}

// ---------------------------------------------------------------------------------------------
// Channels

codeplug_channel fill_channel(const uv380_family &f, int n, const uv380_channel &ch) {
    // Fields are filled from the common to the mode-specific, with an early return after each
    // part. What a mode does not have keeps the model's default.
    codeplug_channel c;
    c.number = n;
    c.name = text_of(ch.name);
    c.mode =
        channel_mode_of(ch.channel_mode(), uv380_channel::MODE_DIGITAL, uv380_channel::MODE_ANALOG);
    // In use, yet in neither channel table: the conversion reports it as dropped.
    if (c.mode == codeplug_mode::other) return c;
    c.rx_hz = static_cast<uint32_t>(bcd_to_hz(ch.rx_freq.get()));
    c.tx_hz = static_cast<uint32_t>(bcd_to_hz(ch.tx_freq.get()));
    // Table and code must come from the same family, as the same number differs between them: 1 is
    // Low in byte 30 but High in the bit form. A code without a row reads as Low.
    c.power = column_value(uv380_power_table(f), uv380_power_code(f, ch), CODE_ANY_ROW,
                           codeplug_power::low);
    // The stored 0 means no scan list. The model's field is then left unset instead of holding 0;
    // group list and contact below follow the same rule.
    if (ch.scan_list_index.get()) c.scan_list = ch.scan_list_index.get();
    c.timeout = uv380_timeout.seconds(ch.tot());
    c.rx_only = ch.rx_only();
    c.admit =
        column_value(uv380_admit_codes, ch.admit_criteria(), CODE_ANY_ROW, codeplug_admit::always);
    if (c.mode == codeplug_mode::digital) {
        c.color_code = static_cast<int>(ch.color_code());
        c.time_slot = static_cast<int>(ch.time_slot());
        if (ch.group_list_index.get()) c.group_list = ch.group_list_index.get();
        if (ch.contact_index.get()) c.contact = ch.contact_index.get();
        return c;
    }
    // The flag tells which of the two squelch forms the family uses, a level or a normal/tight
    // bit, and both raw values are passed along. With levels, one above 9 reads as 1.
    c.squelch = squelch_value(f.squelch == uv380_squelch_field::byte15_level, uv380_squelch_levels,
                              ch.squelch.get(), ch.squelch_normal());
    c.rx_tone = tone_of_word(ch.rx_tone.get());
    c.tx_tone = tone_of_word(ch.tx_tone.get());
    // Codes 2 and 3 both give 25000 Hz, so the model cannot tell them apart and storing it later
    // writes 2.
    c.bandwidth_hz = column_value(uv380_bandwidth_codes, ch.bandwidth(), CODE_ANY_ROW, 12500);
    return c;
}

void store_channel(const uv380_family &f, const codeplug_channel &c) {
    // The braces zero the whole struct, so a value that neither set_channel_values() nor the lines
    // below fill in reaches the record as 0. The fields set here are those that need this family's
    // own code tables.
    uv380_channel_values v{};
    set_channel_values(v, c, f.squelch == uv380_squelch_field::byte15_level);
    // A power the radio does not have is stored as High.
    auto powers = uv380_power_table(f);
    // The inner lookup supplies the fallback. Mid has no row in the bit table, so it takes the
    // code of High there, which is 1; in the byte 30 table Mid is found directly as 2. The final 0
    // would count only for a table without High, and both tables have it.
    v.power = column_code_of(powers, c.power, CODE_ANY_ROW,
                             column_code_of(powers, codeplug_power::high, CODE_ANY_ROW, 0));
    v.timeout = c.timeout.value_or(0);
    v.admit = column_code_of(uv380_admit_codes, c.admit, CODE_ANY_ROW, 0);
    // The table is searched in order, so 25000 finds code 2 before 3. A bandwidth without a row is
    // stored as 0, which is 12.5 kHz.
    v.width = column_code_of(uv380_bandwidth_codes, c.bandwidth_hz, CODE_ANY_ROW, 0);

    uv380_channel &ch = *uv380_channel_at(f, c.number);
    uv380_write_channel(f, ch, v);
    // uv380_write_channel() does not write the name, so it is stored separately.
    store_text(ch.name, c.name);
}

}  // namespace

// Reads the tables in number order and adds only records in use. Gaps are not kept as empty
// entries: if channel 2 is unused, channel 3 is the second entry but still carries number 3, and
// references go by that number.
void uv380_fill_codeplug(const uv380_family &f, codeplug &out) {
    // Starting from an empty model keeps rows of an earlier fill from staying in the lists, which
    // are only appended to below.
    out = codeplug{};
    codeplug_settings &s = out.settings;
    // An erased ID was never set: the model says so with 0, as it does for a radio ID of 0.
    uint32_t id = record_at<le24>(radio_image, UV380_RADIO_ID)->get();
    s.radio_id = id == UV380_RADIO_ID_ERASED ? 0 : id;
    s.name = text_of(*record_at<uv380_radio_name>(radio_image, UV380_RADIO_NAME));
    s.intro_line_1 = text_of(*record_at<uv380_intro_line>(radio_image, UV380_INTRO_LINE1));
    s.intro_line_2 = text_of(*record_at<uv380_intro_line>(radio_image, UV380_INTRO_LINE2));

    for (int n = 1; n <= f.channel_count; n++) {
        const uv380_channel &ch = *uv380_channel_at(f, n);
        if (ch.in_use()) out.channels.push_back(fill_channel(f, n, ch));
    }

    for (int n = 1; n <= UV380_ZONE_COUNT; n++) {
        const uv380_zone &z = *uv380_zone_at(n);
        if (!z.in_use()) continue;
        codeplug_zone zone;
        zone.number = n;
        zone.name = text_of(z.name);
        zone.list_a = slot_list(z.member_a.slot, UV380_ZONE_SLOTS);
        if (f.has_zone_b()) {
            // List A goes on into the extension, as long as it has started in the zone.
            const uv380_zone_ext &ext = *uv380_zone_ext_at(f, n);
            // With an empty list A the extension is ignored, whatever it holds. If its first slot
            // is 0 there is nothing to append, and list A ends with the zone's own slots.
            if (!zone.list_a.empty() && ext.ext_a.get(0) != 0)
                append_slots(zone.list_a, ext.ext_a.slot, UV380_ZONE_EXT_SLOTS);
            zone.list_b = slot_list(ext.member_b.slot, UV380_ZONE_B_SLOTS);
        }
        out.zones.push_back(std::move(zone));
    }

    for (int n = 1; n <= UV380_SCANLIST_COUNT; n++) {
        const uv380_scanlist &sl = *uv380_scanlist_at(n);
        if (!sl.in_use()) continue;
        codeplug_scanlist s;
        s.number = n;
        s.name = text_of(sl.name);
        const ChannelRefCode &code = uv380_channel_ref_code;
        // The last argument differs by field: none for the two priority channels, last for the
        // transmit channel. The three lines are therefore not interchangeable.
        s.priority_1 = channel_ref_value(sl.priority_ch1.get(), code, codeplug_channel_ref::none);
        s.priority_2 = channel_ref_value(sl.priority_ch2.get(), code, codeplug_channel_ref::none);
        s.tx_channel =
            channel_ref_value(sl.tx_designated_ch.get(), code, codeplug_channel_ref::last);
        s.members = slot_list(sl.member.slot, UV380_SCANLIST_SLOTS);
        out.scanlists.push_back(std::move(s));
    }

    for (int n = 1; n <= f.contact_count; n++) {
        const uv380_contact &ct = *uv380_contact_at(f, n);
        if (!ct.in_use()) continue;
        // The entry is filled by position, so these values must stay in the order of the model's
        // members: number, name, call type, call ID, alert. Codes without a row give an unknown
        // call type and no alert.
        out.contacts.push_back(
            {n, text_of(ct.name),
             column_value(uv380_call_codes, ct.call_type(), CODE_ANY_ROW, codeplug_call::unknown),
             ct.call_id.get(),
             column_value(tone_flag_codes, ct.receive_tone(), CODE_ANY_ROW, codeplug_alert::none)});
    }

    for (int n = 1; n <= UV380_GROUPLIST_COUNT; n++) {
        const uv380_grouplist &g = *uv380_grouplist_at(n);
        if (g.in_use())
            out.grouplists.push_back(
                {n, text_of(g.name), slot_list(g.member.slot, UV380_GROUPLIST_SLOTS)});
    }

    for (int n = 1; n <= UV380_MESSAGE_COUNT; n++) {
        const uv380_message &m = *uv380_message_at(n);
        if (m.in_use()) out.messages.push_back({n, text_of(m.text)});
    }
}

// Writes the settings, then handles each table in two steps: first it is emptied, then the model's
// rows are written to the records their numbers name. Records the model does not list thus end up
// empty instead of keeping old content. The numbers go straight to the record accessors, so they
// must lie within the family's tables.
void uv380_store_codeplug(const uv380_family &f, const codeplug &in) {
    // An ID that is not set leaves the stored one alone, while a set ID of 0 is written as 0. The
    // mask cuts the value to the 24 bits the field has: 0x1234567 is stored as 0x234567.
    if (in.settings.radio_id)
        record_at<le24>(radio_image, UV380_RADIO_ID)->set(*in.settings.radio_id & 0xFFFFFF);
    store_text(*record_at<uv380_radio_name>(radio_image, UV380_RADIO_NAME), in.settings.name);
    store_text(*record_at<uv380_intro_line>(radio_image, UV380_INTRO_LINE1),
               in.settings.intro_line_1);
    store_text(*record_at<uv380_intro_line>(radio_image, UV380_INTRO_LINE2),
               in.settings.intro_line_2);

    // This has to come before the loop. uv380_write_channel() leaves bits that a row does not set
    // as they are, so they take their values from the reset record.
    uv380_reset_channels(f);
    for (const codeplug_channel &c : in.channels) store_channel(f, c);

    uv380_clear_zones(f);
    for (const codeplug_zone &z : in.zones) {
        uv380_zone &zone = *uv380_zone_at(z.number);
        store_text(zone.name, z.name);
        store_slots(zone.member_a.slot, UV380_ZONE_SLOTS, z.list_a);
        if (!f.has_zone_b()) continue;
        uv380_zone_ext &ext = *uv380_zone_ext_at(f, z.number);
        // The last argument is the position in list A from which to go on. The zone takes the
        // first UV380_ZONE_SLOTS members and the extension those after them, so without the offset
        // it would repeat the beginning of the list.
        store_slots(ext.ext_a.slot, UV380_ZONE_EXT_SLOTS, z.list_a, UV380_ZONE_SLOTS);
        store_slots(ext.member_b.slot, UV380_ZONE_B_SLOTS, z.list_b);
    }

    uv380_reset_scanlists();
    for (const codeplug_scanlist &s : in.scanlists) {
        uv380_scanlist &sl = *uv380_scanlist_at(s.number);
        store_text(sl.name, s.name);
        const ChannelRefCode &code = uv380_channel_ref_code;
        // The same code table serves both directions: no channel becomes 0xFFFF, the selected
        // channel 0, and channel 7 is stored as 7.
        sl.priority_ch1.set(channel_ref_code(s.priority_1, code));
        sl.priority_ch2.set(channel_ref_code(s.priority_2, code));
        sl.tx_designated_ch.set(channel_ref_code(s.tx_channel, code));
        store_slots(sl.member.slot, UV380_SCANLIST_SLOTS, s.members);
    }

    uv380_erase_contacts(f);
    for (const codeplug_contact &c : in.contacts) {
        uv380_contact &ct = *uv380_contact_at(f, c.number);
        // A call type without a row in the table is stored as a group call.
        unsigned type =
            column_code_of(uv380_call_codes, c.call_type, CODE_ANY_ROW, uv380_contact::TYPE_GROUP);
        // Any alert rings the tone.
        unsigned tone = column_code_of(tone_flag_codes, c.alert, CODE_ANY_ROW, 1);
        ct.call_id.set(c.call_id);
        ct.set_type_and_tone(type, tone);
        store_text(ct.name, c.name);
    }

    uv380_clear_grouplists();
    for (const codeplug_grouplist &g : in.grouplists) {
        uv380_grouplist &gl = *uv380_grouplist_at(g.number);
        store_text(gl.name, g.name);
        store_slots(gl.member.slot, UV380_GROUPLIST_SLOTS, g.members);
    }

    uv380_clear_messages();
    for (const codeplug_message &m : in.messages)
        store_text(uv380_message_at(m.number)->text, m.text);
}

void uv380_blank_image(const uv380_family &f) {
    // The zeroing must come first, since the resets after it put in bytes that it would wipe out.
    // Zones, group lists and messages get no call of their own here: zeroed records are their
    // empty state.
    memset(radio_image, 0, f.image_size);
    uv380_reset_channels(f);
    uv380_reset_scanlists();
    uv380_erase_contacts(f);
    radio_image[UV380_STAMP_DATE] = 0xFF;
}

// The functions and uv380_params are template arguments, so the adapter is bound to this one
// family at compile time. The features are passed by address and must outlive it, which the
// namespace-scope constant does.
const codeplug_family uv380_codeplug =
    codeplug_family_of<uv380_params, uv380_fill_codeplug, uv380_store_codeplug, uv380_blank_image>(
        &uv380_codeplug_features);
