// The entries that differ between two codeplugs of one family, in the script's words: what a
// script or a conversion would change in a radio (--dry-run), and what two codeplugs hold
// differently (--diff).
#pragma once

#include <string>
#include <vector>

#include "codeplug/features.h"
#include "codeplug/model.h"
#include "codeplug/words.h"

// One entry of a table, or one parameter of the settings, that is not the same in both.
struct codeplug_difference {
    enum kind_t : uint8_t {
        changed,  // in both, with `columns` those that differ
        added,    // only in the second, with `columns` all of its columns
        removed,  // only in the first
    } kind;
    codeplug_table table;
    int entry;         // its number; 0 for a setting
    std::string name;  // its name (a message's text), as the first holds it when it is there
    struct column {
        codeplug_field field;
        // As a script writes them; `before` is empty for a column the entry did not have
        // (all of an added entry's, those of the other channel table).
        std::string before, after;
        bool operator==(const column &) const = default;
    };
    std::vector<column> columns;
    bool operator==(const codeplug_difference &) const = default;
};

// Whether two texts of the model are the same text.
using codeplug_same_text = bool (*)(const std::string &, const std::string &);

// The differences from `before` to `after`, codeplugs of radios with the features `f` (which
// tell how the zone lists are named and how names are shown), settings first, then the tables
// in the script's order, each by entry number. Values are compared as the script writes them,
// texts with `same` (exactly when null).
std::vector<codeplug_difference> codeplug_differences(const codeplug &before, const codeplug &after,
                                                      const codeplug_features &f,
                                                      codeplug_same_text same = nullptr);

// The line that reports a difference, newline included:
//   "Channel 2 'Two': power High -> Low; name 'Two' -> 'Deux'.\n"
//   "Zone 3 'Hills': added: channels 1-4,7.\n"
//   "Contact 12 'Club': removed.\n"
//   "Name: 'Base' -> 'Mobile'.\n"
std::string codeplug_difference_line(const codeplug_difference &d);
