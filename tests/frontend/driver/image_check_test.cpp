// The families' image checks: a rich image of every family holds nothing to find, an empty
// radio's neither; random bytes and a zeroed copy are no codeplug; and a byte-mutated image
// whose printed script gives no warning reads back from that script as it was printed.
#include "frontend/driver/image_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "frontend/radio.h"
#include "radios/d868uv/d868uv.h"
#include "radios/d868uv/layout.h"
#include "radios/d868uv/map.h"
#include "radios/gd77/gd77.h"
#include "radios/gd77/layout.h"
#include "radios/md380/layout.h"
#include "radios/md380/md380.h"
#include "radios/rd5r/rd5r.h"
#include "radios/uv380/uv380.h"
#include "tests/radios/d868uv/fixture.h"
#include "tests/radios/rd5r/fixture.h"
#include "tests/radios/uv380/fixture.h"
#include "tests/support/run.h"
#include "tests/support/script_apply.h"
#include "tests/util/memstream.h"
#include "util/error.h"

namespace {

struct Family {
    const char *name;
    const RadioDriver *radio;
    size_t image_size;
    void (*full)(unsigned seed, int percent);
    void (*empty)();  // as the emulator's empty radio reads
};

void PrintTo(const Family &f, std::ostream *out) {
    *out << f.name;
}

const Family families[] = {
    {"uv380", &radio_md_uv380, 0xD0000,
     [](unsigned seed, int percent) { uv380_test::full_image(uv380_params, seed, percent); },
     [] { memset(radio_image, 0xFF, 0xD0000); }},
    {"md380", &radio_md380, 0x40000,
     [](unsigned seed, int percent) { uv380_test::full_image(md380_params, seed, percent); },
     [] { memset(radio_image, 0xFF, 0x40000); }},
    {"d868uv", &radio_d868uv, D868UV_IMAGE_SIZE,
     [](unsigned seed, int percent) {
         d868uv_test::full_image(&radio_d868uv, "D868UVE", seed, percent);
     },
     [] { d868uv_test::make_empty_image("D868UVE"); }},
    {"d878uv", &radio_d878uv, D868UV_IMAGE_SIZE,
     [](unsigned seed, int percent) {
         d868uv_test::full_image(&radio_d878uv, "D878UV", seed, percent);
     },
     [] { d868uv_test::make_empty_image("D878UV"); }},
    {"dmr6x2", &radio_dmr6x2, D868UV_IMAGE_SIZE,
     [](unsigned seed, int percent) {
         d868uv_test::full_image(&radio_dmr6x2, "D6X2UV", seed, percent);
     },
     [] { d868uv_test::make_empty_image("D6X2UV"); }},
    {"rd5r", &radio_rd5r, RD5R_IMAGE_SIZE,
     [](unsigned seed, int percent) { rd5r_test::full_image(rd5r_params, seed, percent); },
     [] { rd5r_test::blank_image(rd5r_params); }},
    {"gd77", &radio_gd77, RD5R_IMAGE_SIZE,
     [](unsigned seed, int percent) { rd5r_test::full_image(gd77_params, seed, percent); },
     [] { rd5r_test::blank_image(gd77_params); }},
};

std::string family_name(const testing::TestParamInfo<Family> &info) {
    return info.param.name;
}

// The findings as text, one a line.
std::string listed(const ImageCheck &check) {
    std::string text;
    for (const ImageCheck::Finding &f : check.findings())
        text += std::to_string(f.kinds) + " " + f.entry + ": " + f.what + "\n";
    return text;
}

// The script of radio_image as -r and the display print it, with what that prints on standard
// error.
std::string print_script(std::string *warnings, int verbose = 1) {
    testing::internal::CaptureStderr();
    std::string script = printed([verbose](FILE *out) { radio_print_config(out, verbose); });
    *warnings = testing::internal::GetCapturedStderr();
    return script;
}

// The first line in which two scripts differ, from each.
std::string first_difference(const std::string &a, const std::string &b) {
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) at++;
    size_t start = a.rfind('\n', at);
    start = start == std::string::npos ? 0 : start + 1;
    return "\n" + a.substr(start, a.find('\n', at) - start) + "\n" +
           b.substr(start, b.find('\n', at) - start);
}

class FamilyCheck : public testing::TestWithParam<Family> {
  protected:
    void SetUp() override { active_driver = GetParam().radio; }
};

TEST_P(FamilyCheck, RichImageHoldsNothingToFind) {
    GetParam().full(1, 100);
    EXPECT_EQ(listed(radio_check_image()), "");
    std::string warnings;
    print_script(&warnings);
    EXPECT_EQ(warnings, "");
}

TEST_P(FamilyCheck, EmptyRadioHoldsNothingToFind) {
    GetParam().empty();
    EXPECT_EQ(listed(radio_check_image()), "");
}

// The image with the model's header, if it has one, and `fill` for every other byte.
void image_of(const Family &f, const std::function<uint8_t(size_t)> &fill) {
    for (size_t i = 0; i < f.image_size; i++) radio_image[i] = fill(i);
    if (const char *header = f.radio->image_header) memcpy(radio_image, header, strlen(header));
}

TEST_P(FamilyCheck, RandomBytesAreNoCodeplug) {
    uint32_t state = 12345;
    image_of(GetParam(), [&state](size_t) {
        state = state * 1103515245 + 12345;
        return static_cast<uint8_t>(state >> 16);
    });
    ImageCheck check = radio_check_image();
    EXPECT_GT(check.count(FAULT_NOT_CODEPLUG), 100) << listed(check).substr(0, 2000);
}

TEST_P(FamilyCheck, ZeroedCopyIsNoCodeplug) {
    image_of(GetParam(), [](size_t) { return uint8_t{0}; });
    ImageCheck check = radio_check_image();
    ASSERT_NE(check.first(FAULT_NOT_CODEPLUG), nullptr);
    EXPECT_EQ(check.first(FAULT_NOT_CODEPLUG)->what, "every byte after its header is zero");
}

// A script that printed without a warning is one its reader takes back as it was printed:
// applied to the image it came from, it is accepted without a warning, by the reader and the
// verifier, and prints again the same. Images with a quarter of every table in use, each with
// a few bytes changed at random.
TEST_P(FamilyCheck, ScriptPrintedWithoutWarningReadsBack) {
    const Family &f = GetParam();
    f.full(7, 25);
    std::vector<uint8_t> base(radio_image, radio_image + f.image_size);
    uint32_t state = 2027;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    int quiet = 0, warned = 0;
    for (int round = 0; round < 40; round++) {
        memcpy(radio_image, base.data(), f.image_size);
        for (int k = 0; k < 6; k++) radio_image[next() % f.image_size] ^= 1u << (next() % 8);
        std::string warnings;
        std::string script = print_script(&warnings);
        if (!warnings.empty()) {
            warned++;
            continue;
        }
        quiet++;
        std::string plain = print_script(&warnings, 0);
        ww_test::TempDir dir;
        std::string path = dir.file("printed.conf");
        ww_test::write_file(path, script);
        std::string failure;
        std::string applied = script_test::stderr_of([&] {
            try {
                radio_parse_config(path.c_str());
                radio_verify_config();
            } catch (const Fatal &e) {
                failure = e.what();
            }
        });
        ASSERT_EQ(failure, "") << "round " << round << ":\n" << applied.substr(0, 4000);
        EXPECT_EQ(applied.find("Warning:"), std::string::npos) << applied.substr(0, 4000);
        // Without the comments and the programming stamp, which applying the script renews.
        std::string again = print_script(&warnings, 0);
        EXPECT_TRUE(again == plain) << "round " << round << ": " << first_difference(plain, again);
    }
    // Both kinds of images were made.
    EXPECT_GT(quiet, 0);
    EXPECT_GT(warned, 0);
}

INSTANTIATE_TEST_SUITE_P(Families, FamilyCheck, testing::ValuesIn(families), family_name);

// One value changed in a rich image: the finding's kinds, and the warning its printed script
// gives.
struct FaultCase {
    const char *name;
    int family;  // index in families
    void (*change)();
    unsigned kinds;
    std::string warning;
};

void PrintTo(const FaultCase &c, std::ostream *out) {
    *out << c.name;
}

constexpr unsigned BAD = FAULT_NOT_CODEPLUG | FAULT_REFUSED;

const FaultCase fault_cases[] = {
    {"ContactBeyondTheTable", 0,
     [] { uv380_channel_at(uv380_params, 1)->contact_index.set(65535); }, BAD,
     "Warning: Digital 1: this script is refused when it is read back: contact 65535 lies beyond "
     "the 10000 of the radio.\n"},
    {"PriorityChannelBeyondTheTable", 0, [] { uv380_scanlist_at(1)->priority_ch1.set(5000); }, BAD,
     "Warning: Scanlist 1: this script is refused when it is read back: priority channel 1 5000 "
     "lies beyond the 3000 of the radio.\n"},
    {"SquelchTheReaderDoesNotTake", 0, [] { uv380_channel_at(uv380_params, 2)->squelch.set(12); },
     FAULT_CHANGED,
     "Warning: Analog 2: this script does not read the line back as stored: squelch level 12 "
     "prints as 1, which is stored as 1.\n"},
    {"FrequencyNotBcd", 1, [] { uv380_channel_at(md380_params, 3)->rx_freq.set(0x4A3F1234); }, BAD,
     "Warning: Digital 3: this script is refused when it is read back: receive frequency 4a3f1234 "
     "is no BCD number.\n"},
    {"TimeOutTooLong", 1, [] { uv380_channel_at(md380_params, 4)->set_tot(40); }, FAULT_REFUSED,
     "Warning: Analog 4: this script is refused when it is read back: time-out 600 s is longer "
     "than the 555 s a script sets.\n"},
    {"ZoneChannelTwice", 5,
     [] {
         rd5r_zone &z = *rd5r_get_zone(1);
         z.channels.set(1, z.channels.get(0));
     },
     FAULT_CHANGED, "which the script keeps once.\n"},
    {"ContactIdZero", 6, [] { rd5r_get_contact(gd77_params, 1)->call_id.set(0); }, BAD,
     "Warning: Contact 1: this script is refused when it is read back: call ID 0 is no DMR ID "
     "(1-16777215).\n"},
    {"GroupListBeyondWhatTheRadioKeeps", 6,
     [] {
         rd5r_grouplist g = rd5r_grouplist_at(gd77_params, 41);
         rd5r_test::set_text(*g.name, "Far");
         *g.count = RD5R_GROUPLIST_EMPTY;
     },
     FAULT_REFUSED,
     "Warning: Grouplist 41: this script is refused when it is read back: the radio keeps only "
     "group lists 1-40.\n"},
    {"CallTypeUnknown", 2, [] { d868uv_get_contact(0)->call_type = 3; }, FAULT_REFUSED,
     "Warning: Contact 1: this script is refused when it is read back: call type 3 prints as "
     "Unknown.\n"},
    {"ScanListOfTheDmr6x2BeyondTheTable", 4,
     [] {
         d868uv_setup_channel(&radio_dmr6x2, 0, d868uv_test::digital_channel("Test", 439.0, 439.0));
         d868uv_channel_at(0)->scan_list_6x2 = 250;
     },
     BAD,
     "Warning: Digital 1: this script is refused when it is read back: scan list 251 lies beyond "
     "the 250 of the radio.\n"},
};

class FaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultTest, IsFoundAndWarnedOf) {
    const FaultCase &c = GetParam();
    const Family &f = families[c.family];
    active_driver = f.radio;
    f.full(1, 100);
    c.change();
    ImageCheck check = radio_check_image();
    ASSERT_EQ(check.findings().size(), 1u) << listed(check);
    EXPECT_EQ(check.findings()[0].kinds, c.kinds);
    std::string warnings;
    print_script(&warnings);
    EXPECT_TRUE(warnings.ends_with(c.warning)) << warnings;
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
}

// A reference to a record not in use is the verifier's to find: the printed script warns of it,
// as the script would be refused when it is applied back.
TEST(PrintedImage, WarnsOfWhatTheVerifierRefuses) {
    active_driver = &radio_md_uv380;
    uv380_test::full_image(uv380_params, 1);
    uv380_contact &unused = *uv380_contact_at(uv380_params, 10000);
    memset(&unused, 0, sizeof unused);
    uv380_channel_at(uv380_params, 1)->contact_index.set(10000);
    EXPECT_EQ(listed(radio_check_image()), "");
    std::string warnings;
    print_script(&warnings);
    EXPECT_TRUE(warnings.starts_with(
        "Warning: this script is refused when it is applied back: Channel 1 '"))
        << warnings;
    EXPECT_TRUE(warnings.ends_with("': contact 10000 not found.\n")) << warnings;
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
}

INSTANTIATE_TEST_SUITE_P(Values, FaultTest, testing::ValuesIn(fault_cases),
                         [](const testing::TestParamInfo<FaultCase> &info) {
                             return info.param.name;
                         });

}  // namespace
