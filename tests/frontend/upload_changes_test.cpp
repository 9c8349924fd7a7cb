// The upload wrapper with --changes-only: what it asks the family, and the lines around it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/driver.h"
#include "tests/frontend/capture.h"
#include "util/globals.h"

namespace {

// A family that records what it was asked and reports a fixed count of changed units.
std::vector<std::string> calls;
int changed_units = 0;

void fake_upload(const RadioDriver *) {
    calls.push_back("upload");
}

ChangeCount fake_upload_changes(const RadioDriver *, const uint8_t *baseline, int send) {
    calls.push_back(std::string(send ? "send" : "count") + (baseline ? " baseline" : " none"));
    if (send) fputc('#', stderr);
    return {changed_units, 13, "sectors of 64 KiB"};
}

int compatible(const RadioDriver *) {
    return 1;
}

struct UploadCase {
    const char *name;
    bool with_changes;  // the family can write only the changes
    bool baseline;      // --changes-only
    int changed;
    int trace;
    std::vector<std::string> calls;
    const char *err;
};

void PrintTo(const UploadCase &c, std::ostream *out) {
    *out << c.name;
}

class UploadWrapper : public testing::TestWithParam<UploadCase> {};

TEST_P(UploadWrapper, CallsAndLines) {
    const UploadCase &c = GetParam();
    RadioDriver fake = empty_driver("Fake Radio");
    fake.upload = fake_upload;
    fake.is_compatible = compatible;
    fake.upload_changes = c.with_changes ? fake_upload_changes : nullptr;
    const RadioDriver *saved = active_driver;
    active_driver = &fake;
    calls.clear();
    changed_units = c.changed;
    trace_flag = c.trace;
    static const uint8_t downloaded[16] = {};
    testing::internal::CaptureStderr();
    radio_upload(c.baseline ? downloaded : nullptr);
    std::string err = testing::internal::GetCapturedStderr();
    trace_flag = 0;
    active_driver = saved;
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Frontend, UploadWrapper,
    testing::Values(
        UploadCase{"WithoutTheOption", true, false, 2, 0, {"upload"}, "Write device:  done.\n"},
        UploadCase{"OnlyTheChanges",
                   true,
                   true,
                   2,
                   0,
                   {"count baseline", "send baseline"},
                   "Write device: # done.\nWrote 2 of 13 sectors of 64 KiB (only the changes).\n"},
        // Nothing changed: the radio is not written, not even the label goes out.
        UploadCase{"NothingChanged",
                   true,
                   true,
                   0,
                   0,
                   {"count baseline"},
                   "Nothing changed: nothing written to the radio.\n"},
        // Tracing leaves out the labels, not the closing line.
        UploadCase{"Traced",
                   true,
                   true,
                   3,
                   1,
                   {"count baseline", "send baseline"},
                   "#Wrote 3 of 13 sectors of 64 KiB (only the changes).\n"},
        UploadCase{"FamilyWritesEverything",
                   false,
                   true,
                   2,
                   0,
                   {"upload"},
                   "Fake Radio cannot write only the changes; writing the whole image.\n"
                   "Write device:  done.\n"}),
    [](const testing::TestParamInfo<UploadCase> &info) { return info.param.name; });

}  // namespace
