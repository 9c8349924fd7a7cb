#include "tests/codeplug/compare.h"

#include <functional>
#include <map>

#include "codeplug/text.h"

namespace {

using Out = std::vector<codeplug_difference>;

// Walks two tables by entry number; entries in one only are differences of the whole entry.
template <typename T, typename Fields>
void compare_table(Out &out, codeplug_table table, const std::vector<T> &a, const std::vector<T> &b,
                   Fields fields) {
    std::map<int, const T *> left, right;
    for (const T &e : a) left[e.number] = &e;
    for (const T &e : b) right[e.number] = &e;
    for (auto &[n, e] : left)
        if (!right.count(n)) out.push_back({table, n, codeplug_field::entry});
    for (auto &[n, e] : right) {
        if (!left.count(n)) {
            out.push_back({table, n, codeplug_field::entry});
            continue;
        }
        const T &x = *left[n], &y = *e;
        auto field = [&](codeplug_field f, bool same) {
            if (!same) out.push_back({table, n, f});
        };
        fields(x, y, field);
    }
}

std::string latin1_characters(const std::string &text) {
    std::string out;
    for (size_t pos = 0; pos < text.size();) {
        uint32_t c = next_text_character(text, pos);
        append_utf8(out, is_escaped_byte(c) && c >= escaped_byte(0xA0) ? c - 0xDC00 : c);
    }
    return out;
}

}  // namespace

std::vector<codeplug_difference> codeplug_differences(const codeplug &a, const codeplug &b,
                                                      bool bytes_as_latin1) {
    Out out;
    auto same = [bytes_as_latin1](const std::string &x, const std::string &y) {
        return bytes_as_latin1 ? latin1_characters(x) == latin1_characters(y) : x == y;
    };
    using F = codeplug_field;
    using Field = std::function<void(F, bool)>;
    const codeplug_settings &s = a.settings, &t = b.settings;
    auto settings = [&](F f, bool equal) {
        if (!equal) out.push_back({codeplug_table::settings, 0, f});
    };
    settings(F::radio_id, s.radio_id == t.radio_id);
    settings(F::radio_name, same(s.name, t.name));
    settings(F::intro_line_1, same(s.intro_line_1, t.intro_line_1));
    settings(F::intro_line_2, same(s.intro_line_2, t.intro_line_2));

    compare_table(out, codeplug_table::channel, a.channels, b.channels,
                  [&](const codeplug_channel &x, const codeplug_channel &y, const Field &f) {
                      f(F::entry, x.mode == y.mode && x.rx_hz == y.rx_hz && x.tx_hz == y.tx_hz &&
                                      x.rx_only == y.rx_only);
                      f(F::name, same(x.name, y.name));
                      f(F::power, x.power == y.power);
                      f(F::scan_list, x.scan_list == y.scan_list);
                      f(F::timeout, x.timeout == y.timeout);
                      f(F::admit, x.admit == y.admit);
                      f(F::color_code, x.color_code == y.color_code);
                      f(F::time_slot, x.time_slot == y.time_slot);
                      f(F::group_list, x.group_list == y.group_list);
                      f(F::contact, x.contact == y.contact);
                      f(F::squelch, x.squelch == y.squelch);
                      f(F::rx_tone, x.rx_tone == y.rx_tone);
                      f(F::tx_tone, x.tx_tone == y.tx_tone);
                      f(F::bandwidth, x.bandwidth_hz == y.bandwidth_hz);
                  });
    compare_table(out, codeplug_table::zone, a.zones, b.zones,
                  [&](const codeplug_zone &x, const codeplug_zone &y, const Field &f) {
                      f(F::name, same(x.name, y.name));
                      f(F::list_a, x.list_a == y.list_a);
                      f(F::list_b, x.list_b == y.list_b);
                  });
    compare_table(out, codeplug_table::scanlist, a.scanlists, b.scanlists,
                  [&](const codeplug_scanlist &x, const codeplug_scanlist &y, const Field &f) {
                      f(F::name, same(x.name, y.name));
                      f(F::priority_1, x.priority_1 == y.priority_1);
                      f(F::priority_2, x.priority_2 == y.priority_2);
                      f(F::tx_channel, x.tx_channel == y.tx_channel);
                      f(F::channels, x.members == y.members);
                  });
    compare_table(out, codeplug_table::contact, a.contacts, b.contacts,
                  [&](const codeplug_contact &x, const codeplug_contact &y, const Field &f) {
                      f(F::entry, x.call_type == y.call_type && x.call_id == y.call_id);
                      f(F::name, same(x.name, y.name));
                      f(F::alert, x.alert == y.alert);
                  });
    compare_table(out, codeplug_table::grouplist, a.grouplists, b.grouplists,
                  [&](const codeplug_grouplist &x, const codeplug_grouplist &y, const Field &f) {
                      f(F::name, same(x.name, y.name));
                      f(F::contacts, x.members == y.members);
                  });
    compare_table(out, codeplug_table::message, a.messages, b.messages,
                  [&](const codeplug_message &x, const codeplug_message &y, const Field &f) {
                      f(F::text, same(x.text, y.text));
                  });
    return out;
}

namespace {

bool zone_list(codeplug_field f) {
    return f == codeplug_field::list_a || f == codeplug_field::list_b ||
           f == codeplug_field::channels;
}

}  // namespace

ReportedChanges::ReportedChanges(const std::vector<codeplug_change> &changes) {
    for (const codeplug_change &c : changes) {
        by_entry_.insert({{c.table, c.entry}, {&c, false}});
        if (c.moved_to) by_entry_.insert({{c.table, c.moved_to}, {&c, true}});
    }
}

bool ReportedChanges::explain(const codeplug_difference &d) const {
    auto [first, last] = by_entry_.equal_range({d.table, d.entry});
    for (auto it = first; it != last; ++it) {
        const codeplug_change &c = *it->second.first;
        bool moved_here = it->second.second;
        if (moved_here || c.field == codeplug_field::entry || c.field == codeplug_field::number ||
            c.field == d.field)
            return true;
        if (d.table == codeplug_table::zone && zone_list(c.field) && zone_list(d.field))
            return true;
    }
    return false;
}

std::string difference_text(const codeplug_difference &d) {
    // The words of a report line, for a change that would explain the difference.
    codeplug_change change{d.table, d.entry, "", d.field, "?", "?", "?"};
    return codeplug_change_line(change);
}
