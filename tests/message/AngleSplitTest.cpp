#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "message/AngleSplit.h"

namespace {

double Dms(int degrees, int minutes, double seconds) { return degrees + minutes / 60.0 + seconds / 3600.0; }

TEST(SplitDegreesMinutesSeconds, RoundsTheSecondsToTheShownDecimalsAndCarries) {
    struct Case {
        double angle;
        int decimals;
        bool negative;
        int degrees;
        int minutes;
        double seconds;
    };
    const Case cases[] = {
        {Dms(46, 56, 59.99997), 4, false, 46, 57, 0.0},  // would read 56' 60.0000"
        {Dms(10, 20, 59.99995), 4, false, 10, 21, 0.0},  // half a step rounds up
        {Dms(10, 20, 59.99994), 4, false, 10, 20, 59.9999},
        {Dms(59, 59, 59.99999), 4, false, 60, 0, 0.0},  // on into the degrees
        {-Dms(46, 56, 59.99997), 4, true, 46, 57, 0.0},
        {-Dms(0, 59, 59.99999), 4, true, 1, 0, 0.0},
        {Dms(12, 20, 44.16), 4, false, 12, 20, 44.16},
        {-Dms(33, 30, 0), 4, true, 33, 30, 0.0},
        {0.0, 4, false, 0, 0, 0.0},
        {-0.0, 4, false, 0, 0, 0.0},
        {180.0, 4, false, 180, 0, 0.0},
        {-180.0, 4, true, 180, 0, 0.0},
        {Dms(179, 59, 59.99996), 4, false, 180, 0, 0.0},
        {Dms(10, 20, 59.9999996), 6, false, 10, 21, 0.0},  // the receiver command's "%f"
        {Dms(10, 20, 59.999999), 6, false, 10, 20, 59.999999},
        {Dms(10, 20, 59.6), 0, false, 10, 21, 0.0},
        {1e9, 4, false, 1000000000, 0, 0.0},
    };
    for (const Case& c : cases) {
        const DmsAngle angle = SplitDegreesMinutesSeconds(c.angle, c.decimals);
        EXPECT_EQ(angle.negative, c.negative) << c.angle;
        EXPECT_EQ(angle.degrees, c.degrees) << c.angle;
        EXPECT_EQ(angle.minutes, c.minutes) << c.angle;
        EXPECT_NEAR(angle.seconds, c.seconds, 1e-9) << c.angle;
        EXPECT_LT(angle.seconds, 60.0) << c.angle;
    }
}

TEST(SplitDegreesMinutes, RoundsTheMinutesToTheShownDecimalsAndCarries) {
    struct Case {
        double angle;
        int decimals;
        bool negative;
        int degrees;
        double minutes;
    };
    const Case cases[] = {
        {10 + 59.9999996 / 60, 6, false, 11, 0.0},  // would read 59.999999 rounded up to 60.000000
        {10 + 59.999999 / 60, 6, false, 10, 59.999999},
        {-(10 + 59.9999996 / 60), 6, true, 11, 0.0},
        {151.25, 6, false, 151, 15.0},
        {0.0, 6, false, 0, 0.0},
        {-180.0, 6, true, 180, 0.0},
        {179 + 59.99999999 / 60, 6, false, 180, 0.0},
    };
    for (const Case& c : cases) {
        const DmAngle angle = SplitDegreesMinutes(c.angle, c.decimals);
        EXPECT_EQ(angle.negative, c.negative) << c.angle;
        EXPECT_EQ(angle.degrees, c.degrees) << c.angle;
        EXPECT_NEAR(angle.minutes, c.minutes, 1e-9) << c.angle;
        EXPECT_LT(angle.minutes, 60.0) << c.angle;
    }
}

TEST(SplitDegreesMinutesSeconds, AnAngleThatIsNotFiniteSplitsAsZero) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    for (const double angle : {std::numeric_limits<double>::quiet_NaN(), kInf, -kInf}) {
        const DmsAngle dms = SplitDegreesMinutesSeconds(angle, 4);
        EXPECT_FALSE(dms.negative);
        EXPECT_EQ(dms.degrees, 0);
        EXPECT_EQ(dms.minutes, 0);
        EXPECT_EQ(dms.seconds, 0.0);
        const DmAngle dm = SplitDegreesMinutes(angle, 6);
        EXPECT_EQ(dm.degrees, 0);
        EXPECT_EQ(dm.minutes, 0.0);
    }
}

TEST(SplitDegreesMinutesSeconds, AHugeAngleIsHeldToAWholeNumberOfDegreesThatFitsAnInt) {
    for (const double angle : {1e300, -1e300, 3e9, -3e9}) {
        const DmsAngle dms = SplitDegreesMinutesSeconds(angle, 4);
        EXPECT_EQ(dms.negative, angle < 0);
        EXPECT_EQ(dms.degrees, 2000000000);
        EXPECT_EQ(dms.minutes, 0);
        EXPECT_EQ(SplitDegreesMinutes(angle, 6).degrees, 2000000000);
    }
}

TEST(HemisphereDmsText, ShowsTheRoundedMagnitudeWithItsHemisphere) {
    EXPECT_EQ(HemisphereDmsText(Dms(46, 56, 59.99997), 'N', 'S'), "N  46\u00B0 57' 0.0000\"");
    EXPECT_EQ(HemisphereDmsText(-Dms(7, 59, 59.99999), 'E', 'W'), "W   8\u00B0 00' 0.0000\"");
    EXPECT_EQ(HemisphereDmsText(Dms(151, 12, 30.25), 'E', 'W'), "E 151\u00B0 12' 30.2500\"");
    EXPECT_EQ(HemisphereDmsText(0.0, 'N', 'S'), "S   0\u00B0 00' 0.0000\"");
    for (const double bad : {360.0, -360.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(HemisphereDmsText(bad, 'N', 'S'), "") << bad;
}

}  // namespace
