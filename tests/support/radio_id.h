// The "ID" parameter cases every family's parser is tested with: the radio's own DMR ID is a
// number from 1 to 16777215, and anything else is refused with nothing stored.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "frontend/radio.h"
#include "util/error.h"

namespace radio_id_test {

struct Case {
    const char *value;
    uint32_t stored;  // 0: refused
};

inline constexpr Case cases[] = {
    {"0x10", 16},     {"16777215", 16777215},
    {"010", 8},  // C notation: a leading 0 is octal
    {"99999999", 0},  {"16777216", 0},
    {"0x1000001", 0}, {"-1", 0},
    {"abc", 0},       {"0", 0},
    {"12ab", 0},      {" 12", 0},
    {"", 0},          {"99999999999999999999", 0},
};

// Runs every case through the radio's parse_parameter; `stored` reads the ID from the image.
// A refused value must leave the ID as it was and name itself in the message.
inline void expect_cases(const RadioDriver *radio, uint32_t (*stored)()) {
    active_driver = radio;
    radio->parse_parameter(radio, "ID", "1234567");
    ASSERT_EQ(stored(), 1234567u);
    for (const Case &c : cases) {
        std::string message;
        try {
            radio->parse_parameter(radio, "ID", c.value);
        } catch (const Fatal &e) {
            message = e.what();
        }
        if (c.stored != 0) {
            EXPECT_EQ(message, "") << c.value;
            EXPECT_EQ(stored(), c.stored) << c.value;
            radio->parse_parameter(radio, "ID", "1234567");
        } else {
            EXPECT_EQ(message, "Bad radio ID '" + std::string(c.value) +
                                   "': a DMR ID is a number from 1 to 16777215.\n")
                << c.value;
            EXPECT_EQ(stored(), 1234567u) << c.value;
        }
    }
}

}  // namespace radio_id_test
