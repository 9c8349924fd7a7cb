/*
 * Compares two codeplugs entry by entry and turns the differences into records and report lines.
 * Both sides are rendered as rows of script text, and the rows are compared field by field, so two
 * values that render alike count as equal. One Differ collects the records in call order, settings
 * first and then table after table, until result() hands them over. The line formatter works from
 * a finished record alone and relies on its shape: an empty "before" marks a value with no earlier
 * counterpart.
 */
#include "codeplug/difference.h"

#include <algorithm>
#include <map>

#include "codeplug/text.h"

namespace {

using Column = codeplug_difference::column;
using Columns = std::vector<Column>;
using F = codeplug_field;

// The columns of one entry, each as a script writes it, for comparing two of them.
struct ColumnText {
    // The key by which table() pairs the columns of two rows, so a field may appear only once in a
    // row.
    F field;
    // Kept raw, without quotes or display conversion, so that the comparison sees the stored text;
    // table() adds both only for output.
    std::string text;
    bool is_name;  // compared as a text, shown through shown_text
};
using Row = std::vector<ColumnText>;

std::string list_text(const std::vector<int> &numbers) {
    return number_list_text(numbers);
}

class Differ {
  public:
    Differ(const codeplug_features &f, codeplug_same_text same) : f_(f), same_(same) {}

    void settings(const codeplug_settings &a, const codeplug_settings &b) {
        // Compares the raw values and records one difference per field, with exactly one column.
        // codeplug_difference_line counts on that when it reads only the first column.
        auto setting = [&](F field, const std::string &x, const std::string &y, bool text) {
            if (text ? same(x, y) : x == y) return;
            out_.push_back({codeplug_difference::changed,
                            codeplug_table::settings,
                            0,
                            "",
                            {{field, shown(text ? quoted(x) : x), shown(text ? quoted(y) : y)}}});
        };
        // An ID that is not set reads "-", so unset against a stored 0 is reported as "-" -> "0".
        setting(F::radio_id, a.radio_id ? std::to_string(*a.radio_id) : "-",
                b.radio_id ? std::to_string(*b.radio_id) : "-", false);
        setting(F::radio_name, a.name, b.name, true);
        setting(F::intro_line_1, a.intro_line_1, b.intro_line_1, true);
        setting(F::intro_line_2, a.intro_line_2, b.intro_line_2, true);
    }

    // Walks two tables by entry number; `row` gives an entry's name and columns.
    template <typename T, typename RowOf>
    void table(codeplug_table t, const std::vector<T> &a, const std::vector<T> &b, RowOf row_of) {
        // Pairs entries by number, not by position, and the ordered map reports them in ascending
        // number. With 1 and 2 before and 2 and 3 after, 1 is removed, 2 is compared and 3 is
        // added. If a table repeats a number, its last entry is the one compared. The pointers
        // refer into a and b, which must stay unchanged during the walk.
        std::map<int, std::pair<const T *, const T *>> entries;
        for (const T &e : a) entries[e.number].first = &e;
        for (const T &e : b) entries[e.number].second = &e;
        for (const auto &[number, pair] : entries) {
            const auto [x, y] = pair;
            if (!y) {
                out_.push_back({codeplug_difference::removed, t, number, shown(name_of(*x)), {}});
                continue;
            }
            Row after = row_of(*y);
            if (!x) {
                // The name is left out of the columns because the record carries it already. A
                // message has no other column, so an added message gets an empty list.
                Columns columns;
                for (const ColumnText &c : after)
                    if (!c.is_name) columns.push_back({c.field, "", shown(c.text)});
                out_.push_back(
                    {codeplug_difference::added, t, number, shown(name_of(*y)), columns});
                continue;
            }
            // Column by column; a channel moved to the other table has that table's columns,
            // which are shown as an added entry's are.
            Row before = row_of(*x);
            Columns columns;
            // Only the columns of the new row are walked. When a channel goes from digital to
            // analog, its mode shows as a change and squelch, tones and bandwidth as new values,
            // while the old color code, time slot, group list and contact are not listed.
            for (const ColumnText &d : after) {
                auto c = std::find_if(before.begin(), before.end(),
                                      [&d](const ColumnText &c) { return c.field == d.field; });
                if (c == before.end()) {
                    columns.push_back({d.field, "", shown(d.text)});
                    continue;
                }
                // Names go through same(), so a caller's looser comparison can treat differing
                // names as equal; other columns must match exactly.
                if (c->is_name ? same(c->text, d.text) : c->text == d.text) continue;
                columns.push_back({d.field, shown(c->is_name ? quoted(c->text) : c->text),
                                   shown(d.is_name ? quoted(d.text) : d.text)});
            }
            // An entry without differing columns leaves no record. A renamed one is listed under
            // its old name, with the new name in its name column.
            if (!columns.empty())
                out_.push_back(
                    {codeplug_difference::changed, t, number, shown(name_of(*x)), columns});
        }
    }

    Row channel(const codeplug_channel &c) const {
        Row row = {
            {F::name, c.name, true},
            {F::mode, mode_word(c.mode), false},
            {F::rx_frequency, mhz_text(c.rx_hz), false},
            {F::tx_frequency, mhz_text(c.tx_hz), false},
            {F::power, power_word(c.power), false},
            {F::scan_list, number_text(c.scan_list), false},
            {F::timeout, timeout_text(c.timeout), false},
            {F::rx_only, c.rx_only ? "+" : "-", false},
            {F::admit, admit_word(c.admit), false},
        };
        // The columns of the channel's table, as the script has them.
        if (c.mode == codeplug_mode::digital) {
            row.push_back({F::color_code, std::to_string(c.color_code), false});
            row.push_back({F::time_slot, std::to_string(c.time_slot), false});
            row.push_back({F::group_list, number_text(c.group_list), false});
            row.push_back({F::contact, number_text(c.contact), false});
        } else {
            // An analog channel without a squelch value of its own reads "-", so gaining or losing
            // one shows as a change.
            row.push_back({F::squelch, c.squelch ? squelch_text(*c.squelch) : "-", false});
            row.push_back({F::rx_tone, tone_text(c.rx_tone), false});
            row.push_back({F::tx_tone, tone_text(c.tx_tone), false});
            row.push_back({F::bandwidth, khz_text(c.bandwidth_hz), false});
        }
        return row;
    }
    Row zone(const codeplug_zone &z) const {
        // Without B slots a zone has a single list, shown as its channels, and list_b is not
        // compared. Both sides use the same features, so their rows have the same columns.
        if (f_.zone_b_slots == 0)
            return {{F::name, z.name, true}, {F::channels, list_text(z.list_a), false}};
        return {{F::name, z.name, true},
                {F::list_a, list_text(z.list_a), false},
                {F::list_b, list_text(z.list_b), false}};
    }
    static Row scanlist(const codeplug_scanlist &s) {
        return {{F::name, s.name, true},
                {F::priority_1, ref_text(s.priority_1), false},
                {F::priority_2, ref_text(s.priority_2), false},
                {F::tx_channel, ref_text(s.tx_channel), false},
                {F::channels, list_text(s.members), false}};
    }
    static Row contact(const codeplug_contact &c) {
        return {{F::name, c.name, true},
                {F::call_type, call_word(c.call_type), false},
                {F::call_id, std::to_string(c.call_id), false},
                {F::alert, alert_word(c.alert), false}};
    }
    static Row grouplist(const codeplug_grouplist &g) {
        return {{F::name, g.name, true}, {F::contacts, list_text(g.members), false}};
    }
    static Row message(const codeplug_message &m) { return {{F::text, m.text, true}}; }

    // Moves the records out, so it is called once, after the last table.
    std::vector<codeplug_difference> result() { return std::move(out_); }

  private:
    bool same(const std::string &a, const std::string &b) const {
        // Without a caller's comparison, texts must be identical.
        return same_ ? same_(a, b) : a == b;
    }
    // Names and texts as a terminal shows them.
    std::string shown(const std::string &text) const { return shown_text(text, f_.text); }
    template <typename T>
    static const std::string &name_of(const T &e) {
        return e.name;
    }
    // A message has no name, so its text identifies it in the records. Overload resolution prefers
    // this function to the template for messages.
    static const std::string &name_of(const codeplug_message &m) { return m.text; }

    // Held by reference: the features must outlive the Differ.
    const codeplug_features &f_;
    codeplug_same_text same_;
    std::vector<codeplug_difference> out_;
};

}  // namespace

// The features choose the zone columns and how texts are displayed, and they apply to both
// codeplugs, so both should be in the form of the same radio family.
std::vector<codeplug_difference> codeplug_differences(const codeplug &before, const codeplug &after,
                                                      const codeplug_features &f,
                                                      codeplug_same_text same) {
    Differ d(f, same);
    d.settings(before.settings, after.settings);
    using T = codeplug_table;
    // channel() and zone() are members called on d and need a lambda; the row functions below are
    // static and are passed directly.
    d.table(T::channel, before.channels, after.channels,
            [&d](const codeplug_channel &c) { return d.channel(c); });
    d.table(T::zone, before.zones, after.zones, [&d](const codeplug_zone &z) { return d.zone(z); });
    d.table(T::scanlist, before.scanlists, after.scanlists, Differ::scanlist);
    d.table(T::contact, before.contacts, after.contacts, Differ::contact);
    d.table(T::grouplist, before.grouplists, after.grouplists, Differ::grouplist);
    d.table(T::message, before.messages, after.messages, Differ::message);
    return d.result();
}

std::string codeplug_difference_line(const codeplug_difference &d) {
    std::string line;
    if (d.table == codeplug_table::settings) {
        // Settings have no entry number or name, so the field word opens the line. The record must
        // hold a column, as front() on an empty list is undefined.
        const Column &c = d.columns.front();
        return std::string(field_word(c.field)) + ": " + c.before + " -> " + c.after + ".\n";
    }
    line = std::string(table_word(d.table)) + " " + std::to_string(d.entry) + " " + quoted(d.name) +
           ": ";
    if (d.kind == codeplug_difference::removed) return line + "removed.\n";
    // A record without columns, such as an added message, ends right here as "added.".
    if (d.kind == codeplug_difference::added) line += "added";
    for (size_t i = 0; i < d.columns.size(); i++) {
        const Column &c = d.columns[i];
        // The line already ends in ": ", so the first column of a changed entry needs no
        // separator. An added entry with two columns reads "...: added: first; second.", a changed
        // one "...: first; second.".
        line += i > 0 ? "; " : d.kind == codeplug_difference::added ? ": " : "";
        line += field_word(c.field);
        line += " ";
        // A column the entry did not have before (a channel moved to the other table) is
        // shown with its value alone.
        if (!c.before.empty()) line += c.before + " -> ";
        line += c.after;
    }
    return line + ".\n";
}
