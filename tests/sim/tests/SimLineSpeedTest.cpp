#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/sim/PtyReceiver.h"
#include "tests/sim/tests/PtyProgramSide.h"

namespace {

constexpr char kPing[] = "[PING]\r\n";

TEST(SimLineSpeedTest, AtAnotherSpeedTheReceiverHearsNoiseAndAnswersAtItsOwn) {
    PtyReceiver receiver("1", 115200);
    PtyProgramSide program(receiver.SlavePath(), B9600);
    program.Write(kPing);
    ASSERT_TRUE(receiver.WaitForNoise(sizeof kPing - 1, kReplyTimeoutMs));
    EXPECT_TRUE(receiver.Protocol().Lines().empty());
    EXPECT_EQ(receiver.SentBytes(), "");

    program.SetSpeed(B115200);
    program.Write(kPing);
    const std::vector<SeenPacket> packets = program.ReadUntilPacket("[PING]", kReplyTimeoutMs);
    ASSERT_EQ(Names(packets), std::vector<std::string>{"[PING]"});
    EXPECT_EQ(packets[0].bytes, "[PING]1\r\n");
    EXPECT_EQ(receiver.Protocol().Lines(), std::vector<std::string>{kPing});
}

TEST(SimLineSpeedTest, OutputsAtAnotherSpeedArriveAsGarbage) {
    PtyReceiver receiver("1", 57600);
    PtyProgramSide program(receiver.SlavePath(), B115200);
    const std::string frame = receiver.Protocol().BuildOutput("CHNLSTATUS1B");
    receiver.Send(frame);
    const std::string arrived = program.ReadBytes(frame.size(), kReplyTimeoutMs);
    ASSERT_EQ(arrived.size(), frame.size());
    for (size_t i = 0; i < arrived.size(); ++i) EXPECT_EQ(uint8_t(arrived[i]), uint8_t(frame[i]) | 0x80) << i;
    for (const SeenPacket& packet : PtyProgramSide::Frame(arrived)) EXPECT_NE(packet.name, "[CHNLSTATUS1B]");
}

TEST(SimLineSpeedTest, ReceiverThatChangesItsSpeedAnswersAtTheNewOne) {
    PtyReceiver receiver("1", 57600);
    ASSERT_TRUE(receiver.SetLineSpeed(19200));
    EXPECT_EQ(receiver.LineSpeed(), 19200);
    EXPECT_FALSE(receiver.SetLineSpeed(12345));
    EXPECT_EQ(receiver.LineSpeed(), 19200);

    PtyProgramSide program(receiver.SlavePath(), B57600);
    program.Write(kPing);
    ASSERT_TRUE(receiver.WaitForNoise(sizeof kPing - 1, kReplyTimeoutMs));
    program.SetSpeed(B19200);
    program.Write(kPing);
    EXPECT_EQ(Names(program.ReadUntilPacket("[PING]", kReplyTimeoutMs)), std::vector<std::string>{"[PING]"});
}

TEST(SimLineSpeedTest, WithoutASpeedOfItsOwnItAnswersAtAny) {
    PtyReceiver receiver;
    for (speed_t speed : {B1200, B57600, B115200}) {
        PtyProgramSide program(receiver.SlavePath(), speed);
        program.Write(kPing);
        EXPECT_EQ(Names(program.ReadUntilPacket("[PING]", kReplyTimeoutMs)), std::vector<std::string>{"[PING]"});
    }
}

TEST(SimLineSpeedTest, UnknownRateIsRefusedAtConstruction) {
    EXPECT_THROW(PtyReceiver("1", 12345), std::invalid_argument);
}

}  // namespace
