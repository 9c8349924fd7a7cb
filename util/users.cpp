// The users of a contacts file that go into a radio's database.
#include "util/users.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "util/error.h"
#include "util/fold.h"

// Picks the user rows of a contacts file that go into a radio. The select functions turn option
// lists into a UserSelection and must run before a UserRows is built on it, because the
// constructor derives from it which fields each row needs. UserRows::next() then takes each row
// through the ID check, the special row test, the selection, the check for a repeated ID and the
// check for room, and counts the outcome in count_. The caller answers a row it cannot store with
// full(), and ends with report().
UserSelection user_selection;

namespace {

// DMR IDs have at most eight digits (16777215).
constexpr int ID_DIGITS_MAX = 8;

// The items of a comma-separated list, each without the blanks around it.
std::vector<std::string> list_items(const char *option, const char *list, const char *example) {
    std::vector<std::string> items;
    const char *p = list;
    // An item is also taken after the last comma, so an empty list, "a,,b" and "a," all reach the
    // refusal below, and a returned list has at least one item.
    for (;;) {
        const char *end = strchr(p, ',');
        if (!end) end = p + strlen(p);
        const char *a = p, *b = end;
        while (a < b && (*a == ' ' || *a == '\t')) a++;
        while (b > a && (b[-1] == ' ' || b[-1] == '\t')) b--;
        if (a == b)
            fatal("Option --%s: an empty item in '%s'.\n%s", option, list,
                  hint("--%s takes items separated by commas, such as %s.\n", option, example)
                      .c_str());
        items.emplace_back(a, b);
        if (*end == '\0') break;
        p = end + 1;
    }
    return items;
}

constexpr const char *COUNTRIES_EXAMPLE = "germany,Osterreich";
constexpr const char *IDS_EXAMPLE = "262,263,3100000-3199999";
constexpr const char *CALLSIGNS_EXAMPLE = "DL,DB0";

bool all_digits(const std::string &text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

[[noreturn]] void bad_id_item(const std::string &item, const char *why) {
    fatal("Option --ids: '%s' %s.\n%s", item.c_str(), why,
          hint("--ids takes digit prefixes of DMR IDs and ranges FIRST-LAST of IDs from 1 to "
               "16777215, separated by commas, such as %s.\n",
               IDS_EXAMPLE)
              .c_str());
}

// A decimal number of at most eight digits, without a sign; -1 when it is none.
long id_number(const std::string &text) {
    // The length check comes before strtol, so the value is at most 99999999 and fits a long of 32
    // bits. Leading zeros count as digits: "000000001" is refused.
    if (!all_digits(text) || text.size() > ID_DIGITS_MAX) return -1;
    return strtol(text.c_str(), nullptr, 10);
}

void add_range(UserSelection &selection, uint32_t first, uint32_t last) {
    selection.ids.push_back({first, last});
}

// Sorts the ranges and joins those that overlap or touch, for a binary search.
void merge_ranges(std::vector<UserSelection::IdRange> &ranges) {
    std::sort(ranges.begin(), ranges.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<UserSelection::IdRange> merged;
    for (const auto &r : ranges) {
        // Ranges that only touch join too: 10-19 and 20-25 become 10-25. The larger end is kept
        // because a range may lie inside the one before: 1-100 and 5-9 stay 1-100. The +1 cannot
        // wrap, as select_ids() lets no range end above DMR_ID_MAX.
        if (!merged.empty() && r.first <= merged.back().last + 1)
            merged.back().last = std::max(merged.back().last, r.last);
        else
            merged.push_back(r);
    }
    ranges = std::move(merged);
}

std::string upper(std::string text) {
    for (char &c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string lower(std::string text) {
    for (char &c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A text shorter than the prefix does not match: the comparison meets its terminating zero first.
bool starts_with_ignoring_case(const char *text, const std::string &prefix) {
    return strncasecmp(text, prefix.c_str(), prefix.size()) == 0;
}

// The value of a row's ID (the reader hands out decimal digits only), or -1 when it has more
// digits than any DMR ID after its leading zeros.
long id_value(const char *text) {
    while (*text == '0') text++;
    long value = 0;
    for (int digits = 0; *text; text++, digits++) {
        // Stopping at eight digits keeps the sum from overflowing, however long the text is. A
        // text of zeros alone gives 0, which next() refuses.
        if (digits == ID_DIGITS_MAX) return -1;
        value = value * 10 + (*text - '0');
    }
    return value;
}

// The ID as the message gives it: its digits without leading zeros, however many.
std::string id_digits(const char *text) {
    while (text[0] == '0' && text[1] != '\0') text++;
    return text;
}

}  // namespace

void select_countries(UserSelection &selection, const char *list) {
    for (std::string item : list_items("countries", list, COUNTRIES_EXAMPLE)) {
        // The names compare as the file's fields do: folded to ASCII, without case.
        item.resize(fold_to_ascii(item.data(), item.size()));
        selection.countries.push_back(lower(item));
    }
}

void select_ids(UserSelection &selection, const char *list) {
    for (const std::string &item : list_items("ids", list, IDS_EXAMPLE)) {
        size_t dash = item.find('-');
        // The split is at the first dash, and both sides must be plain numbers: "5-", "-5" and
        // "1-2-3" fail in id_number().
        if (dash != std::string::npos) {
            long first = id_number(item.substr(0, dash)), last = id_number(item.substr(dash + 1));
            if (first < 0 || last < 0) bad_id_item(item, "is no range of IDs");
            if (first < 1 || last > static_cast<long>(DMR_ID_MAX))
                bad_id_item(item, "reaches outside 1-16777215");
            if (first > last) bad_id_item(item, "is a range that runs backwards");
            add_range(selection, static_cast<uint32_t>(first), static_cast<uint32_t>(last));
            continue;
        }
        long prefix = id_number(item);
        if (prefix < 0) bad_id_item(item, "is no digit prefix of IDs");
        if (item[0] == '0') bad_id_item(item, "starts with 0, which no ID does");
        if (prefix > static_cast<long>(DMR_ID_MAX)) bad_id_item(item, "is larger than any ID");
        // The IDs whose decimal digits start with the prefix: the prefix itself, then every
        // longer number it begins, up to eight digits.
        uint32_t low = static_cast<uint32_t>(prefix), span = 1;
        // Prefix 262 gives 262, 2620-2629, 26200-26299, 262000-262999 and 2620000-2629999;
        // 26200000 is past the largest ID and ends the loop. Prefix 1 goes on to eight digits,
        // where 10000000-19999999 is cut to end at 16777215.
        for (size_t digits = item.size(); digits <= ID_DIGITS_MAX && low <= DMR_ID_MAX;
             digits++, low *= 10, span *= 10)
            add_range(selection, low, std::min(low + span - 1, DMR_ID_MAX));
    }
    // Runs over all ranges gathered so far, also those of an earlier call, since keeps() depends
    // on the whole list being sorted and free of overlaps.
    merge_ranges(selection.ids);
}

void select_callsigns(UserSelection &selection, const char *list) {
    for (const std::string &item : list_items("callsigns", list, CALLSIGNS_EXAMPLE))
        selection.callsigns.push_back(upper(item));
}

bool UserSelection::keeps(uint32_t id, const char *callsign, const char *country) const {
    if (!chooses()) return true;
    if (!ids.empty()) {
        // Finds the first range that starts after the ID. Since the ranges ascend without
        // overlapping, only the one just before it can hold the ID.
        auto after = std::upper_bound(ids.begin(), ids.end(), id,
                                      [](uint32_t v, const IdRange &r) { return v < r.first; });
        if (after != ids.begin() && id <= after[-1].last) return true;
    }
    for (const std::string &name : countries)
        if (strcasecmp(country, name.c_str()) == 0) return true;
    for (const std::string &prefix : callsigns)
        if (starts_with_ignoring_case(callsign, prefix)) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------

void UserRows::KeptIds::FreeDeleter::operator()(uint64_t *p) const {
    // The bits come from calloc in to_bits(), so they must go back through free, not the delete[]
    // that unique_ptr would use by itself.
    free(p);
}

bool UserRows::KeptIds::contains(uint32_t id) {
    // last_ starts at 0 and IDs at 1, so the first ID counts as new. An ID below last_ may lie
    // anywhere among the steps, which only the bits can answer.
    if (!bits_) {
        if (id > last_) return false;
        if (id == last_) return true;
        to_bits();
    }
    return (bits_[id / 64] >> (id % 64) & 1) != 0;
}

void UserRows::KeptIds::add(uint32_t id) {
    if (bits_) {
        bits_[id / 64] |= uint64_t{1} << (id % 64);
        return;
    }
    // Relies on the ID being above last_, which contains() has established; otherwise the
    // subtraction would wrap. After 1000, the ID 1300 gives step 300, stored low bits first as
    // 0xAC 0x02 (44 + 2 * 128).
    uint32_t step = id - last_;
    size_t before = steps_.size();
    for (; step > 0x7F; step >>= 7) steps_.push_back(static_cast<uint8_t>((step & 0x7F) | 0x80));
    steps_.push_back(static_cast<uint8_t>(step));
    last_step_bytes_ = steps_.size() - before;
    previous_ = last_;
    last_ = id;
}

void UserRows::KeptIds::remove_last(uint32_t id) {
    if (bits_) {
        bits_[id / 64] &= ~(uint64_t{1} << (id % 64));
        return;
    }
    // The bytes must go as well as last_: to_bits() may still replay the steps later and would
    // bring the removed ID back. Only one ID can be taken back, as just one previous value is
    // kept.
    steps_.resize(steps_.size() - last_step_bytes_);
    last_step_bytes_ = 0;
    last_ = previous_;
}

void UserRows::KeptIds::to_bits() {
    // 16777216 / 64 = 262144 words, so that DMR_ID_MAX itself falls on the last bit of the last
    // word.
    bits_.reset(static_cast<uint64_t *>(calloc((DMR_ID_MAX + 1) / 64, sizeof(uint64_t))));
    if (!bits_) throw std::bad_alloc();
    uint32_t id = 0, step = 0;
    int shift = 0;
    for (uint8_t byte : steps_) {
        step |= static_cast<uint32_t>(byte & 0x7F) << shift;
        shift += 7;
        if (byte & 0x80) continue;
        id += step;
        bits_[id / 64] |= uint64_t{1} << (id % 64);
        step = 0;
        shift = 0;
    }
    // From here on bits_ alone answers; last_, previous_ and last_step_bytes_ are no longer read.
    steps_ = {};
}

UserRows::UserRows(FILE *csv, const UserSelection &selection, SpecialRow special)
    : csv_(csv),
      selection_(selection),
      wanted_((selection.countries.empty() ? 0 : csv_field_bit(CSV_COUNTRY)) |
              (selection.callsigns.empty() ? 0 : csv_field_bit(CSV_CALLSIGN))),
      special_(special) {
    if (csv_read_header(csv) < 0) csv_refuse_header();
}

bool UserRows::next() {
    // Without a choice every row is kept until the radio is full: it is read whole at once.
    for (;;) {
        // Worked out anew for each row, because the caller may have called full() since the last
        // one. Rows likely to be dropped are then read only as far as the choice needs, and
        // csv_read_rest() completes those handed out.
        bool choosing = full_ || selection_.chooses();
        if (csv_read_row(csv_, field, length, choosing ? wanted_ : CSV_ALL_FIELDS) != 1) break;
        count_.rows++;
        long value = id_value(field[CSV_ID]);
        if (value < 1 || value > static_cast<long>(DMR_ID_MAX))
            fatal("Bad id: %s\nLine: '%s'\n%s", id_digits(field[CSV_ID]).c_str(),
                  csv_line_text().c_str(),
                  hint("CSV line %d: a DMR ID is a number from 1 to %u.\n", csv_line_number(),
                       DMR_ID_MAX)
                      .c_str());
        id = static_cast<uint32_t>(value);

        // A row with this ID that the test turns down goes on as an ordinary user. A special row
        // counts in rows but not in kept, and its ID is not remembered.
        if (special_.id != 0 && id == special_.id) {
            if (choosing) csv_read_rest(field, length);
            special_row_ = special_.test(field);
            if (special_row_) return true;
        }
        special_row_ = false;
        // Comes before the check for duplicates, so a row not chosen does not block a later one:
        // if two rows share an ID and only the second has a chosen country, the second is kept.
        if (!selection_.keeps(id, field[CSV_CALLSIGN], field[CSV_COUNTRY])) {
            count_.not_selected++;
            continue;
        }
        // A row that repeats the ID of a user kept for the radio is left out; the rows after
        // the radio is full are only compared with those.
        if (kept_.contains(id)) {
            count_.duplicates++;
            continue;
        }
        if (full_) {
            count_.full++;
            continue;
        }
        kept_.add(id);
        count_.kept++;
        if (choosing) csv_read_rest(field, length);
        return true;
    }
    return false;
}

// Must be called before the next next(), while id still belongs to the row without room. With room
// for 1000 users, the 1001st row brings kept to 1001; the first call sets it back to 1000 and
// counts one row as full. next() counts the later ones itself.
bool UserRows::full() {
    if (!selection_.fill) return false;
    if (!full_) {
        full_ = true;
        kept_.remove_last(id);
        count_.kept--;
        count_.full++;
    }
    return true;
}

void UserRows::report(FILE *out) const {
    const UserCount &c = count_;
    if (selection_.chooses() || selection_.fill || c.full || c.duplicates || c.not_selected)
        fprintf(out,
                "Kept %d of %d users: %d left out (the radio is full), %d duplicates, %d not "
                "selected.\n",
                c.kept, c.rows, c.full, c.duplicates, c.not_selected);
    if (c.kept == 0)
        fprintf(out,
                "Warning: no user rows to store: the radio's contacts database is left empty.\n");
}

std::string UserRows::too_many_hint(int rows) {
    std::string kept = rows > 0 ? "the first " + std::to_string(rows) : "the first rows that fit";
    return hint(
        "choose the users to keep with --countries, --ids or --callsigns, or keep %s with "
        "--fill.\n",
        kept.c_str());
}
