/*
 * Runs the program's parsers and verifier from a test and turns what they print or throw into
 * values a test can compare. stderr_of captures standard error, and apply_script runs inside it so
 * that warnings and a failure's own text come back as one string. apply_row and parameter_error
 * catch the exception and capture nothing.
 */
#include "tests/support/script_apply.h"

#include <gtest/gtest.h>

#include "frontend/driver/script_columns.h"
#include "frontend/radio.h"
#include "tests/support/run.h"
#include "util/error.h"

namespace script_test {

std::string stderr_of(const std::function<void()> &run) {
    fflush(stderr);
    testing::internal::CaptureStderr();
    run();
    fflush(stderr);
    return testing::internal::GetCapturedStderr();
}

std::string apply_script(const std::string &script) {
    ww_test::TempDir dir;
    std::string path = dir.file("script.conf");
    ww_test::write_file(path, script);
    std::string error;
    bool failed = false;
    std::string messages = stderr_of([&] {
        try {
            radio_parse_config(path.c_str());
            radio_verify_config();
        } catch (const Fatal &e) {
            failed = true;
            error = e.what();
        }
    });
    // Cuts the first line; without a newline find gives npos, npos + 1 wraps to 0 and the text
    // stays whole.
    messages = messages.substr(messages.find('\n') + 1);
    // The verifier's totals end a script that was taken.
    size_t totals = messages.rfind("Total ");
    // The totals are cut only from the start of a line, so "Total " inside a warning stays.
    if (!failed && totals != std::string::npos && (totals == 0 || messages[totals - 1] == '\n'))
        messages.erase(totals);
    return messages + error;
}

RowResult apply_row(const RadioDriver *radio, int table, const char *row, int first_row) {
    RowResult r{};
    try {
        r.accepted = radio->parse_row(radio, table, first_row, row);
    } catch (const ScriptRefused &e) {
        r.accepted = 0;
        r.message = e.what();
        r.column = e.column();
        r.allowed = e.allowed();
    }
    return r;
}

std::string parameter_error(const RadioDriver *radio, const char *name, const char *value) {
    try {
        radio->parse_parameter(radio, name, value);
    } catch (const Fatal &e) {
        return e.what();
    }
    return "";
}

uint32_t bcd_of_10hz(uint32_t units) {
    uint32_t bcd = 0;
    // 14652000 gives 0x14652000; digits above the eighth are dropped.
    for (int digit = 0; digit < 8; digit++, units /= 10) bcd |= (units % 10) << (4 * digit);
    return bcd;
}

std::vector<uint8_t> image_copy(size_t size) {
    return std::vector<uint8_t>(radio_image, radio_image + size);
}

}  // namespace script_test
