/*
 * Tests UseFullSky by decoding the simulated receiver's MEAS1B and CHNLSTATUS1B frames with the
 * real message classes. Both must show the same sky: twelve GPS and eight GLONASS satellites with
 * two signals each, giving forty measurements and forty distinct channels.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "message/CZephCHNLSTATUS1B.h"
#include "message/CZephMEAS1B.h"
#include "tests/sim/SimFullSky.h"
#include "tests/sim/SimulatedReceiverProtocol.h"

namespace {

TEST(SimFullSkyTest, MeasurementsHoldTwelveGpsAndEightGlonassSatellitesOnTwoFrequencies) {
    SimulatedReceiverProtocol protocol;
    UseFullSky(protocol);
    const std::string frame = protocol.BuildOutput("MEAS1B");
    GlonassChannelTable channels;
    CZephMEAS1B meas(channels);
    ASSERT_TRUE(meas.Decode(frame.data(), int(frame.size())));
    // Per satellite (constellation, number) its measurement types.
    std::map<std::pair<int, int>, std::set<int>> signals;
    for (int i = 0; i < meas.GetNumMeasBlocks(); ++i) {
        const MeasBlock& block = meas.GetMeasBlock(i);
        EXPECT_NE(block.GetPrValid(), 0) << i;
        // Keying by constellation and number gathers both measurements of a satellite into one
        // set.
        signals[{block.constType, block.GetPRN()}].insert(block.GetMeasType());
    }
    int gps = 0, glonass = 0;
    for (const auto& [satellite, types] : signals) {
        if (satellite.first == kMeasConstGps) {
            ++gps;
            // Each GPS satellite must carry exactly the L1 C/A and L2 code measurements, and each
            // GLONASS satellite the G1 and G2 code measurements.
            EXPECT_EQ(types, (std::set<int>{kMeasGpsL1CA, kMeasGpsL2Code0})) << satellite.second;
        } else {
            ASSERT_EQ(satellite.first, kMeasConstGlonass);
            ++glonass;
            EXPECT_EQ(types, (std::set<int>{kMeasGlonassG1Code0, kMeasGlonassG2Code0})) << satellite.second;
        }
    }
    EXPECT_EQ(gps, 12);
    EXPECT_EQ(glonass, 8);
    // 12 × 2 + 8 × 2 = 40 blocks; the sets above merge repeats, so this count is what catches a
    // duplicated measurement.
    EXPECT_EQ(meas.GetNumMeasBlocks(), 40);
}

TEST(SimFullSkyTest, ChannelStatusTracksTheSameSkyOnTwoChannelsEach) {
    SimulatedReceiverProtocol protocol;
    UseFullSky(protocol);
    const std::string frame = protocol.BuildOutput("CHNLSTATUS1B");
    CZephCHNLSTATUS1B status;
    ASSERT_TRUE(status.Decode(frame.data(), int(frame.size())));
    ASSERT_EQ(status.GetNumBlk(), 20);
    std::set<int> channels;
    int gps = 0;
    for (uint8_t i = 0; i < status.GetNumBlk(); ++i) {
        const ChnlStatusSatBlock& satellite = status.GetSatBlock(i);
        ASSERT_EQ(satellite.GetChBlk(), 2) << int(i);
        EXPECT_GT(satellite.GetElev(), 0) << int(i);
        // Satellite type 0 is counted as GPS here, to match the twelve GPS satellites of the
        // measurements.
        if (satellite.GetSatType() == 0) ++gps;
        for (uint8_t c = 0; c < 2; ++c) channels.insert(satellite.GetChnlBlock(c).GetChNum());
    }
    EXPECT_EQ(gps, 12);
    // Each of the 20 satellites names 2 channels, so 40 distinct numbers means no two share a
    // channel.
    EXPECT_EQ(channels.size(), 40u);  // no channel given twice
    // The mask's twelve set bits match the twelve GPS satellites counted above.
    EXPECT_EQ(__builtin_popcount(status.GetSatBitMask()), 12);
}

}  // namespace
