/*
 * Checks the reader and writer of CSV user lists by feeding them short texts and comparing fields,
 * rows and complete error messages. Reading has a fixed order: csv_read_header recognises the
 * columns and stores the layout in the global csv_layout, and the row functions then split each
 * line by it. Unknown headers come back as -1, while bad lines, overlong lines and read errors are
 * thrown as Fatal, which a helper turns into text to compare. Most row texts are run twice, once
 * with all fields wanted at once and once with the rest fetched later. The writer is checked by
 * reading its output back through the same reader.
 */
#include "util/csv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/util/memstream.h"
#include "tests/util/printable.h"
#include "tests/util/text_file.h"
#include "util/error.h"

namespace {

using Row = std::vector<std::string>;

// All user rows the reader returns after the header.
std::vector<Row> read_rows(FILE *csv) {
    std::vector<Row> rows;
    char *field[CSV_FIELDS];
    // The reader returns 1 for a row and 0 at the end of the file; a bad line does not return at
    // all but throws Fatal through this loop. The header must have been read before, since it
    // decides which columns go into the fields.
    while (csv_read_row(csv, field) == 1) {
        Row row;
        // The fields point to text that is valid only until the next read, so each one is copied
        // into a string here. This form of the call fills all the fields, so none of them is null.
        for (char *f : field) row.push_back(f);
        rows.push_back(row);
    }
    return rows;
}

// The message of the Fatal that `read` throws, or "" when it throws none.
template <typename Read>
std::string refusal(Read read) {
    try {
        // Only Fatal is caught. Any other exception passes through and fails the test by itself,
        // so an empty result means that `read` came to its end.
        read();
    } catch (const Fatal &failure) {
        return failure.what();
    }
    return "";
}

struct HeaderCase {
    const char *line;
    // What csv_read_header returns: 0 for a known header, -1 for an unknown one.
    int result;
    // Counts only when the result is 0; the refused cases put a 0 here that is never compared.
    int layout;
};

void PrintTo(const HeaderCase &c, std::ostream *out) {
    *out << c_literal(c.line) << " -> " << c.result;
    if (c.result == 0) *out << ", layout " << c.layout;
}

class CsvHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(CsvHeader, Layout) {
    TextFile file(GetParam().line);
    // The layout is a global that keeps its value from case to case. Setting it to -1 first makes
    // sure that a match comes from this header and not from the one before.
    csv_layout = -1;
    EXPECT_EQ(csv_read_header(file.get()), GetParam().result) << GetParam().line;
    if (GetParam().result == 0) {
        EXPECT_EQ(csv_layout, GetParam().layout);
    }
}

// Names match in upper or lower case, quoted or not, and with a blank or an underscore between the
// words, but not with a hyphen or a trailing blank. A byte order mark in front is skipped. The
// first two columns of the published layout are those of the ID-first layout, so the names of the
// third and fourth decide between them: "Name,City" gives ID first, "First name,Last name" gives
// published.
INSTANTIATE_TEST_SUITE_P(
    Examples, CsvHeader,
    testing::Values(
        HeaderCase{"Radio ID,Callsign,Name,City\n", 0, CSV_LAYOUT_ID_FIRST},
        HeaderCase{"\"Radio ID\",\"Callsign\",Name,City\n", 0, CSV_LAYOUT_ID_FIRST},
        HeaderCase{"radio id,CALLSIGN,x,\n", 0, CSV_LAYOUT_ID_FIRST},
        HeaderCase{"Radio ID,Callsign,\"Name, full\",City\n", 0, CSV_LAYOUT_ID_FIRST},
        HeaderCase{"No,Radio ID,Callsign,Name\n", 0, CSV_LAYOUT_ID_SECOND},
        HeaderCase{"\"No\",\"Radio_ID\",\"Callsign\",\n", 0, CSV_LAYOUT_ID_SECOND},
        HeaderCase{"\xef\xbb\xbfRadio ID,Callsign,Name,City\n", 0, CSV_LAYOUT_ID_FIRST},
        // The published file, also with its names quoted or spelled otherwise, with further
        // columns, or ending early.
        HeaderCase{"RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY,REMARKS\r\n", 0,
                   CSV_LAYOUT_PUBLISHED},
        HeaderCase{"\xef\xbb\xbf\"RADIO_ID\",\"CALLSIGN\",\"FIRST_NAME\",\"LAST_NAME\",\"CITY\","
                   "\"STATE\",\"COUNTRY\",\"REMARKS\",\"EXTRA\"\n",
                   0, CSV_LAYOUT_PUBLISHED},
        HeaderCase{"Radio ID,Callsign,First name,Last name,City\n", 0, CSV_LAYOUT_PUBLISHED},
        // Its first columns with others after them would put every column one off.
        HeaderCase{"RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,COUNTRY,CITY\n", -1, 0},
        HeaderCase{"RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY,NOTES\n", -1, 0},
        // Three commas are needed.
        HeaderCase{"Radio ID,Callsign,Name\n", -1, 0}, HeaderCase{"No,Radio ID,Callsign\n", -1, 0},
        // Radio ID first but no Callsign: tried as the second layout, which fails.
        HeaderCase{"Radio ID,Name,Callsign,City\n", -1, 0},
        HeaderCase{"Radio ID ,Callsign,Name,City\n", -1, 0},
        HeaderCase{"Radio-ID,Callsign,Name,City\n", -1, 0}, HeaderCase{"", -1, 0}));

// The message shows the columns after parsing: without quotes or line end, with control characters
// as "?", and no more than the first eight. The fourth case has ten columns, and X and Y are
// missing from its message.
TEST(CsvHeader, RefusalShowsTheColumns) {
    struct Case {
        const char *text;
        std::string message;
    } cases[] = {
        {"\"Id\",Call,Name,City,State\n", "unrecognised header: 'Id,Call,Name,City,State'\n"},
        {"Id,Call\r\n", "unrecognised header: 'Id,Call'\n"},
        {"", "unrecognised header: ''\n"},
        {"RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,COUNTRY,CITY,STATE,REMARKS,X,Y\n",
         "unrecognised header: "
         "'RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,COUNTRY,CITY,STATE,REMARKS'\n"},
        {"Id\x1b[2J,Call,Name,City\n", "unrecognised header: 'Id?[2J,Call,Name,City'\n"}};
    // The same for every unknown header, so it is kept apart from the part that varies.
    const std::string header_hint =
        "hint: the first line names the columns: "
        "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY,REMARKS as the published user "
        "file does, or Radio ID,Callsign and five more columns, with or without one column "
        "before them.\n";
    for (const Case &c : cases) {
        TextFile file(c.text);
        EXPECT_EQ(csv_read_header(file.get()), -1);
        // csv_refuse_header takes no argument and reports the header read last, so it has to
        // follow the csv_read_header of the same file. The two are separate calls: the first only
        // returns -1, the second throws.
        EXPECT_EQ(refusal([] { csv_refuse_header(); }), c.message + header_hint);
    }
}

struct RowsCase {
    // Also becomes the last part of the test's name, so it must be unique in the list and made of
    // letters and digits only.
    const char *name;
    std::string text;  // header line included
    // Expected rows with seven fields each, whatever the number of columns in the text.
    std::vector<Row> rows;
};

void PrintTo(const RowsCase &c, std::ostream *out) {
    *out << c.name;
}

class CsvRows : public testing::TestWithParam<RowsCase> {};

// Runs for every case of the list below, as does FieldsWantedLater.
TEST_P(CsvRows, Fields) {
    TextFile file(GetParam().text);
    // Stops the test when the header is not accepted, because the rows could not be split without
    // a layout.
    ASSERT_EQ(csv_read_header(file.get()), 0);
    EXPECT_EQ(read_rows(file.get()), GetParam().rows);
}

// Headers for the three layouts, put in front of the rows in the cases. This one has the ID first
// and seven columns; layout1 has one more column before the ID.
const std::string layout0 = "Radio ID,Callsign,Name,City,State,Country,Remarks\n";
const std::string layout1 = "No,Radio ID,Callsign,Name,City,State,Country,Remarks\n";
// Eight columns, since the name is split in two; the reader joins both parts into one field. It
// ends in "\r\n", and a case further down relies on these two characters when it cuts the line end
// off.
const std::string published =
    "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY,REMARKS\r\n";

// A quote opens a quoted field only as its first character: after a blank, as in ' "AB1CD" ', it
// stays in the text. Fields are cut to 100 characters after leading blanks are dropped and before
// trailing ones are: 99 "c" and two blanks are cut to 99 "c" and one blank, and that blank goes
// too, so the "x" is lost and 99 remain. Joined names are cut as a whole: 60 "f", a blank and 39
// "l" make 100. Lines with only empty columns and repeated headers give no row.
INSTANTIATE_TEST_SUITE_P(
    Examples, CsvRows,
    testing::Values(
        RowsCase{"SevenColumns",
                 layout0 + "1234567,AB1CD,John,Town,ST,Land,ok\n",
                 {{"1234567", "AB1CD", "John", "Town", "ST", "Land", "ok"}}},
        RowsCase{"SecondLayoutSkipsTheFirstColumn",
                 layout1 + "1,1234567,AB1CD,John,Town,ST,Land,ok\n",
                 {{"1234567", "AB1CD", "John", "Town", "ST", "Land", "ok"}}},
        RowsCase{"QuotesAndBlanksRemoved",
                 layout0 + "\"123\", \"AB1CD\" ,  John Smith ,\"\",,\"Land\",\"last\"\r\n",
                 {{"123", "\"AB1CD\"", "John Smith", "", "", "Land", "last"}}},
        RowsCase{"QuotedFieldsHoldCommasAndQuotes",
                 layout0 + "123,A,\"Smith, John\",\"Frankfurt, Main\",\"say \"\"hi\"\"\",\"\"\"\","
                           "\"a\"b\n",
                 {{"123", "A", "Smith, John", "Frankfurt, Main", "say \"hi\"", "\"", "ab"}}},
        RowsCase{"QuoteInsideAnUnquotedField",
                 layout0 + "123,O\"Neil,x\"y,,,,\n",
                 {{"123", "O\"Neil", "x\"y", "", "", "", ""}}},
        RowsCase{"TenColumnsGiveTheFirstSeven",
                 layout0 + "123,A,B,C,D,E,F,G,H,I\n",
                 {{"123", "A", "B", "C", "D", "E", "F"}}},
        RowsCase{"EmptyLinesAndRepeatedHeadersArePassedOver",
                 layout0 + "\n" + "  \t\r\n" + ",,,,,,\n" + "\"\", ,,,,,,,,\n" + layout0 +
                     "\"Radio ID\",Callsign,a,b,c\n" + "123,Y,,,,,\n" + "\n",
                 {{"123", "Y", "", "", "", "", ""}}},
        RowsCase{"SecondLayoutRepeatedHeader",
                 layout1 + "x,1,A,,,,,\n" + "No,Radio ID,Callsign,,,,,\n" + "x,2,B,,,,,\n",
                 {{"1", "A", "", "", "", "", ""}, {"2", "B", "", "", "", "", ""}}},
        // The reader only sees decimal numbers; the families check their range.
        RowsCase{"LeadingZerosAndZero",
                 layout0 + "0123,X,,,,,\n" + "0,Z,,,,,\n",
                 {{"0123", "X", "", "", "", "", ""}, {"0", "Z", "", "", "", "", ""}}},
        RowsCase{"NonAsciiIsFoldedToAscii",
                 layout0 + "123,AB1CD,Jos\xc3\xa9,M\xfcnchen,\xd0\x9a\xd0\xb8\xd0\xb5\xd0\xb2,,"
                           "\x7e\x7f\n",
                 {{"123", "AB1CD", "Jose", "M?nchen", "????", "", "~?"}}},
        RowsCase{"FoldedBeforeTheCut",
                 layout0 + "123,A," + std::string(99, 'n') + "\xc3\x9f,,,,\n",
                 {{"123", "A", std::string(99, 'n') + "s", "", "", "", ""}}},
        RowsCase{"LongLineIsReadWhole",
                 layout0 + "123,AB1CD," + std::string(300, 'n') + ",City,,,\n" + "456,Z,,,,,\n",
                 {{"123", "AB1CD", std::string(100, 'n'), "City", "", "", ""},
                  {"456", "Z", "", "", "", "", ""}}},
        RowsCase{"FieldCutToHundredCharactersAfterLeadingBlanks",
                 layout0 + "123,   " + std::string(99, 'c') + "  x,,,,,\n",
                 {{"123", std::string(99, 'c'), "", "", "", "", ""}}},
        // The closing quote ends the line; the byte after it in the reader's buffer (left from
        // the longer line before) is a quote too.
        RowsCase{"QuoteClosingTheLine",
                 layout0 + "1,A,,,,,xxxxx\"y\n" + "2,B,,,,,\"q\"\"\"\n",
                 {{"1", "A", "", "", "", "", "xxxxx\"y"}, {"2", "B", "", "", "", "", "q\""}}},
        RowsCase{"LastLineWithoutLineEnd",
                 layout0 + "123,A,,,,,\"r\"",
                 {{"123", "A", "", "", "", "", "r"}}},
        RowsCase{"HeaderOnly", layout0, {}},
        RowsCase{
            "PublishedNamesJoinedCitiesInPlace",
            published + "2621234,DL1ABC,Jürgen,Müller,München,Bayern,Germany,\r\n" +
                "2621235,DL2ABC, Anna ,,\"Frankfurt, Main\",Hessen,Germany,\"Club \"\"A\"\"\""
                "\r\n" +
                "2621236,DL3ABC,,Schmidt,Köln,,Germany,x\r\n" +
                "2621237,DB0ABC,,,Berlin,Berlin,Germany,Repeater,extra\r\n",
            {{"2621234", "DL1ABC", "Jurgen Muller", "Munchen", "Bayern", "Germany", ""},
             {"2621235", "DL2ABC", "Anna", "Frankfurt, Main", "Hessen", "Germany", "Club \"A\""},
             {"2621236", "DL3ABC", "Schmidt", "Koln", "", "Germany", "x"},
             {"2621237", "DB0ABC", "", "Berlin", "Berlin", "Germany", "Repeater"}}},
        RowsCase{"PublishedJoinedNameCutToHundred",
                 published + "1,A," + std::string(60, 'f') + "," + std::string(60, 'l') + ",,,,\n",
                 {{"1", "A", std::string(60, 'f') + " " + std::string(39, 'l'), "", "", "", ""}}},
        RowsCase{"PublishedHeaderEndingEarly",
                 "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY\n"
                 "1,A,Jo,Doe,Town,not,read\n"
                 "2,B,,,Town\n",
                 {{"1", "A", "Jo Doe", "Town", "", "", ""}, {"2", "B", "", "Town", "", "", ""}}}),
    [](const testing::TestParamInfo<RowsCase> &info) { return info.param.name; });

// Rows read with only their ID wanted, the rest asked for afterwards, give the same fields: the
// columns not looked at are folded later the same way.
TEST_P(CsvRows, FieldsWantedLater) {
    TextFile file(GetParam().text);
    ASSERT_EQ(csv_read_header(file.get()), 0);
    std::vector<Row> rows;
    char *field[CSV_FIELDS];
    size_t length[CSV_FIELDS];
    // The last argument says which fields are wanted now. With 0 only the ID is certain to be
    // filled, which lets a caller pass over users by their ID without folding the other columns.
    while (csv_read_row(file.get(), field, length, 0) == 1) {
        EXPECT_NE(field[CSV_ID], nullptr);
        // Null marks a column that has not been worked on yet, so a caller must not use it before
        // csv_read_rest.
        EXPECT_EQ(field[CSV_NAME], nullptr);
        // Completes the fields of the current line in place, so it has to come before the next
        // csv_read_row, which replaces that line.
        csv_read_rest(field, length);
        Row row;
        for (int i = 0; i < CSV_FIELDS; i++) {
            row.push_back(field[i]);
            // The length is that of the finished text, after unquoting, folding and cutting, and
            // not that of the column in the file.
            EXPECT_EQ(length[i], strlen(field[i]));
        }
        rows.push_back(row);
    }
    // The same expected rows as in the Fields test, so the two ways of reading cannot drift apart
    // unnoticed.
    EXPECT_EQ(rows, GetParam().rows);
}

TEST(CsvRows, FieldsStayValidUntilTheNextRead) {
    TextFile file(layout0 + "123,A,B,C,D,E,F\n");
    ASSERT_EQ(csv_read_header(file.get()), 0);
    char *field[CSV_FIELDS];
    ASSERT_EQ(csv_read_row(file.get(), field), 1);
    // These checks must stand before the second read below, which ends the life of the pointers.
    EXPECT_STREQ(field[CSV_ID], "123");
    EXPECT_STREQ(field[CSV_REMARKS], "F");
    EXPECT_EQ(csv_line_number(), 2);
    // The end of the file is reported as 0, not as an error.
    EXPECT_EQ(csv_read_row(file.get(), field), 0);
}

// What the refusals of a line explain after the line itself.
const std::string too_few_hint =
    "hint: every row has the columns that the header names; an empty field is nothing between "
    "two commas.\n";
const std::string not_decimal_hint =
    "hint: a radio ID is written in decimal digits only, such as 2621234.\n";
const std::string open_quote_hint =
    "hint: a quoted field ends with a double quote before the next comma; a double quote inside "
    "it is written twice.\n";
// Used without refused_line, because a line over the limit is not shown in its message.
const std::string too_long_hint =
    "hint: every user is one line of the file; is it a CSV file of users?\n";

// A refusal of CSV line `n`: its message, the line as it stands in the file, the explanation.
std::string refused_line(int n, const std::string &message, const std::string &line,
                         const std::string &explanation) {
    // The number appears twice, once in the message and once in the hint that shows the line. Both
    // parts and the explanation make up the text of one Fatal, each ending in its own line end.
    std::string number = std::to_string(n);
    return "CSV line " + number + ": " + message + "\nhint: CSV line " + number + ": '" + line +
           "'\n" + explanation;
}

struct RefusedCase {
    const char *name;
    std::string text;  // header line included
    // The complete text of the Fatal, hints included. An empty string would mean that the file was
    // accepted, and no case here expects that.
    std::string message;
};

void PrintTo(const RefusedCase &c, std::ostream *out) {
    *out << c.name;
}

class CsvRefused : public testing::TestWithParam<RefusedCase> {};

// A line that is no user row refuses the file at that line, however many good rows came
// before it: the line number, the line as it stands in the file (before folding, control
// characters shown as "?") and what is expected there.
TEST_P(CsvRefused, WithTheLineNumberAndTheLine) {
    TextFile file(GetParam().text);
    EXPECT_EQ(refusal([&] {
                  // Both calls stand inside the lambda because either may throw: an overlong first
                  // line is refused by csv_read_header itself. Were the header merely unknown,
                  // nothing would be thrown and the empty text would not match the expected
                  // message.
                  if (csv_read_header(file.get()) == 0) read_rows(file.get());
              }),
              GetParam().message);
}

// As long as the longest permitted line, so any text in front of it on the same line takes that
// line over the limit.
const std::string long_field(CSV_MAX_LINE, 'x');

INSTANTIATE_TEST_SUITE_P(
    Lines, CsvRefused,
    testing::Values(
        RefusedCase{"FiveCommas", layout0 + "1,A,,,,,\n" + "2,B,,,,\n" + "3,C,,,,,\n",
                    refused_line(3, "too few columns (6 of 7).", "2,B,,,,", too_few_hint)},
        RefusedCase{"SecondLayoutNeedsEight", layout1 + "x,1,A,,,,,\n" + "nothing\n",
                    refused_line(3, "too few columns (1 of 8).", "nothing", too_few_hint)},
        RefusedCase{
            "PublishedNeedsEight",
            published + "\r\n" + "2621234,DL1ABC,Jürgen,Muller,Munchen,Bayern,Germany\r\n",
            refused_line(3, "too few columns (7 of 8).",
                         "2621234,DL1ABC,Jürgen,Muller,Munchen,Bayern,Germany", too_few_hint)},
        RefusedCase{"ShortPublishedHeaderStillNeedsItsColumns",
                    "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY\n" + std::string("1,A,B,C\n"),
                    refused_line(2, "too few columns (4 of 5).", "1,A,B,C", too_few_hint)},
        RefusedCase{"Comment", layout0 + "# note,,,,,,\n",
                    refused_line(2, "the radio ID '# note' is not a decimal number.",
                                 "# note,,,,,,", not_decimal_hint)},
        RefusedCase{"EmptyId", layout0 + ",A,,,,,\n",
                    refused_line(2, "the radio ID '' is not a decimal number.", ",A,,,,,",
                                 not_decimal_hint)},
        RefusedCase{"SignedId", layout0 + "-5,A,,,,,\n",
                    refused_line(2, "the radio ID '-5' is not a decimal number.", "-5,A,,,,,",
                                 not_decimal_hint)},
        RefusedCase{"IdWithText", layout0 + "1,A,,,,,\n" + "12a3,A,,,,,\n",
                    refused_line(3, "the radio ID '12a3' is not a decimal number.", "12a3,A,,,,,",
                                 not_decimal_hint)},
        RefusedCase{"OtherHeaderInTheMiddle", layout0 + published,
                    refused_line(2, "the radio ID 'RADIO_ID' is not a decimal number.",
                                 published.substr(0, published.size() - 2), not_decimal_hint)},
        RefusedCase{"ControlCharactersInTheMessage", layout0 + "1\x1b]0;x\x07,A,,,,,\n",
                    refused_line(2, "the radio ID '1?]0;x?' is not a decimal number.",
                                 "1?]0;x?,A,,,,,", not_decimal_hint)},
        RefusedCase{
            "OpenQuote", layout0 + "1,A,,,,,\n" + "2,\"B,,,,,\n" + "3,C,,,,,\n",
            refused_line(3, "a quoted field is not closed.", "2,\"B,,,,,", open_quote_hint)},
        RefusedCase{
            "OpenQuoteInAnIgnoredColumn", layout0 + "1,A,,,,,,\"x\n",
            refused_line(2, "a quoted field is not closed.", "1,A,,,,,,\"x", open_quote_hint)},
        RefusedCase{"QuotedLineEndIsNoLineEnd", layout0 + "1,A,\"two\nlines\",,,,\n",
                    refused_line(2, "a quoted field is not closed.", "1,A,\"two", open_quote_hint)},
        RefusedCase{"RowLongerThanOneMiB", layout0 + "1,A,,,,," + long_field + "\n2,B,,,,,\n",
                    "CSV line 2: longer than 1 MiB.\n" + too_long_hint},
        RefusedCase{"LastRowLongerThanOneMiB", layout0 + "1,A,,,,,\n2,A,,,,," + long_field,
                    "CSV line 3: longer than 1 MiB.\n" + too_long_hint},
        RefusedCase{"HeaderLongerThanOneMiB", layout0.substr(0, 40) + long_field,
                    "CSV line 1: longer than 1 MiB.\n" + too_long_hint},
        // Every number is read whole: anything but its decimal digits refuses the row.
        RefusedCase{"IdWithAPoint", layout0 + "2621.5,A,,,,,\n",
                    refused_line(2, "the radio ID '2621.5' is not a decimal number.",
                                 "2621.5,A,,,,,", not_decimal_hint)},
        RefusedCase{"IdInHexadecimal", layout0 + "0x1b7,A,,,,,\n",
                    refused_line(2, "the radio ID '0x1b7' is not a decimal number.", "0x1b7,A,,,,,",
                                 not_decimal_hint)},
        RefusedCase{"IdWithAnExponent", layout0 + "91e3,A,,,,,\n",
                    refused_line(2, "the radio ID '91e3' is not a decimal number.", "91e3,A,,,,,",
                                 not_decimal_hint)},
        RefusedCase{"IdWithABlankInside", layout0 + "262 1234,A,,,,,\n",
                    refused_line(2, "the radio ID '262 1234' is not a decimal number.",
                                 "262 1234,A,,,,,", not_decimal_hint)},
        RefusedCase{"IdWithASign", layout0 + "+2621234,A,,,,,\n",
                    refused_line(2, "the radio ID '+2621234' is not a decimal number.",
                                 "+2621234,A,,,,,", not_decimal_hint)},
        // The line is shown as it stands in the file: not folded, and cut after 255 bytes,
        // never inside a character.
        RefusedCase{"LineShownBeforeFolding", layout0 + "x1,Jürgen,München,,,,\n",
                    refused_line(2, "the radio ID 'x1' is not a decimal number.",
                                 "x1,Jürgen,München,,,,", not_decimal_hint)},
        RefusedCase{"LongLineShownCut", layout0 + "x1," + std::string(251, 'a') + "é,,,,,\n",
                    refused_line(2, "the radio ID 'x1' is not a decimal number.",
                                 "x1," + std::string(251, 'a') + "...", not_decimal_hint)}),
    [](const testing::TestParamInfo<RefusedCase> &info) { return info.param.name; });

// The longest line that is still accepted, the counterpart of the RowLongerThanOneMiB case.
TEST(CsvRows, LineOfOneMiBIsRead) {
    std::string row = "1,A,,,,,";
    // Fills the row up to exactly CSV_MAX_LINE bytes without its line end: the start has 8 bytes,
    // so CSV_MAX_LINE - 8 letters go into the last column.
    row += std::string(CSV_MAX_LINE - row.size(), 'x');
    TextFile file(layout0 + row + "\n2,B,,,,,\n");
    ASSERT_EQ(csv_read_header(file.get()), 0);
    // The second row shows that reading goes on at the right place after a line of full length.
    EXPECT_EQ(read_rows(file.get()).size(), 2u);
}

// A stream of zero bytes without end, as /dev/zero gives, that counts what was read from it.
ssize_t read_zeros(void *cookie, char *buffer, size_t size) {
    // The whole buffer is filled each time, so the stream holds neither a line end nor any other
    // text that could end the header line.
    memset(buffer, 0, size);
    *static_cast<size_t *>(cookie) += size;
    // Returning 0 would mean the end of the file; giving back the full size keeps the stream
    // endless.
    return static_cast<ssize_t>(size);
}

// Without a limit on the line length the reader would go on collecting bytes here until memory ran
// out. The test checks both that it stops and how soon.
TEST(CsvRefusedFile, EndlessInputIsCutAtOneMiB) {
    size_t read = 0;
    // Only reading is provided; the null entries stand for writing, seeking and closing, which
    // this stream does not need.
    cookie_io_functions_t zeros_io = {read_zeros, nullptr, nullptr, nullptr};
    // The address of the counter is the cookie handed to read_zeros, so `read` has to outlive the
    // stream.
    FILE *zeros = fopencookie(&read, "r", zeros_io);
    ASSERT_NE(zeros, nullptr);
    // The refusal comes from csv_read_header itself, by exception, and not as the -1 of an unknown
    // header.
    EXPECT_EQ(refusal([&] { csv_read_header(zeros); }),
              "CSV line 1: longer than 1 MiB.\n" + too_long_hint);
    // Not much more than the line was read.
    EXPECT_GT(read, CSV_MAX_LINE);
    // The standard library reads ahead in blocks, so the count may pass the limit by some buffers;
    // 256 KiB leaves room for that and still shows that reading stopped near the limit.
    EXPECT_LT(read, CSV_MAX_LINE + 256 * 1024);
    fclose(zeros);

    // The same with the real device, which goes through the ordinary file functions instead of the
    // callback.
    FILE *dev_zero = fopen("/dev/zero", "r");
    ASSERT_NE(dev_zero, nullptr);
    EXPECT_EQ(refusal([&] { csv_read_header(dev_zero); }),
              "CSV line 1: longer than 1 MiB.\n" + too_long_hint);
    fclose(dev_zero);
}

TEST(CsvRefusedFile, ReadErrorIsReported) {
    // On Linux a directory can be opened for reading, but the first read from it fails with "Is a
    // directory". That gives a true read error without any special stream.
    FILE *directory = fopen("/", "r");
    ASSERT_NE(directory, nullptr);
    // A failed read must not pass for an empty file, which would end as an unknown header with -1
    // and no exception.
    EXPECT_EQ(refusal([&] { csv_read_header(directory); }),
              "CSV line 1: cannot read the file: Is a directory\n");
    fclose(directory);
}

}  // namespace

namespace {

// Returns just the row with its line end, without a header; a caller that wants to read it back
// has to put one in front.
std::string written(const CsvUser &user) {
    return printed([&](FILE *out) { csv_write_user(out, user); });
}

struct WriteCase {
    CsvUser user;
    // The exact text expected from the writer, line end included.
    std::string row;
};

void PrintTo(const WriteCase &c, std::ostream *out) {
    *out << c_literal(c.row);
}

class CsvWrite : public testing::TestWithParam<WriteCase> {};

// A user as a radio keeps it, written in the published layout, reads back as the same fields.
TEST_P(CsvWrite, RowReadsBackAsTheSameUser) {
    // Checks two things in turn: the text of the row, and that reading this text gives the user
    // back. The second finds quoting or name splitting that the reader undoes differently.
    const CsvUser &u = GetParam().user;
    std::string row = written(u);
    EXPECT_EQ(row, GetParam().row);

    // The writer uses the published columns, so the published header must come first for the
    // reader to choose the matching layout.
    TextFile file(published + row);
    ASSERT_EQ(csv_read_header(file.get()), 0);
    std::vector<Row> rows = read_rows(file.get());
    // Must hold before rows[0] is used below.
    ASSERT_EQ(rows.size(), 1u);
    // The name is compared as one field although the row holds it in two columns: the reader joins
    // first and last name with a single blank, which is what the writer's split counts on.
    EXPECT_EQ(rows[0], (Row{std::to_string(u.id), std::string(u.callsign), std::string(u.name),
                            std::string(u.city), std::string(u.state), std::string(u.country),
                            std::string(u.remarks)}));
}

// Every row has all eight columns, the empty ones included, so the reader does not refuse it as
// too short. The name is split at its first blank: "Mary Ann O'Neil" gives "Mary" and "Ann
// O'Neil". Quotes are added only where a field needs them, and separately for each column: of
// Robert "Bob" Smith only the last name is quoted.
INSTANTIATE_TEST_SUITE_P(
    Users, CsvWrite,
    testing::Values(
        WriteCase{{2621234, "DL1ABC", "Jurgen Muller", "Munchen", "Bayern", "Germany", ""},
                  "2621234,DL1ABC,Jurgen,Muller,Munchen,Bayern,Germany,\n"},
        // A name of several words: the first word is the first name.
        WriteCase{{3101001, "K1ABC", "Mary Ann O'Neil", "Boston", "MA", "United States", "DMR"},
                  "3101001,K1ABC,Mary,Ann O'Neil,Boston,MA,United States,DMR\n"},
        // Two blanks would not come back as one: the whole name is the first name.
        WriteCase{{2627001, "DB0FFM", "Frankfurt  Main", "", "", "", ""},
                  "2627001,DB0FFM,Frankfurt  Main,,,,,\n"},
        WriteCase{{1, "A", "", "", "", "", ""}, "1,A,,,,,,\n"},
        // Commas and quotes are quoted, a quote doubled.
        WriteCase{
            {2351001, "G4ABC", "Robert \"Bob\" Smith", "Frankfurt, Main", "", "UK", "\"Club\", A"},
            "2351001,G4ABC,Robert,\"\"\"Bob\"\" Smith\",\"Frankfurt, Main\",,UK,"
            "\"\"\"Club\"\", A\"\n"},
        WriteCase{{16777215, "ABCDEFGHIJKLMNOP", "Ann", "City,", "", "", "x"},
                  "16777215,ABCDEFGHIJKLMNOP,Ann,,\"City,\",,,x\n"}));

// The writer ends its lines with "\n" alone, so this is not the `published` constant above, which
// ends in "\r\n". The reader accepts both.
TEST(CsvWrite, PublishedHeader) {
    EXPECT_EQ(printed(csv_write_published_header),
              "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY,REMARKS\n");
}

// A line break inside a text a radio holds (other software may have stored one) would end the
// row: it is written as "?".
TEST(CsvWrite, LineBreaksBecomeQuestionMarks) {
    // Covers "\n" and "\r", each in a different field. Such a text does not read back as it was,
    // which is why it stands here and not among the CsvWrite cases. The empty name gives two empty
    // columns, one for each part.
    EXPECT_EQ(written({5, "A\nB", "", "x\ry", "", "", ""}), "5,A?B,,,x?y,,,\n");
}

}  // namespace
