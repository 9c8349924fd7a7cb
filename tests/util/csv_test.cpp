#include "util/csv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/util/printable.h"
#include "util/error.h"

namespace {

// An open stream over the given text.
class TextFile {
  public:
    explicit TextFile(const std::string &text) : text_(text) {
        file_ = fmemopen(text_.data(), text_.size(), "r");
    }
    ~TextFile() { fclose(file_); }
    FILE *get() const { return file_; }

  private:
    std::string text_;
    FILE *file_;
};

using Row = std::vector<std::string>;

// All user rows the reader returns after the header.
std::vector<Row> read_rows(FILE *csv) {
    std::vector<Row> rows;
    char *field[CSV_FIELDS];
    while (csv_read_row(csv, field) == 1) {
        Row row;
        for (char *f : field) row.push_back(f);
        rows.push_back(row);
    }
    return rows;
}

// The message of the Fatal that `read` throws, or "" when it throws none.
template <typename Read>
std::string refusal(Read read) {
    try {
        read();
    } catch (const Fatal &failure) {
        return failure.what();
    }
    return "";
}

struct HeaderCase {
    const char *line;
    int result;
    int layout;
};

void PrintTo(const HeaderCase &c, std::ostream *out) {
    *out << c_literal(c.line) << " -> " << c.result;
    if (c.result == 0) *out << ", layout " << c.layout;
}

class CsvHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(CsvHeader, Layout) {
    TextFile file(GetParam().line);
    csv_layout = -1;
    EXPECT_EQ(csv_read_header(file.get()), GetParam().result) << GetParam().line;
    if (GetParam().result == 0) {
        EXPECT_EQ(csv_layout, GetParam().layout);
    }
}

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

TEST(CsvHeader, RefusalShowsTheColumns) {
    struct Case {
        const char *text;
        const char *message;
    } cases[] = {
        {"\"Id\",Call,Name,City,State\n", "unrecognised header: 'Id,Call,Name,City,State'\n"},
        {"Id,Call\r\n", "unrecognised header: 'Id,Call'\n"},
        {"", "unrecognised header: ''\n"},
        {"RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,COUNTRY,CITY,STATE,REMARKS,X,Y\n",
         "unrecognised header: "
         "'RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,COUNTRY,CITY,STATE,REMARKS'\n"},
        {"Id\x1b[2J,Call,Name,City\n", "unrecognised header: 'Id?[2J,Call,Name,City'\n"}};
    for (const Case &c : cases) {
        TextFile file(c.text);
        EXPECT_EQ(csv_read_header(file.get()), -1);
        EXPECT_EQ(refusal([] { csv_refuse_header(); }), c.message);
    }
}

struct RowsCase {
    const char *name;
    std::string text;  // header line included
    std::vector<Row> rows;
};

void PrintTo(const RowsCase &c, std::ostream *out) {
    *out << c.name;
}

class CsvRows : public testing::TestWithParam<RowsCase> {};

TEST_P(CsvRows, Fields) {
    TextFile file(GetParam().text);
    ASSERT_EQ(csv_read_header(file.get()), 0);
    EXPECT_EQ(read_rows(file.get()), GetParam().rows);
}

const std::string layout0 = "Radio ID,Callsign,Name,City,State,Country,Remarks\n";
const std::string layout1 = "No,Radio ID,Callsign,Name,City,State,Country,Remarks\n";
const std::string published =
    "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY,REMARKS\r\n";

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

TEST(CsvRows, FieldsStayValidUntilTheNextRead) {
    TextFile file(layout0 + "123,A,B,C,D,E,F\n");
    ASSERT_EQ(csv_read_header(file.get()), 0);
    char *field[CSV_FIELDS];
    ASSERT_EQ(csv_read_row(file.get(), field), 1);
    EXPECT_STREQ(field[CSV_ID], "123");
    EXPECT_STREQ(field[CSV_REMARKS], "F");
    EXPECT_EQ(csv_line_number(), 2);
    EXPECT_EQ(csv_read_row(file.get(), field), 0);
}

struct RefusedCase {
    const char *name;
    std::string text;  // header line included
    std::string message;
};

void PrintTo(const RefusedCase &c, std::ostream *out) {
    *out << c.name;
}

class CsvRefused : public testing::TestWithParam<RefusedCase> {};

// A line that is no user row refuses the file at that line, however many good rows came
// before it.
TEST_P(CsvRefused, WithTheLineNumber) {
    TextFile file(GetParam().text);
    EXPECT_EQ(refusal([&] {
                  if (csv_read_header(file.get()) == 0) read_rows(file.get());
              }),
              GetParam().message);
}

const std::string long_field(CSV_MAX_LINE, 'x');

INSTANTIATE_TEST_SUITE_P(
    Lines, CsvRefused,
    testing::Values(
        RefusedCase{"FiveCommas", layout0 + "1,A,,,,,\n" + "2,B,,,,\n" + "3,C,,,,,\n",
                    "CSV line 3: too few columns (6 of 7).\n"},
        RefusedCase{"SecondLayoutNeedsEight", layout1 + "x,1,A,,,,,\n" + "nothing\n",
                    "CSV line 3: too few columns (1 of 8).\n"},
        RefusedCase{"PublishedNeedsEight",
                    published + "\r\n" + "2621234,DL1ABC,Jurgen,Muller,Munchen,Bayern,Germany\r\n",
                    "CSV line 3: too few columns (7 of 8).\n"},
        RefusedCase{"ShortPublishedHeaderStillNeedsItsColumns",
                    "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY\n" + std::string("1,A,B,C\n"),
                    "CSV line 2: too few columns (4 of 5).\n"},
        RefusedCase{"Comment", layout0 + "# note,,,,,,\n",
                    "CSV line 2: the radio ID '# note' is not a decimal number.\n"},
        RefusedCase{"EmptyId", layout0 + ",A,,,,,\n",
                    "CSV line 2: the radio ID '' is not a decimal number.\n"},
        RefusedCase{"SignedId", layout0 + "-5,A,,,,,\n",
                    "CSV line 2: the radio ID '-5' is not a decimal number.\n"},
        RefusedCase{"IdWithText", layout0 + "1,A,,,,,\n" + "12a3,A,,,,,\n",
                    "CSV line 3: the radio ID '12a3' is not a decimal number.\n"},
        RefusedCase{"OtherHeaderInTheMiddle", layout0 + published,
                    "CSV line 2: the radio ID 'RADIO_ID' is not a decimal number.\n"},
        RefusedCase{"ControlCharactersInTheMessage", layout0 + "1\x1b]0;x\x07,A,,,,,\n",
                    "CSV line 2: the radio ID '1?]0;x?' is not a decimal number.\n"},
        RefusedCase{"OpenQuote", layout0 + "1,A,,,,,\n" + "2,\"B,,,,,\n" + "3,C,,,,,\n",
                    "CSV line 3: a quoted field is not closed.\n"},
        RefusedCase{"OpenQuoteInAnIgnoredColumn", layout0 + "1,A,,,,,,\"x\n",
                    "CSV line 2: a quoted field is not closed.\n"},
        RefusedCase{"QuotedLineEndIsNoLineEnd", layout0 + "1,A,\"two\nlines\",,,,\n",
                    "CSV line 2: a quoted field is not closed.\n"},
        RefusedCase{"RowLongerThanOneMiB", layout0 + "1,A,,,,," + long_field + "\n2,B,,,,,\n",
                    "CSV line 2: longer than 1 MiB.\n"},
        RefusedCase{"LastRowLongerThanOneMiB", layout0 + "1,A,,,,,\n2,A,,,,," + long_field,
                    "CSV line 3: longer than 1 MiB.\n"},
        RefusedCase{"HeaderLongerThanOneMiB", layout0.substr(0, 40) + long_field,
                    "CSV line 1: longer than 1 MiB.\n"}),
    [](const testing::TestParamInfo<RefusedCase> &info) { return info.param.name; });

TEST(CsvRows, LineOfOneMiBIsRead) {
    std::string row = "1,A,,,,,";
    row += std::string(CSV_MAX_LINE - row.size(), 'x');
    TextFile file(layout0 + row + "\n2,B,,,,,\n");
    ASSERT_EQ(csv_read_header(file.get()), 0);
    EXPECT_EQ(read_rows(file.get()).size(), 2u);
}

// A stream of zero bytes without end, as /dev/zero gives, that counts what was read from it.
ssize_t read_zeros(void *cookie, char *buffer, size_t size) {
    memset(buffer, 0, size);
    *static_cast<size_t *>(cookie) += size;
    return static_cast<ssize_t>(size);
}

TEST(CsvRefusedFile, EndlessInputIsCutAtOneMiB) {
    size_t read = 0;
    cookie_io_functions_t zeros_io = {read_zeros, nullptr, nullptr, nullptr};
    FILE *zeros = fopencookie(&read, "r", zeros_io);
    ASSERT_NE(zeros, nullptr);
    EXPECT_EQ(refusal([&] { csv_read_header(zeros); }), "CSV line 1: longer than 1 MiB.\n");
    // Not much more than the line was read.
    EXPECT_GT(read, CSV_MAX_LINE);
    EXPECT_LT(read, CSV_MAX_LINE + 256 * 1024);
    fclose(zeros);

    FILE *dev_zero = fopen("/dev/zero", "r");
    ASSERT_NE(dev_zero, nullptr);
    EXPECT_EQ(refusal([&] { csv_read_header(dev_zero); }), "CSV line 1: longer than 1 MiB.\n");
    fclose(dev_zero);
}

TEST(CsvRefusedFile, ReadErrorIsReported) {
    FILE *directory = fopen("/", "r");
    ASSERT_NE(directory, nullptr);
    EXPECT_EQ(refusal([&] { csv_read_header(directory); }),
              "CSV line 1: cannot read the file: Is a directory\n");
    fclose(directory);
}

}  // namespace
