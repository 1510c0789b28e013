#include <gtest/gtest.h>

#include <string>

#include "shell/CorrectionAgeBar.h"

namespace {

TEST(CorrectionAgeBar, PlacesTheIndicatorByAgeAndLimit) {
    struct Case {
        std::string age;
        int limit;
        int position;
    };
    const Case cases[] = {
        {"12.9", 30, 56},  // 140 x 12 / 30
        {"0", 30, 5},      // never below 5
        {"1", 30, 5},      // 4.67
        {"2", 30, 9},      // 9.33
        {"29", 30, 135},   // 135.33
        {"30", 30, 140},
        {"100", 30, 140},         // never beyond the bar
        {"not a number", 30, 5},  // reads as age 0
        {"  7s", 30, 32},         // leading blanks, stops at the first non-digit
        {"-5", 30, 5},
        {"+15", 60, 35},
        {"", 30, 0},   // no age yet
        {"12", 0, 0},  // no limit
        {"12", -1, 0},
        {"2147483647", 1, 140},
        {"99999999999", 30, 0},  // beyond any integer the panel reads
        {"-99999999999", 30, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CorrectionAgeBar::Position(c.age, c.limit), c.position) << '"' << c.age << "\" " << c.limit;
    }
}

}  // namespace
