/*
 * Checks RawDataFilter::Admit, which decides from a typed filter text whether a packet passes.
 * NMEA sentences are matched against their bytes, other packets against their bracketed name. The
 * test also checks the list of filters kept once they have passed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flexio/FlexIOTypes.h"
#include "views/RawDataFilter.h"

namespace {

bool Admit(RawDataFilter& filter, const std::string& typed, int type, const std::string& name,
           const std::string& bytes) {
    // Passes the string's bytes with their length, so the bytes need not end in a NUL.
    return filter.Admit(typed, type, name, bytes.data(), bytes.size());
}

TEST(RawDataFilterTest, NmeaFilterMatchesAnywhereWithATalkerWildcard) {
    struct Case {
        std::string typed, sentence;
        bool passes;
    } cases[] = {
        {"$G?GGA", "$GNGGA,1*00\r\n", true},
        {"$G?GGA", "$GPGSV,1*00\r\n", false},
        {"$g?gga", "$GLGGA,1*00\r\n", true},
        {"$ G P G G A", "$GPGGA,1*00\r\n", true},
        {"GSV", "$GPGSV,1*00\r\n", true},
        {"", "$GPRMC\r\n", true},
        {"$G?GGA", "$G", false},
        {"$GPGGA", "$GPGG", false},
    };
    // Matching ignores case and spaces, '?' stands for any one character, and the text may match
    // anywhere in the sentence. An empty filter passes every sentence; a sentence shorter than the
    // filter fails.
    for (const Case& c : cases) {
        RawDataFilter filter;
        EXPECT_EQ(Admit(filter, c.typed, PACKET_NMEA, "$GPGGA", c.sentence), c.passes)
            << c.typed << " on " << c.sentence;
    }
}

TEST(RawDataFilterTest, OtherPacketsPassOnTheirBracketedNameOnly) {
    struct Case {
        std::string typed, name;
        bool passes;
    } cases[] = {
        {"pvt1b", "[PVT1B]", true}, {"[PVT1B]", "[PVT1B]", true}, {" pvt 1b]", "[PVT1B]", true},
        {"pvt1", "[PVT1B]", false}, {"", "[PVT1B]", false},       {"pvt1b", "[PVT2B]", false},
    };
    for (const Case& c : cases) {
        RawDataFilter filter;
        // The typed text is upper-cased, stripped of spaces and given any missing brackets, then
        // compared exactly with the name. So pvt1 fails and an empty filter passes nothing.
        EXPECT_EQ(Admit(filter, c.typed, PACKET_ZEPH, c.name, c.name + "xx"), c.passes) << c.typed;
    }
}

TEST(RawDataFilterTest, PassingFiltersAreRememberedOnceInOrder) {
    RawDataFilter filter;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Admit(filter, "pvt1b", PACKET_ZEPH, "[PVT1B]", "[PVT1B]x"));
    EXPECT_TRUE(Admit(filter, "$G?GGA", PACKET_NMEA, "$GNGGA", "$GNGGA,1\r\n"));
    EXPECT_TRUE(Admit(filter, "ok", PACKET_ZEPH, "[OK]", "[OK]\r\n"));
    // meas1b fails and is not kept.
    EXPECT_FALSE(Admit(filter, "meas1b", PACKET_ZEPH, "[PVT1B]", "[PVT1B]x"));
    // NMEA filters as typed, the others normalised.
    EXPECT_EQ(filter.Remembered(), (std::vector<std::string>{"$G?GGA", "[OK]", "[PVT1B]"}));
}

}  // namespace
