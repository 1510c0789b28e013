// Every signal Obsforge's decoder gives a measurement type to has a RINEX 3 code, and the carrier
// the code table expects its phase on is the one the decoder used.

#include <gtest/gtest.h>

#include "logtools/rinex/RinexTypes.h"
#include "message/GlonassChannelTable.h"
#include "message/GnssSignalTable.h"
#include "message/MultiSystemSatellites.h"
#include "message/MultiSystemSignalTypes.h"

namespace {

TEST(ObsforgeRinex3Signals, EveryDecodedTypeHasACodeOfItsSystemOnTheDecodersCarrier) {
    const GlonassChannelTable channels;
    int decoded = 0;
    for (int word = 0; word < 2; ++word) {
        for (uint8_t system = 0; system < MultiSystemSignalTypeTable::kSystemCount; ++system) {
            for (unsigned band = 0; band < MultiSystemSignalTypeTable::kBandCount; ++band) {
                for (unsigned code = 0; code < MultiSystemSignalTypeTable::kCodeCount; ++code) {
                    const MultiSystemSignalType type = MultiSystemSignalTypeOf(system, band, code, word == 1);
                    if (!type.kept) continue;
                    ++decoded;
                    const GnssSignalRow* row = GnssSignalOf(system, type.measType);
                    ASSERT_NE(row, nullptr) << int(system) << " band " << band << " code " << code;
                    EXPECT_GE(GnssSignalSlot(RinexSystemOfConstellation(system), row->code), 0) << row->code;
                    if (system == kMultiSystemGlonass) {
                        EXPECT_EQ(row->decodedHz, 0.0);
                        continue;
                    }
                    const double wavelength = MultiSystemCarrierWavelength(type.carrier, 1, channels);
                    EXPECT_NEAR(row->decodedHz, kGnssSpeedOfLight / wavelength, 1.0)
                        << int(system) << " band " << band << " code " << code;
                }
            }
        }
    }
    EXPECT_GT(decoded, 0);
}

}  // namespace
