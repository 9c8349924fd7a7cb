// The mapping rules of a conversion: what each value becomes on a radio that cannot hold it.
#include "codeplug/convert.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "codeplug/text.h"
#include "util/error.h"

namespace {

// Parts follow one another with "; ", so two reasons read "a; b"; an empty list gives an empty
// text, which callers take to mean that nothing changed.
std::string join_reasons(const std::vector<std::string> &reasons) {
    std::string text;
    for (const std::string &r : reasons) text += (text.empty() ? "" : "; ") + r;
    return text;
}

// ---------------------------------------------------------------------------------------------
// Text

struct FittedText {
    std::string text;
    std::string reason;  // empty when the text is kept as it is
};

// Text of a radio whose fields are of kind `from`, fitted to a field of kind `to` that holds
// `width` units or bytes. Between two 8-bit fields every byte is kept; an escaped byte (no
// UTF-8) goes to a 16-bit field as its ISO 8859-1 character.
FittedText fit_text(const std::string &in, int width, codeplug_text from, codeplug_text to,
                    bool upper_case) {
    // Decides the rules below: a bytes field is measured in UTF-8 bytes and refuses lone
    // surrogates, while a 16-bit field is measured in units and cannot hold an escaped byte as it
    // is.
    const bool to_bytes = to == codeplug_text::bytes;
    FittedText out;
    out.text.reserve(in.size());
    bool cut = false, replaced = false, raised = false, multibyte = false;
    std::vector<uint32_t> controls;  // escaped control bytes, each once
    // Room taken so far, in the target's units or bytes as text_width counts them, not in
    // characters.
    int used = 0;
    // The loop has no step of its own: next_text_character moves pos past the character it
    // returns.
    for (size_t pos = 0; pos < in.size();) {
        uint32_t c = next_text_character(in, pos);
        // What happens to this character stays in locals until it is known to fit. A character
        // that is cut off must not add a reason of its own, since the reader never sees it in the
        // result.
        bool is_raised = false, is_replaced = false;
        uint32_t control = 0;
        // Only the plain letters a to z are raised; an accented letter keeps its case.
        if (upper_case && c >= 'a' && c <= 'z') {
            c -= 'a' - 'A';
            is_raised = true;
        }
        // This test has to come before the surrogate test: an escaped byte is itself a code in the
        // surrogate range, and would otherwise be taken for half of a pair and replaced. Going to
        // a 16-bit field, 0xDCE9 becomes 0xE9, which is "é", while 0xDC85 becomes 0x85, a control
        // code, and so '?'. Going to an 8-bit field the escape is left alone.
        if (from == codeplug_text::bytes && is_escaped_byte(c)) {
            if (!to_bytes) {
                // 0x80-0x9F are control codes in ISO 8859-1, no characters.
                c -= 0xDC00;
                if (c < 0xA0) {
                    control = c;
                    c = '?';
                }
            }
        } else if (is_surrogate(c)) {
            // Half of no pair, from a 16-bit field: only another 16-bit field holds it.
            is_replaced = to_bytes;
        } else if (c > 0xFFFF) {
            // An 8-bit field takes no character outside the Basic Multilingual Plane from a
            // script, so none from a 16-bit field either; one that an 8-bit radio holds
            // already keeps its bytes.
            is_replaced = to_bytes && from != codeplug_text::bytes;
        } else if (c == 0 || (!to_bytes && c == 0xFFFF && used == 0)) {
            // A 16-bit field that starts with 0xFFFF is empty (erased) to the radio.
            is_replaced = true;
        }
        // Replaced before it is measured, so that the '?' is counted with its own width and not
        // with that of the character it stands for.
        if (is_replaced) c = '?';
        const int w = text_width(c, to);
        // Set before the check for room, so that a wide character which is itself the one cut off
        // still makes the reason speak of bytes.
        if (to_bytes && w > 1) multibyte = true;  // UTF-8 of more than a byte
        // The text ends at the first character that does not fit whole; no character is split, and
        // no narrower one after it is taken. With a bytes field of width 5, "Cafés" uses 3 for
        // "Caf" and 2 for "é", then "s" would make 6, so "Café" remains and the reason says 5
        // bytes.
        if (used + w > width) {
            cut = true;
            break;
        }
        raised |= is_raised;
        replaced |= is_replaced;
        if (control && std::find(controls.begin(), controls.end(), control) == controls.end())
            controls.push_back(control);
        append_utf8(out.text, c);
        used += w;
    }
    // Without a reason the callers report no change, so a text that came through unaltered has to
    // leave here with the reason empty.
    if (!cut && !replaced && controls.empty() && !raised) return out;
    std::vector<std::string> reasons;
    if (cut)
        reasons.push_back("this radio keeps " + std::to_string(width) +
                          (multibyte ? " bytes" : " characters"));
    if (replaced) reasons.push_back("characters this radio cannot show become '?'");
    // Control bytes are named one by one, apart from the general reason for '?', because they are
    // known by value; the text agrees in number with how many different ones were met.
    if (!controls.empty()) {
        std::vector<std::string> bytes;
        for (uint32_t b : controls) {
            char hex[8];
            snprintf(hex, sizeof hex, "0x%02X", b);
            bytes.push_back(hex);
        }
        reasons.push_back(
            std::string(bytes.size() == 1 ? "the control byte " : "the control bytes ") +
            word_series(bytes) + (bytes.size() == 1 ? " becomes '?'" : " become '?'"));
    }
    // The words name intro lines because only they are fitted with upper_case set; another caller
    // that sets it needs a reason that suits its field.
    if (raised) reasons.push_back("this radio shows intro lines in capitals");
    out.reason = join_reasons(reasons);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Numbers of the entries that are converted

// Maps source numbers to result numbers; 0 when the entry is not converted.
class NumberMap {
  public:
    // Grows the map as needed and fills the gap with 0, so numbers that were never set read as not
    // converted: set(5, 5) on an empty map leaves 0 to 4 at 0. Result numbers must start at 1,
    // since 0 is the mark for a missing entry. A negative source number is ignored.
    void set(int from, int to) {
        if (from < 0) return;
        if (from >= static_cast<int>(map_.size())) map_.resize(from + 1, 0);
        map_[from] = to;
    }
    // Takes any number: one that is negative or past the end gives 0, just like an entry that was
    // dropped, so callers need no range check of their own.
    int operator[](int from) const {
        return from >= 0 && from < static_cast<int>(map_.size()) ? map_[from] : 0;
    }

  private:
    std::vector<int> map_;
};

// A list of references with those to entries not converted left out (reported in `lost`),
// followed references renumbered, duplicates left out, cut at `slots` (reported in `cut`).
struct FittedList {
    std::vector<int> list;
    std::vector<int> lost;
    bool cut = false;
};

// Keeps the order of the source list. With slots 2 and only 5 not converted, {3, 5, 3, 9, 7} gives
// the list {3, 9}, lost {5} and cut set: the second 3 is a duplicate and is skipped silently, and
// 7 finds no slot.
FittedList fit_list(const std::vector<int> &in, const NumberMap &map, int slots) {
    FittedList out;
    for (int n : in) {
        // Duplicates are looked for by result number, after the mapping, as that is what the
        // target stores.
        int to = map[n];
        if (to == 0) {
            out.lost.push_back(n);
        } else if (std::find(out.list.begin(), out.list.end(), to) == out.list.end()) {
            // The loop goes on when the list is full, so that lost references further down are
            // still reported. Only a new reference sets cut; a repeat of one already kept costs
            // nothing.
            if (static_cast<int>(out.list.size()) == slots)
                out.cut = true;
            else
                out.list.push_back(to);
        }
    }
    return out;
}

// "channel 5 is not converted", "channels 5-9,12 are not converted".
std::string lost_reason(const char *singular, const char *plural, const std::vector<int> &lost) {
    // Expects at least one number; callers ask for the reason only after something was lost.
    if (lost.size() == 1)
        return std::string(singular) + " " + std::to_string(lost[0]) + " is not converted";
    return std::string(plural) + " " + number_list_text(lost) + " are not converted";
}

// ---------------------------------------------------------------------------------------------
// The conversion

class Converter {
  public:
    // Keeps references to all three arguments, so they must outlive the converter. The source is
    // only read; everything that changes is a copy in out_.
    Converter(const codeplug &source, const codeplug_features &from, const codeplug_features &to)
        : src_(source), from_(from), to_(to) {}

    // The order matters, since each step fills the number map that later ones read. Group lists
    // need the contacts; scan lists need to know which channels stay, and channels need the scan
    // lists. That circle is broken by keep_channels, which settles the channel numbers before
    // either is converted. The result is moved out at the end, so a converter runs once.
    codeplug_conversion run() {
        // Settings are copied whole here and fitted in place by convert_settings, so a setting
        // without a rule there passes unchanged.
        out_.result.settings = src_.settings;
        convert_contacts();
        convert_grouplists();
        keep_channels();
        convert_scanlists();
        convert_channels();
        convert_zones();
        convert_messages();
        convert_settings();
        // Changes are gathered per table and joined in the order of the codeplug_table values, so
        // the report is grouped by table and does not follow the order of the steps above. Within
        // a table they stay in the order they were recorded: for channels, all the drops of
        // keep_channels come first.
        for (const std::vector<codeplug_change> &table : changes_)
            out_.changes.insert(out_.changes.end(), table.begin(), table.end());
        return std::move(out_);
    }

  private:
    // The entry is the source's number, even when the result has another. moved_to is the new
    // number when a contact is renumbered or a list B becomes a zone, and 0 for other changes.
    void change(codeplug_table table, int entry, const std::string &name, codeplug_field field,
                std::string before, std::string after, std::string reason, int moved_to = 0) {
        // Names and texts as a terminal shows them: the source's bytes that are no UTF-8 as
        // ISO 8859-1 characters, control characters as '?'.
        changes_[static_cast<int>(table)].push_back(
            {table, entry, shown_text(name, from_.text), field, shown_text(before, from_.text),
             shown_text(after, from_.text), std::move(reason), moved_to});
    }
    // The field value entry marks a dropped entry: before and after stay empty, and
    // codeplug_change_line prints "dropped" in their place.
    void drop(codeplug_table table, int entry, const std::string &name, std::string reason) {
        change(table, entry, name, codeplug_field::entry, "", "", std::move(reason));
    }
    std::string past_count(int count, const char *what) {
        return "this radio has " + std::to_string(count) + " " + what;
    }

    // A name fitted to the table's width; an empty one becomes "<word> <number>" where the
    // target takes unnamed entries for empty slots.
    std::string fit_name(codeplug_table table, int entry, const std::string &name,
                         const codeplug_table_features &t, int number) {
        // Both arrays are indexed by the codeplug_table value, so their order must follow that
        // enumeration; the empty last entry belongs to the settings, which have no names.
        static const char *const words[] = {"Channel",   "Zone",    "Scanlist", "Contact",
                                            "Grouplist", "Message", ""};
        static const char *const what[] = {"channel",    "zone",    "scan list", "contact",
                                           "group list", "message", ""};
        // The number in a made-up name is the result's, while the change is recorded under the
        // source's entry: an unnamed contact 7 that becomes 2 is called "Contact 2" but reported
        // as contact 7.
        FittedText f = fit_text(name, t.name_width, from_.text, to_.text, false);
        if (f.text.empty() && t.needs_name) {
            int i = static_cast<int>(table);
            // The made-up name is plain text that already suits the target, hence to_.text on both
            // sides. It goes through fit_text as well, because the target's name may be narrower
            // than word and number together. The reason that gives is then overwritten: the
            // missing name is the cause to report.
            f = fit_text(std::string(words[i]) + " " + std::to_string(number), t.name_width,
                         to_.text, to_.text, false);
            f.reason = std::string("this radio keeps no ") + what[i] + " without a name";
        }
        if (!f.reason.empty())
            change(table, entry, name, codeplug_field::name, quoted(name), quoted(f.text),
                   f.reason);
        return f.text;
    }

    // A list column fitted, with one line when it changes.
    std::vector<int> fit_column(codeplug_table table, int entry, const std::string &name,
                                codeplug_field field, const std::vector<int> &in,
                                const NumberMap &map, int slots, const char *singular,
                                const char *plural, const std::string &per) {
        // Lost references and a cut are joined into one change that shows the whole list before
        // and after. A list that only loses duplicates is returned shorter without a line.
        FittedList f = fit_list(in, map, slots);
        std::vector<std::string> reasons;
        if (!f.lost.empty()) reasons.push_back(lost_reason(singular, plural, f.lost));
        if (f.cut)
            reasons.push_back("this radio keeps " + std::to_string(slots) + " " + plural + " " +
                              per);
        if (!reasons.empty())
            change(table, entry, name, field, number_list_text(in), number_list_text(f.list),
                   join_reasons(reasons));
        return f.list;
    }

    void convert_contacts() {
        int next = 0;
        for (const codeplug_contact &c : src_.contacts) {
            constexpr auto T = codeplug_table::contact;
            // The checks that drop a contact come before it is given a number, so a dropped
            // contact leaves no hole in a list that must have none.
            if (c.call_type == codeplug_call::unknown) {
                drop(T, c.number, c.name, "its call type is unknown");
                continue;
            }
            if (c.call_id < 1 || c.call_id > codeplug_dmr_id_max) {
                drop(T, c.number, c.name, "call ID " + std::to_string(c.call_id) + " is no DMR ID");
                continue;
            }
            // On a radio without gaps a contact moves up to the number after the last one kept: if
            // 1, 5 and 7 are in the source and 5 is dropped, 7 becomes 2. The limit is then
            // checked against the new number, so a high source number alone is no reason to drop
            // it.
            int number = to_.contacts_without_gaps ? next + 1 : c.number;
            if (number > to_.contacts.count) {
                drop(T, c.number, c.name, past_count(to_.contacts.count, "contacts"));
                continue;
            }
            next = number;
            codeplug_contact r = c;
            r.number = number;
            if (number != c.number)
                change(T, c.number, c.name, codeplug_field::number, std::to_string(c.number),
                       std::to_string(number), "this radio keeps its contacts without gaps",
                       number);
            r.name = fit_name(T, c.number, c.name, to_.contacts, number);
            // Online falls back to ring, the nearest alert the target has; an alert that is
            // unknown becomes none.
            if (c.alert == codeplug_alert::unknown ||
                (c.alert == codeplug_alert::online && !to_.alert_online)) {
                r.alert =
                    c.alert == codeplug_alert::online ? codeplug_alert::ring : codeplug_alert::none;
                change(T, c.number, c.name, codeplug_field::alert, alert_word(c.alert),
                       alert_word(r.alert),
                       c.alert == codeplug_alert::online ? "this radio has no Online alert"
                                                         : "its alert is unknown");
            }
            // Set only once the contact is sure to be kept. Group lists and channels find their
            // contacts through this entry, and it also carries the renumbering to them.
            contact_to_.set(c.number, number);
            out_.result.contacts.push_back(std::move(r));
        }
    }

    void convert_grouplists() {
        for (const codeplug_grouplist &g : src_.grouplists) {
            constexpr auto T = codeplug_table::grouplist;
            if (g.number > to_.grouplists.count) {
                drop(T, g.number, g.name, past_count(to_.grouplists.count, "group lists"));
                continue;
            }
            // A radio may give its last group list a slot count of its own; 0 in
            // grouplist_last_slots means that it is like the others.
            const bool last = g.number == to_.grouplists.count && to_.grouplist_last_slots > 0;
            const int slots = last ? to_.grouplist_last_slots : to_.grouplist_slots;
            // A trial run that records nothing: it must be known whether a member remains before
            // fit_name and fit_column write changes, or a dropped list would be reported as
            // renamed or shortened too. The fit_column call below does the same work again with
            // the report.
            FittedList members = fit_list(g.members, contact_to_, slots);
            if (members.list.empty() && to_.grouplist_needs_member) {
                drop(T, g.number, g.name,
                     g.members.empty() ? "this radio keeps no group list without contacts"
                                       : "none of its contacts is converted");
                continue;
            }
            codeplug_grouplist r;
            r.number = g.number;
            r.name = fit_name(T, g.number, g.name, to_.grouplists, g.number);
            r.members =
                fit_column(T, g.number, g.name, codeplug_field::contacts, g.members, contact_to_,
                           slots, "contact", "contacts",
                           last ? "in group list " + std::to_string(g.number) : "per group list");
            grouplist_to_.set(g.number, g.number);
            out_.result.grouplists.push_back(std::move(r));
        }
    }

    bool in_band(uint32_t hz) const {
        // Compares whole MHz, with both limits included: 399.9 MHz counts as 399 and lies outside
        // a band that starts at 400.
        int mhz = static_cast<int>(hz / 1000000);
        for (int i = 0; i < to_.band_count; i++)
            if (mhz >= to_.bands[i].low_mhz && mhz <= to_.bands[i].high_mhz) return true;
        return false;
    }

    // Which channels are converted, before anything refers to them.
    void keep_channels() {
        for (const codeplug_channel &c : src_.channels) {
            constexpr auto T = codeplug_table::channel;
            // The first check that fails gives the only reason reported, and when both frequencies
            // are outside the bands the receive frequency is the one named. Channels that stay
            // keep their number, so dropped ones leave gaps.
            if (c.number > to_.channels.count) {
                drop(T, c.number, c.name, past_count(to_.channels.count, "channels"));
            } else if (c.mode == codeplug_mode::other) {
                drop(T, c.number, c.name, "its mode is neither analog nor digital");
            } else if (!in_band(c.rx_hz) || !in_band(c.tx_hz)) {
                bool rx = !in_band(c.rx_hz);
                drop(T, c.number, c.name,
                     (rx ? "receive frequency " : "transmit frequency ") +
                         mhz_text(rx ? c.rx_hz : c.tx_hz) + " MHz is outside this radio's bands");
            } else {
                channel_to_.set(c.number, c.number);
            }
        }
    }

    codeplug_channel_ref fit_priority(const codeplug_scanlist &s, codeplug_field field,
                                      const codeplug_channel_ref &ref) {
        // Only a reference to a numbered channel can be lost; the other kinds pass as they are and
        // their number is not looked up. Channels keep their numbers, so a reference that survives
        // needs no renumbering.
        if (ref.kind != codeplug_channel_ref::channel || channel_to_[ref.number]) return ref;
        codeplug_channel_ref none;
        change(codeplug_table::scanlist, s.number, s.name, field, ref_text(ref), ref_text(none),
               lost_reason("channel", "channels", {ref.number}));
        return none;
    }

    void convert_scanlists() {
        for (const codeplug_scanlist &s : src_.scanlists) {
            constexpr auto T = codeplug_table::scanlist;
            if (s.number > to_.scanlists.count) {
                drop(T, s.number, s.name, past_count(to_.scanlists.count, "scan lists"));
                continue;
            }
            codeplug_scanlist r;
            r.number = s.number;
            r.name = fit_name(T, s.number, s.name, to_.scanlists, s.number);
            r.priority_1 = fit_priority(s, codeplug_field::priority_1, s.priority_1);
            r.priority_2 = fit_priority(s, codeplug_field::priority_2, s.priority_2);
            r.tx_channel = s.tx_channel;
            // A numbered transmit channel can fail in two ways. If its channel was dropped it
            // becomes Last, even on a radio that takes numbers; if the channel is there but the
            // radio takes no number, it becomes Sel. The loss is tested first, so that it is the
            // reason reported.
            if (s.tx_channel.kind == codeplug_channel_ref::channel) {
                if (!channel_to_[s.tx_channel.number]) {
                    r.tx_channel = {codeplug_channel_ref::last, 0};
                    change(T, s.number, s.name, codeplug_field::tx_channel, ref_text(s.tx_channel),
                           ref_text(r.tx_channel),
                           lost_reason("channel", "channels", {s.tx_channel.number}));
                } else if (!to_.tx_channel_number) {
                    r.tx_channel = {codeplug_channel_ref::selected, 0};
                    change(T, s.number, s.name, codeplug_field::tx_channel, ref_text(s.tx_channel),
                           ref_text(r.tx_channel), "this radio's transmit channel is Sel or Last");
                }
            }
            // Unlike a group list, a scan list that loses all its members is kept, empty, and
            // channels may still refer to it.
            r.members =
                fit_column(T, s.number, s.name, codeplug_field::channels, s.members, channel_to_,
                           to_.scanlist_slots, "channel", "channels", "per scan list");
            scanlist_to_.set(s.number, s.number);
            out_.result.scanlists.push_back(std::move(r));
        }
    }

    // A reference of a channel to a scan list, group list or contact.
    std::optional<int> fit_reference(const codeplug_channel &c, codeplug_field field,
                                     const std::optional<int> &ref, const NumberMap &map,
                                     const char *what) {
        // No reference stays no reference, without a report. A contact that was renumbered is
        // followed silently too, since its own line already tells of the new number.
        if (!ref) return ref;
        if (int to = map[*ref]) return to;
        change(codeplug_table::channel, c.number, c.name, field, std::to_string(*ref), "-",
               std::string(what) + " " + std::to_string(*ref) + " is not converted");
        return std::nullopt;
    }

    codeplug_power fit_power(const codeplug_channel &c) {
        // Picks the level nearest to the wanted one by its place in the enumeration, among those
        // whose bit is set in to_.powers. On a tie the lower value wins, as only a strictly
        // smaller distance replaces it: with levels 0 and 2, a wanted 1 becomes 0. At least one of
        // the four bits must be set, or best stays -1, which is no level.
        int want = static_cast<int>(c.power), best = -1;
        for (int p = 0; p < 4; p++) {
            if (!(to_.powers & 1u << p)) continue;
            if (best < 0 || std::abs(p - want) < std::abs(best - want)) best = p;
        }
        auto power = static_cast<codeplug_power>(best);
        if (power != c.power) {
            std::vector<std::string> levels;
            for (int p = 0; p < 4; p++)
                if (to_.powers & 1u << p) levels.push_back(power_word(codeplug_power(p)));
            change(codeplug_table::channel, c.number, c.name, codeplug_field::power,
                   power_word(c.power), power_word(power),
                   "this radio has " + word_series(levels) + " power");
        }
        return power;
    }

    std::optional<int> fit_timeout(const codeplug_channel &c) {
        constexpr auto T = codeplug_table::channel;
        constexpr auto F = codeplug_field::timeout;
        // A maximum of 0 marks a radio without a time-out per channel. The value is then left
        // unset, and only a real time-out is reported as lost; 0 meant none already.
        if (to_.timeout_max == 0) {
            if (c.timeout && *c.timeout != 0)
                change(T, c.number, c.name, F, timeout_text(c.timeout), "-",
                       "this radio keeps no time-out per channel");
            return std::nullopt;
        }
        // Unset differs from 0: the source radio has no such column, so the target's default is
        // used, and reported unless it is 0.
        if (!c.timeout) {
            if (to_.timeout_default != 0)
                change(T, c.number, c.name, F, "-", std::to_string(to_.timeout_default),
                       "the source radio keeps no time-out per channel; this radio's default");
            return to_.timeout_default;
        }
        int t = *c.timeout;
        // No time-out stays none and must not reach the rounding, which lifts everything to at
        // least one step.
        if (t == 0) return 0;
        int step = to_.timeout_step;
        // Rounds to the nearest step. With steps of 15 and a maximum of 555, 50 gives 57 / 15 = 3
        // steps, so 45, and 53 gives 4 steps, so 60. A time-out of 5 would round to 0, which means
        // none, and the lower clamp makes it 15 instead. The step must be above 0 and no larger
        // than the maximum.
        int fitted = t >= to_.timeout_max
                         ? to_.timeout_max
                         : std::clamp((t + step / 2) / step * step, step, to_.timeout_max);
        if (fitted != t)
            change(T, c.number, c.name, F, std::to_string(t), std::to_string(fitted),
                   t > to_.timeout_max
                       ? "this radio allows at most " + std::to_string(to_.timeout_max) + " seconds"
                       : "this radio sets the time-out in steps of " + std::to_string(step) +
                             " seconds");
        return fitted;
    }

    // The allowed criteria are a mask that differs between digital and analog channels. One that
    // is not in it becomes channel_free where the mask has that, which still keeps the radio from
    // talking over others, else always.
    codeplug_admit fit_admit(const codeplug_channel &c) {
        bool digital = c.mode == codeplug_mode::digital;
        unsigned allowed = digital ? to_.admit_digital : to_.admit_analog;
        if (allowed & admit_bit(c.admit)) return c.admit;
        codeplug_admit admit = allowed & admit_bit(codeplug_admit::channel_free)
                                   ? codeplug_admit::channel_free
                                   : codeplug_admit::always;
        change(codeplug_table::channel, c.number, c.name, codeplug_field::admit,
               admit_word(c.admit), admit_word(admit),
               std::string("this radio has no ") + admit_word(c.admit) + " admit criterion for " +
                   (digital ? "digital" : "analog") + " channels");
        return admit;
    }

    codeplug_squelch fit_squelch(const codeplug_channel &c) {
        // A source without a squelch column starts from the model's default value, so an analog
        // channel leaves here with a squelch that is set.
        codeplug_squelch in = c.squelch.value_or(codeplug_squelch{});
        codeplug_squelch out = in;
        const char *reason = nullptr;
        switch (to_.squelch) {
            case codeplug_squelch_form::level:
                // A squelch that is a level already is taken over as it is; Normal and Tight
                // become the levels that the target's features name for them.
                if (in.kind != codeplug_squelch::level) {
                    out = {codeplug_squelch::level, in.kind == codeplug_squelch::tight
                                                        ? to_.squelch_tight_level
                                                        : to_.squelch_normal_level};
                    reason = "this radio sets the squelch as a level 0-9";
                }
                break;
            case codeplug_squelch_form::normal_tight:
                if (in.kind == codeplug_squelch::level) {
                    // The nearer of the levels Normal and Tight stand for in the source radio;
                    // an open squelch (0) becomes Normal.
                    bool tight = std::abs(in.value - from_.squelch_tight_level) <
                                 std::abs(in.value - from_.squelch_normal_level);
                    // The comparison is strict, so a level halfway between the two becomes Normal.
                    out = {tight ? codeplug_squelch::tight : codeplug_squelch::normal, 0};
                    reason = "this radio sets the squelch Normal or Tight";
                }
                break;
            case codeplug_squelch_form::none:
                if (in.kind != codeplug_squelch::normal) {
                    out = {codeplug_squelch::normal, 0};
                    reason = "this radio keeps no squelch per channel";
                }
                break;
        }
        if (reason)
            change(codeplug_table::channel, c.number, c.name, codeplug_field::squelch,
                   squelch_text(in), squelch_text(out), reason);
        return out;
    }

    bool ctcss_listed(int tenths) const {
        return std::find(to_.ctcss, to_.ctcss + to_.ctcss_count, tenths) !=
               to_.ctcss + to_.ctcss_count;
    }

    std::optional<codeplug_tone> fit_tone(const codeplug_channel &c, codeplug_field field,
                                          const std::optional<codeplug_tone> &t) {
        // A tone passes when the target lists it, or, for CTCSS, when it lies within the range of
        // custom tones; ctcss_custom_max is 0 on a radio without them, which leaves the list alone
        // to decide. Without a list of DCS codes any three octal digits pass: the value is those
        // digits read as a decimal number, so 23 is code 023, while 680 is refused for its 8.
        if (!t) return t;
        bool ok;
        if (t->kind == codeplug_tone::ctcss)
            ok = ctcss_listed(t->value) || (t->value > 0 && t->value <= to_.ctcss_custom_max);
        else if (to_.dcs)
            ok = std::find(to_.dcs, to_.dcs + to_.dcs_count, t->value) != to_.dcs + to_.dcs_count;
        else
            ok = t->value >= 0 && t->value <= 777 && t->value % 10 <= 7 && t->value / 10 % 10 <= 7;
        if (ok) return t;
        change(codeplug_table::channel, c.number, c.name, field, tone_text(t), "-",
               "this radio has no " + tone_text(t) + " tone");
        return std::nullopt;
    }

    int fit_bandwidth(const codeplug_channel &c) {
        // The nearest width wins, and the earlier one in the list on a tie: of 12500 and 25000, a
        // channel of 20000 gets 25000, which is 5000 away and not 7500. The list must hold at
        // least one width, as the first is read without a check.
        int best = to_.bandwidths_hz[0];
        for (int i = 1; i < to_.bandwidth_count; i++) {
            int b = to_.bandwidths_hz[i];
            if (std::abs(b - c.bandwidth_hz) < std::abs(best - c.bandwidth_hz)) best = b;
        }
        if (best != c.bandwidth_hz) {
            std::vector<std::string> widths;
            for (int i = 0; i < to_.bandwidth_count; i++)
                widths.push_back(khz_text(to_.bandwidths_hz[i]));
            change(codeplug_table::channel, c.number, c.name, codeplug_field::bandwidth,
                   khz_text(c.bandwidth_hz), khz_text(best),
                   "this radio has " + word_series(widths) + " kHz");
        }
        return best;
    }

    void convert_channels() {
        for (const codeplug_channel &c : src_.channels) {
            // Dropped channels were reported by keep_channels, so they are passed over here
            // without a second line.
            if (!channel_to_[c.number]) continue;
            constexpr auto T = codeplug_table::channel;
            // Starts from a full copy, so whatever is not fitted below goes over unchanged,
            // including the columns that belong to the other mode.
            codeplug_channel r = c;
            r.name = fit_name(T, c.number, c.name, to_.channels, c.number);
            r.power = fit_power(c);
            r.scan_list =
                fit_reference(c, codeplug_field::scan_list, c.scan_list, scanlist_to_, "scan list");
            r.timeout = fit_timeout(c);
            r.admit = fit_admit(c);
            if (c.mode == codeplug_mode::digital) {
                if (c.color_code < 0 || c.color_code > 15) {
                    r.color_code = std::clamp(c.color_code, 0, 15);
                    change(T, c.number, c.name, codeplug_field::color_code,
                           std::to_string(c.color_code), std::to_string(r.color_code),
                           "a color code is 0 to 15");
                }
                if (c.time_slot != 1 && c.time_slot != 2) {
                    r.time_slot = 1;
                    change(T, c.number, c.name, codeplug_field::time_slot,
                           std::to_string(c.time_slot), "1", "a time slot is 1 or 2");
                }
                r.group_list = fit_reference(c, codeplug_field::group_list, c.group_list,
                                             grouplist_to_, "group list");
                r.contact =
                    fit_reference(c, codeplug_field::contact, c.contact, contact_to_, "contact");
            } else {
                r.squelch = fit_squelch(c);
                r.rx_tone = fit_tone(c, codeplug_field::rx_tone, c.rx_tone);
                r.tx_tone = fit_tone(c, codeplug_field::tx_tone, c.tx_tone);
                // Radios with custom tones keep one of them per channel, for both directions.
                if (r.rx_tone && r.tx_tone && r.rx_tone != r.tx_tone &&
                    r.rx_tone->kind == codeplug_tone::ctcss &&
                    r.tx_tone->kind == codeplug_tone::ctcss && !ctcss_listed(r.rx_tone->value) &&
                    !ctcss_listed(r.tx_tone->value)) {
                    // Two different tones that are both off the list would need two custom slots.
                    // The transmit tone is kept, as the receive tone only decides what is heard.
                    change(T, c.number, c.name, codeplug_field::rx_tone, tone_text(r.rx_tone), "-",
                           "this radio holds one custom tone per channel");
                    r.rx_tone.reset();
                }
                r.bandwidth_hz = fit_bandwidth(c);
            }
            out_.result.channels.push_back(std::move(r));
        }
    }

    void convert_zones() {
        constexpr auto T = codeplug_table::zone;
        const int count = to_.zones.count;
        // Numbers taken by the zones themselves; a list B that becomes a zone of its own takes
        // the first number none of them has.
        std::vector<bool> taken(count + 1, false);
        // All the source's numbers are marked before the first zone is converted. Otherwise a list
        // B split off early could take the number of a zone that comes later.
        for (const codeplug_zone &z : src_.zones)
            if (z.number >= 1 && z.number <= count) taken[z.number] = true;
        // The source's form decides how the column is named in the report: a radio with one list
        // per zone knows no list A.
        const codeplug_field field_a =
            from_.zone_b_slots > 0 ? codeplug_field::list_a : codeplug_field::channels;
        std::vector<codeplug_zone> split_zones;

        for (const codeplug_zone &z : src_.zones) {
            if (z.number > count) {
                drop(T, z.number, z.name, past_count(count, "zones"));
                continue;
            }
            codeplug_zone r;
            r.number = z.number;
            r.name = fit_name(T, z.number, z.name, to_.zones, z.number);
            // Deferred because fit_column records changes: when both lists are merged, list A is
            // covered by the merged line and must not be reported separately. Each path runs it at
            // most once.
            auto fit_a = [&] {
                r.list_a = fit_column(T, z.number, z.name, field_a, z.list_a, channel_to_,
                                      to_.zone_slots, "channel", "channels",
                                      to_.zone_b_slots > 0 ? "in list A" : "per zone");
            };
            if (to_.zone_b_slots > 0) {
                fit_a();
                r.list_b =
                    fit_column(T, z.number, z.name, codeplug_field::list_b, z.list_b, channel_to_,
                               to_.zone_b_slots, "channel", "channels", "in list B");
            } else if (z.list_b.empty()) {
                fit_a();
            } else {
                one_list_for_b(z, r, taken, split_zones, fit_a);
            }
            out_.result.zones.push_back(std::move(r));
        }
        // Split zones are held back while the source's zones are walked and then sorted into
        // place; their numbers were free, so no two zones share one.
        out_.result.zones.insert(out_.result.zones.end(), split_zones.begin(), split_zones.end());
        std::sort(
            out_.result.zones.begin(), out_.result.zones.end(),
            [](const codeplug_zone &a, const codeplug_zone &b) { return a.number < b.number; });
    }

    // A zone's list B on a radio with one list per zone: merged into that list when both fit
    // in it, else a zone of its own at the first free number.
    template <typename FitA>
    void one_list_for_b(const codeplug_zone &z, codeplug_zone &r, std::vector<bool> &taken,
                        std::vector<codeplug_zone> &split_zones, FitA fit_a) {
        constexpr auto T = codeplug_table::zone;
        const std::string why = "this radio has one channel list per zone";
        const std::string b_text = number_list_text(z.list_b);
        // With INT32_MAX slots nothing is cut: this run only tells which channels of list B are
        // left.
        FittedList b = fit_list(z.list_b, channel_to_, INT32_MAX);
        // List B was not empty on entry, so an empty result means that its channels were all lost,
        // and lost_reason has at least one to name.
        if (b.list.empty()) {
            fit_a();
            change(T, z.number, z.name, codeplug_field::list_b, b_text, "-",
                   lost_reason("channel", "channels", b.lost));
            return;
        }
        // The lists are joined before the duplicates are removed, so a channel in both takes one
        // slot. With 16 slots, A 1-10 and B 8-14 make 14 channels and are merged; A 1-10 and B
        // 8-20 make 20 and are split.
        std::vector<int> both = z.list_a;
        both.insert(both.end(), z.list_b.begin(), z.list_b.end());
        FittedList merged = fit_list(both, channel_to_, INT32_MAX);
        if (static_cast<int>(merged.list.size()) <= to_.zone_slots) {
            r.list_a = merged.list;
            std::string reason = why;
            // Names the lost channels of both lists, since fit_a does not run on this path to
            // report those of list A.
            if (!merged.lost.empty())
                reason += "; " + lost_reason("channel", "channels", merged.lost);
            change(T, z.number, z.name, codeplug_field::list_b, b_text,
                   "merged into the zone's list " + number_list_text(r.list_a), reason);
            return;
        }
        fit_a();
        // 0 means that none was found. The search covers 1 to the target's zone count; with zones
        // 1, 2 and 4 in use, the first split zone gets 3 and the next one 5.
        int free = 0;
        for (int n = 1; n < static_cast<int>(taken.size()) && !free; n++)
            if (!taken[n]) free = n;
        if (!free) {
            change(T, z.number, z.name, codeplug_field::list_b, b_text, "-",
                   why + "; no zone number is free for it");
            return;
        }
        // Keeps the next split from taking the same number.
        taken[free] = true;
        codeplug_zone split;
        split.number = free;
        // r.name is the target's text already.
        split.name =
            fit_text(r.name, to_.zones.name_width - 2, to_.text, to_.text, false).text + " B";
        // Recorded before the new zone's list is fitted, so the line that introduces the zone
        // comes before lines about channels it lost.
        change(T, z.number, z.name, codeplug_field::list_b, b_text,
               "zone " + std::to_string(free) + " " + quoted(split.name), why, free);
        split.list_a = fit_column(T, free, split.name, codeplug_field::channels, z.list_b,
                                  channel_to_, to_.zone_slots, "channel", "channels", "per zone");
        split_zones.push_back(std::move(split));
    }

    void convert_messages() {
        for (const codeplug_message &m : src_.messages) {
            constexpr auto T = codeplug_table::message;
            // Messages keep their numbers, so one past the target's count is dropped even when
            // lower numbers are free. The text stands in for the name in the report.
            if (m.number > to_.messages) {
                drop(T, m.number, m.text, past_count(to_.messages, "messages"));
                continue;
            }
            FittedText f = fit_text(m.text, to_.message_width, from_.text, to_.text, false);
            if (!f.reason.empty())
                change(T, m.number, m.text, codeplug_field::text, quoted(m.text), quoted(f.text),
                       f.reason);
            out_.result.messages.push_back({m.number, f.text});
        }
    }

    void fit_setting(codeplug_field field, std::string &value, int width, bool upper_case) {
        // Replaces the value in place, so the change has to be recorded first, while the value
        // still holds the source's text. Settings have no entry number or name, hence 0 and "".
        FittedText f = fit_text(value, width, from_.text, to_.text, upper_case);
        if (!f.reason.empty())
            change(codeplug_table::settings, 0, "", field, quoted(value), quoted(f.text), f.reason);
        value = f.text;
    }

    void convert_settings() {
        codeplug_settings &s = out_.result.settings;
        // A source whose ID was never set (0), or that holds no DMR ID, would clear the target
        // radio's own ID: that one is kept. A source with no ID (a script without an ID line,
        // a radio out of its box) loses nothing by it, so that is no change to report.
        if (s.radio_id && *s.radio_id == 0) {
            // An unset ID is what tells the result's user to leave the radio's own ID alone.
            s.radio_id.reset();
        } else if (s.radio_id) {
            uint32_t id = *s.radio_id;
            bool dmr_id = id >= 1 && id <= codeplug_dmr_id_max;
            if (!dmr_id || id > to_.radio_id_max) {
                // Tells two cases apart in the reason: a valid ID that is too large for this
                // radio, and a number that is no DMR ID on any radio.
                change(codeplug_table::settings, 0, "", codeplug_field::radio_id,
                       std::to_string(id), "this radio's own",
                       dmr_id ? "this radio holds DMR IDs up to " + std::to_string(to_.radio_id_max)
                              : std::to_string(id) + " is no DMR ID");
                s.radio_id.reset();
            }
        }
        fit_setting(codeplug_field::radio_name, s.name, to_.radio_name_width, false);
        fit_setting(codeplug_field::intro_line_1, s.intro_line_1, to_.intro_line_width,
                    to_.intro_upper_case);
        fit_setting(codeplug_field::intro_line_2, s.intro_line_2, to_.intro_line_width,
                    to_.intro_upper_case);
    }

    const codeplug &src_;
    const codeplug_features &from_;
    const codeplug_features &to_;
    codeplug_conversion out_;
    // One list per codeplug_table value, indexed by it; a new table needs a place here and in the
    // word arrays of fit_name.
    std::vector<codeplug_change> changes_[7];
    // Source number to result number for each kind of entry that others refer to. A map is
    // complete only after its step in run(), so nothing may look a reference up earlier.
    NumberMap channel_to_, scanlist_to_, contact_to_, grouplist_to_;
};

}  // namespace

codeplug_conversion convert_codeplug(const codeplug &source, const codeplug_features &from,
                                     const codeplug_features &to) {
    // The converter lives only for this call, which keeps its references to the arguments valid.
    return Converter(source, from, to).run();
}

std::string codeplug_change_line(const codeplug_change &c) {
    std::string line;
    // Settings have no entry to name, so their line starts with the field. The others read as
    // table word, source number and quoted name, then either "dropped" or the field with its
    // values before and after; the reason follows in brackets, and the line brings its own
    // newline.
    if (c.table == codeplug_table::settings) {
        line = std::string(field_word(c.field)) + ": " + c.before + " -> " + c.after;
    } else {
        line = std::string(table_word(c.table)) + " " + std::to_string(c.entry) + " " +
               quoted(c.entry_name) + ": ";
        if (c.field == codeplug_field::entry)
            line += "dropped";
        else
            line += std::string(field_word(c.field)) + " " + c.before + " -> " + c.after;
    }
    return line + " (" + c.reason + ").\n";
}

void report_codeplug_conversion(const codeplug_conversion &conversion) {
    // The line goes through "%s" because it holds names from the codeplug, where a '%' must not be
    // read as a format.
    for (const codeplug_change &c : conversion.changes) warn("%s", codeplug_change_line(c).c_str());
    warn("%s", codeplug_summary_line(conversion).c_str());
}

std::string codeplug_summary_line(const codeplug_conversion &c) {
    const codeplug &r = c.result;
    char line[256];
    // The counts are those of the result, after drops and with split zones included. The fixed
    // text and seven counts of up to 20 digits fit the buffer.
    snprintf(line, sizeof line,
             "Converted %zu channels, %zu zones, %zu scanlists, %zu contacts, %zu grouplists, "
             "%zu messages; %zu changes.\n",
             r.channels.size(), r.zones.size(), r.scanlists.size(), r.contacts.size(),
             r.grouplists.size(), r.messages.size(), c.changes.size());
    return line;
}
