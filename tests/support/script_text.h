// What the printers write about a text the script cannot carry (warn_text_loss), for the tests
// of every family's printer.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace script_text_test {

// The reasons as the warning words them.
inline const char *const control = "a control character (printed as \"?\")";
inline const char *const hash = "\"#\" (the rest of the line reads as a comment)";
inline const char *const dash = "only \"-\" (read back as no text)";
inline const char *const tab = "a tab (read back as a blank)";
inline const char *const edge_blank = "a blank at its start or end (dropped when read back)";

// The warning line about one entry ("Zone 3", "Name").
inline std::string warning(const std::string &entry, const std::string &holds) {
    return "Warning: " + entry + ": this script does not read the text back as stored: it holds " +
           holds + ".\n";
}

// Printed output never carries a control character other than the line ends.
inline void expect_no_control_characters(const std::string &out) {
    for (unsigned char c : out) EXPECT_TRUE(c >= 0x20 || c == '\n') << "byte " << int(c);
}

}  // namespace script_text_test
