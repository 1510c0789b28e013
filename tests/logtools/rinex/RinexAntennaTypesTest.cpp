#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "logtools/rinex/RinexAntennaTypes.h"
#include "logtools/rinex/RinexEngine.h"

TEST(RinexAntennaTypes, Holds176DistinctCodesThatFitTheHeaderField) {
    const auto types = RinexAntennaTypes();
    ASSERT_EQ(types.size(), 176u);
    std::set<std::string> seen;
    for (const char* type : types) {
        EXPECT_LE(std::strlen(type), 20u) << type;
        EXPECT_GT(std::strlen(type), 0u);
        EXPECT_TRUE(seen.insert(type).second) << "duplicate " << type;
    }
    EXPECT_STREQ(types.front(), kRinexDefaultAntenna);
    EXPECT_STREQ(types[8], "WQZ_AXT6601BR(SPKE)");
    EXPECT_STREQ(types.back(), "GPPNULLATENNA");
}
