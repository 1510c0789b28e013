// The link rows of the simulated receiver: "[PORT]" moves its line speed, "[ETHVCOM]" sets and
// lists the remote link's parameters.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/sim/PtyReceiver.h"
#include "tests/sim/SimBootLoaderCommands.h"
#include "tests/sim/SimulatedReceiverProtocol.h"
#include "tests/sim/tests/PtyProgramSide.h"

namespace {

TEST(SimLinkCommandsTest, EthvcomSetsAndListsTheOwnSocketsParameters) {
    struct Case {
        const char* what;
        std::string sent;
        std::string reply;
    };
    const std::vector<Case> cases = {
        {"query before any set", "[ETHVCOM]\r\n",
         "[ETHVCOM]OFF,0.0.0.0,0,ETH1\r\n[ETHVCOM]OFF,0.0.0.0,0,ETH2\r\n"
         "[ETHVCOM]OFF,0.0.0.0,0,ETH3\r\n[ETHVCOM]OFF,0.0.0.0,0,ETH4\r\n"},
        {"set", "[ETHVCOM]ON,10.1.1.9,5017\r\n", "[OK]ETHVCOM\r\n"},
        {"query lists it on the own socket only", "[ETHVCOM]\r\n",
         "[ETHVCOM]OFF,0.0.0.0,0,ETH1\r\n[ETHVCOM]ON,10.1.1.9,5017,ETH2\r\n"
         "[ETHVCOM]OFF,0.0.0.0,0,ETH3\r\n[ETHVCOM]OFF,0.0.0.0,0,ETH4\r\n"},
        {"clear before a close", "[ETHVCOM]ON,0.0.0.0,0\r\n", "[OK]ETHVCOM\r\n"},
        {"too few fields", "[ETHVCOM]ON,10.1.1.9\r\n", "[??]ETHVCOM\r\n"},
        {"neither ON nor OFF", "[ETHVCOM]MAYBE,10.1.1.9,5017\r\n", "[??]ETHVCOM\r\n"},
        {"port not a number", "[ETHVCOM]ON,10.1.1.9,x\r\n", "[??]ETHVCOM\r\n"},
    };
    SimulatedReceiverProtocol protocol("ETH2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(protocol.Receive(c.sent), c.reply);
    }
}

TEST(SimLinkCommandsTest, EthvcomQueryOnASerialPortAddsItsOwnLine) {
    SimulatedReceiverProtocol protocol("1");
    const std::string reply = protocol.Receive("[ETHVCOM]\r\n");
    EXPECT_TRUE(reply.ends_with("[ETHVCOM]OFF,0.0.0.0,0,ETH4\r\n[ETHVCOM]OFF,0.0.0.0,0,1\r\n")) << reply;
}

TEST(SimLinkCommandsTest, PortAsksForANewSpeedOnlyForTheOwnLine) {
    struct Case {
        const char* sent;
        const char* reply;
        int speed;
    } cases[] = {
        {"[PORT],19200\r\n", "[OK]PORT\r\n", 19200}, {"[PORT]1,38400\r\n", "[OK]PORT\r\n", 38400},
        {"[PORT]3,38400\r\n", "[OK]PORT\r\n", 0},  // another port of the receiver
        {"[PORT],fast\r\n", "[??]PORT\r\n", 0},      {"[PORT],0\r\n", "[??]PORT\r\n", 0},
        {"[PORT]19200\r\n", "[??]PORT\r\n", 0},  {"[PORT]7,9600\r\n", "[??]PORT\r\n", 0},
    };
    for (const Case& c : cases) {
        SimulatedReceiverProtocol protocol("1");
        EXPECT_EQ(protocol.Receive(c.sent), c.reply) << c.sent;
        EXPECT_EQ(protocol.TakeLineSpeedRequest(), c.speed) << c.sent;
        EXPECT_EQ(protocol.TakeLineSpeedRequest(), 0) << c.sent;
    }
}

TEST(SimLinkCommandsTest, EachSerialPortKeepsItsOwnSpeed) {
    SimulatedReceiverProtocol protocol("2");
    EXPECT_EQ(protocol.Receive("[PORT]3,9600\r\n"), "[OK]PORT\r\n");
    EXPECT_EQ(protocol.Receive("[PORT],38400\r\n"), "[OK]PORT\r\n");
    EXPECT_EQ(protocol.Receive("[PORT]3\r\n"), "[PORT]3,9600\r\n");
    EXPECT_EQ(protocol.Receive("[PORT]\r\n"), "[PORT]2,38400\r\n");
    EXPECT_EQ(protocol.Receive("[PORT]5\r\n"), "[PORT]5,115200\r\n");
    EXPECT_EQ(protocol.PortSpeed("2"), 38400);
    EXPECT_EQ(protocol.Receive("[PORT]8\r\n"), "[??]PORT\r\n");
    // A port named by the link it is ("USB1") is a port of the receiver too.
    SimulatedReceiverProtocol usb("USB1");
    EXPECT_EQ(usb.Receive("[PORT]USB1,57600\r\n"), "[OK]PORT\r\n");
    EXPECT_EQ(usb.TakeLineSpeedRequest(), 57600);
}

// The line answers at the speed of its own port only: another port's change leaves it, its own
// port's number moves it.
TEST(SimLinkCommandsTest, PortByNumberMovesTheLineOnlyForItsOwnPort) {
    PtyReceiver receiver("2", 57600);
    EXPECT_EQ(receiver.Protocol().PortSpeed("2"), 57600);
    PtyProgramSide program(receiver.SlavePath(), B57600);
    program.Write("[PORT]4,9600\r\n");
    ASSERT_EQ(Names(program.ReadUntilPacket("[OK]", kReplyTimeoutMs)), std::vector<std::string>{"[OK]"});
    program.Write("[PORT]4\r\n");
    const std::vector<SeenPacket> query = program.ReadUntilPacket("[PORT]", kReplyTimeoutMs);
    ASSERT_EQ(Names(query), std::vector<std::string>{"[PORT]"});
    EXPECT_EQ(query[0].bytes, "[PORT]4,9600\r\n");
    EXPECT_EQ(receiver.LineSpeed(), 57600);

    program.Write("[PORT]2,19200\r\n");
    ASSERT_EQ(Names(program.ReadUntilPacket("[OK]", kReplyTimeoutMs)), std::vector<std::string>{"[OK]"});
    program.Write("[PING]\r\n");
    ASSERT_TRUE(receiver.WaitForNoise(8, kReplyTimeoutMs));
    program.SetSpeed(B19200);
    program.Write("[PING]\r\n");
    EXPECT_EQ(Names(program.ReadUntilPacket("[PING]", kReplyTimeoutMs)), std::vector<std::string>{"[PING]"});
    EXPECT_EQ(receiver.LineSpeed(), 19200);
    EXPECT_EQ(receiver.Protocol().PortSpeed("2"), 19200);
}

// A restart forgets the session's port speeds: every port, the line's own too, starts again at its
// power-on speed.
TEST(SimLinkCommandsTest, ResetPutsEveryPortBackToItsPowerOnSpeed) {
    PtyReceiver receiver("1", 57600);
    PtyProgramSide program(receiver.SlavePath(), B57600);
    program.Write("[PORT]3,9600\r\n");
    ASSERT_EQ(Names(program.ReadUntilPacket("[OK]", kReplyTimeoutMs)), std::vector<std::string>{"[OK]"});
    program.Write("[PORT],115200\r\n");
    ASSERT_EQ(Names(program.ReadUntilPacket("[OK]", kReplyTimeoutMs)), std::vector<std::string>{"[OK]"});
    program.SetSpeed(B115200);
    program.Write("[PING]\r\n");
    ASSERT_EQ(Names(program.ReadUntilPacket("[PING]", kReplyTimeoutMs)), std::vector<std::string>{"[PING]"});

    program.Write("[RESET]\r\n");
    ASSERT_TRUE(receiver.Protocol().WaitForLine("[RESET]\r\n", kReplyTimeoutMs));
    program.Write("[PING]\r\n");
    ASSERT_TRUE(receiver.WaitForNoise(8, kReplyTimeoutMs)) << "the ping after the restart came at the old speed";
    EXPECT_EQ(receiver.LineSpeed(), 57600);
    EXPECT_EQ(receiver.Protocol().PortSpeed("1"), 57600);
    EXPECT_EQ(receiver.Protocol().PortSpeed("3"), 115200);
    program.SetSpeed(B57600);
    program.Write("[PING]\r\n");
    EXPECT_EQ(Names(program.ReadUntilPacket("[PING]", kReplyTimeoutMs)), std::vector<std::string>{"[PING]"});
}

TEST(SimLinkCommandsTest, PortAcknowledgesAtTheOldSpeedThenAnswersAtTheNew) {
    PtyReceiver receiver("1", 57600);
    PtyProgramSide program(receiver.SlavePath(), B57600);
    program.Write("[PORT],19200\r\n");
    const std::vector<SeenPacket> packets = program.ReadUntilPacket("[OK]", kReplyTimeoutMs);
    ASSERT_EQ(Names(packets), std::vector<std::string>{"[OK]"});
    EXPECT_EQ(packets[0].bytes, "[OK]PORT\r\n");

    program.SetSpeed(B19200);
    program.Write("[PING]\r\n");
    EXPECT_EQ(Names(program.ReadUntilPacket("[PING]", kReplyTimeoutMs)), std::vector<std::string>{"[PING]"});
    EXPECT_EQ(receiver.LineSpeed(), 19200);
}

// The hand-over to the boot loader moves the line to the boot loader's speed once its answer is out.
TEST(SimLinkCommandsTest, HandOverToTheBootLoaderAnswersAtTheOldSpeedThenAtItsOwn) {
    PtyReceiver receiver("1", 115200);
    PtyProgramSide program(receiver.SlavePath(), B115200);
    program.Write("[BOOTLOADA]PING\r\n");
    const std::vector<SeenPacket> packets = program.ReadUntilPacket("[BOOTLOADA]", kReplyTimeoutMs);
    ASSERT_EQ(Names(packets), std::vector<std::string>{"[BOOTLOADA]"});
    EXPECT_EQ(packets[0].bytes, "[BOOTLOADA]PING,NAV_PROG\r\n");

    program.SetSpeed(B57600);
    program.Write("[BOOTLOADA]PING\r\n");
    EXPECT_EQ(Names(program.ReadUntilPacket("[BOOTLOADA]", kReplyTimeoutMs)), std::vector<std::string>{"[BOOTLOADA]"});
    EXPECT_EQ(receiver.LineSpeed(), kBootLoaderBaud);
}

}  // namespace
