/*
 * Reduces the differences of two codeplugs to pairs of entry and field, and decides whether a
 * conversion's reported changes account for them. field_differences makes the pairs;
 * ReportedChanges files the changes by entry, and explain() looks a pair up there. The index holds
 * pointers into the caller's vector, which must stay alive and unmodified as long as the index is
 * used.
 */
#include "tests/codeplug/compare.h"

#include "codeplug/difference.h"
#include "codeplug/text.h"

namespace {

std::string latin1_characters(const std::string &text) {
    std::string out;
    for (size_t pos = 0; pos < text.size();) {
        uint32_t c = next_text_character(text, pos);
        // The escaped byte 0xE9 is 0xDCE9 and becomes U+00E9; bytes 0x80-0x9F stay escaped and so
        // still differ from characters.
        append_utf8(out, is_escaped_byte(c) && c >= escaped_byte(0xA0) ? c - 0xDC00 : c);
    }
    return out;
}

bool same_as_latin1(const std::string &a, const std::string &b) {
    return latin1_characters(a) == latin1_characters(b);
}

// The columns that tell what an entry is: a difference there is one of the whole entry.
bool kind_of_entry(codeplug_field f) {
    using F = codeplug_field;
    return f == F::mode || f == F::rx_frequency || f == F::tx_frequency || f == F::rx_only ||
           f == F::call_type || f == F::call_id;
}

}  // namespace

std::vector<field_difference> field_differences(const codeplug &a, const codeplug &b,
                                                const codeplug_features &f, bool bytes_as_latin1) {
    std::vector<field_difference> out;
    for (const codeplug_difference &d :
         codeplug_differences(a, b, f, bytes_as_latin1 ? same_as_latin1 : nullptr)) {
        // An entry found on one side has no columns to compare, so it gives one record.
        if (d.kind != codeplug_difference::changed) {
            out.push_back({d.table, d.entry, codeplug_field::entry});
            continue;
        }
        for (const codeplug_difference::column &c : d.columns)
            out.push_back(
                {d.table, d.entry, kind_of_entry(c.field) ? codeplug_field::entry : c.field});
    }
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
        // A list B of zone 1 that became zone 3 is filed under both zones, so the new zone 3 is
        // explained too.
        if (c.moved_to) by_entry_.insert({{c.table, c.moved_to}, {&c, true}});
    }
}

bool ReportedChanges::explain(const field_difference &d) const {
    auto [first, last] = by_entry_.equal_range({d.table, d.entry});
    for (auto it = first; it != last; ++it) {
        const codeplug_change &c = *it->second.first;
        bool moved_here = it->second.second;
        if (moved_here || c.field == codeplug_field::entry || c.field == codeplug_field::number ||
            c.field == d.field)
            return true;
        // A change reported on list B may show up as a difference in list A, for example after a
        // merge.
        if (d.table == codeplug_table::zone && zone_list(c.field) && zone_list(d.field))
            return true;
    }
    return false;
}

std::string difference_text(const field_difference &d) {
    // The words of a report line, for a change that would explain the difference.
    codeplug_change change{d.table, d.entry, "", d.field, "?", "?", "?"};
    return codeplug_change_line(change);
}
