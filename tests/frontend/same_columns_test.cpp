// A column that every family's tables have is read the same way by every family: the same word is
// taken, or refused with the same message, whatever radio the script is for.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/radio.h"
#include "tests/frontend/capture.h"
#include "util/error.h"

namespace {

struct Family {
    const char *radio;
    size_t image_size;
    const char *header;
};

const Family families[] = {
    {"TYT MD-UV380", 851968, ""},
    {"TYT MD-380", 262144, ""},
    {"Baofeng RD-5R", 131072, "BF-5R"},
    {"Radioddity GD-77", 131072, "MD-760P"},
    {"Anytone AT-D868UV", 1606528, "D868UVE"},
};

// Applies the script to a fresh image of the family: "" when it was taken, else what the
// refusal said.
std::string refusal(const Family &f, const std::string &script) {
    std::string image(f.image_size, '\0');
    image.replace(0, strlen(f.header), f.header);
    write_file("radio.img", image);
    write_file("s.conf", std::string("Radio: ") + f.radio + "\n" + script);
    std::string message;
    testing::internal::CaptureStderr();
    try {
        radio_read_image("radio.img");
        radio_parse_config("s.conf");
    } catch (const Fatal &e) {
        message = e.what();
    }
    std::string err = testing::internal::GetCapturedStderr();
    if (message.empty()) return "";
    return err + message;
}

const char digital_header[] =
    "Digital Name Receive Transmit Power Scan TOT RO Admit Color Slot RxGL TxContact\n";

std::string digital_row(const std::string &color, const std::string &slot) {
    return std::string(digital_header) + "    1   A 439.5 +0 High - - - - " + color + " " + slot +
           " - -\n";
}

std::string contact_row(const std::string &id) {
    return "Contact Name Type ID RxTone\n    1   A Group " + id + " -\n";
}

TEST(SameColumns, EveryFamilyTakesOrRefusesAValueAlike) {
    struct Case {
        std::string script;
        const char *message;  // null: taken
    } cases[] = {
        {digital_row("0", "1"), nullptr},
        {digital_row("15", "2"), nullptr},
        {digital_row("-1", "1"), "Bad color code.\n"},
        {digital_row("16", "1"), "Bad color code.\n"},
        {digital_row("7", "0"), "Bad timeslot.\n"},
        {digital_row("7", "-2"), "Bad timeslot.\n"},
        {contact_row("16777215"), nullptr},
        {contact_row("0"), "Bad call ID.\n"},
        {contact_row("-5"), "Bad call ID.\n"},
        {contact_row("16777216"), "Bad call ID.\n"},
    };
    ScratchDir dir;
    for (const Family &f : families) {
        for (const Case &c : cases) {
            std::string said = refusal(f, c.script);
            if (!c.message)
                EXPECT_EQ(said, "") << f.radio << ": " << c.script;
            else
                EXPECT_NE(said.find(c.message), std::string::npos)
                    << f.radio << ": " << c.script << said;
        }
    }
}

}  // namespace
