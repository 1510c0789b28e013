// The JSON writer: numbers whatever the locale, strings escaped, missing values left out.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "gpsd/GpsdJsonObject.h"
#include "gpsd/GpsdTimeText.h"

TEST(GpsdJsonObjectTest, MembersInOrderWithMissingValuesLeftOut) {
    const std::string line = GpsdJsonObject("TPV")
                                 .Integer("mode", 3)
                                 .Fixed("lat", 52.123456789012, 9)
                                 .Fixed("alt", std::optional<double>(), 3)
                                 .Fixed("speed", std::numeric_limits<double>::quiet_NaN(), 3)
                                 .Integer("leapseconds", std::optional<int>())
                                 .Boolean("used", false)
                                 .Line();
    EXPECT_EQ(line, "{\"class\":\"TPV\",\"mode\":3,\"lat\":52.123456789,\"used\":false}\r\n");
}

TEST(GpsdJsonObjectTest, NumbersIgnoreADecimalCommaLocale) {
    const char* german = std::setlocale(LC_ALL, "de_DE.UTF-8");
    if (!german) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (scripts/install-deps.sh makes it)";
    const std::string number = GpsdFixedNumber(-1234.5678, 2);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(number, "-1234.57");
}

TEST(GpsdJsonObjectTest, FixedNumbers) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {0.0, 3, "0.000"}, {-0.0001, 3, "0.000"}, {-0.0006, 3, "-0.001"}, {179.9999999999, 9, "180.000000000"},
        {12.25, 1, "12.2"}, {-33.5, 0, "-34"},
    };
    for (const Case& c : cases) EXPECT_EQ(GpsdFixedNumber(c.value, c.decimals), c.text) << c.value;
}

TEST(GpsdJsonObjectTest, StringsAreEscapedAndKeptAscii) {
    EXPECT_EQ(GpsdJsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(GpsdJsonString(std::string("x\r\n\x01y", 5)), "\"x\\u000d\\u000a\\u0001y\"");
    EXPECT_EQ(GpsdJsonString("\xc3\xa9t\x7f"), "\"??t\\u007f\"");
}

TEST(GpsdJsonObjectTest, ArraysOfObjects) {
    const std::string element = GpsdJsonObject().Integer("PRN", 5).Close();
    EXPECT_EQ(GpsdJsonObject("SKY").Array("satellites", {element, element}).Array("none", {}).Line(),
              "{\"class\":\"SKY\",\"satellites\":[{\"PRN\":5},{\"PRN\":5}],\"none\":[]}\r\n");
}

TEST(GpsdJsonObjectTest, IsoTimes) {
    EXPECT_EQ(GpsdIsoTime(0), "1970-01-01T00:00:00.000Z");
    EXPECT_EQ(GpsdIsoTime(1'797'410'000'125), "2026-12-16T08:33:20.125Z");
    EXPECT_EQ(GpsdIsoTime(951'825'599'999), "2000-02-29T11:59:59.999Z");
    // GPS week 2450, 1 s into it, with 18 leap seconds.
    EXPECT_EQ(GpsdIsoTime(*GpsdUtcMs(GpsTime{1000, 2450}, 18)), "2026-12-19T23:59:43.000Z");
    // Before the receiver gives its leap seconds, the built-in table's.
    EXPECT_EQ(GpsdIsoTime(*GpsdUtcMs(GpsTime{1000, 2450}, std::nullopt)), "2026-12-19T23:59:43.000Z");
    EXPECT_FALSE(GpsdUtcMs(std::nullopt, 18));
}
