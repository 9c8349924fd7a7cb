// The script notation every family shares: header words, number lists, the radio's own ID.
#include "frontend/driver/script_notation.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "util/error.h"

namespace {

// The first word decides, in either case, and further words such as "Name" do not matter. It may
// not be cut short: "Scan" and "Group" give 0, which means the line heads no table.
TEST(ScriptNotation, HeaderKeywords) {
    struct {
        const char *line;
        int id;
    } cases[] = {{"Digital Name", 'D'}, {"analog", 'A'},
                 {"ZONE", 'Z'},         {"Scanlist", 'S'},
                 {"Contacts", 'C'},     {"Grouplist", 'G'},
                 {"Message Text", 'M'}, {"Scan", 0},
                 {"Group", 0},          {"", 0}};
    for (auto &c : cases) EXPECT_EQ(script_table_of_header(c.line), c.id) << c.line;
}

TEST(NumberList, ReadsRangesAndReportsFaults) {
    // Members are handed over as they are read, so those before a fault have already been added:
    // 1-3x adds 1, 2 and 3 before it stops at the x. A caller has to expect a partly filled list.
    // The rest points at the text where reading failed, and is empty, not null, after the trailing
    // comma of "7,".
    struct Case {
        const char *text;
        int capacity;
        std::vector<int> added;
        ListResult::Kind kind;
        const char *rest;
    } cases[] = {
        {"5,1-3", 64, {5, 1, 2, 3}, ListResult::ok, nullptr},
        {"1-4,2,3", 64, {1, 2, 3, 4, 2, 3}, ListResult::ok, nullptr},
        {"5-3", 64, {5}, ListResult::syntax, "5-3"},  // backwards: refused, not taken as 5
        {"-", 64, {}, ListResult::ok, nullptr},
        {"1-3x", 64, {1, 2, 3}, ListResult::syntax, "x"},
        {"1,,2", 64, {1}, ListResult::syntax, ",2"},
        {"7,", 64, {7}, ListResult::syntax, ""},
        {"1-3", 2, {1, 2}, ListResult::full, nullptr},
        {"2,3001", 64, {2}, ListResult::range, nullptr},
        {"99999999999", 64, {}, ListResult::range, nullptr},
    };
    for (const Case &c : cases) {
        std::vector<int> added;
        ListResult r = read_number_list(c.text, 1, 3000, [&](int n) {
            // Returning false ends the reading with the kind "full": with room for two, 1-3 stops
            // when 3 is offered.
            if (static_cast<int>(added.size()) >= c.capacity) return false;
            added.push_back(n);
            return true;
        });
        EXPECT_EQ(added, c.added) << c.text;
        EXPECT_EQ(r.kind, c.kind) << c.text;
        if (c.kind == ListResult::range) {
            // The row starting with 9 overflows an int, and its number is reported as INT_MAX
            // instead of a wrapped value.
            EXPECT_EQ(r.number, c.text[0] == '9' ? INT_MAX : 3001) << c.text;
        }
        if (c.rest) {
            EXPECT_STREQ(r.rest, c.rest) << c.text;
        }
    }
}

TEST(RadioId, TheFormsOfANumberFromOneTo16777215) {
    // The number may be written in C's notations: 0x10 is 16, and a leading zero makes 010 octal,
    // hence 8. The upper limit is 24 bits, 0xFFFFFF.
    struct Case {
        const char *value;
        uint32_t id;  // 0 = refused
    } cases[] = {
        {"1", 1},
        {"2621234", 2621234},
        {"16777215", 16777215},
        {"0xFFFFFF", 16777215},
        {"0x10", 16},
        {"010", 8},
        {"0", 0},
        {"16777216", 0},
        {"99999999", 0},
        {"-1", 0},
        {"+5", 0},
        {"abc", 0},
        {"", 0},
        {"12ab", 0},
        {"1 2", 0},
        {"0x", 0},
        {"99999999999999999999999", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        if (c.id) {
            // The second argument is the ID the image holds. It equals none of the values tried,
            // so the exception for an unchanged ID plays no part here.
            EXPECT_EQ(script_radio_id(c.value, 1234567), c.id);
            continue;
        }
        // Caught by hand because the message is checked too: it must quote the value just as it
        // was written.
        try {
            script_radio_id(c.value, 1234567);
            ADD_FAILURE() << "accepted";
        } catch (const Fatal &e) {
            EXPECT_EQ(e.what(), std::string("Bad radio ID '") + c.value +
                                    "': a DMR ID is a number from 1 to 16777215.\n");
        }
    }
}

// The ID line printed from a radio whose ID was never set reads back as it is, and only so.
TEST(RadioId, TheNumberTheImageHoldsIsTakenBackUnchanged) {
    EXPECT_EQ(script_radio_id("0", 0), 0u);
    // The comparison is by number and not by spelling, so 0x0 matches a stored 0; a sign is still
    // refused, as -0 shows below.
    EXPECT_EQ(script_radio_id("0x0", 0), 0u);
    // Ten times too large for a DMR ID, yet taken because the image already holds it.
    EXPECT_EQ(script_radio_id("166666665", 166666665), 166666665u);
    EXPECT_EQ(script_radio_id("2621234", 0), 2621234u);
    EXPECT_THROW(script_radio_id("0", 2621234), Fatal);
    EXPECT_THROW(script_radio_id("abc", 0), Fatal);
    EXPECT_THROW(script_radio_id("-0", 0), Fatal);
    // An image with an ID out of range excuses that one number only: 16777216, the first past the
    // limit, is still refused.
    EXPECT_THROW(script_radio_id("16777216", 166666665), Fatal);
}

}  // namespace
