#include <gtest/gtest.h>

#include <limits>

#include "logtools/rinex/RinexHeaderFields.h"
#include "logtools/rinex/RinexTime.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(FitsFixedField, CountsTheCharactersTheValueTakes) {
    const struct {
        double value;
        int width, decimals;
        bool fits;
    } cases[] = {
        {999999.999, 10, 3, true},     {999999.9996, 10, 3, false},  // rounds up to 1000000.000
        {-99999.999, 10, 3, true},     {-100000.0, 10, 3, false},   {0.0, 10, 3, true},
        {999999999.9999, 14, 4, true}, {1e9, 14, 4, false},         {-99999999.9999, 14, 4, true},
        {-1e8, 14, 4, false},          {1e300, 14, 4, false},       {kInf, 14, 4, false},
        {-kInf, 14, 4, false},         {kNaN, 14, 4, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FitsFixedField(c.value, c.width, c.decimals), c.fits) << c.value << " in " << c.width;
    }
    EXPECT_TRUE(FitsRinexInterval(999999.0));
    EXPECT_FALSE(FitsRinexInterval(2147483647.0));
    EXPECT_TRUE(FitsRinexMetres(-6378137.0));
    EXPECT_FALSE(FitsRinexMetres(3e38));
}

TEST(TakeApproxPosition, RefusesWhatLiesBeyondEveryOrbitOrIsNoNumber) {
    constexpr double kEquatorRadius = 6378137.0;
    const struct {
        const char* name;
        double latitude, longitude, height;
        bool taken;
    } cases[] = {
        {"on the equator", 0.0, 0.0, 0.0, true},
        {"geostationary", 0.0, 1.0, 35786000.0, true},
        {"99,000 km out", 0.0, 0.0, 99e6 - kEquatorRadius, true},
        {"101,000 km out", 0.0, 0.0, 101e6 - kEquatorRadius, false},
        {"height 3e38", 0.5, 0.5, 3e38, false},
        {"NaN latitude", kNaN, 0.5, 10.0, false},
        {"infinite longitude", 0.5, kInf, 10.0, false},
        {"NaN height", 0.5, 0.5, kNaN, false},
    };
    for (const auto& c : cases) {
        RinexHeaderInfo header;
        header.latitude = 0.1;
        header.longitude = 0.2;
        header.height = 30.0;
        MarkerPositionToEcef(header);
        const RinexHeaderInfo before = header;
        EXPECT_EQ(TakeApproxPosition(header, c.latitude, c.longitude, c.height), c.taken) << c.name;
        if (c.taken) {
            RinexHeaderInfo expected;
            expected.latitude = c.latitude;
            expected.longitude = c.longitude;
            expected.height = c.height;
            MarkerPositionToEcef(expected);
            EXPECT_EQ(header.x, expected.x) << c.name;
            EXPECT_EQ(header.y, expected.y) << c.name;
            EXPECT_EQ(header.z, expected.z) << c.name;
            EXPECT_EQ(header.height, c.height) << c.name;
        } else {
            EXPECT_EQ(header.x, before.x) << c.name;
            EXPECT_EQ(header.y, before.y) << c.name;
            EXPECT_EQ(header.z, before.z) << c.name;
            EXPECT_EQ(header.latitude, before.latitude) << c.name;
            EXPECT_EQ(header.height, before.height) << c.name;
        }
    }
}

}  // namespace
