/*
 * Checks LatLonText's text conversions. FormatAngle writes degrees as plain degrees,
 * degrees-minutes or degrees-minutes-seconds, and ReadAngle reads typed text back as a magnitude
 * capped at a limit. FormatHeight and ReadHeight do the same for heights in metres or feet with
 * three decimals. Round trips through each format are checked against the precision shown, and a
 * decimal-comma locale must not change the decimal point.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "widgets/LatLonText.h"

namespace {

constexpr auto kDeg = LatLonText::kDegrees;
constexpr auto kDM = LatLonText::kDegreesMinutes;
constexpr auto kDMS = LatLonText::kDegreesMinutesSeconds;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The digit count pads only the degrees field of the DM and DMS formats. Minutes have two digits,
// seconds four decimals, DM minutes six and plain degrees eight. NaN writes as zero, and infinity
// or huge values cap at 1000000000. Worked case: 45.123456 gives 0.123456 × 60 = 7.40736 minutes,
// then 0.40736 × 60 = 24.4416 seconds.
TEST(LatLonText, FormatsAnAngleInEachFormat) {
    struct Case {
        double degrees;
        LatLonText::AngleFormat format;
        int digits;
        std::string text;
    };
    const Case cases[] = {
        {33.5, kDMS, 2, "33 30 0.0000"},
        {151.25, kDM, 3, "151 15.000000"},
        {0.0, kDMS, 2, "00 00 0.0000"},
        {0.0, kDMS, 3, "000 00 0.0000"},
        {0.0, kDeg, 2, "0.00000000"},
        {12.3456789, kDeg, 2, "12.34567890"},
        {5.5, kDM, 2, "05 30.000000"},
        {45.123456, kDMS, 2, "45 07 24.4416"},
        {7.000125, kDMS, 3, "007 00 0.4500"},
        {95.0, kDMS, 2, "95 00 0.0000"},  // the read-back limits it, not the format
        {kNaN, kDMS, 2, "00 00 0.0000"},
        {kNaN, kDeg, 2, "0.00000000"},
        {kInf, kDMS, 2, "1000000000 00 0.0000"},
        {1e300, kDeg, 3, "1000000000.00000000"},
        {46 + 56 / 60.0 + 59.99997 / 3600, kDMS, 2, "46 57 0.0000"},  // the rounding carries
        {89 + 59 / 60.0 + 59.99999 / 3600, kDMS, 2, "90 00 0.0000"},
        {179 + 59.9999996 / 60, kDM, 3, "180 0.000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LatLonText::FormatAngle(c.degrees, c.format, c.digits), c.text)
            << c.degrees << " " << c.format;
    }
}

TEST(LatLonText, ReadsTypedAnglesAsLimitedMagnitudes) {
    struct Case {
        std::string text;
        LatLonText::AngleFormat format;
        double limit;
        double degrees;
    };
    // In DMS the leading sign of the degrees is dropped before the minutes are added, and an inner
    // minus subtracts (45 - 30/60 = 44.5). In DM the signed sum is taken and then its magnitude,
    // so -33 + 30/60 gives 32.5. Worked case for spaced text: 12 + 30/60 + 36/3600 = 12.51. NaN
    // reads as 0, and infinity or overflow reads as the limit.
    const Case cases[] = {
        {"33 30 0.0000", kDMS, 90, 33.5},
        {"151 15.000000", kDM, 180, 151.25},
        {"95", kDeg, 90, 90},
        {"-45", kDeg, 90, 45},
        {"-100", kDeg, 90, 90},
        {"-45 30 0", kDMS, 90, 45.5},  // the sign goes; the direction lists give it
        {"45 -30 0", kDMS, 90, 44.5},  // a sign inside is the number's own
        {"-45 -30 0", kDMS, 90, 44.5},
        {"-33 30", kDM, 90, 32.5},
        {"12.5 30", kDM, 90, 12 + 0.5 / 60},  // the minutes start where the degrees stop
        {"  12   30   36", kDMS, 90, 12.51},
        {"12", kDMS, 90, 12},
        {"12 x 5", kDMS, 90, 12},  // nothing after the first unreadable part counts
        {"abc", kDMS, 90, 0},
        {"", kDM, 90, 0},
        {"nan", kDeg, 90, 0},
        {"0 nan", kDM, 90, 0},
        {"inf", kDeg, 90, 90},
        {"12 1e39", kDM, 180, 180},  // beyond a 32-bit float
        {"99999999999 0", kDM, 180, 180},
        {"179 59 59.9999", kDMS, 180, 179 + 59 / 60.0 + double(59.9999f) / 3600},
        {"0 0 0.1", kDMS, 90, double(0.1f) / 3600},  // seconds are a 32-bit float
    };
    for (const Case& c : cases) {
        // EXPECT_DOUBLE_EQ allows only a few ULPs, so the cases that go through a 32-bit float
        // write their expected values as double(float).
        EXPECT_DOUBLE_EQ(LatLonText::ReadAngle(c.text, c.format, c.limit), c.degrees) << '"' << c.text << '"';
    }
}

// Heights use 3.2808399 feet per metre, so 10 m shows as "32.808". NaN and infinity show as
// "0.000". ReadHeight reads the leading number, ignores a trailing unit and gives 0 for words,
// "inf" and "nan".
TEST(LatLonText, FormatsAndReadsHeightsInMetresAndFeet) {
    struct Case {
        double metres;
        LatLonText::HeightUnit unit;
        std::string text;
    };
    const Case shown[] = {
        {10, LatLonText::kFeet, "32.808"},     {10, LatLonText::kMetres, "10.000"},
        {-5.5, LatLonText::kMetres, "-5.500"}, {0.0004, LatLonText::kMetres, "0.000"},
        {kNaN, LatLonText::kMetres, "0.000"},  {kInf, LatLonText::kFeet, "0.000"},
    };
    for (const Case& c : shown) EXPECT_EQ(LatLonText::FormatHeight(c.metres, c.unit), c.text) << c.metres;

    // Text in feet is divided by 3.2808399 to give metres.
    EXPECT_DOUBLE_EQ(LatLonText::ReadHeight("32.808", LatLonText::kFeet), 32.808 / 3.2808399);
    EXPECT_DOUBLE_EQ(LatLonText::ReadHeight("-5", LatLonText::kMetres), -5);
    EXPECT_DOUBLE_EQ(LatLonText::ReadHeight(" 12.5m", LatLonText::kMetres), 12.5);
    EXPECT_DOUBLE_EQ(LatLonText::ReadHeight("height", LatLonText::kMetres), 0);
    EXPECT_DOUBLE_EQ(LatLonText::ReadHeight("inf", LatLonText::kFeet), 0);
    EXPECT_DOUBLE_EQ(LatLonText::ReadHeight("nan", LatLonText::kMetres), 0);
}

TEST(LatLonText, RoundTripsThroughDegreesMinutesSecondsToATenThousandthOfASecond) {
    const double values[] = {0.0, 1e-5, 33.5, 45.123456789, 89.9999999, 90.0, 121.0003, 179.987654321, 180.0};
    for (const double degrees : values) {
        for (const int digits : {LatLonText::kLatitudeDegreeDigits, LatLonText::kLongitudeDegreeDigits}) {
            const std::string dms = LatLonText::FormatAngle(degrees, kDMS, digits);
            const double back = LatLonText::ReadAngle(dms, kDMS, 180);
            // The allowed error is half the last shown seconds digit, 0.00005 s in degrees, plus
            // slack for the division.
            EXPECT_NEAR(back, degrees, 0.00005 / 3600 + 1e-9) << dms;
            // Once rounded, the text stays the same.
            EXPECT_EQ(LatLonText::FormatAngle(back, kDMS, digits), dms);
            const std::string dm = LatLonText::FormatAngle(degrees, kDM, digits);
            // Minutes near 60 read as a 32-bit float lose up to 4e-6 of a minute.
            EXPECT_NEAR(LatLonText::ReadAngle(dm, kDM, 180), degrees, (0.0000005 + 4e-6) / 60) << dm;
        }
    }
}

TEST(LatLonText, RoundTripsThroughFeetToTheShownPrecision) {
    const double heights[] = {0.0, 10.0, -10.0, 1234.5678, -0.3048, 8848.86};
    for (const double metres : heights) {
        const std::string feet = LatLonText::FormatHeight(metres, LatLonText::kFeet);
        // The allowed error is half of the last shown 0.001, in feet converted to metres, or in
        // metres.
        EXPECT_NEAR(LatLonText::ReadHeight(feet, LatLonText::kFeet), metres, 0.0005 / 3.2808399 + 1e-12)
            << feet;
        const std::string inMetres = LatLonText::FormatHeight(metres, LatLonText::kMetres);
        EXPECT_NEAR(LatLonText::ReadHeight(inMetres, LatLonText::kMetres), metres, 0.0005 + 1e-12)
            << inMetres;
    }
}

TEST(LatLonText, UsesADecimalPointUnderADecimalCommaLocale) {
    // Skipped where the German locale is absent; without it, the decimal comma case cannot be set
    // up.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    const std::string dms = LatLonText::FormatAngle(45.123456, kDMS, 2);
    const std::string degrees = LatLonText::FormatAngle(12.25, kDeg, 2);
    const std::string feet = LatLonText::FormatHeight(10, LatLonText::kFeet);
    const double dmsBack = LatLonText::ReadAngle("12 30 36.5", kDMS, 90);
    const double dmBack = LatLonText::ReadAngle("12 30.5", kDM, 90);
    const double degreesBack = LatLonText::ReadAngle("12.25", kDeg, 90);
    // Under the decimal-comma locale, the comma stops the number, so "1,5" reads as 1.
    const double heightBack = LatLonText::ReadHeight("1,5", LatLonText::kMetres);
    // Every result is taken under the German locale, and the "C" locale is restored before any
    // check, so later tests run in it.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(dms, "45 07 24.4416");
    EXPECT_EQ(degrees, "12.25000000");
    EXPECT_EQ(feet, "32.808");
    EXPECT_DOUBLE_EQ(dmsBack, 12.5 + 36.5 / 3600);
    EXPECT_DOUBLE_EQ(dmBack, 12 + 30.5 / 60);
    EXPECT_DOUBLE_EQ(degreesBack, 12.25);
    EXPECT_DOUBLE_EQ(heightBack, 1);
}

}  // namespace
