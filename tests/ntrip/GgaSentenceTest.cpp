/*
 * Checks GgaSentence::Build, which turns a rover fix and a UTC time of day into one NMEA GGA
 * sentence, or nothing when a value is out of range or not finite. It also checks
 * GgaSentence::Checksum, the two hex digits after the star. The expected sentences show the
 * writing rules: degrees and minutes to six decimals, height above the geoid, two-digit satellite
 * counts, and at most 82 characters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ntrip/GgaSentence.h"

namespace {

// Leaves the fix's own time unset, so Build takes the time passed to it.
NtripRoverFix Fix(double lat, double lon, double height, double separation, int quality, int satellites,
                  double hdop) {
    NtripRoverFix fix;
    fix.position = {lat, lon, height};
    fix.geoidSeparationM = separation;
    fix.quality = quality;
    fix.satellites = satellites;
    fix.hdop = hdop;
    return fix;
}

TEST(GgaSentenceTest, BuildsSentencesWithHemispheresRoundingAndChecksum) {
    struct Case {
        const char* name;
        NtripRoverFix fix;
        double utc;
        const char* expected;
    };
    // 48.1173 degrees is 48 degrees and 0.1173 × 60 = 7.038 minutes, and 592.3 - 46.9 = 545.4.
    // Likewise -32.42 - (-20.1) = -12.32 writes -12.3. 59.9999996 minutes rounds to 60.000000 and
    // carries into 11 degrees, while 59.9999994 stays 59.999999. 86399.994 s rounds down to
    // 235959.99, but 86399.996 rounds to 86400.00 and wraps to 000000.00.
    const Case cases[] = {
        {"north east", Fix(48.1173, 11.0 + 31.0 / 60, 592.3, 46.9, 1, 8, 0.9), 12 * 3600 + 35 * 60 + 19,
         "$GPGGA,123519.00,4807.038000,N,01131.000000,E,1,08,0.9,545.4,M,46.9,M,,*69\r\n"},
        {"south west, below the geoid", Fix(-33.8688, -151.2093, -32.42, -20.1, 4, 12, 1.3), 0,
         "$GPGGA,000000.00,3352.128000,S,15112.558000,W,4,12,1.3,-12.3,M,-20.1,M,,*56\r\n"},
        {"minutes that round up carry into the degrees", Fix(10 + 59.9999996 / 60, 0, 46.9, 46.9, 5, 5, 2.0),
         86399.994, "$GPGGA,235959.99,1100.000000,N,00000.000000,E,5,05,2.0,0.0,M,46.9,M,,*65\r\n"},
        {"minutes just short of a degree, time wrapping at midnight",
         Fix(-(10 + 59.9999994 / 60), -(179 + 59.9999994 / 60), 100, 0, 2, 0, 99.9), 86399.996,
         "$GPGGA,000000.00,1059.999999,S,17959.999999,W,2,00,99.9,100.0,M,0.0,M,,*66\r\n"},
        {"an HDOP of minus zero written without its sign",
         Fix(48.1173, 11.0 + 31.0 / 60, 592.3, 46.9, 1, 8, -0.0), 6 * 3600,
         "$GPGGA,060000.00,4807.038000,N,01131.000000,E,1,08,0.0,545.4,M,46.9,M,,*6B\r\n"},
    };
    for (const Case& c : cases) {
        const auto gga = GgaSentence::Build(c.fix, c.utc);
        ASSERT_TRUE(gga) << c.name;
        EXPECT_EQ(*gga, c.expected) << c.name;
        // 82 characters, CR LF included, is the NMEA limit.
        EXPECT_LE(gga->size(), 82u) << c.name;
    }
}

TEST(GgaSentenceTest, TheLongestSentenceKeepsWithinNmeaLimit) {
    // Every field at its widest: three-digit degrees, 99 satellites, HDOP 99.9 and a height of
    // 20000 - (-200) = 20200.0.
    const auto gga = GgaSentence::Build(
        Fix(-(89 + 59.9999994 / 60), -(179 + 59.9999994 / 60), 20000, -200, 8, 99, 99.9), 86399.994);
    ASSERT_TRUE(gga);
    EXPECT_EQ(*gga, "$GPGGA,235959.99,8959.999999,S,17959.999999,W,8,99,99.9,20200.0,M,-200.0,M,,*" +
                        GgaSentence::Checksum(gga->substr(0, gga->size() - 5)) + "\r\n");
    EXPECT_LE(gga->size(), 82u);
}

TEST(GgaSentenceTest, TheFixesOwnTimeComesBeforeTheTimeGiven) {
    NtripRoverFix fix = Fix(1, 1, 0, 0, 1, 4, 1);
    // 3723.5 s is 1 h 2 min 3.5 s, so the sentence shows 010203.50 and the zero given to Build
    // goes unused.
    fix.utcSecondsOfDay = 3723.5;
    const auto gga = GgaSentence::Build(fix, 0);
    ASSERT_TRUE(gga);
    EXPECT_EQ(gga->substr(0, 17), "$GPGGA,010203.50,");
}

TEST(GgaSentenceTest, RefusesValuesOutOfRangeOrNotFinite) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        NtripRoverFix fix;
        double utc;
    };
    // Each case breaks one bound. The accepted sentences show where the bounds lie: HDOP 99.9,
    // quality 8, 99 satellites and times up to 86399.996 s.
    const Case cases[] = {
        {"latitude over 90", Fix(90.5, 0, 0, 0, 1, 5, 1), 0},
        {"longitude over 180", Fix(0, 180.5, 0, 0, 1, 5, 1), 0},
        {"latitude NaN", Fix(nan, 0, 0, 0, 1, 5, 1), 0},
        {"height infinite", Fix(0, 0, inf, 0, 1, 5, 1), 0},
        {"separation NaN", Fix(0, 0, 0, nan, 1, 5, 1), 0},
        {"hdop NaN", Fix(0, 0, 0, 0, 1, 5, nan), 0},
        {"hdop too large", Fix(0, 0, 0, 0, 1, 5, 100), 0},
        {"quality 9", Fix(0, 0, 0, 0, 9, 5, 1), 0},
        {"negative quality", Fix(0, 0, 0, 0, -1, 5, 1), 0},
        {"100 satellites", Fix(0, 0, 0, 0, 1, 100, 1), 0},
        {"negative time", Fix(0, 0, 0, 0, 1, 5, 1), -1},
        {"time NaN", Fix(0, 0, 0, 0, 1, 5, 1), nan},
        {"time past the day", Fix(0, 0, 0, 0, 1, 5, 1), 86401},
    };
    for (const Case& c : cases) EXPECT_FALSE(GgaSentence::Build(c.fix, c.utc)) << c.name;
}

TEST(GgaSentenceTest, ChecksumIsTheXorBetweenDollarAndStar) {
    // 'A' is 0x41. In the second case 0x41 ^ 0x42 = 0x03 and the star ends the sum. A lone dollar
    // sums to 00.
    EXPECT_EQ(GgaSentence::Checksum("$A"), "41");
    EXPECT_EQ(GgaSentence::Checksum("$AB*FF"), "03");
    EXPECT_EQ(GgaSentence::Checksum("$"), "00");
}

}  // namespace
