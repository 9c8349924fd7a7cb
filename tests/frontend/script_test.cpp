// The script reader: line grammar, comments, tables and the first-row flag, through a driver
// that records what it is handed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/driver/script_notation.h"
#include "frontend/radio.h"
#include "frontend/script.h"
#include "tests/frontend/capture.h"
#include "tests/support/run.h"
#include "util/error.h"

namespace {

// The callbacks log here in the order they are called, so comparing the whole vector checks order
// and count as well as text.
std::vector<std::string> calls;
// 1 << 30 stands for no limit, as the log never gets that long.
int rows_refused_after = 1 << 30;

void fake_parameter(const RadioDriver *, const char *name, const char *value) {
    calls.push_back(std::string("P[") + name + "][" + value + "]");
}
int fake_header(const RadioDriver *, const char *line) {
    return script_table_of_header(line);
}
int fake_row(const RadioDriver *, int table, int first_row, const char *line) {
    calls.push_back("R" + std::string(1, static_cast<char>(table)) + std::to_string(first_row) +
                    "[" + line + "]");
    return static_cast<int>(calls.size()) <= rows_refused_after;
}
void fake_timestamp(const RadioDriver *) {
    calls.push_back("T");
}

RadioDriver fake = [] {
    RadioDriver r = empty_driver("Fake");
    r.parse_parameter = fake_parameter;
    r.parse_header = fake_header;
    r.parse_row = fake_row;
    r.update_timestamp = fake_timestamp;
    return r;
}();

class ScriptTest : public testing::Test {
  protected:
    void SetUp() override {
        calls.clear();
        rows_refused_after = 1 << 30;
        active_driver = &fake;
    }
    // Applies the script; returns the failure message, or "" on success.
    std::string apply(const std::string &script) {
        write_file("s.conf", script);
        testing::internal::CaptureStderr();
        std::string failure;
        try {
            radio_parse_config("s.conf");
        } catch (const Fatal &f) {
            failure = f.what();
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Read configuration from file 's.conf'.\n");
        return failure;
    }
    ScratchDir dir;
};

TEST_F(ScriptTest, ClassifiesLines) {
    EXPECT_EQ(apply("# comment only\n"
                    "\n"
                    "Intro Line 1 :\t  Hello: world \r\n"
                    "zone Name Channels\n"
                    "    1   A  1-3   # comment after the fields\n"
                    "# a comment does not end the table\n"
                    "  3 \t C\n"
                    "\t4 Tabbed\n"  // a row may be indented with tabs too
                    "Last Programmed Date: 2024-01-31 23:59:58\n"  // read and ignored
                    "CPS Software Version: V=1.01\n"),
              "");
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "P[Intro Line 1 ][Hello: world]",
                         "RZ1[1   A  1-3]",
                         "RZ0[3 \t C]",
                         "RZ0[4 Tabbed]",
                         "T",
                     }));
}

// A byte-order mark, as some editors write at the start of a UTF-8 file, is no part of the first
// line.
TEST_F(ScriptTest, ByteOrderMarkIsSkipped) {
    EXPECT_EQ(apply("\xEF\xBB\xBFName: x\nZone\n 1 a\n"), "");
    EXPECT_EQ(calls, (std::vector<std::string>{"P[Name][x]", "RZ1[1 a]", "T"}));
    SetUp();
    EXPECT_EQ(ww_test::without_hints(apply("Name: x\n\xEF\xBB\xBFZone\n")),
              "Invalid line: '\xEF\xBB\xBFZone'\n");  // only at the start of the file
}

TEST_F(ScriptTest, RowAfterParameterIsInvalid) {
    EXPECT_EQ(apply("Zone\n 1 a\nName: x\n 2 b\n"),
              "Invalid line: ' 2 b'\n"
              "hint: line 4: a row follows the header line of its table (Digital, Analog, Zone, "
              "Scanlist, Contact, Grouplist or Message).\n");
}

// A row number given twice would replace the first row without a word: refused, naming both
// lines. Both channel tables number one set of channels; a zone's two lists are two entries.
TEST_F(ScriptTest, AnEntryIsGivenOnce) {
    struct {
        const char *script, *failure;
    } cases[] = {
        {"Digital\n 1 a\n 2 b\nAnalog\n 1 c\n", "Line 5: channel 1 is already given on line 2.\n"},
        {"Contact\n 1 a\n 2 b\n 01 c\n", "Line 4: contact 1 is already given on line 2.\n"},
        {"Zone\n 7a x\n 7b y\n 7 z\n", "Line 4: zone 7 is already given on line 2.\n"},
        {"Zone\n 7b x\n 7B y\n", "Line 3: zone 7b is already given on line 2.\n"},
        {"Message\n 3 hello\n 3\n", "Line 3: message 3 is already given on line 2.\n"},
        {"Grouplist\n 1 a\nScanlist\n 1 a\nGrouplist\n 2 a\n 2 b\n",
         "Line 7: group list 2 is already given on line 6.\n"},
        // A table given again replaces the first one, as documented: its rows start afresh.
        {"Zone\n 1 a\n 2 b\nZone\n 1 c\n", nullptr},
        {"Digital\n 1 a\nAnalog\n 2 b\nScanlist\n 1 s\n", nullptr},
    };
    for (auto &c : cases) {
        SetUp();
        std::string failure = apply(c.script);
        if (!c.failure) {
            EXPECT_EQ(failure, "") << c.script;
            continue;
        }
        EXPECT_EQ(ww_test::without_hints(failure), c.failure) << c.script;
        EXPECT_EQ(ww_test::hints_of(failure).size(), 1u) << failure;
    }
}

// A NUL byte would end the line where it stands: the rest would be lost without a word.
TEST_F(ScriptTest, ANulByteRefusesItsLine) {
    EXPECT_EQ(apply(std::string("Zone\n 1 a\0 b\n", 13)),
              "Invalid line: ' 1 a'\n"
              "hint: line 2 holds a NUL byte after column 4; a script is text.\n");
    EXPECT_EQ(calls, std::vector<std::string>{});
}

// The first row of a table clears it; both channel tables together replace the channels, so
// only the first channel row of the script is a first row.
TEST_F(ScriptTest, FirstRowFlag) {
    EXPECT_EQ(apply("Zone\n 1\n 2\nZone\n 3\nContact\nMessage\n 4 text  with  blanks\n"), "");
    EXPECT_EQ(calls, (std::vector<std::string>{"RZ1[1]", "RZ0[2]", "RZ1[3]",
                                               "RM1[4 text  with  blanks]", "T"}));
    SetUp();
    EXPECT_EQ(apply("Digital\n 1\n 2\nAnalog\n 3\n"), "");
    EXPECT_EQ(calls, (std::vector<std::string>{"RD1[1]", "RD0[2]", "RA0[3]", "T"}));
    SetUp();
    EXPECT_EQ(apply("Analog\nDigital\n 1\nZone\n 1\nAnalog\n 2\n"), "");
    EXPECT_EQ(calls, (std::vector<std::string>{"RD1[1]", "RZ1[1]", "RA0[2]", "T"}));
}

TEST_F(ScriptTest, ChannelTablesComeBeforeZonesAndScanLists) {
    const std::string refused =
        ": the channel tables must come before the Zone and Scanlist tables: the first channel "
        "row of a script replaces all channels and can clear the zones and scan lists.\n";
    struct {
        const char *script, *failure;
    } cases[] = {
        {"Zone\n 1 a 1\n\nDigital\n 1 x\n", "Line 5"},
        {"Scanlist\n 1 s\nAnalog Name\n # comment\n 1 x\n", "Line 5"},
        {"Zone\n 1 a 1\nAnalog\nDigital\n 1 x\n", "Line 5"},
        // Accepted: the channels first; a later channel table, which clears nothing; a Zone
        // table without rows; other tables before the channels.
        {"Digital\n 1 x\nZone\n 1 a 1\nScanlist\n 1 s\nAnalog\n 2 y\n", nullptr},
        {"Zone\nScanlist\nDigital\n 1 x\n", nullptr},
        {"Contact\n 1 c\nGrouplist\n 1 g\nMessage\n 1 m\nAnalog\n 1 x\n", nullptr},
    };
    for (auto &c : cases) {
        SetUp();
        std::string failure = apply(c.script);
        EXPECT_EQ(failure, c.failure ? c.failure + refused : "") << c.script;
        bool channel_row_applied = false;
        for (const std::string &call : calls)
            channel_row_applied |= call[1] == TABLE_DIGITAL || call[1] == TABLE_ANALOG;
        EXPECT_EQ(channel_row_applied, c.failure == nullptr) << c.script;
    }
}

TEST_F(ScriptTest, InvalidLines) {
    struct {
        const char *script, *message;
    } cases[] = {
        {"  1 x\n",
         "Invalid line: '  1 x'\n"
         "hint: line 1: a row follows the header line of its table (Digital, Analog, Zone, "
         "Scanlist, Contact, Grouplist or Message).\n"},
        {"Channels\n",
         "Invalid line: 'Channels'\n"
         "hint: line 1: a line is a parameter (Name: value), a table header (Digital, Analog, "
         "Zone, Scanlist, Contact, Grouplist or Message) or an indented row.\n"},
        {"Zone\n1 a 1-3\n",
         "Invalid line: '1 a 1-3'\n"
         "hint: line 2: a table row starts with a blank; indent it below its table's header "
         "line.\n"},
        {"Zone\n 1\n 2 # c\n", "Invalid line: ' 2'\nhint: line 3.\n"},  // refused, comment cut
    };
    for (auto &c : cases) {
        SetUp();
        rows_refused_after = 1;
        EXPECT_EQ(apply(c.script), c.message) << c.script;
    }
}

TEST_F(ScriptTest, LongLinesAreWhole) {
    std::string list;
    for (int i = 1; i <= 200; i++) list += (i > 1 ? "," : "") + std::to_string(i * 3);
    // The multiples of 3 up to 600 take 564 digits and 199 commas, 763 characters in all.
    ASSERT_GT(list.size(), 600u);
    EXPECT_EQ(apply("Grouplist\n    1   Name " + list + "\n"), "");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "RG1[1   Name " + list + "]");
}

// A line is taken up to 1 MiB; a longer one is refused with its number, without being read whole:
// a file without line ends, such as /dev/zero, must not fill the memory.
TEST_F(ScriptTest, LinesLongerThanOneMiBAreRefusedWithTheirNumber) {
    std::string longest = "#" + std::string((1 << 20) - 1, 'x');
    EXPECT_EQ(apply("Zone\n" + longest + "\n"), "");
    EXPECT_EQ(apply("Zone\n\n" + longest + "x\n"),
              "s.conf: line 3 is longer than 1048576 bytes.\n");
    testing::internal::CaptureStderr();
    try {
        radio_parse_config("/dev/zero");
        ADD_FAILURE() << "/dev/zero was taken";
    } catch (const Fatal &f) {
        EXPECT_STREQ(f.what(), "/dev/zero: line 1 is longer than 1048576 bytes.\n");
    }
    testing::internal::GetCapturedStderr();
}

TEST_F(ScriptTest, JunkNeverCrashes) {
    std::string junk;
    unsigned x = 12345;
    for (int i = 0; i < 1 << 20; i++) {
        // Unsigned arithmetic wraps, so the junk is the same on each run. The byte is taken from
        // bit 16 upwards because the low bits of such a generator repeat quickly.
        x = x * 1103515245 + 12345;
        junk += static_cast<char>(x >> 16);
    }
    apply(junk);  // ends with a message or succeeds; the sanitizers watch the rest
    // The length of 12 is given because the text holds a zero byte, at which a plain C string
    // would end.
    apply(std::string("Zone\n 1 a\0b\n", 12) + "\xff\xfe\xc3\n");
}

TEST(GeneratedBy, HeaderLines) {
    char *text;
    size_t len;
    FILE *out = open_memstream(&text, &len);
    print_generated_by(out);
    // open_memstream sets text and len on a flush or close, so they may be read only after this,
    // and the buffer is then the caller's to free.
    fclose(out);
    std::string s(text, len);
    free(text);
    // The date changes daily, so only its digit pattern is matched, while the rest must agree
    // exactly.
    EXPECT_TRUE(testing::internal::RE::FullMatch(
        s,
        "#\n# Configuration generated [0-9]{4}/[0-9]{2}/[0-9]{2} by wavewright, version "
        "1\\.1\\.217\n#\n"))
        << s;
}

}  // namespace
