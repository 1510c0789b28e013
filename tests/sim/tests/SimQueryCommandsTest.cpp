#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/sim/SimulatedReceiverProtocol.h"

namespace {

TEST(SimQueryCommandsTest, QueryReportsTheSettingAndAValueChangesIt) {
    SimulatedReceiverProtocol protocol;
    struct Step {
        std::string sent;
        std::string reply;
    };
    const std::vector<Step> steps = {
        {"[DYNAMICS]\r\n", "[DYNAMICS]8\r\n"},   {"[dynamics]\r\n", "[??]dynamics\r\n"},
        {"[DYNAMICS]3\r\n", "[OK]DYNAMICS\r\n"}, {"[DYNAMICS]\r\n", "[DYNAMICS]3\r\n"},
        {"[DATUM]\r\n", "[DATUM]WGS84\r\n"},     {"[NOSUCHSETTING]\r\n", "[??]NOSUCHSETTING\r\n"},
        {"[PRODUCTINFO]\r\n", "[PRODUCTINFO]VERIDON,12345\r\n"},
    };
    for (const Step& step : steps) EXPECT_EQ(protocol.Receive(step.sent), step.reply) << step.sent;

    protocol.SetSetting("DATUM", "NAD83");
    EXPECT_EQ(protocol.Receive("[DATUM]\r\n"), "[DATUM]NAD83\r\n");
}

}  // namespace
