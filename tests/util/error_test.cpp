// Messages: what the user gave is echoed, but never a control character.
#include "util/error.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

TEST(Fatal, ControlCharactersOfTheInputAreShownAsQuestionMarks) {
    try {
        fatal("Invalid line: '%s'\n", "a\x1b[2Jb\rc\td\x7f");
        FAIL() << "fatal returned";
    } catch (const Fatal &e) {
        EXPECT_STREQ(e.what(), "Invalid line: 'a?[2Jb?c\td?'\n");
    }
}

// Every message passes one filter: C0 controls and DEL, and the C1 controls (which some terminals
// take for the start of a command) whether they come as UTF-8 or as bytes of another character
// set. Other text, UTF-8 or not, is kept.
TEST(TerminalSafe, ControlCharactersOfEveryKindAreShownAsQuestionMarks) {
    struct Case {
        const char *text, *shown;
    } cases[] = {
        {"plain\ttext\n", "plain\ttext\n"},
        {"esc \x1b[31m bel \a del \x7f", "esc ?[31m bel ? del ?"},
        {"csi \xc2\x9b"
         "2J nel \xc2\x85",
         "csi ?2J nel ?"},  // U+009B, U+0085
        {"lone \x9b byte", "lone ? byte"},
        {"M\xc3\xbcller \xe2\x82\xac", "M\xc3\xbcller \xe2\x82\xac"},  // ü, €: kept
        {"latin-1 M\xfcller \xe9", "latin-1 M\xfcller \xe9"},          // kept as bytes
        {"nbsp \xc2\xa0", "nbsp \xc2\xa0"},
    };
    for (const Case &c : cases) EXPECT_EQ(terminal_safe(c.text), c.shown) << c.text;
    try {
        throw Fatal(std::string("Zone 1: wrong channel list '\x1b[2J'.\n"));
    } catch (const Fatal &e) {
        // A message thrown as it is passes the filter where it is printed.
        EXPECT_EQ(terminal_safe(e.what()), "Zone 1: wrong channel list '?[2J'.\n");
    }
}

TEST(Warn, FlushesStandardOutputAndShowsNoControlCharacter) {
    fflush(stdout);
    fflush(stderr);
    FILE *both = tmpfile();
    ASSERT_NE(both, nullptr);
    int saved_out = dup(1), saved_err = dup(2);
    dup2(fileno(both), 1);
    dup2(fileno(both), 2);
    // Standard output fully buffered, as while a script is displayed.
    char buffer[4096];
    setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    fputs("row 1\n", stdout);
    warn("Warning: '%s'\n", "\x1b]0;title\a");
    {
        QuietWarnings quiet;  // a check made early says nothing
        warn("Warning: not shown\n");
    }
    fputs("row 2\n", stdout);
    fflush(stdout);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    dup2(saved_out, 1);
    dup2(saved_err, 2);
    close(saved_out);
    close(saved_err);

    rewind(both);
    char text[256] = {};
    size_t n = fread(text, 1, sizeof text - 1, both);
    fclose(both);
    EXPECT_EQ(std::string(text, n), "row 1\nWarning: '?]0;title?'\nrow 2\n");
}

}  // namespace
