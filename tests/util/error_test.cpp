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
