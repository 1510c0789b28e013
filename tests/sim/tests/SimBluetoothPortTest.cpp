/*
 * Tests a simulated Bluetooth serial node, a path SimBluetoothPort creates and that the symlink
 * checks show leads to the receiver's pseudo-terminal slave. The tests open the node through
 * PtyProgramSide, send the I/O keep-alive and expect its reply back through the node. Going out of
 * range must hang up open lines and remove the node, and coming back must restore both. A port
 * made with a rate understands only that rate.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/sim/SimBluetoothPort.h"
#include "tests/sim/tests/PtyProgramSide.h"
#include "tests/support/TempDirectory.h"

namespace {

namespace fs = std::filesystem;

// The same three seconds as kReplyTimeoutMs, kept separately for the Bluetooth waits.
constexpr int kBluetoothTimeoutMs = 3000;

// The keep-alive's answer through the node, or "" when none came.
std::string KeepAliveReply(PtyProgramSide& program) {
    program.Write("[PIOPING]\r\n");
    const std::vector<SeenPacket> packets = program.ReadUntilPacket("[PIOPING]", kBluetoothTimeoutMs);
    // ReadUntilPacket returns whatever arrived when it times out, so the last packet's name tells
    // whether the reply came at all.
    return packets.empty() || packets.back().name != "[PIOPING]" ? "" : packets.back().bytes;
}

TEST(SimBluetoothPortTest, TheNodeLeadsToAReceiverThatAnswersTheKeepAliveAtAnySpeed) {
    TempDirectory folder;
    SimBluetoothPort port(folder.PathOf("rfcomm0"));
    // Each pass opens the node anew at a different speed; a port made without a rate answers at
    // both.
    for (speed_t speed : {B9600, B57600}) {
        PtyProgramSide program(port.NodePath(), speed);
        EXPECT_EQ(KeepAliveReply(program), "[PIOPING]BT\r\n");
    }
}

TEST(SimBluetoothPortTest, OutOfRangeTheLineHangsUpAndTheNodeGoesAndComingBackRestoresBoth) {
    TempDirectory folder;
    SimBluetoothPort port(folder.PathOf("rfcomm0"));
    PtyProgramSide before(port.NodePath(), B57600);

    ASSERT_TRUE(port.GoOutOfRange());
    EXPECT_FALSE(port.InRange());
    EXPECT_TRUE(before.WaitForHangUp(kBluetoothTimeoutMs));
    // symlink_status looks at the link itself, so this checks that the node is gone, not only that
    // its target cannot be reached.
    EXPECT_FALSE(fs::exists(fs::symlink_status(port.NodePath())));
    // Opening the missing node fails in open, which the constructor turns into std::runtime_error.
    EXPECT_THROW(PtyProgramSide(port.NodePath(), B57600), std::runtime_error);

    port.ComeBack();
    EXPECT_TRUE(port.InRange());
    PtyProgramSide after(port.NodePath(), B57600);
    EXPECT_EQ(KeepAliveReply(after), "[PIOPING]BT\r\n");
    // Only the ping sent after coming back is listed, so the receiver's line record holds just
    // that one command.
    EXPECT_EQ(port.Receiver().Protocol().Lines(), std::vector<std::string>{"[PIOPING]\r\n"});
    // The restored node is a symbolic link straight to the receiver's slave path.
    EXPECT_EQ(fs::read_symlink(port.NodePath()).string(), port.Receiver().SlavePath());
}

TEST(SimBluetoothPortTest, MadeWithARateItHearsOnlyThatRateAlsoAfterComingBack) {
    TempDirectory folder;
    SimBluetoothPort port(folder.PathOf("rfcomm0"), 115200);
    for (int visit = 0; visit < 2; ++visit) {
        PtyProgramSide program(port.NodePath(), B57600);
        // At another rate the keep-alive reaches it as noise and no command is heard.
        program.Write("[PIOPING]\r\n");
        // Waits for as many noise bytes as the keep-alive has, eleven, so the whole command has
        // reached the receiver before the test checks that no line was heard.
        ASSERT_TRUE(port.Receiver().WaitForNoise(std::string("[PIOPING]\r\n").size(), kBluetoothTimeoutMs));
        EXPECT_TRUE(port.Receiver().Protocol().Lines().empty()) << "visit " << visit;
        // Moving the same open line to the port's rate, 115200, makes the next keep-alive
        // understood.
        program.SetSpeed(B115200);
        EXPECT_EQ(KeepAliveReply(program), "[PIOPING]BT\r\n") << "visit " << visit;
        EXPECT_EQ(port.Receiver().Protocol().Lines(), std::vector<std::string>{"[PIOPING]\r\n"});
        // Leaving and coming back before the second visit checks that the rate survives the
        // restore.
        ASSERT_TRUE(port.GoOutOfRange());
        port.ComeBack();
    }
}

TEST(SimBluetoothPortTest, TheNodeGoesWithThePort) {
    TempDirectory folder;
    const std::string node = folder.PathOf("rfcomm0");
    { SimBluetoothPort port(node); }
    // Destroying the port removes the node even though the port never went out of range.
    EXPECT_FALSE(fs::exists(fs::symlink_status(node)));
}

}  // namespace
