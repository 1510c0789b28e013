#include <gtest/gtest.h>

#include <string>

#include "message/LeadingDecimal.h"

namespace {

TEST(LeadingDecimal, ReadsTheIntegerAtTheStartOfAText) {
    struct Case {
        std::string text;
        int64_t value;
        size_t consumed;
        int32_t saturated;
    };
    const Case cases[] = {
        {"500", 500, 3, 500},
        {"  -12ms", -12, 5, -12},
        {"\t+7", 7, 3, 7},
        {"12.9", 12, 2, 12},
        {"", 0, 0, 0},
        {"abc", 0, 0, 0},
        {"-", 0, 0, 0},
        {"- 5", 0, 0, 0},
        {"2147483648", 2147483648LL, 10, INT32_MAX},
        {"-2147483649", -2147483649LL, 11, INT32_MIN},
        {"99999999999999999999999", LeadingDecimal::kSaturation, 23, INT32_MAX},
        {"1000000000000000000", LeadingDecimal::kSaturation, 19, INT32_MAX},
        {"999999999999999999", 999999999999999999LL, 18, INT32_MAX},
        {"-99999999999999999999", -LeadingDecimal::kSaturation, 21, INT32_MIN},
    };
    for (const Case& c : cases) {
        size_t consumed = 99;
        EXPECT_EQ(LeadingDecimal::Read(c.text, &consumed), c.value) << c.text;
        EXPECT_EQ(consumed, c.consumed) << c.text;
        EXPECT_EQ(LeadingDecimal::ReadSaturated32(c.text), c.saturated) << c.text;
        EXPECT_EQ(LeadingDecimal::FitsInt32(c.value), c.value == c.saturated) << c.text;
    }
}

}  // namespace
