/*
 * Tests the simulated receiver's correction-service rows: a user satellite stored through
 * DEFINEHRSAT until it is deleted, and the HRSTATUS1B output decoded with the real message class.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message/CZephHRSTATUS1B.h"
#include "tests/sim/SimulatedReceiverProtocol.h"

namespace {

TEST(SimCorrectionServiceTest, UserSatelliteIsKeptUntilDeleted) {
    SimulatedReceiverProtocol protocol;
    struct Step {
        std::string sent;
        std::string reply;
    };
    // Malformed defines, one with a bad number and one missing a field, are refused and leave the
    // stored satellite as it was, as the next query shows.
    const std::vector<Step> steps = {
        {"[DEFINEHRSAT]\r\n", "[DEFINEHRSAT]NONE\r\n"},
        {"[DEFINEHRSAT]DEFINE,450,1545000\r\n", "[OK]DEFINEHRSAT\r\n"},
        {"[DEFINEHRSAT]\r\n", "[DEFINEHRSAT]DEFINE,450,1545000\r\n"},
        {"[DEFINEHRSAT]DEFINE,450x,1545000\r\n", "[??]DEFINEHRSAT\r\n"},
        {"[DEFINEHRSAT]DEFINE,451\r\n", "[??]DEFINEHRSAT\r\n"},
        {"[DEFINEHRSAT]\r\n", "[DEFINEHRSAT]DEFINE,450,1545000\r\n"},
        {"[DEFINEHRSAT]DELETE\r\n[DEFINEHRSAT]\r\n", "[OK]DEFINEHRSAT\r\n[DEFINEHRSAT]NONE\r\n"},
    };
    // All steps share one protocol, so their order matters; the last step sends two commands in
    // one call and gets both replies joined.
    for (const Step& step : steps) EXPECT_EQ(protocol.Receive(step.sent), step.reply) << step.sent;
}

TEST(SimCorrectionServiceTest, SignalStatusNamesServiceSatelliteSixHundred) {
    SimulatedReceiverProtocol protocol;
    const std::string frame = protocol.BuildOutput("HRSTATUS1B");
    CZephHRSTATUS1B status;
    // BuildOutput gives a whole frame, which the decoder must accept before its fields are read.
    ASSERT_TRUE(status.Decode(frame.data(), int(frame.size())));
    EXPECT_EQ(status.GetSatelliteId(), 600u);
    EXPECT_EQ(status.GetFrequency(), 1545500u);
    EXPECT_FLOAT_EQ(status.GetStrength(), 60.0f);
}

}  // namespace
