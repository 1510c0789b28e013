#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/sim/PtyReceiver.h"
#include "tests/sim/SimDamage.h"
#include "tests/sim/SimFaultScript.h"
#include "tests/sim/tests/PtyProgramSide.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FrameMutation.h"

namespace {

using namespace std::chrono_literals;

constexpr char kFence[] = "[PIOPING]\r\n";

struct CommandFaultCase {
    const char* what;
    SimFault fault;
    int pings;                                 // "[PING]" commands sent before the fence
    std::vector<std::string> expectedReplies;  // the reply lines the program frames, fence excluded
};

// What the program's framer makes of the replies up to the fence's.
std::vector<SeenPacket> RepliesBeforeFence(PtyProgramSide& program) {
    std::vector<SeenPacket> packets = program.ReadUntilPacket("[PIOPING]", kReplyTimeoutMs);
    EXPECT_FALSE(packets.empty());
    if (!packets.empty() && packets.back().name == "[PIOPING]") packets.pop_back();
    return packets;
}

std::vector<std::string> Bytes(const std::vector<SeenPacket>& packets) {
    std::vector<std::string> bytes;
    for (const SeenPacket& packet : packets) bytes.push_back(packet.bytes);
    return bytes;
}

TEST(SimulatedReceiverFaultTest, EachCommandFaultAsTheProgramSeesIt) {
    const std::vector<CommandFaultCase> cases = {
        {"reply once", SimFault::kReplyOnce, 3, {"[PING]1\r\n"}},
        {"refuse", SimFault::kRefuse, 1, {"[??]PING\r\n"}},
        {"drop", SimFault::kDrop, 2, {}},
    };
    for (const CommandFaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        PtyReceiver receiver;
        receiver.Protocol().SetFaultScript(SimFaultScript().OnCommand("PING", {c.fault}));
        PtyProgramSide program(receiver.SlavePath(), B57600);
        std::string commands;
        for (int i = 0; i < c.pings; ++i) commands += "[PING]\r\n";
        program.Write(commands + kFence);
        EXPECT_EQ(Bytes(RepliesBeforeFence(program)), c.expectedReplies);
    }
}

TEST(SimulatedReceiverFaultTest, FaultWithACountWearsOff) {
    PtyReceiver receiver;
    receiver.Protocol().SetFaultScript(SimFaultScript().OnCommand("PING", {SimFault::kDrop, 2}));
    PtyProgramSide program(receiver.SlavePath(), B57600);
    program.Write(std::string("[PING]\r\n[PING]\r\n[PING]\r\n") + kFence);
    EXPECT_EQ(Bytes(RepliesBeforeFence(program)), std::vector<std::string>{"[PING]1\r\n"});
}

TEST(SimulatedReceiverFaultTest, CorruptReplyReachesTheProgramButNotAsTheReply) {
    PtyReceiver receiver;
    receiver.Protocol().SetFaultScript(
        SimFaultScript().OnCommand("PING", {SimFault::kCorrupt}).OnCommand("OUTPUT", {SimFault::kCorrupt}));
    PtyProgramSide program(receiver.SlavePath(), B57600);
    program.Write(std::string("[PING]\r\n[OUTPUT]PVT1B,ONCE\r\n") + kFence);
    const std::vector<SeenPacket> packets = RepliesBeforeFence(program);
    for (const SeenPacket& packet : packets) {
        EXPECT_NE(packet.name, "[PING]");
        EXPECT_NE(packet.name, "[OK]");
        EXPECT_NE(packet.name, "[PVT1B]");
    }
    // Bytes did arrive: a damaged reply is not a missing one.
    std::string arrived;
    for (const SeenPacket& packet : packets) arrived += packet.bytes;
    EXPECT_GT(arrived.size(), std::string("[PING]1\r\n[OK]OUTPUT\r\n").size());
}

TEST(SimulatedReceiverFaultTest, FallSilentAnswersNothingUntilTheTimeIsOver) {
    FakeClock clock;
    PtyReceiver receiver("1", PtyReceiver::kAnySpeed, clock);
    receiver.Protocol().SetFaultScript(
        SimFaultScript().OnCommand("PING", {SimFault::kFallSilent, 1, 5000ms}));
    PtyProgramSide program(receiver.SlavePath(), B57600);
    program.Write("[PING]\r\n[VERSION]\r\n[PIOPING]\r\n");
    ASSERT_TRUE(receiver.Protocol().WaitForLine(kFence, kReplyTimeoutMs));
    clock.Advance(4999ms);
    program.Write("[VERSION]\r\n");
    ASSERT_TRUE(receiver.Protocol().WaitForReceived(
        std::string("[PING]\r\n[VERSION]\r\n[PIOPING]\r\n[VERSION]\r\n").size(), kReplyTimeoutMs));
    clock.Advance(1ms);
    program.Write(kFence);
    // Only the fence sent after the silence is answered.
    EXPECT_EQ(Bytes(RepliesBeforeFence(program)), std::vector<std::string>{});
    EXPECT_EQ(receiver.SentBytes(), "[PIOPING]1\r\n");
}

TEST(SimulatedReceiverFaultTest, HangUpClosesTheLine) {
    PtyReceiver receiver;
    receiver.Protocol().SetFaultScript(SimFaultScript().OnCommand("PING", {SimFault::kHangUp}));
    PtyProgramSide program(receiver.SlavePath(), B57600);
    program.Write("[PING]\r\n");
    EXPECT_TRUE(program.WaitForHangUp(kReplyTimeoutMs));
    termios settings{};
    EXPECT_FALSE(receiver.GetLineSettings(&settings));
    EXPECT_EQ(receiver.SentBytes(), "");
}

struct OutputFaultCase {
    const char* what;
    std::optional<SimFaultRule> rule;
    // What each of three polls one period apart yields: 'f' a frame, 'd' bytes with no frame in
    // them, '-' nothing.
    std::string polls;
    bool hangsUp;
};

TEST(SimulatedReceiverFaultTest, EachOutputFaultOnThePeriodicOutput) {
    const std::vector<OutputFaultCase> cases = {
        {"no fault", std::nullopt, "fff", false},
        {"reply once", SimFaultRule{SimFault::kReplyOnce}, "f--", false},
        {"refuse", SimFaultRule{SimFault::kRefuse}, "---", false},
        {"drop", SimFaultRule{SimFault::kDrop}, "---", false},
        {"drop twice", SimFaultRule{SimFault::kDrop, 2}, "--f", false},
        {"corrupt", SimFaultRule{SimFault::kCorrupt}, "ddd", false},
        {"fall silent for 1.5 periods", SimFaultRule{SimFault::kFallSilent, 1, 1500ms}, "--f", false},
        {"hang up", SimFaultRule{SimFault::kHangUp, 1}, "-f", true},
    };
    for (const OutputFaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        FakeClock clock;
        SimulatedReceiverProtocol protocol("1", clock);
        if (c.rule) protocol.SetFaultScript(SimFaultScript().OnOutput("PVT1B", *c.rule));
        ASSERT_EQ(protocol.Receive("[OUTPUT]PVT1B,ONTIME,1\r\n"), "[OK]OUTPUT\r\n");
        std::string seen;
        for (size_t i = 0; i < c.polls.size(); ++i) {
            clock.Advance(1s);
            const std::string bytes = protocol.Poll();
            const std::vector<std::string> names = Names(PtyProgramSide::Frame(bytes));
            if (bytes.empty()) {
                seen += '-';
            } else if (names == std::vector<std::string>{"[PVT1B]"}) {
                seen += 'f';
            } else if (std::find(names.begin(), names.end(), "[PVT1B]") == names.end()) {
                seen += 'd';
            }
        }
        EXPECT_EQ(seen, c.polls);
        EXPECT_EQ(protocol.TakeHangUpRequest(), c.hangsUp);
        EXPECT_FALSE(protocol.TakeHangUpRequest());
    }
}

TEST(SimulatedReceiverFaultTest, DamagedFramesFailTheirCrcAndTextLosesItsKeyword) {
    SimulatedReceiverProtocol protocol;
    const std::string frame = protocol.BuildOutput("PVT1B");
    EXPECT_EQ(Damaged(frame), WithWrongCrc(frame));
    const std::string damaged = Damaged("[PING]1\r\n" + frame);
    EXPECT_EQ(damaged.substr(9), WithWrongCrc(frame));
    EXPECT_EQ(damaged.substr(0, 9), "[\xD0\xC9\xCE\xC7]1\r\n");
}

}  // namespace
