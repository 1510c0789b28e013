#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "message/CZephALM1B.h"
#include "message/CZephCHNLSTATUS1B.h"
#include "message/CZephHRSATLIST1B.h"
#include "message/CZephMEAS1B.h"
#include "message/CZephPVT1B.h"
#include "message/GlonassChannelTable.h"
#include "tests/sim/SimulatedReceiverProtocol.h"
#include "tests/support/PvtPayload.h"

namespace {

struct DecodeCase {
    const char* name;
    std::function<bool(const std::string& frame)> decodes;
};

TEST(SimOutputCatalogTest, EveryStandardFrameOutputDecodesWithItsMessageClass) {
    GlonassChannelTable channels;
    const std::vector<DecodeCase> cases = {
        {"PVT1B",
         [](const std::string& frame) {
             CZephPVT1B pvt;
             return pvt.Decode(frame.data(), int(frame.size())) && pvt.IsNavValid() &&
                    std::abs(pvt.GetLatitude() - 46.9480) < 1e-9 &&
                    std::abs(pvt.GetLongitude() - 7.4474) < 1e-9;
         }},
        {"CHNLSTATUS1B",
         [](const std::string& frame) {
             CZephCHNLSTATUS1B status;
             return status.Decode(frame.data(), int(frame.size())) && status.GetNumBlk() == 6;
         }},
        {"MEAS1B",
         [&channels](const std::string& frame) {
             CZephMEAS1B meas(channels);
             return meas.Decode(frame.data(), int(frame.size())) && meas.GetMeasForm() == 2 &&
                    meas.GetNumMeasBlocks() == 10;
         }},
        {"HRSATLIST1B",
         [](const std::string& frame) {
             CZephHRSATLIST1B list;
             return list.Decode(frame.data(), int(frame.size())) && list.GetNumSatBlocks() == 2 &&
                    list.GetSatBlock(1).GetSatId() == 600;
         }},
        {"ALM1B",
         [&channels](const std::string& frame) {
             CZephALM1B almanac(channels);
             return almanac.Decode(frame.data(), int(frame.size()));
         }},
    };
    SimulatedReceiverProtocol protocol;
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(protocol.IsBinaryOutput(c.name));
        const std::string frame = protocol.BuildOutput(c.name);
        ASSERT_EQ(frame.rfind(std::string("[") + c.name + "]", 0), 0u);
        EXPECT_TRUE(c.decodes(frame));
    }
}

TEST(SimOutputCatalogTest, OutputAddedByATestIsSwitchedOnByTheOutputCommand) {
    SimulatedReceiverProtocol protocol;
    EXPECT_EQ(protocol.Receive("[OUTPUT]PVT2B,ONCE\r\n"), "[??]OUTPUT\r\n");
    PvtCompactValues compact;
    compact.navSts = 0x01;
    compact.latitude = 123456;
    compact.navSts2 = 0;
    protocol.AddOutput("PVT2B", 2, [compact] { return PvtCompactPayload(compact); });

    const std::string reply = protocol.Receive("[OUTPUT]PVT2B,ONCE\r\n");
    ASSERT_EQ(reply.rfind("[OK]OUTPUT\r\n", 0), 0u);
    const std::string frame = reply.substr(std::string("[OK]OUTPUT\r\n").size());
    CZephPVT1B pvt;
    ASSERT_TRUE(pvt.Decode(frame.data(), int(frame.size())));
    EXPECT_EQ(pvt.GetForm(), 2);
    EXPECT_TRUE(pvt.IsCompact());
    EXPECT_TRUE(pvt.IsNavValid());
}

TEST(SimOutputCatalogTest, TextOutputsAreAcknowledgedButNeverStream) {
    struct Case {
        std::string sent;
        std::string reply;
    };
    const std::vector<Case> cases = {
        {"[OUTPUT]BATSTAT,ONCE\r\n", "[OK]OUTPUT\r\n[BATSTAT]EXT,0,12.1,7.9,30,GOOD,8.0,-5,LOW\r\n"},
        {"[OUTPUT]OK,ONCE\r\n", "[OK]OUTPUT\r\n"},  // no line of its own
        {"[OUTPUT]OK,ONCHANGE\r\n", "[OK]OUTPUT\r\n"},
        {"[OUTPUT]??,ONCHANGE\r\n", "[OK]OUTPUT\r\n"},
        {"[OUTPUT]RADIOSTAT,ONTIME,1\r\n", "[??]OUTPUT\r\n"},
        {"[OUTPUT]NOPE,ONCE\r\n", "[??]OUTPUT\r\n"},
        {"[OUTPUT]PVT1B,ONTIME,3601\r\n", "[??]OUTPUT\r\n"},
        {"[OUTPUT]PVT1B,SOMETIMES\r\n", "[??]OUTPUT\r\n"},
    };
    SimulatedReceiverProtocol protocol;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        EXPECT_EQ(protocol.Receive(c.sent), c.reply);
    }
    EXPECT_EQ(protocol.Receive("[OUTPUT]\r\n"), "");
}

}  // namespace

TEST(SimOutputCatalogTest, NmeaOutputsStreamTheirSentenceAndAppearInTheListing) {
    using Clock = std::chrono::steady_clock;
    SimulatedReceiverProtocol protocol;
    EXPECT_FALSE(protocol.IsBinaryOutput("NMEAGGA"));
    EXPECT_EQ(protocol.Receive("[OUTPUT]NMEAZDA,ONCE\r\n"),
              "[OK]OUTPUT\r\n" + SimulatedReceiverProtocol::NmeaSentence("GPZDA,120000.00,14,12,2026,00,00"));
    ASSERT_EQ(protocol.Receive("[OUTPUT]NMEAGGA,ONTIME,.5\r\n"), "[OK]OUTPUT\r\n");
    ASSERT_EQ(protocol.Receive("[OUTPUT]NMEAPQZTGGA,ONTIME,1\r\n"), "[OK]OUTPUT\r\n");
    EXPECT_EQ(protocol.Receive("[OUTPUT]\r\n"),
              "[OUTPUT]NMEAGGA,ONTIME,0.5\r\n[OUTPUT]NMEAPQZTGGA,ONTIME,1\r\n");

    const std::string due = protocol.Poll(Clock::now() + std::chrono::milliseconds(1100));
    EXPECT_EQ(due.rfind("$GNGGA,", 0), 0u);
    EXPECT_NE(due.find("\r\n$PQZTGGA,"), std::string::npos);
    EXPECT_EQ(due.substr(due.size() - 2), "\r\n");
}
