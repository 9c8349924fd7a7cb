// The neutral model filled from a D868UV family image, and written back into one. The model
// holds what the family's printed script shows; writing it is what applying that script does.
#include "radios/d868uv/codeplug.h"

#include <algorithm>
#include <cstring>

#include "codeplug/text.h"
#include "radios/d868uv/d868uv.h"
#include "radios/d868uv/family.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Tones: the channel's flags, indices and code words, and the parser's signed tone value

// DCS code word (octal digits in bits 0-8, bit 9 inverted) and the code as written.
codeplug_tone dcs_of_word(uint16_t word) {
    // Each octal digit becomes a decimal one, so the number reads as the code is written: word
    // 0x213 has digits 0, 2, 3 and bit 9 set, giving 23 inverted.
    int code = (word >> 6 & 7) * 100 + (word >> 3 & 7) * 10 + (word & 7);
    return {codeplug_tone::dcs, code, (word & D868UV_DCS_INVERTED) != 0};
}

// When both flags are set CTCSS wins. An index past the table means the channel's custom tone;
// both sources give tenths of a hertz, so 885 stands for 88.5 Hz. No flag gives no tone, whatever
// the index and code fields hold.
std::optional<codeplug_tone> channel_tone(bool ctcss_on, unsigned index, bool dcs_on,
                                          const le16 &dcs_code, const le16 &custom) {
    if (ctcss_on)
        return codeplug_tone{
            codeplug_tone::ctcss,
            index < D868UV_CTCSS_TABLE_SIZE ? d868uv_ctcss_table[index] : custom.get(), false};
    if (dcs_on) return dcs_of_word(dcs_code.get());
    return std::nullopt;
}

// The signed tone value of d868uv_setup_channel: 0 none, DCS code word + 1, minus the CTCSS tenths.
int signed_tone(const std::optional<codeplug_tone> &tone) {
    // The sign tells the kinds apart, and the added 1 keeps DCS word 0 distinct from no tone.
    // CTCSS 88.5 Hz gives -885; DCS 023 gives octal 23, which is 19, plus 1, so 20, and inverted
    // 532. A CTCSS value of 0 comes out as 0 and therefore means no tone.
    if (!tone) return 0;
    int v = tone->value;
    if (tone->kind == codeplug_tone::ctcss) return -v;
    int word = (v / 100 % 10) << 6 | (v / 10 % 10) << 3 | v % 10;
    return word + (tone->inverted ? D868UV_DCS_INVERTED : 0) + 1;
}

// A list of 0-based indices with an empty value, as 1-based numbers: nothing when the first
// slot is empty, else every number held.
template <typename Get>
std::vector<int> index_list(int slots, uint32_t empty, Get get) {
    // Slot 0 is read unconditionally, so slots must be at least 1. Later gaps are only skipped: 0,
    // empty, 7 gives 1 and 8, while empty, 7 gives an empty list, matching what the printer shows.
    std::vector<int> list;
    if (get(0) == empty) return list;
    for (int i = 0; i < slots; i++)
        if (uint32_t v = get(i); v != empty) list.push_back(static_cast<int>(v) + 1);
    return list;
}

// N is deduced from the field, so reading and storing use that field's own length and a caller
// cannot pass a wrong one.
template <int N>
std::string text_of(const ascii_text<N> &field) {
    return text_of_bytes(field.b, N);
}
template <int N>
void store_text(ascii_text<N> &field, const std::string &text) {
    store_bytes_text(field.b, N, text, 0);
}

// ---------------------------------------------------------------------------------------------
// Channels

codeplug_channel fill_channel(const RadioDriver *radio, int n, const d868uv_channel &ch) {
    // The model holds a transmit frequency where the image holds an offset and a direction, so the
    // two are combined here. References stay unset when the slot holds its empty value, otherwise
    // they become index + 1.
    codeplug_channel c;
    c.number = n + 1;
    c.name = text_of(ch.name);
    c.mode = ch.is_digital() ? codeplug_mode::digital : codeplug_mode::analog;
    c.rx_hz = d868uv_bcd_be_to_hz(ch.rx_frequency);
    uint32_t offset = d868uv_bcd_be_to_hz(ch.tx_offset);
    switch (ch.offset_direction()) {
        case d868uv_channel::OFFSET_PLUS:
            c.tx_hz = c.rx_hz + offset;
            break;
        case d868uv_channel::OFFSET_MINUS:
            // An offset as large as the receive frequency or larger gives 0, because the
            // subtraction must not wrap below zero.
            c.tx_hz = offset < c.rx_hz ? c.rx_hz - offset : 0;
            break;
        // Covers OFFSET_NONE and the one direction code that has no meaning; both transmit on the
        // receive frequency.
        default:
            c.tx_hz = c.rx_hz;
    }
    c.power = column_value(d868uv_power_codes, ch.power(), CODE_ANY_ROW, codeplug_power::high);
    uint8_t scan = d868uv_channel_scan_list(radio, ch);
    if (scan != D868UV_NONE_8) c.scan_list = scan + 1;
    c.rx_only = ch.receive_only();
    // The admit code is looked up by mode, since one code can mean different things on digital and
    // analog channels. The early return leaves the squelch, tones and bandwidth of a digital
    // channel at the model's defaults.
    if (c.mode == codeplug_mode::digital) {
        c.admit = column_value(d868uv_admit_codes, ch.admit_criteria(), CODE_DIGITAL,
                               codeplug_admit::always);
        c.color_code = ch.color_code;
        c.time_slot = static_cast<int>(ch.time_slot());
        if (ch.rx_group_list != D868UV_NONE_8) c.group_list = ch.rx_group_list + 1;
        if (ch.tx_contact.get() != D868UV_NONE_16) c.contact = ch.tx_contact.get() + 1;
        return c;
    }
    c.admit =
        column_value(d868uv_admit_codes, ch.admit_criteria(), CODE_ANALOG, codeplug_admit::always);
    // The radio shows every channel's squelch as Normal: the level is a general setting.
    c.squelch = codeplug_squelch{codeplug_squelch::normal, 0};
    c.rx_tone = channel_tone(ch.rx_ctcss_on(), ch.rx_ctcss_index, ch.rx_dcs_on(), ch.rx_dcs_code,
                             ch.custom_ctcss);
    c.tx_tone = channel_tone(ch.tx_ctcss_on(), ch.tx_ctcss_index, ch.tx_dcs_on(), ch.tx_dcs_code,
                             ch.custom_ctcss);
    c.bandwidth_hz = column_value(d868uv_bandwidth_codes, ch.bandwidth(), CODE_ANY_ROW, 12500);
    return c;
}

// Turns the model's channel into the arguments of d868uv_setup_channel, the reverse of
// fill_channel(). In the setup record references are 1-based with 0 for none, which is why unset
// ones become 0.
void store_channel(const RadioDriver *radio, const codeplug_channel &c) {
    d868uv_channel_setup s;
    s.mode = c.mode == codeplug_mode::digital ? d868uv_channel::MODE_DIGITAL
                                              : d868uv_channel::MODE_ANALOG;
    s.name = "";
    s.power = static_cast<int>(
        column_code_of(d868uv_power_codes, c.power, CODE_ANY_ROW, d868uv_channel::POWER_HIGH));
    s.scanlist = c.scan_list.value_or(0);
    // Both frequencies are passed in MHz; the model has no offset or direction to hand over.
    s.rx_mhz = c.rx_hz / 1e6;
    s.tx_mhz = c.tx_hz / 1e6;
    s.receive_only = c.rx_only;
    s.admit = static_cast<int>(
        column_code_of(d868uv_admit_codes, c.admit, CODE_ANY_ROW, d868uv_channel::ADMIT_ALWAYS));
    if (s.mode == d868uv_channel::MODE_DIGITAL) {
        s.color_code = c.color_code;
        s.time_slot = c.time_slot;
        s.grouplist = c.group_list.value_or(0);
        s.contact = c.contact.value_or(0);
    } else {
        // An analog channel gets slot 1 whatever the model holds, and its colour code, group list
        // and contact keep the setup record's defaults.
        s.time_slot = 1;
        s.rx_tone = signed_tone(c.rx_tone);
        s.tx_tone = signed_tone(c.tx_tone);
        s.bandwidth = static_cast<int>(
            column_code_of(d868uv_bandwidth_codes, c.bandwidth_hz, CODE_ANY_ROW, 0));
    }
    d868uv_setup_channel(radio, c.number - 1, s);
    // Must follow the setup call, which was given an empty name; stored earlier, the name could be
    // overwritten.
    store_text(d868uv_channel_at(c.number - 1)->name, c.name);
}

// The records are compared by address, so radio must point at the driver's own global record and
// not at a copy. Any record other than the two named gets the last header.
const char *model_header(const RadioDriver *radio) {
    if (radio == &radio_d878uv) return "D878UV";
    if (radio == &radio_dmr6x2) return "D6X2UV";
    return "D868UVE";
}

// Starts from an empty model so nothing of an earlier fill remains. Only records in use are added,
// in ascending order, and each carries its slot index + 1. Numbers may therefore have gaps, and a
// position in a vector is not a record number.
void fill_codeplug(const RadioDriver *radio, codeplug &out) {
    out = codeplug{};
    const d868uv_radio_id &id = *d868uv_radio_id_at();
    const d868uv_settings &settings = *d868uv_settings_at();
    out.settings.radio_id = d868uv_bcd_be_to_number(id.dmr_id);
    out.settings.name = text_of(id.name);
    out.settings.intro_line_1 = text_of(settings.intro_line_1);
    out.settings.intro_line_2 = text_of(settings.intro_line_2);

    for (int n = 0; n < D868UV_CHANNEL_COUNT; n++)
        if (const d868uv_channel *ch = d868uv_get_channel(n))
            out.channels.push_back(fill_channel(radio, n, *ch));

    for (int z = 0; z < D868UV_ZONE_COUNT; z++) {
        if (!d868uv_zone_in_use(z)) continue;
        const d868uv_zone_list &zl = *d868uv_zone_list_at(z);
        // The zone's channels go into list_a; the last member stays empty, and store_codeplug()
        // reads list_a alone.
        out.zones.push_back({z + 1,
                             text_of(d868uv_zone_name_at(z)->name),
                             index_list(D868UV_ZONE_SLOTS, D868UV_NONE_16,
                                        [&](int i) { return zl.channels.get(i); }),
                             {}});
    }

    for (int s = 0; s < D868UV_SCANLIST_COUNT; s++) {
        const d868uv_scanlist *sl = d868uv_get_scanlist(s);
        if (!sl) continue;
        codeplug_scanlist list;
        list.number = s + 1;
        list.name = text_of(sl->name);
        // A priority channel counts only when its bit in priority_select is set.
        const ChannelRefCode &code = d868uv_priority_code;
        // With the bit off the stored channel is replaced by the empty value, so a leftover number
        // does not appear as a priority channel. That differs from a stored 0, which means the
        // current channel.
        uint16_t p1 = sl->priority_1_on() ? sl->priority_channel_1.get() : D868UV_NONE_16;
        uint16_t p2 = sl->priority_2_on() ? sl->priority_channel_2.get() : D868UV_NONE_16;
        list.priority_1 = channel_ref_value(p1, code, codeplug_channel_ref::none);
        list.priority_2 = channel_ref_value(p2, code, codeplug_channel_ref::none);
        list.tx_channel = {column_value(d868uv_tx_channel_codes, sl->tx_designation, CODE_ANY_ROW,
                                        codeplug_channel_ref::selected),
                           0};
        list.members = index_list(D868UV_SCANLIST_SLOTS, D868UV_NONE_16,
                                  [&](int i) { return sl->channels.get(i); });
        out.scanlists.push_back(std::move(list));
    }

    for (int c = 0; c < D868UV_CONTACT_COUNT; c++) {
        const d868uv_contact *ct = d868uv_get_contact(c);
        if (!ct) continue;
        // Codes above 3 are unknown too.
        unsigned type = std::min(ct->call_type, uint8_t{3});
        // uint8_t{3} has the type of the field, as std::min needs two arguments of one type. A
        // code of 9 becomes 3 and so prints as unknown.
        unsigned alert = std::min(ct->call_alert, uint8_t{3});
        out.contacts.push_back(
            {c + 1, text_of(ct->name),
             column_value(d868uv_call_codes, type, CODE_ANY_ROW, codeplug_call::unknown),
             d868uv_bcd_be_to_number(ct->call_id),
             column_value(d868uv_alert_codes, alert, CODE_ANY_ROW, codeplug_alert::unknown)});
    }

    for (int g = 0; g < D868UV_GROUPLIST_COUNT; g++) {
        if (!d868uv_grouplist_present(g)) continue;
        const d868uv_grouplist &gl = *d868uv_grouplist_at(g);
        // index_list() would be wrong here, because an empty first slot does not end a group list:
        // empty, 6, 2 gives 7 and 3.
        std::vector<int> members;
        for (int i = 0; i < D868UV_GROUPLIST_SLOTS; i++)
            if (uint32_t c = gl.contacts[i].get(); c != D868UV_NONE_32)
                members.push_back(static_cast<int>(c) + 1);
        out.grouplists.push_back({g + 1, text_of(gl.name), std::move(members)});
    }

    for (int m = 0; m < D868UV_MESSAGE_COUNT; m++)
        if (d868uv_message_present(m))
            out.messages.push_back({m + 1, text_of(d868uv_message_at(m)->text)});
}

// Each table is erased before it is filled, so a record absent from the model is gone from the
// image afterwards. The settings are written in place instead, and those the model does not carry
// keep their values. Record numbers count from 1 and must lie within their table, as number - 1 is
// used directly as the index.
void store_codeplug(const RadioDriver *radio, const codeplug &in) {
    d868uv_radio_id &id = *d868uv_radio_id_at();
    d868uv_settings &settings = *d868uv_settings_at();
    // Without a radio ID in the model the image keeps the one it has. The name and intro lines
    // have no such unset state and are stored even when empty.
    if (in.settings.radio_id) d868uv_number_to_bcd_be(id.dmr_id, *in.settings.radio_id);
    store_text(id.name, in.settings.name);
    store_text(settings.intro_line_1, in.settings.intro_line_1);
    store_text(settings.intro_line_2, in.settings.intro_line_2);
    settings.intro_flag = 1;  // as every applied script sets it

    d868uv_erase_channels();
    for (const codeplug_channel &c : in.channels) store_channel(radio, c);

    d868uv_erase_zones();
    for (const codeplug_zone &z : in.zones) {
        int index = z.number - 1;
        // The bit is what puts the zone in use, so a zone with no channels is kept as well.
        d868uv_zone_bitmap_at()->set(index);
        store_text(d868uv_zone_name_at(index)->name, z.name);
        // This call takes a 0-based channel index, whereas d868uv_scanlist_add_channel and
        // d868uv_grouplist_add_contact below are given the 1-based number. Mixing them up shifts
        // every member by one.
        for (int n : z.list_a) d868uv_zone_add_channel(index, n - 1);
    }

    d868uv_erase_scanlists();
    for (const codeplug_scanlist &s : in.scanlists) {
        int index = s.number - 1;
        const ChannelRefCode &code = d868uv_priority_code;
        unsigned designation = column_code_of(d868uv_tx_channel_codes, s.tx_channel.kind,
                                              CODE_ANY_ROW, d868uv_scanlist::TXDESIG_SELECTED);
        // The setup call comes first, as it builds the record with an empty name; the real name
        // and the members are then put into that record.
        d868uv_setup_scanlist(index, "", channel_ref_code(s.priority_1, code),
                              channel_ref_code(s.priority_2, code),
                              static_cast<uint8_t>(designation));
        store_text(d868uv_scanlist_at(index)->name, s.name);
        for (int n : s.members) d868uv_scanlist_add_channel(index, n);
    }

    d868uv_erase_contacts();
    for (const codeplug_contact &c : in.contacts) {
        // The last argument is the code to use for a kind that has none here, so a contact of
        // unknown type is stored as a private call and an unknown alert as none.
        unsigned type = column_code_of(d868uv_call_codes, c.call_type, CODE_ANY_ROW,
                                       d868uv_contact::CALL_PRIVATE);
        unsigned alert =
            column_code_of(d868uv_alert_codes, c.alert, CODE_ANY_ROW, d868uv_contact::ALERT_NONE);
        d868uv_build_contact(c.number - 1, "", static_cast<int>(type), c.call_id,
                             static_cast<int>(alert));
        store_text(d868uv_contact_at(c.number - 1)->name, c.name);
    }
    // Runs once, after the loop, so that the index covers all the contacts just stored.
    d868uv_rebuild_contacts_index();

    d868uv_erase_grouplists();
    for (const codeplug_grouplist &g : in.grouplists) {
        d868uv_setup_grouplist(g.number - 1, "");
        store_text(d868uv_grouplist_at(g.number - 1)->name, g.name);
        for (int c : g.members) d868uv_grouplist_add_contact(g.number - 1, c);
    }

    d868uv_erase_messages();
    // A message has no setup call or bitmap step here; storing its text is all that is done.
    for (const codeplug_message &m : in.messages)
        store_text(d868uv_message_at(m.number - 1)->text, m.text);
}

// The order matters. Zeroing comes first, since it would wipe the header and the marks of empty
// slots. The header is copied without its terminator. Erasing the tables comes last because zero
// is no empty value in them: a zero channel slot would read as channel 1.
void blank_image(const RadioDriver *radio) {
    memset(radio_image, 0, D868UV_IMAGE_SIZE);
    const char *header = model_header(radio);
    memcpy(radio_image, header, strlen(header));
    d868uv_erase_all_tables();
}

}  // namespace

// The entry points through which the neutral model reaches this family. The store function
// replaces records inside an existing image and writes no header, so radio_image must already hold
// an image of the family, loaded or made by the blank function.
const codeplug_family d868uv_codeplug = {
    .features = &d868uv_codeplug_features,
    .fill = fill_codeplug,
    .store = store_codeplug,
    .blank = blank_image,
};
