// The users of a contacts file that go into a radio: the choice by country, ID and callsign,
// IDs given twice, the radio's room, and the line that says what was kept.
#include "util/users.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/util/memstream.h"
#include "tests/util/text_file.h"
#include "util/error.h"

namespace {

// The message of the Fatal that `run` throws, or "" when it throws none.
template <typename Run>
std::string refusal(Run run) {
    try {
        run();
    } catch (const Fatal &failure) {
        return failure.what();
    }
    return "";
}

const std::string published = "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY,REMARKS\n";

// ---------------------------------------------------------------------------------------------
// The lists of the options

struct ListCase {
    const char *option;  // countries, ids, callsigns
    const char *list;
    std::string message;  // "" when the list is taken
};

void PrintTo(const ListCase &c, std::ostream *out) {
    *out << "--" << c.option << " " << c.list;
}

class UserLists : public testing::TestWithParam<ListCase> {};

void select(UserSelection &s, const std::string &option, const char *list) {
    if (option == "countries") select_countries(s, list);
    if (option == "ids") select_ids(s, list);
    if (option == "callsigns") select_callsigns(s, list);
}

TEST_P(UserLists, AreTakenOrRefused) {
    UserSelection s;
    EXPECT_EQ(refusal([&] { select(s, GetParam().option, GetParam().list); }), GetParam().message);
}

const std::string ids_hint =
    "hint: --ids takes digit prefixes of DMR IDs and ranges FIRST-LAST of IDs from 1 to "
    "16777215, separated by commas, such as 262,263,3100000-3199999.\n";

INSTANTIATE_TEST_SUITE_P(
    Options, UserLists,
    testing::Values(
        ListCase{"countries", "germany,Österreich", ""},
        ListCase{"countries", " United States , Canada", ""},
        ListCase{"countries", "germany,,france",
                 "Option --countries: an empty item in 'germany,,france'.\n"
                 "hint: --countries takes items separated by commas, such as "
                 "germany,Osterreich.\n"},
        ListCase{"countries", "",
                 "Option --countries: an empty item in ''.\n"
                 "hint: --countries takes items separated by commas, such as "
                 "germany,Osterreich.\n"},
        ListCase{"ids", "262,263,3100000-3199999", ""}, ListCase{"ids", "1-16777215", ""},
        ListCase{"ids", "16777215", ""},
        ListCase{"ids", "26x", "Option --ids: '26x' is no digit prefix of IDs.\n" + ids_hint},
        ListCase{"ids", "262.5", "Option --ids: '262.5' is no digit prefix of IDs.\n" + ids_hint},
        ListCase{"ids", "-5", "Option --ids: '-5' is no range of IDs.\n" + ids_hint},
        ListCase{"ids", "0262",
                 "Option --ids: '0262' starts with 0, which no ID does.\n" + ids_hint},
        ListCase{"ids", "16777216", "Option --ids: '16777216' is larger than any ID.\n" + ids_hint},
        ListCase{"ids", "123456789",
                 "Option --ids: '123456789' is no digit prefix of IDs.\n" + ids_hint},
        ListCase{"ids", "5-1", "Option --ids: '5-1' is a range that runs backwards.\n" + ids_hint},
        ListCase{"ids", "0-5", "Option --ids: '0-5' reaches outside 1-16777215.\n" + ids_hint},
        ListCase{"ids", "1-16777216",
                 "Option --ids: '1-16777216' reaches outside 1-16777215.\n" + ids_hint},
        ListCase{"ids", "1-2-3", "Option --ids: '1-2-3' is no range of IDs.\n" + ids_hint},
        ListCase{"ids", "262,",
                 "Option --ids: an empty item in '262,'.\n"
                 "hint: --ids takes items separated by commas, such as "
                 "262,263,3100000-3199999.\n"},
        ListCase{"callsigns", "DL,db0", ""},
        ListCase{"callsigns", "DL, ,F",
                 "Option --callsigns: an empty item in 'DL, ,F'.\n"
                 "hint: --callsigns takes items separated by commas, such as DL,DB0.\n"}));

struct KeepCase {
    std::vector<std::pair<const char *, const char *>> options;
    uint32_t id;
    const char *callsign, *country;  // as the reader hands them out: folded to ASCII
    bool kept;
};

void PrintTo(const KeepCase &c, std::ostream *out) {
    for (auto [o, l] : c.options) *out << "--" << o << " " << l << " ";
    *out << c.id << " " << c.callsign << " " << c.country;
}

class UserChoice : public testing::TestWithParam<KeepCase> {};

TEST_P(UserChoice, KeepsWhatMatchesAnyOfIt) {
    UserSelection s;
    for (auto [option, list] : GetParam().options) select(s, option, list);
    EXPECT_EQ(s.keeps(GetParam().id, GetParam().callsign, GetParam().country), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UserChoice,
    testing::Values(
        // No choice keeps every row.
        KeepCase{{}, 1, "A", "", true},
        // Digit prefixes: the leading digits of the ID, however long it is.
        KeepCase{{{"ids", "262"}}, 262, "A", "", true},
        KeepCase{{{"ids", "262"}}, 2621234, "A", "", true},
        KeepCase{{{"ids", "262"}}, 2629999, "A", "", true},
        KeepCase{{{"ids", "262"}}, 26, "A", "", false},
        KeepCase{{{"ids", "262"}}, 2631234, "A", "", false},
        KeepCase{{{"ids", "262"}}, 1262000, "A", "", false},
        KeepCase{{{"ids", "1"}}, 16777215, "A", "", true},
        KeepCase{{{"ids", "3100000-3199999"}}, 3100000, "A", "", true},
        KeepCase{{{"ids", "3100000-3199999"}}, 3199999, "A", "", true},
        KeepCase{{{"ids", "3100000-3199999"}}, 3200000, "A", "", false},
        KeepCase{{{"ids", "3100000-3199999"}}, 3099999, "A", "", false},
        KeepCase{{{"ids", "5-9,7-20"}}, 15, "A", "", true},
        KeepCase{{{"ids", "5-9,11-20"}}, 10, "A", "", false},
        // Countries: without case, folded as the file's fields are.
        KeepCase{{{"countries", "germany,Österreich"}}, 1, "A", "Germany", true},
        KeepCase{{{"countries", "germany,Österreich"}}, 1, "A", "Osterreich", true},
        KeepCase{{{"countries", "germany,Österreich"}}, 1, "A", "OSTERREICH", true},
        KeepCase{{{"countries", "germany,Österreich"}}, 1, "A", "Germany East", false},
        KeepCase{{{"countries", "germany"}}, 1, "A", "", false},
        KeepCase{{{"countries", " United States "}}, 1, "A", "united states", true},
        // Callsigns: prefixes, without case.
        KeepCase{{{"callsigns", "dl,DB0"}}, 1, "DL1ABC", "", true},
        KeepCase{{{"callsigns", "dl,DB0"}}, 1, "db0ffm", "", true},
        KeepCase{{{"callsigns", "dl,DB0"}}, 1, "DB1ABC", "", false},
        // Several kinds: any of them.
        KeepCase{{{"countries", "Austria"}, {"ids", "262"}}, 2621234, "X", "Germany", true},
        KeepCase{{{"countries", "Austria"}, {"ids", "262"}}, 2321234, "X", "Austria", true},
        KeepCase{{{"countries", "Austria"}, {"ids", "262"}, {"callsigns", "K"}},
                 3101001,
                 "K1A",
                 "United States",
                 true},
        KeepCase{
            {{"countries", "Austria"}, {"ids", "262"}}, 3101001, "K1A", "United States", false}));

// ---------------------------------------------------------------------------------------------
// Reading the rows

struct Read {
    std::vector<uint32_t> ids;  // the rows handed out, in order
    UserCount count;
    std::string report;
    std::string refusal;
};

// Reads `csv` as a family does that holds `room` users; with `fill` the rest is left out.
Read read_users(const std::string &csv, const UserSelection &s, int room = 1000) {
    Read r;
    TextFile file(csv);
    r.refusal = refusal([&] {
        UserRows users(file.get(), s);
        int stored = 0;
        while (users.next()) {
            // Without --fill the rows past the room only count (the family then refuses).
            if (stored == room) {
                users.full();
                continue;
            }
            ++stored;
            r.ids.push_back(users.id);
            // Every field is handed out for a row that is kept.
            for (char *f : users.field) EXPECT_NE(f, nullptr);
        }
        r.count = users.count();
        r.report = printed([&](FILE *out) { users.report(out); });
    });
    return r;
}

std::string rows(const std::vector<uint32_t> &ids) {
    std::string text = published;
    for (uint32_t id : ids) text += std::to_string(id) + ",C" + std::to_string(id) + ",,,,,X,\n";
    return text;
}

TEST(UserRows, EveryRowWithoutAChoiceAndNothingToSay) {
    Read r = read_users(rows({5, 3, 9}), {});
    EXPECT_EQ(r.refusal, "");
    EXPECT_EQ(r.ids, (std::vector<uint32_t>{5, 3, 9}));
    EXPECT_EQ(r.report, "");
}

// A row that repeats an ID is left out, the first one kept, whether the IDs ascend (as in the
// published file) or not.
TEST(UserRows, RepeatedIdsKeepTheFirstRow) {
    for (auto [ids, kept] : std::vector<std::pair<std::vector<uint32_t>, std::vector<uint32_t>>>{
             {{1, 2, 2, 3, 3, 3, 4}, {1, 2, 3, 4}},
             {{10, 20, 30, 20, 40, 10, 16777215, 30}, {10, 20, 30, 40, 16777215}},
             {{300000, 200, 100000, 200, 300000, 5000000}, {300000, 200, 100000, 5000000}}}) {
        Read r = read_users(rows(ids), {});
        EXPECT_EQ(r.ids, kept);
        int duplicates = static_cast<int>(ids.size() - kept.size());
        EXPECT_EQ(r.count.duplicates, duplicates);
        EXPECT_EQ(r.report, "Kept " + std::to_string(kept.size()) + " of " +
                                std::to_string(ids.size()) +
                                " users: 0 left out (the radio is full), " +
                                std::to_string(duplicates) + " duplicates, 0 not selected.\n");
    }
}

// Large steps between ascending IDs are kept as well as small ones.
TEST(UserRows, AscendingIdsWithLargeStepsThenOutOfOrder) {
    std::vector<uint32_t> ids = {1, 2, 200, 70000, 16777215, 127, 128, 16384, 70000, 3};
    Read r = read_users(rows(ids), {});
    EXPECT_EQ(r.ids, (std::vector<uint32_t>{1, 2, 200, 70000, 16777215, 127, 128, 16384, 3}));
    EXPECT_EQ(r.count.duplicates, 1);
}

TEST(UserRows, FillKeepsTheFirstRowsTheRadioHasRoomFor) {
    UserSelection s;
    s.fill = true;
    // The row that did not fit and a row repeating it are left out; a row repeating a kept one
    // is a duplicate.
    Read r = read_users(rows({1, 2, 3, 4, 2, 4, 5}), s, 3);
    EXPECT_EQ(r.ids, (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(r.count.full, 3);
    EXPECT_EQ(r.count.duplicates, 1);
    EXPECT_EQ(r.report,
              "Kept 3 of 7 users: 3 left out (the radio is full), 1 duplicates, 0 not "
              "selected.\n");

    // Without --fill the rows keep coming: the family refuses the file.
    Read all = read_users(rows({1, 2, 3, 4, 5}), {}, 3);
    EXPECT_EQ(all.ids, (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(all.count.kept, 5);

    // A file that fits says so with --fill too.
    Read fits = read_users(rows({1, 2}), s, 3);
    EXPECT_EQ(fits.report,
              "Kept 2 of 2 users: 0 left out (the radio is full), 0 duplicates, 0 not "
              "selected.\n");
}

TEST(UserRows, ChoiceThenRoom) {
    UserSelection s;
    select_countries(s, "germany,Österreich");
    s.fill = true;
    std::string csv = published +
                      "2621234,DL1ABC,Jürgen,Müller,\"Frankfurt, Main\",Hessen,Germany,\n"
                      "2321001,OE1ABC,Franz,,Wien,,Österreich,\n"
                      "3101001,K1ABC,Mary,,Boston,MA,United States,\n"
                      "2621234,DL9XXX,Dup,,,,Germany,\n"
                      "2621235,DL2ABC,Anna,,,,germany,\n"
                      "2621236,DL3ABC,Hans,,,,Germany,\n";
    Read r = read_users(csv, s, 3);
    EXPECT_EQ(r.ids, (std::vector<uint32_t>{2621234, 2321001, 2621235}));
    EXPECT_EQ(r.report,
              "Kept 3 of 6 users: 1 left out (the radio is full), 1 duplicates, 1 not "
              "selected.\n");
}

TEST(UserRows, KeptRowsHandOutEveryFieldFolded) {
    UserSelection s;
    select_countries(s, "osterreich");
    TextFile file(published +
                  "2321001,OE1ABC,Jürgen,Müller,\"Wien, Innere Stadt\",W,Österreich,x\n");
    UserRows users(file.get(), s);
    ASSERT_TRUE(users.next());
    EXPECT_STREQ(users.field[CSV_CALLSIGN], "OE1ABC");
    EXPECT_STREQ(users.field[CSV_NAME], "Jurgen Muller");
    EXPECT_STREQ(users.field[CSV_CITY], "Wien, Innere Stadt");
    EXPECT_EQ(users.length[CSV_CITY], 18u);
    EXPECT_STREQ(users.field[CSV_COUNTRY], "Osterreich");
    EXPECT_STREQ(users.field[CSV_REMARKS], "x");
    EXPECT_FALSE(users.next());
}

TEST(UserRows, NoUserLeftIsAWarning) {
    Read none = read_users(published, {});
    EXPECT_EQ(none.report,
              "Warning: no user rows to store: the radio's contacts database is left empty.\n");

    UserSelection s;
    select_ids(s, "9");
    Read unchosen = read_users(rows({1, 2}), s);
    EXPECT_EQ(unchosen.report,
              "Kept 0 of 2 users: 0 left out (the radio is full), 0 duplicates, 2 not "
              "selected.\n"
              "Warning: no user rows to store: the radio's contacts database is left empty.\n");
}

// A bad ID refuses the file, also in a row the choice leaves out: the ID as written (without
// its leading zeros), the line as it stands in the file, and its number.
TEST(UserRows, BadIdsRefuseTheFile) {
    struct Case {
        const char *row;
        std::string message;
    } cases[] = {
        {"0,ZERO,,,,,X,", "Bad id: 0\nLine: '0,ZERO,,,,,X,'\n"},
        {"000,ZERO,,,,,X,", "Bad id: 0\nLine: '000,ZERO,,,,,X,'\n"},
        {"16777216,Jürgen,,,,,X,", "Bad id: 16777216\nLine: '16777216,Jürgen,,,,,X,'\n"},
        {"0016777215000,X,,,,,X,", "Bad id: 16777215000\nLine: '0016777215000,X,,,,,X,'\n"},
        {"99999999999999999999999,X,,,,,X,",
         "Bad id: 99999999999999999999999\nLine: '99999999999999999999999,X,,,,,X,'\n"},
    };
    UserSelection s;
    select_countries(s, "nowhere");
    for (const Case &c : cases) {
        Read r = read_users(published + "5,A,,,,,X,\n" + c.row + "\r\n", s);
        EXPECT_EQ(r.refusal,
                  c.message + "hint: CSV line 3: a DMR ID is a number from 1 to 16777215.\n");
    }
    // Leading zeros are fine when the number is.
    Read zeros = read_users(rows({}) + "0016777215,A,,,,,X,\n", {});
    EXPECT_EQ(zeros.ids, (std::vector<uint32_t>{16777215}));
}

// The Anytone diagnostic row is handed out before the choice and the check for an ID given
// twice look at it.
TEST(UserRows, SpecialRowComesFirst) {
    UserSelection s;
    select_ids(s, "262");
    TextFile file(rows({1}) + "1,dump,,,,,,\n");
    UserRows users(file.get(), s, {1, [](char *const field[CSV_FIELDS]) {
                                       return std::string(field[CSV_CALLSIGN]) == "dump";
                                   }});
    ASSERT_TRUE(users.next());
    EXPECT_TRUE(users.special());
    EXPECT_EQ(users.id, 1u);
    EXPECT_STREQ(users.field[CSV_NAME], "");
    EXPECT_EQ(users.count().not_selected, 1);
}

TEST(UserRows, TooManyHintNamesTheChoices) {
    EXPECT_EQ(UserRows::too_many_hint(122197),
              "hint: choose the users to keep with --countries, --ids or --callsigns, or keep "
              "the first 122197 with --fill.\n");
    EXPECT_EQ(UserRows::too_many_hint(0),
              "hint: choose the users to keep with --countries, --ids or --callsigns, or keep "
              "the first rows that fit with --fill.\n");
}

}  // namespace
