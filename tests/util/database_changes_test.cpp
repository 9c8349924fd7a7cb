// The users a contacts update would change, by ID.
#include "util/database_changes.h"

#include <gtest/gtest.h>

#include "tests/util/memstream.h"

namespace {

std::string lines(const std::vector<DatabaseUser> &before, const std::vector<DatabaseUser> &after,
                  size_t *count = nullptr) {
    return printed([&](FILE *out) {
        size_t n = print_database_differences(out, before, after);
        if (count) *count = n;
    });
}

TEST(DatabaseChanges, TheSameUsersInAnotherOrderAreNoChange) {
    std::vector<DatabaseUser> a = {{2, "B", "b"}, {1, "A", "a"}};
    std::vector<DatabaseUser> b = {{1, "A", "a"}, {2, "B", "b"}};
    size_t n = 9;
    EXPECT_EQ(lines(a, b, &n), "");
    EXPECT_EQ(n, 0u);
}

// Users of one ID are matched in their order: a second one changed, a third one added.
TEST(DatabaseChanges, UsersOfOneIdInTheirOrder) {
    std::vector<DatabaseUser> a = {{7, "ONE", "x"}, {7, "TWO", "y"}, {5, "GONE", ""}};
    std::vector<DatabaseUser> b = {{7, "ONE", "x"}, {7, "TWO", "z"}, {7, "THREE", "w"}};
    size_t n = 0;
    EXPECT_EQ(lines(a, b, &n),
              "User 5 'GONE': removed.\n"
              "User 7 'TWO': details 'y' -> 'z'.\n"
              "User 7 'THREE': added: details 'w'.\n");
    EXPECT_EQ(n, 3u);
}

}  // namespace
