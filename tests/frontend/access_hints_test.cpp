// The hints after a radio that may not be opened: they fit where this installation keeps the
// udev rules, and name the group only to a user who is not in it.
#include <gtest/gtest.h>

#include <string>

#include "frontend/detect.h"

namespace {

struct HintCase {
    const char *name;
    AccessSetup setup;
    std::string hints;
};

void PrintTo(const HintCase &c, std::ostream *out) {
    *out << c.name;
}

class AccessHints : public testing::TestWithParam<HintCase> {};

TEST_P(AccessHints, FitTheInstallation) {
    EXPECT_EQ(access_hints(GetParam().setup), GetParam().hints);
}

const std::string RELOAD =
    "'sudo udevadm control --reload-rules', then unplug the radio and plug it in again.\n";

INSTANTIATE_TEST_SUITE_P(
    Setups, AccessHints,
    testing::Values(
        // The package put the rules where udev reads them: they only need to be read again.
        HintCase{"Installed",
                 {"/usr/lib/udev/rules.d/60-wavewright.rules",
                  "/usr/lib/udev/rules.d/60-wavewright.rules", "plugdev", "ann", true},
                 "hint: the udev rules are installed (/usr/lib/udev/rules.d/60-wavewright.rules): "
                 "run " +
                     RELOAD},
        // Installed below /usr/local, or run from the source tree: the copy to install.
        HintCase{"BesideTheProgram",
                 {"", "/usr/local/lib/udev/rules.d/60-wavewright.rules", "plugdev", "ann", true},
                 "hint: install the udev rules: 'sudo cp "
                 "/usr/local/lib/udev/rules.d/60-wavewright.rules /etc/udev/rules.d/' and " +
                     RELOAD},
        HintCase{"NoCopyFound",
                 {"", "", "", "ann", false},
                 "hint: install udev/60-wavewright.rules of the source tree in /etc/udev/rules.d/, "
                 "run " +
                     RELOAD},
        // A user outside the device's group: a remote login needs it.
        HintCase{
            "SerialPortOutsideDialout",
            {"/etc/udev/rules.d/60-wavewright.rules", "", "dialout", "bob", false},
            "hint: the udev rules are installed (/etc/udev/rules.d/60-wavewright.rules): run " +
                RELOAD +
                "hint: logged in remotely (ssh), you need the group dialout: 'sudo adduser "
                "bob dialout', then log in again.\n"}),
    [](const testing::TestParamInfo<HintCase> &info) { return info.param.name; });

}  // namespace
