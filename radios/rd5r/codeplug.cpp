// The neutral model filled from an image of the families on the RD-5R code, and written back
// into one. The model holds what the family's printed script shows; writing it is what
// applying that script does.
#include "radios/rd5r/codeplug.h"

#include <cstring>

#include "codeplug/fields.h"
#include "codeplug/text.h"
#include "radios/rd5r/family.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Values between the record fields and the model

template <int N>
std::string text_of(const ascii_text<N> &field) {
    return text_of_bytes(field.b, N);
}
// Pads the rest of the field with RD5R_TEXT_FILL. The message code further down relies on that
// fill to find the end of a text.
template <int N>
void store_text(ascii_text<N> &field, const std::string &text) {
    store_bytes_text(field.b, N, text, RD5R_TEXT_FILL);
}

// Returns a reference into radio_image, so storing through it changes the image itself. An offset
// carries no width, so the caller must pair it with the matching N.
template <int N>
ascii_text<N> &text_at(size_t offset) {
    return *record_at<ascii_text<N>>(radio_image, offset);
}

// ---------------------------------------------------------------------------------------------
// Channels

codeplug_channel fill_channel(const rd5r_family &f, int index, const rd5r_channel &ch) {
    codeplug_channel c;
    // The model numbers channels from 1, the image's table from 0; store_channel takes the 1 off
    // again.
    c.number = index + 1;
    c.name = text_of(ch.name);
    c.mode = channel_mode_of(ch.channel_mode.get(), rd5r_channel::MODE_DIGITAL,
                             rd5r_channel::MODE_ANALOG);
    // In use, yet in neither channel table: the conversion reports it as dropped.
    if (c.mode == codeplug_mode::other) return c;
    c.rx_hz = static_cast<uint32_t>(bcd_to_hz(ch.rx_freq.get()));
    c.tx_hz = static_cast<uint32_t>(bcd_to_hz(ch.tx_freq.get()));
    c.power = column_value(rd5r_power_codes, ch.power_high(), CODE_ANY_ROW, codeplug_power::low);
    // Index 0 means no scan list and leaves the model's value unset. The group list and contact
    // indexes below are treated the same way.
    if (ch.scan_list_index.get()) c.scan_list = ch.scan_list_index.get();
    c.timeout = rd5r_timeout.seconds(ch.tot.get());
    c.rx_only = ch.rx_only();
    bool digital = c.mode == codeplug_mode::digital;
    // The admit code is looked up in the row for the channel's mode. The last argument is the
    // value taken when the table has no match.
    c.admit = column_value(rd5r_admit_codes, rd5r_admit_code(ch, digital), code_row(digital),
                           codeplug_admit::always);
    // A digital channel returns early, so its squelch, tones and bandwidth keep the model's
    // defaults and leftover analog bytes are not shown.
    if (digital) {
        c.color_code = ch.color_code.get();
        c.time_slot = ch.time_slot_2() ? 2 : 1;
        if (ch.group_list_index.get()) c.group_list = ch.group_list_index.get();
        if (ch.contact_index.get()) c.contact = ch.contact_index.get();
        return c;
    }
    // Both forms of squelch are passed, the level and the Normal flag. The family's parameter
    // decides which of them counts.
    c.squelch = squelch_value(f.squelch == rd5r_squelch_field::byte55_level, rd5r_squelch_levels,
                              ch.squelch.get(), ch.squelch_normal());
    c.rx_tone = tone_of_word(ch.rx_tone.get());
    c.tx_tone = tone_of_word(ch.tx_tone.get());
    c.bandwidth_hz = column_value(rd5r_bandwidth_codes, ch.bandwidth_25(), CODE_ANY_ROW, 12500);
    return c;
}

void store_channel(const rd5r_family &f, const codeplug_channel &c) {
    // Value-initialised, so whatever is not set below is written as zero.
    rd5r_channel_values v{};
    set_channel_values(v, c, f.squelch == rd5r_squelch_field::byte55_level);
    // A power the radio does not have is stored as High.
    v.power_high = column_code_of(rd5r_power_codes, c.power, CODE_ANY_ROW, 1);
    // A channel without a time-out is stored as 0 steps.
    v.tot_steps = static_cast<int>(rd5r_timeout.steps(c.timeout.value_or(0)));
    v.admit = column_code_of(rd5r_admit_codes, c.admit, CODE_ANY_ROW, 0);
    v.bandwidth_25 = column_code_of(rd5r_bandwidth_codes, c.bandwidth_hz, CODE_ANY_ROW, 0);

    // The record is written first and its name is stored into it afterwards. Both calls take the
    // zero-based index, so channel 1 goes to index 0.
    rd5r_write_channel(f, c.number - 1, v);
    store_text(rd5r_channel_record(c.number - 1)->name, c.name);
}

}  // namespace

void rd5r_fill_codeplug(const rd5r_family &f, codeplug &out) {
    // Starts from an empty model, because the loops below only append and would otherwise add to
    // earlier contents.
    out = codeplug{};
    codeplug_settings &s = out.settings;
    s.radio_id = record_at<bcd8>(radio_image, RD5R_RADIO_ID)->get();
    s.name = text_of(text_at<RD5R_RADIO_NAME_SIZE>(RD5R_RADIO_NAME));
    s.intro_line_1 = text_of(text_at<RD5R_INTRO_LINE_SIZE>(RD5R_INTRO_LINE1));
    s.intro_line_2 = text_of(text_at<RD5R_INTRO_LINE_SIZE>(RD5R_INTRO_LINE2));

    // Unused entries are skipped but numbers are kept: if only channels 1 and 4 are in use, the
    // vector has two elements numbered 1 and 4. Position in a vector is therefore not the entry's
    // number, here or in the tables below.
    for (int i = 0; i < RD5R_CHANNEL_COUNT; i++)
        if (const rd5r_channel *ch = rd5r_get_channel(i))
            out.channels.push_back(fill_channel(f, i, *ch));

    // The last member stays empty because these radios have a single channel list per zone.
    for (int n = 1; n <= RD5R_ZONE_COUNT; n++)
        if (const rd5r_zone *z = rd5r_get_zone(n))
            out.zones.push_back(
                {n, text_of(z->name), slot_list(z->channels.slot, RD5R_ZONE_SLOTS), {}});

    for (int n = 1; n <= f.scanlist_count; n++) {
        const rd5r_scanlist *sl = rd5r_get_scanlist(f, n);
        if (!sl) continue;
        codeplug_scanlist s;
        s.number = n;
        s.name = text_of(sl->name);
        const ChannelRefCode &code = rd5r_channel_ref_code;
        s.priority_1 = channel_ref_value(sl->priority_ch1.get(), code, codeplug_channel_ref::none);
        s.priority_2 = channel_ref_value(sl->priority_ch2.get(), code, codeplug_channel_ref::none);
        s.tx_channel =
            channel_ref_value(sl->tx_designated_ch.get(), code, codeplug_channel_ref::last);
        // Slot 0 holds the selected channel; the listed channels follow it, when there are any.
        if (sl->member.get(1) != RD5R_REF_NONE)
            for (int i = 1; i < RD5R_SCANLIST_SLOTS; i++)
                if (uint16_t ref = sl->member.get(i); ref > RD5R_REF_SELECTED)
                    s.members.push_back(ref - 1);
        // Members now hold channel numbers without gaps: references 6, none, 8 from slot 1 on
        // became 5 and 7. With slot 1 empty the members stay empty even when later slots are
        // filled, which matches the printed list.
        out.scanlists.push_back(std::move(s));
    }

    for (int n = 1; n <= f.contact_count; n++)
        if (const rd5r_contact *c = rd5r_get_contact(f, n))
            out.contacts.push_back(
                {n, text_of(c->name),
                 column_value(rd5r_call_codes, c->type(), CODE_ANY_ROW, codeplug_call::unknown),
                 c->call_id.get(),
                 column_value(tone_flag_codes, c->receive_tone.get() != 0, CODE_ANY_ROW,
                              codeplug_alert::none)});

    // Runs over all the group lists and slots of the image layout, 76 lists on the GD-77, rather
    // than the smaller counts given in the features.
    for (int n = 1; n <= f.grouplist_count; n++) {
        if (!rd5r_have_grouplist(f, n)) continue;
        rd5r_grouplist g = rd5r_grouplist_at(f, n);
        out.grouplists.push_back({n, text_of(*g.name), slot_list(g.contacts, f.grouplist_slots)});
    }

    const rd5r_messages &m = *rd5r_messages_at();
    for (int n = 1; n <= RD5R_MESSAGE_COUNT; n++)
        if (m.length[n - 1] != 0) out.messages.push_back({n, text_of(m.text[n - 1])});
}

// Works on the image already in radio_image, and each table is erased before it is filled, so
// entries missing from the model do not survive. Entry numbers are turned straight into table
// positions and must already lie within the family's counts.
void rd5r_store_codeplug(const rd5r_family &f, const codeplug &in) {
    const codeplug_settings &s = in.settings;
    // Without an ID in the model the image keeps its own. The name and the intro lines are
    // overwritten even when they are empty.
    if (s.radio_id) record_at<bcd8>(radio_image, RD5R_RADIO_ID)->set(*s.radio_id);
    store_text(text_at<RD5R_RADIO_NAME_SIZE>(RD5R_RADIO_NAME), s.name);
    store_text(text_at<RD5R_INTRO_LINE_SIZE>(RD5R_INTRO_LINE1), s.intro_line_1);
    store_text(text_at<RD5R_INTRO_LINE_SIZE>(RD5R_INTRO_LINE2), s.intro_line_2);

    rd5r_erase_channels(f);
    for (const codeplug_channel &c : in.channels) store_channel(f, c);

    rd5r_erase_zones();
    for (const codeplug_zone &z : in.zones) {
        // The record is addressed directly, since after the erase no zone is marked present.
        rd5r_zone &zone = *rd5r_zone_at(z.number);
        store_text(zone.name, z.name);
        store_slots(zone.channels.slot, RD5R_ZONE_SLOTS, z.list_a);
        // Presence is a bit apart from the name, zero-based: zone 1 sets bit 0. Without it the
        // zone would not be found again.
        rd5r_zone_bitmap_at()->set(z.number - 1, true);
    }

    rd5r_erase_scanlists(f);
    for (const codeplug_scanlist &sl : in.scanlists) {
        const ChannelRefCode &code = rd5r_channel_ref_code;
        // Sets up the list with its three channel references before the name and the members go
        // in.
        rd5r_setup_scanlist(f, sl.number, channel_ref_code(sl.priority_1, code),
                            channel_ref_code(sl.priority_2, code),
                            channel_ref_code(sl.tx_channel, code));
        store_text(rd5r_scanlist_at(f, sl.number)->name, sl.name);
        // The selected channel first, as a printed list reads back ("Sel" when it is alone).
        rd5r_scanlist_append(f, sl.number, 0);
        // Members follow the selected channel in the model's order, so 5 and 7 land in slots 1 and
        // 2.
        for (int n : sl.members) rd5r_scanlist_append(f, sl.number, n);
    }

    rd5r_erase_contacts(f);
    for (const codeplug_contact &c : in.contacts) {
        // A call type without a code of its own is stored as a group call.
        unsigned type =
            column_code_of(rd5r_call_codes, c.call_type, CODE_ANY_ROW, rd5r_contact::TYPE_GROUP);
        // Any alert rings the tone.
        bool tone = column_code_of(tone_flag_codes, c.alert, CODE_ANY_ROW, 1) != 0;
        rd5r_write_contact(f, c.number, type, c.call_id, tone);
        // A contact exists by its name, so this store is what makes it present.
        store_text(rd5r_contact_at(f, c.number)->name, c.name);
    }

    rd5r_erase_grouplists(f);
    for (const codeplug_grouplist &g : in.grouplists) {
        rd5r_grouplist gl = rd5r_grouplist_at(f, g.number);
        store_text(*gl.name, g.name);
        // The count byte written next is taken from the full size of g.members, so the members
        // must fit the family's slots. Three members give a count of 4, the value the image check
        // expects.
        store_slots(gl.contacts, f.grouplist_slots, g.members);
        *gl.count = static_cast<uint8_t>(RD5R_GROUPLIST_EMPTY + g.members.size());
    }

    rd5r_erase_messages();
    for (const codeplug_message &m : in.messages) {
        ascii_text<RD5R_MESSAGE_SIZE> text;
        store_text(text, m.text);
        // The text ends at the first fill byte, or at the field's end when it is full. "HELLO"
        // gives 5, and this bare length is passed on although the record's length byte is one
        // higher.
        size_t length = 0;
        while (length < sizeof text.b && text.b[length] != RD5R_TEXT_FILL) length++;
        rd5r_set_message(m.number, text.b, length);
    }
}

void rd5r_blank_image(const rd5r_family &f) {
    // Clearing comes first, as it would wipe the header and the stamp. Zones, group lists and
    // messages need no erase call because zero bytes already mark them empty. The header is copied
    // without its terminating zero.
    memset(radio_image, 0, RD5R_IMAGE_SIZE);
    memcpy(radio_image, f.header, strlen(f.header));
    rd5r_erase_channels(f);
    rd5r_erase_scanlists(f);
    rd5r_erase_contacts(f);
    radio_image[RD5R_STAMP] = RD5R_STAMP_NONE;
}

// Binds the RD-5R's parameters to the three functions above. The GD-77 uses the same functions
// with its own parameters, so a change to any of them affects both radios.
const codeplug_family rd5r_codeplug =
    codeplug_family_of<rd5r_params, rd5r_fill_codeplug, rd5r_store_codeplug, rd5r_blank_image>(
        &rd5r_codeplug_features);
