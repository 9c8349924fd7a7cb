/*
 * Compares two lists of users and writes a line for each one added, removed or changed. Both lists
 * are indexed by ID and occurrence, then merged into one ordered map that pairs old record with
 * new; a null side means the user is missing there. The maps point into the caller's vectors.
 */
#include "util/database_changes.h"

#include <map>
#include <utility>

namespace {

std::string quoted(const std::string &text) {
    return "'" + text + "'";
}

// The users by (ID, how many of that ID came before).
std::map<std::pair<uint32_t, int>, const DatabaseUser *> by_id(const std::vector<DatabaseUser> &u) {
    std::map<std::pair<uint32_t, int>, const DatabaseUser *> users;
    std::map<uint32_t, int> seen;
    // The count before the increment goes into the key: an ID found twice gets (id, 0) and (id,
    // 1), so neither entry overwrites the other.
    for (const DatabaseUser &user : u) users[{user.id, seen[user.id]++}] = &user;
    return users;
}

}  // namespace

size_t print_database_differences(FILE *out, const std::vector<DatabaseUser> &before,
                                  const std::vector<DatabaseUser> &after) {
    auto old_users = by_id(before), new_users = by_id(after);
    std::map<std::pair<uint32_t, int>, std::pair<const DatabaseUser *, const DatabaseUser *>> both;
    for (const auto &[key, user] : old_users) both[key].first = user;
    for (const auto &[key, user] : new_users) both[key].second = user;
    size_t lines = 0;
    for (const auto &[key, pair] : both) {
        const auto [was, is] = pair;
        // Each key came from at least one list, so one side is set; the old callsign is preferred.
        const DatabaseUser &named = was ? *was : *is;
        std::string line =
            "User " + std::to_string(key.first) + " " + quoted(named.callsign) + ": ";
        if (!is) {
            line += "removed";
        } else if (!was) {
            line += "added: details " + quoted(is->details);
        } else {
            std::string columns;
            if (was->callsign != is->callsign)
                columns += "callsign " + quoted(was->callsign) + " -> " + quoted(is->callsign);
            if (was->details != is->details)
                columns += std::string(columns.empty() ? "" : "; ") + "details " +
                           quoted(was->details) + " -> " + quoted(is->details);
            if (columns.empty()) continue;
            line += columns;
        }
        fprintf(out, "%s.\n", line.c_str());
        lines++;
    }
    return lines;
}
