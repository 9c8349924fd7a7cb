/*
 * Runs the CSV reader over short in-memory texts and compares its results with tables of expected
 * values. Header cases check the return value and the global csv_layout; row cases read the header
 * first and then collect rows until the reader stops. That order is required, because the header
 * call both moves the stream past the first line and settles how the rows are split.
 */
#include "util/csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/util/printable.h"

namespace {

// An open stream over the given text.
class TextFile {
  public:
    // The stream reads the buffer of text_ in place, so the text is copied into a member that
    // lives until the destructor has closed the stream. The size leaves out the terminating zero.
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
    char *field[7];
    // Any result other than 1 ends the loop, so a malformed line shows up as the absence of its
    // row and of those after it.
    while (csv_read_row(csv, field) == 1) {
        Row row;
        for (char *f : field) row.push_back(f);
        rows.push_back(row);
    }
    return rows;
}

struct HeaderCase {
    const char *line;
    int result;
    // Compared only when result is 0; refused headers carry a 0 here that means nothing.
    int layout;
};

void PrintTo(const HeaderCase &c, std::ostream *out) {
    *out << c_literal(c.line) << " -> " << c.result;
    if (c.result == 0) *out << ", layout " << c.layout;
}

class CsvHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(CsvHeader, Layout) {
    TextFile file(GetParam().line);
    // Neither layout is numbered -1, so a match below proves that this call set the value and that
    // it was not left over from an earlier case.
    csv_layout = -1;
    EXPECT_EQ(csv_read_header(file.get()), GetParam().result) << GetParam().line;
    if (GetParam().result == 0) {
        EXPECT_EQ(csv_layout, GetParam().layout);
    }
}

// Layout 0 has the radio ID in the first column, layout 1 in the second. Case, surrounding quotes,
// an underscore for the blank and a leading UTF-8 byte order mark make no difference, but a blank
// before the comma or a hyphen does.
INSTANTIATE_TEST_SUITE_P(
    Examples, CsvHeader,
    testing::Values(HeaderCase{"Radio ID,Callsign,Name,City\n", 0, 0},
                    HeaderCase{"\"Radio ID\",\"Callsign\",Name,City\n", 0, 0},
                    HeaderCase{"radio id,CALLSIGN,x,\n", 0, 0},
                    HeaderCase{"RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY,"
                               "REMARKS\r\n",
                               0, 0},
                    HeaderCase{"No,Radio ID,Callsign,Name\n", 0, 1},
                    HeaderCase{"\"No\",\"Radio_ID\",\"Callsign\",\n", 0, 1},
                    HeaderCase{"\xef\xbb\xbfRadio ID,Callsign,Name,City\n", 0, 0},
                    // Three commas are needed.
                    HeaderCase{"Radio ID,Callsign,Name\n", -1, 0},
                    HeaderCase{"No,Radio ID,Callsign\n", -1, 0},
                    // Radio ID first but no Callsign: tried as the second layout, which fails.
                    HeaderCase{"Radio ID,Name,Callsign,City\n", -1, 0},
                    HeaderCase{"Radio ID ,Callsign,Name,City\n", -1, 0},
                    HeaderCase{"Radio-ID,Callsign,Name,City\n", -1, 0}, HeaderCase{"", -1, 0}));

TEST(CsvHeader, RefusedHeaderKeepsItsFirstColumns) {
    TextFile file("\"Id\",Call,Name,City,State\n");
    EXPECT_EQ(csv_read_header(file.get()), -1);
    EXPECT_STREQ(csv_header_field(0), "Id");
    EXPECT_STREQ(csv_header_field(1), "Call");
    EXPECT_STREQ(csv_header_field(2), "Name");
    EXPECT_STREQ(csv_header_field(3), "");

    // Column 2 held Name after the previous header, so the empty result shows that the call clears
    // what a shorter line does not fill.
    TextFile short_file("Id,Call\r\n");
    EXPECT_EQ(csv_read_header(short_file.get()), -1);
    EXPECT_STREQ(csv_header_field(0), "Id");
    EXPECT_STREQ(csv_header_field(1), "Call");
    EXPECT_STREQ(csv_header_field(2), "");

    TextFile empty("");
    EXPECT_EQ(csv_read_header(empty.get()), -1);
    EXPECT_STREQ(csv_header_field(0), "");
}

struct RowsCase {
    // Becomes the last part of the test name, so it has to be unique and made of letters, digits
    // and underscores.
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

// In QuotesAndBlanksRemoved the second field starts with a blank, so its quotes are not at the
// ends and stay while the blanks go. In the hundred-character case the leading blanks are not
// counted: the cut leaves 99 letters and one blank, which is then trimmed. A line whose ID is no
// user is passed over, whereas a line with five commas, one too few, stops the reading, so row 3
// is not returned.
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
        RowsCase{"TenColumnsGiveTheFirstSeven",
                 layout0 + "123,A,B,C,D,E,F,G,H,I\n",
                 {{"123", "A", "B", "C", "D", "E", "F"}}},
        RowsCase{"IdsThatAreNoUserAreSkipped",
                 layout0 + "0123,X,,,,,\n" + "Radio ID,Callsign,,,,,\n" + "# note,,,,,,\n" +
                     ",,,,,,\n" + "123,Y,,,,,\n",
                 {{"123", "Y", "", "", "", "", ""}}},
        RowsCase{"FiveCommasEndTheReading",
                 layout0 + "1,A,,,,,\n" + "2,B,,,,\n" + "3,C,,,,,\n",
                 {{"1", "A", "", "", "", "", ""}}},
        RowsCase{"SecondLayoutLineWithoutCommaEndsTheReading",
                 layout1 + "x,1,A,,,,,\n" + "nothing\n" + "x,2,B,,,,,\n",
                 {{"1", "A", "", "", "", "", ""}}},
        RowsCase{"NonAsciiBytesBecomeQuestionMarks",
                 layout0 + "123,AB1CD,Jos\xc3\xa9,M\xfcnchen,,,\x7e\x7f\n",
                 {{"123", "AB1CD", "Jos??", "M?nchen", "", "", "~?"}}},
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
        RowsCase{"HeaderOnly", layout0, {}}),
    [](const testing::TestParamInfo<RowsCase> &info) { return info.param.name; });

TEST(CsvRows, FieldsStayValidUntilTheNextRead) {
    TextFile file(layout0 + "123,A,B,C,D,E,F\n");
    ASSERT_EQ(csv_read_header(file.get()), 0);
    char *field[7];
    ASSERT_EQ(csv_read_row(file.get(), field), 1);
    EXPECT_STREQ(field[0], "123");
    EXPECT_STREQ(field[6], "F");
    EXPECT_EQ(csv_read_row(file.get(), field), 0);
}

TEST(CsvRows, MissingFieldIsNoneWhenTheReadingEnds) {
    TextFile file(layout0 + "123,A,B,C,D\n");
    ASSERT_EQ(csv_read_header(file.get()), 0);
    char *field[7];
    // The array starts uninitialised, so the null checks show that the reader sets the missing
    // entries itself even when it returns 0. Four commas give values for entries 0 to 4 only.
    EXPECT_EQ(csv_read_row(file.get(), field), 0);
    EXPECT_EQ(field[5], nullptr);
    EXPECT_EQ(field[6], nullptr);
}

}  // namespace
