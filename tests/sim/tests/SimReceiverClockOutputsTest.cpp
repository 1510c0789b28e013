#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "message/CZephMEAS1B.h"
#include "message/CZephPVT1B.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/sim/SimulatedReceiverProtocol.h"
#include "tests/sim/tests/PtyProgramSide.h"
#include "tests/support/FakeClock.h"

namespace {

using namespace std::chrono_literals;

uint32_t TowOf(const std::string& frame) {
    CZephPVT1B pvt;
    EXPECT_TRUE(pvt.Decode(frame.data(), int(frame.size())));
    return pvt.GetTowMs();
}

// Week and time of week of every position and measurement frame in bytes, by name.
std::vector<std::string> FrameTimes(const std::string& bytes) {
    std::vector<std::string> times;
    GlonassChannelTable channels;
    for (const SeenPacket& packet : PtyProgramSide::Frame(bytes)) {
        std::unique_ptr<CZephMessageBase> message;
        if (packet.name == "[PVT1B]") message = std::make_unique<CZephPVT1B>();
        if (packet.name == "[MEAS1B]") message = std::make_unique<CZephMEAS1B>(channels);
        if (!message) continue;
        if (!message->Decode(packet.bytes.data(), int(packet.bytes.size()))) {
            times.push_back(packet.name + " undecoded");
            continue;
        }
        times.push_back(packet.name + " " + std::to_string(message->GetWeek()) + ":" +
                        std::to_string(message->GetTowMs()));
    }
    return times;
}

TEST(SimReceiverClockOutputsTest, FakeClockDrivesThePeriodicOutputs) {
    FakeClock clock;
    SimulatedReceiverProtocol protocol("1", clock);
    ASSERT_EQ(protocol.Receive("[OUTPUT]PVT1B,ONTIME,.5\r\n"), "[OK]OUTPUT\r\n");
    EXPECT_EQ(protocol.MsUntilNextOutput(clock.Now()), 500);

    clock.Advance(499ms);
    EXPECT_EQ(protocol.Poll(), "");
    clock.Advance(1ms);
    const std::string first = protocol.Poll();
    EXPECT_EQ(protocol.Poll(), "");
    clock.Advance(500ms);
    const std::string second = protocol.Poll();
    EXPECT_EQ(TowOf(second), TowOf(first) + 100);

    // A late poll sends one frame, not the ones it missed, and the period goes on from there.
    clock.Advance(2200ms);
    EXPECT_EQ(Names(PtyProgramSide::Frame(protocol.Poll())), std::vector<std::string>{"[PVT1B]"});
    EXPECT_EQ(protocol.MsUntilNextOutput(clock.Now()), 500);

    ASSERT_EQ(protocol.Receive("[OUTPUT]PVT1B,OFF\r\n"), "[OK]OUTPUT\r\n");
    clock.Advance(10s);
    EXPECT_EQ(protocol.Poll(), "");
    EXPECT_EQ(protocol.MsUntilNextOutput(clock.Now()), -1);
}

TEST(SimReceiverClockOutputsTest, WithEpochsTheFramesOfOnePollShareATimeThatStepsOverTheWeekEnd) {
    FakeClock clock;
    SimulatedReceiverProtocol protocol("1", clock);
    protocol.UseEpochs(2200, 604799000, 1000);
    clock.Advance(10ms);
    ASSERT_EQ(protocol.Receive("[OUTPUT]PVT1B,ONTIME,.05\r\n"), "[OK]OUTPUT\r\n");
    // Switched on later, it still goes out with the other one, on the epochs' grid.
    clock.Advance(25ms);
    ASSERT_EQ(protocol.Receive("[OUTPUT]MEAS1B,ONTIME,.05\r\n"), "[OK]OUTPUT\r\n");
    EXPECT_EQ(protocol.MsUntilNextOutput(clock.Now()), 15);

    clock.Advance(15ms);
    EXPECT_EQ(FrameTimes(protocol.Poll()),
              (std::vector<std::string>{"[MEAS1B] 2200:604799000", "[PVT1B] 2200:604799000"}));
    // A frame asked for between the epochs carries the current one's time.
    EXPECT_EQ(FrameTimes(protocol.Receive("[OUTPUT]PVT1B,ONCE\r\n")),
              std::vector<std::string>{"[PVT1B] 2200:604799000"});
    clock.Advance(50ms);
    EXPECT_EQ(FrameTimes(protocol.Poll()), (std::vector<std::string>{"[MEAS1B] 2201:0", "[PVT1B] 2201:0"}));
    // A late poll is one epoch, one step on, and the grid holds after it.
    clock.Advance(520ms);
    EXPECT_EQ(FrameTimes(protocol.Poll()),
              (std::vector<std::string>{"[MEAS1B] 2201:1000", "[PVT1B] 2201:1000"}));
    EXPECT_EQ(protocol.Poll(), "");
    EXPECT_EQ(protocol.MsUntilNextOutput(clock.Now()), 30);
}

TEST(SimReceiverClockOutputsTest, FakeClockDrivesTheStreamOnThePseudoTerminal) {
    FakeClock clock;
    PtyReceiver receiver("1", PtyReceiver::kAnySpeed, clock);
    PtyProgramSide program(receiver.SlavePath(), B57600);
    program.Write("[OUTPUT]CHNLSTATUS1B,ONTIME,1\r\n");
    EXPECT_EQ(Names(program.ReadUntilPacket("[OK]", kReplyTimeoutMs)), std::vector<std::string>{"[OK]"});

    for (int second = 0; second < 3; ++second) {
        clock.Advance(1s);
        receiver.Wake();
        EXPECT_EQ(Names(program.ReadUntilPacket("[CHNLSTATUS1B]", kReplyTimeoutMs)),
                  std::vector<std::string>{"[CHNLSTATUS1B]"});
    }
    // One frame per period the clock moved on, none of its own accord.
    const std::string sent = receiver.SentBytes();
    size_t frames = 0;
    for (size_t at = sent.find("[CHNLSTATUS1B]"); at != std::string::npos;
         at = sent.find("[CHNLSTATUS1B]", at + 1)) {
        ++frames;
    }
    EXPECT_EQ(frames, 3u);
}

}  // namespace

TEST(SimReceiverClockOutputsTest, PlacedTimeGoesOnAcrossMidnightAndIntoTheNextWeek) {
    SimulatedReceiverProtocol protocol;
    const struct {
        uint16_t week;
        uint32_t towMs;
        uint16_t nextWeek;
        uint32_t nextTowMs;
    } cases[] = {{2300, 86'399'900, 2300, 86'400'000}, {2300, 604'799'900, 2301, 0}, {2301, 0, 2301, 100}};
    for (const auto& c : cases) {
        protocol.SetGpsTime(c.week, c.towMs);
        const std::string frame = protocol.BuildOutput("PVT1B");
        CZephPVT1B pvt;
        ASSERT_TRUE(pvt.Decode(frame.data(), int(frame.size()))) << c.towMs;
        EXPECT_EQ(pvt.GetWeek(), c.nextWeek) << c.towMs;
        EXPECT_EQ(pvt.GetTowMs(), c.nextTowMs) << c.towMs;
    }
}
