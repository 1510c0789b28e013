/*
 * Tests a simulated receiver's command protocol. Bytes go in through Receive and the reply text
 * comes back, while a line that has not reached its CR LF is held until it does. Replies to OUTPUT
 * ONCE are fed to the real framer to check that it accepts them. ONTIME outputs are driven through
 * Poll with explicit time points, and bursts and NMEA checksums are checked on their own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flexio/CQZTFlexIOPacket.h"
#include "flexio/CQZTFlexIOZephStreamProc.h"
#include "tests/sim/SharedSteadyClock.h"
#include "tests/sim/SimulatedReceiverProtocol.h"
#include "tests/support/FrameWriter.h"

namespace {

// One row of the reply table: a label for the trace, the bytes sent in one Receive, and the exact
// reply expected, where empty means no answer.
struct ReplyCase {
    const char* what;
    std::string sent;
    std::string reply;
};

// A binary frame whose body holds CR LF and a bracketed token, so the case shows the protocol
// answers the frame once as a whole and does not split it at the line ends inside it.
std::string AlmanacFrame() {
    PayloadBuilder payload;
    // The length 7 is passed explicitly so the string is built from exactly those seven bytes.
    payload.U8(5).U32(0x12345678).Bytes(std::string("\r\n[x]\r\n", 7));  // CR LF inside the body
    return BuildFrame("[ALM1B]", FrameHeader{2200, 1000, 0, 0}, payload.Build());
}

TEST(SimulatedReceiverProtocolTest, RepliesToCommands) {
    const std::vector<ReplyCase> cases = {
        {"ping", "[PING]\r\n", "[PING]1\r\n"},
        {"version", "[VERSION]\r\n", SimulatedReceiverProtocol::kVersionReply},
        {"known command", "[PRDGPSMODE]WAASEGNOS,ON\r\n", "[OK]PRDGPSMODE\r\n"},
        {"unknown command", "[FROBNICATE]1\r\n", "[??]FROBNICATE\r\n"},
        {"two commands in one send", "[VERSION]\r\n[PIOPING]\r\n",
         std::string(SimulatedReceiverProtocol::kVersionReply) + "[PIOPING]1\r\n"},
        {"output of an unknown message", "[OUTPUT]NOPE,ONCE\r\n", "[??]OUTPUT\r\n"},
        {"output off", "[OUTPUT]PVT1B,OFF\r\n", "[OK]OUTPUT\r\n"},
        {"bad period", "[OUTPUT]PVT1B,ONTIME,0\r\n", "[??]OUTPUT\r\n"},
        {"line noise", "hello\r\n", ""},
        {"no line end yet", "[PING]", ""},
        {"injected almanac", AlmanacFrame(), "[OK]ALM1B\r\n"},
    };
    // Each case gets a fresh protocol, so nothing one case sends is still buffered when the next
    // one runs.
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.what);
        SimulatedReceiverProtocol protocol;
        EXPECT_EQ(protocol.Receive(c.sent), c.reply);
        // Every byte sent is recorded, even line noise and an unfinished line that got no reply.
        EXPECT_EQ(protocol.ReceivedBytes(), c.sent);
    }
}

// The name given to the constructor is what PING answers with, where the default protocol answers
// 1.
TEST(SimulatedReceiverProtocolTest, CommandSplitAcrossReceivesIsAnsweredOnceComplete) {
    SimulatedReceiverProtocol protocol("USB1");
    EXPECT_EQ(protocol.Receive("[PI"), "");
    EXPECT_EQ(protocol.Receive("NG]\r"), "");
    // The reply comes only when the LF arrives, and the "[VER" after it stays pending.
    EXPECT_EQ(protocol.Receive("\n[VER"), "[PING]USB1\r\n");
    EXPECT_EQ(protocol.Lines(), std::vector<std::string>{"[PING]\r\n"});
    EXPECT_TRUE(protocol.WaitForLine("[PING]\r\n", 0));
    // VERSION never completed, so it is not among the lines and the wait fails.
    EXPECT_FALSE(protocol.WaitForLine("[VERSION]\r\n", 10));
}

TEST(SimulatedReceiverProtocolTest, OutputOnceIsAFrameTheFramerAccepts) {
    SimulatedReceiverProtocol protocol;
    const std::string reply = protocol.Receive("[OUTPUT]PVT1B,ONCE\r\n");
    // rfind at position 0 is a starts-with test, because the frame follows the acknowledgement in
    // the same reply.
    ASSERT_EQ(reply.rfind("[OK]OUTPUT\r\n", 0), 0u);

    CQZTFlexIOZephStreamProc framer(0);
    ASSERT_EQ(framer.Feed(reply.data(), int(reply.size())), FLEXIO_PACKETS_READY);
    std::vector<std::string> names;
    while (framer.HasPacket()) {
        CQZTFlexIOPacket packet;
        framer.PopPacket(packet);
        EXPECT_EQ(packet.GetType(), PACKET_ZEPH);
        // The first seven bytes tell the packets apart: the acknowledgement first, then the PVT1B
        // frame.
        names.push_back(std::string(packet.GetData(), packet.GetLength()).substr(0, 7));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"[OK]OUT", "[PVT1B]"}));
}

TEST(SimulatedReceiverProtocolTest, OnTimeOutputComesDueEachPeriodUntilOff) {
    SimulatedReceiverProtocol protocol;
    // -1 means no output is scheduled.
    EXPECT_EQ(protocol.MsUntilNextOutput(SharedSteadyClock().Now()), -1);
    // The period ".5" is accepted and later listed back as "0.5".
    ASSERT_EQ(protocol.Receive("[OUTPUT]CHNLSTATUS1B,ONTIME,.5\r\n"), "[OK]OUTPUT\r\n");
    const Clock::TimePoint start = SharedSteadyClock().Now();
    EXPECT_GT(protocol.MsUntilNextOutput(start), 0);
    EXPECT_LE(protocol.MsUntilNextOutput(start), 500);

    // At 600 ms the first output is overdue. A second poll at the same instant gets nothing,
    // because the output has been rescheduled a period on.
    const std::string due = protocol.Poll(start + std::chrono::milliseconds(600));
    EXPECT_EQ(due.rfind("[CHNLSTATUS1B]", 0), 0u);
    EXPECT_EQ(protocol.Poll(start + std::chrono::milliseconds(600)), "");
    // A bare OUTPUT lists the outputs that are turned on.
    EXPECT_EQ(protocol.Receive("[OUTPUT]\r\n"), "[OUTPUT]CHNLSTATUS1B,ONTIME,0.5\r\n");

    ASSERT_EQ(protocol.Receive("[OUTPUT]CHNLSTATUS1B,OFF\r\n"), "[OK]OUTPUT\r\n");
    // Once OFF is sent, even a poll 5 s on yields nothing and no output is scheduled.
    EXPECT_EQ(protocol.Poll(start + std::chrono::seconds(5)), "");
    EXPECT_EQ(protocol.MsUntilNextOutput(start), -1);
}

TEST(SimulatedReceiverProtocolTest, BurstFramesAdvanceTime) {
    SimulatedReceiverProtocol protocol;
    const std::string one = protocol.BuildOutput("PVT1B");
    const std::string burst = protocol.BuildBurst("PVT1B", 3);
    // A burst of 3 is three frames, each the length of a single one.
    ASSERT_EQ(burst.size(), 3 * one.size());
    // Same layout, different time of week, so no two frames are equal.
    EXPECT_NE(burst.substr(0, one.size()), one);
    // Each frame gets its own time of week, so consecutive frames differ.
    EXPECT_NE(burst.substr(0, one.size()), burst.substr(one.size(), one.size()));
    // An unknown message name builds nothing.
    EXPECT_EQ(protocol.BuildOutput("NOPE"), "");
}

TEST(SimulatedReceiverProtocolTest, NmeaSentenceChecksum) {
    // The checksum after '*' is the NMEA one: the XOR of every character between '$' and '*',
    // written as two hex digits.
    EXPECT_EQ(SimulatedReceiverProtocol::NmeaSentence("GPGLL,4916.45,N,12311.12,W,225444,A"),
              "$GPGLL,4916.45,N,12311.12,W,225444,A*31\r\n");
}

}  // namespace
