#include <gtest/gtest.h>

#include <string>

#include "message/MultiSystemSatellites.h"
#include "message/MultiSystemSignalTypes.h"

namespace {

TEST(MultiSystemSignalTypeOf, GivesEachWordsTypesAndDropsTheRest) {
    struct Case {
        uint8_t system;
        unsigned band;
        unsigned code;
        bool extended;
        bool kept;
        uint8_t measType;
        MultiSystemCarrier carrier;
    };
    using C = MultiSystemCarrier;
    const Case cases[] = {
        {kMultiSystemGps, 0, 0, false, true, 0, C::kL1},
        {kMultiSystemGps, 1, 1, false, true, 2, C::kL2},
        {kMultiSystemGps, 1, 2, false, false, 0,
         C::kL1},  // the second L2 code exists in the extended word only
        {kMultiSystemGps, 1, 2, true, true, 11, C::kL2},
        {kMultiSystemGps, 0, 3, true, true, 13, C::kL1},
        // The short word gives Galileo and BeiDou the GPS types of the band and code.
        {kMultiSystemGalileo, 2, 1, false, true, 5, C::kL5},
        {kMultiSystemBeiDou, 1, 0, false, true, 3, C::kL2},
        {kMultiSystemGalileo, 3, 2, true, true, 19, C::kE5},
        {kMultiSystemBeiDou, 2, 1, true, true, 27, C::kE5b},
        {kMultiSystemBeiDou, 3, 0, true, false, 0, C::kL1},
        {kMultiSystemGlonass, 1, 1, true, true, 9, C::kG2},
        {kMultiSystemSbas, 0, 0, true, true, 0, C::kL1},
        {kMultiSystemSbas, 0, 1, false, false, 0, C::kL1},
        {kMultiSystemQzss, 1, 1, false, true, 32, C::kL2},
        {kMultiSystemQzss, 1, 2, true, true, 32, C::kL2},
        {kMultiSystemQzss, 1, 1, true, false, 0, C::kL1},
        {kMultiSystemGps, 8, 0, true, false, 0, C::kL1},  // outside the three bits of a band
        {kMultiSystemGps, 0, 8, false, false, 0, C::kL1},
        {6, 0, 0, false, false, 0, C::kL1},  // no such system
    };
    for (const Case& c : cases) {
        const MultiSystemSignalType type = MultiSystemSignalTypeOf(c.system, c.band, c.code, c.extended);
        const std::string where = "system " + std::to_string(c.system) + " band " + std::to_string(c.band) +
                                  " code " + std::to_string(c.code) + (c.extended ? " extended" : " short");
        EXPECT_EQ(type.kept, c.kept) << where;
        if (c.kept) {
            EXPECT_EQ(type.measType, c.measType) << where;
            EXPECT_EQ(type.carrier, c.carrier) << where;
        }
    }
}

}  // namespace
