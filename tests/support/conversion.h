// What a conversion (--convert) reports, for the tests that run one.
#pragma once

#include <string>

// The conversion's lines on standard error: from "Convert " to the summary's "changes.".
inline std::string conversion_report(const std::string &err) {
    size_t from = err.find("Convert ");
    size_t to = err.find("changes.\n", from);
    if (from == std::string::npos || to == std::string::npos) return "(no report) " + err;
    return err.substr(from, to + 9 - from);
}
