// The upload wrapper with --changes-only: what it asks the family, and the lines around it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/radio.h"
#include "tests/frontend/capture.h"
#include "util/error.h"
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

WriteCheck fake_upload_checked(const RadioDriver *, const uint8_t *baseline,
                               const std::function<void()> &written);

// The fake family, the active record while this lives, with `changed` units to write.
struct FakeRadio {
    RadioDriver record = empty_driver("Fake Radio");
    const RadioDriver *saved = active_driver;
    FakeRadio(bool with_changes, bool checked, int changed) {
        record.upload = fake_upload;
        record.is_compatible = compatible;
        record.upload_changes = with_changes ? fake_upload_changes : nullptr;
        record.upload_checked = checked ? fake_upload_checked : nullptr;
        active_driver = &record;
        calls.clear();
        changed_units = changed;
    }
    ~FakeRadio() { active_driver = saved; }
};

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
    FakeRadio fake(c.with_changes, false, c.changed);
    trace_flag = c.trace;
    static const uint8_t downloaded[16] = {};
    testing::internal::CaptureStderr();
    radio_upload(c.baseline ? downloaded : nullptr);
    std::string err = testing::internal::GetCapturedStderr();
    trace_flag = 0;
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

// What a family's checked upload found, for the fake below.
WriteCheck check_result;

WriteCheck fake_upload_checked(const RadioDriver *, const uint8_t *baseline,
                               const std::function<void()> &written) {
    calls.push_back(std::string("write") + (baseline ? " changes" : " all"));
    fputc('#', stderr);
    written();
    calls.push_back("read back");
    fputc('#', stderr);
    return check_result;
}

struct CheckCase {
    const char *name;
    bool baseline;
    WriteCheck found;
    std::vector<std::string> calls;
    const char *err;
    const char *failure;  // the message of the failure that ends the run, or null
};

void PrintTo(const CheckCase &c, std::ostream *out) {
    *out << c.name;
}

class CheckedUpload : public testing::TestWithParam<CheckCase> {};

// The write step ends (with the count of the changes written) before the read-back's step
// begins; a difference ends the run, naming the address and what lies there.
TEST_P(CheckedUpload, StepsAndFailure) {
    const CheckCase &c = GetParam();
    FakeRadio fake(true, true, 2);
    check_result = c.found;
    static const uint8_t downloaded[16] = {};
    std::string failure;
    testing::internal::CaptureStderr();
    try {
        radio_upload(c.baseline ? downloaded : nullptr, true, "hint: go back\n");
    } catch (const Fatal &f) {
        failure = f.what();
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(err, c.err);
    EXPECT_EQ(failure, c.failure ? c.failure : "");
}

WriteCheck found_in_table() {
    WriteCheck w;
    w.differs = true;
    w.address = 0x4280010;
    w.area = "the contact lookup table";
    w.wrote = 0x5a;
    w.holds = 0xa5;
    return w;
}

INSTANTIATE_TEST_SUITE_P(
    Frontend, CheckedUpload,
    testing::Values(CheckCase{"Clean",
                              false,
                              {},
                              {"write all", "read back"},
                              "Write device: # done.\nVerify device: # done.\n",
                              nullptr},
                    CheckCase{"OnlyTheChanges",
                              true,
                              {},
                              {"count baseline", "write changes", "read back"},
                              "Write device: # done.\nWrote 2 of 13 sectors of 64 KiB (only the "
                              "changes).\nVerify device: # done.\n",
                              nullptr},
                    CheckCase{
                        "ByteStoredWrong",
                        false,
                        found_in_table(),
                        {"write all", "read back"},
                        "Write device: # done.\nVerify device: # done.\n",
                        "Verify failed at address 0x4280010 (the contact lookup table): the radio "
                        "holds 0xa5, 0x5a was written.\nhint: go back\n"}),
    [](const testing::TestParamInfo<CheckCase> &info) { return info.param.name; });

}  // namespace
