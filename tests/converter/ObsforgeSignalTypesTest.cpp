#include <gtest/gtest.h>

#include <string>

#include "converter/ObsforgeSatellites.h"
#include "converter/ObsforgeSignalTypes.h"

namespace {

TEST(ObsforgeSignalTypeOf, GivesEachWordsTypesAndDropsTheRest) {
    struct Case {
        uint8_t system;
        unsigned band;
        unsigned code;
        bool extended;
        bool kept;
        uint8_t measType;
        ObsforgeCarrier carrier;
    };
    using C = ObsforgeCarrier;
    const Case cases[] = {
        {kObsforgeGps, 0, 0, false, true, 0, C::kL1},
        {kObsforgeGps, 1, 1, false, true, 2, C::kL2},
        {kObsforgeGps, 1, 2, false, false, 0, C::kL1},  // the second L2 code exists in the extended word only
        {kObsforgeGps, 1, 2, true, true, 11, C::kL2},
        {kObsforgeGps, 0, 3, true, true, 13, C::kL1},
        // The short word gives Galileo and BeiDou the GPS types of the band and code.
        {kObsforgeGalileo, 2, 1, false, true, 5, C::kL5},
        {kObsforgeBeiDou, 1, 0, false, true, 3, C::kL2},
        {kObsforgeGalileo, 3, 2, true, true, 19, C::kE5},
        {kObsforgeBeiDou, 2, 1, true, true, 27, C::kE5b},
        {kObsforgeBeiDou, 3, 0, true, false, 0, C::kL1},
        {kObsforgeGlonass, 1, 1, true, true, 9, C::kG2},
        {kObsforgeSbas, 0, 0, true, true, 0, C::kL1},
        {kObsforgeSbas, 0, 1, false, false, 0, C::kL1},
        {kObsforgeQzss, 1, 1, false, true, 32, C::kL2},
        {kObsforgeQzss, 1, 2, true, true, 32, C::kL2},
        {kObsforgeQzss, 1, 1, true, false, 0, C::kL1},
        {kObsforgeGps, 8, 0, true, false, 0, C::kL1},  // outside the three bits of a band
        {kObsforgeGps, 0, 8, false, false, 0, C::kL1},
        {6, 0, 0, false, false, 0, C::kL1},  // no such system
    };
    for (const Case& c : cases) {
        const ObsforgeSignalType type = ObsforgeSignalTypeOf(c.system, c.band, c.code, c.extended);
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
