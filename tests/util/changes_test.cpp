#include "util/changes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Units of 16 bytes; the stamp is bytes 20-27, inside unit 1.
constexpr size_t UNIT = 16;
constexpr ByteRange STAMP = {20, 8};

struct ChangeCase {
    const char *name;
    std::vector<size_t> changed_bytes;  // offsets where the image differs from the baseline
    std::vector<int> candidates;
    std::vector<int> expected;
};

void PrintTo(const ChangeCase &c, std::ostream *out) {
    *out << c.name;
}

class ChangedUnits : public testing::TestWithParam<ChangeCase> {};

TEST_P(ChangedUnits, Result) {
    std::vector<uint8_t> baseline(8 * UNIT), image(8 * UNIT);
    for (size_t i = 0; i < baseline.size(); i++) baseline[i] = image[i] = static_cast<uint8_t>(i);
    for (size_t at : GetParam().changed_bytes) image[at] ^= 0x5A;
    EXPECT_EQ(changed_units(image.data(), baseline.data(), UNIT, GetParam().candidates, STAMP),
              GetParam().expected);
}

const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7};

INSTANTIATE_TEST_SUITE_P(
    Util, ChangedUnits,
    testing::Values(
        ChangeCase{"Nothing", {}, all, {}}, ChangeCase{"StampAlone", {20, 27}, all, {}},
        ChangeCase{"FirstAndLastByteOfAUnit", {48, 127}, all, {3, 7}},
        // With a real change the new stamp goes along in its own unit.
        ChangeCase{"StampAndAnotherUnit", {21, 100}, all, {1, 6}},
        ChangeCase{"NextToTheStamp", {19}, all, {1}},
        ChangeCase{"JustAfterTheStamp", {28}, all, {1}},
        ChangeCase{"StampWithAChangeInItsUnit", {22, 30}, all, {1}},
        // Units that are not transferred are not looked at, in whatever order the rest is.
        ChangeCase{"NotACandidate", {40, 100}, {6, 0, 1}, {6}},
        ChangeCase{"OnlyNonCandidatesChanged", {40}, {0, 1, 3}, {}},
        ChangeCase{"Everything", {0, 16, 32, 48, 64, 80, 96, 112}, all, all}),
    [](const testing::TestParamInfo<ChangeCase> &info) { return info.param.name; });

}  // namespace
