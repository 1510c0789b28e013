/*
 * Tests the simulated receiver's command table: rows that tests add with Handle or
 * HandleInBootLoader, the standard rows, and a boot-loader mode that ignores application commands.
 * Most cases feed text straight to SimulatedReceiverProtocol::Receive and compare the reply text.
 * One case goes through a PtyReceiver and a pseudo-terminal to show that a registered handler
 * answers on the line. The mode changes through the boot-loader ping and reset commands or through
 * SetMode.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/sim/PtyReceiver.h"
#include "tests/sim/SharedSteadyClock.h"
#include "tests/sim/SimBootLoaderTarget.h"
#include "tests/sim/SimulatedReceiverProtocol.h"
#include "tests/sim/tests/PtyProgramSide.h"

namespace {

TEST(SimCommandTableTest, HandlerRegisteredByATestAnswersOnTheLine) {
    PtyReceiver receiver("USB1");
    std::vector<std::string> arguments;
    // The handler gets the text after the closing bracket as command.arguments, along with the
    // receiver state, here used for the port name given to PtyReceiver.
    receiver.Protocol().Handle("PRDGPSMODE", [&arguments](SimReceiverState& rx, const SimCommand& command) {
        arguments.push_back(command.arguments);
        return "[PRDGPSMODE]" + command.arguments + "," + rx.PortIdentity() + "\r\n";
    });
    PtyProgramSide program(receiver.SlavePath(), B57600);
    program.Write("[PRDGPSMODE]WAASEGNOS,ON\r\n");
    const std::vector<SeenPacket> packets = program.ReadUntilPacket("[PRDGPSMODE]", kReplyTimeoutMs);
    // ASSERT guards packets[0] below: exactly one packet must have arrived, the reply itself.
    ASSERT_EQ(Names(packets), std::vector<std::string>{"[PRDGPSMODE]"});
    EXPECT_EQ(packets[0].bytes, "[PRDGPSMODE]WAASEGNOS,ON,USB1\r\n");
    EXPECT_EQ(arguments, std::vector<std::string>{"WAASEGNOS,ON"});
}

TEST(SimCommandTableTest, RowsAnswerAndUnknownKeywordsAreRefused) {
    struct Case {
        const char* what;
        std::string sent;
        std::string reply;
    };
    // Every case runs on the same protocol, so the rows registered before the loop apply to all of
    // them.
    const std::vector<Case> cases = {
        {"new keyword", "[FROBNICATE] 7\r\n", "[FROB]7\r\n"},
        {"replaced row", "[PING]\r\n", "[PING]replaced\r\n"},
        {"blanks around the keyword", "[ PING ]\r\n", "[PING]replaced\r\n"},
        {"keyword no row names", "[NOSUCH]\r\n", "[??]NOSUCH\r\n"},
        {"binary keyword no row names", "[NOSUCHB]\r\n", "[??]NOSUCHB\r\n"},
        {"standard row left alone", "[PIOPING]\r\n", "[PIOPING]1\r\n"},
    };
    SimulatedReceiverProtocol protocol;
    // TrimBlanks drops the space after the bracket, so " 7" becomes "7" in the reply.
    protocol.Handle("FROBNICATE", [](SimReceiverState&, const SimCommand& c) {
        return "[FROB]" + TrimBlanks(c.arguments) + "\r\n";
    });
    // Handling an existing keyword replaces its row; the case with blanks inside the brackets
    // shows that the keyword is trimmed before the lookup.
    protocol.Handle("PING",
                    [](SimReceiverState&, const SimCommand&) { return std::string("[PING]replaced\r\n"); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(protocol.Receive(c.sent), c.reply);
    }
}

TEST(SimCommandTableTest, BootLoaderAnswersItsOwnPingAndNothingElse) {
    SimulatedReceiverProtocol protocol;
    EXPECT_EQ(protocol.Mode(), SimMode::kApplication);
    // The boot-loader ping both switches the mode and answers with its own identity.
    EXPECT_EQ(protocol.Receive("[BOOTLOADA]PING,BOOT1\r\n"), "[BOOTLOADA]PING,NAV_PROG\r\n");
    EXPECT_EQ(protocol.Mode(), SimMode::kBootLoader);

    // Four commands in one call get no reply at all, not even the refusal an unknown keyword gets
    // in application mode.
    EXPECT_EQ(protocol.Receive("[PING]\r\n[VERSION]\r\n[OUTPUT]PVT1B,ONCE\r\n[NOSUCH]\r\n"), "");
    EXPECT_EQ(protocol.Receive("[BOOTLOADA]PING\r\n"), "[BOOTLOADA]PING,NAV_PROG\r\n");

    // Reset is silent and returns to the application, where the plain ping answers again.
    EXPECT_EQ(protocol.Receive("[RESET]\r\n"), "");
    EXPECT_EQ(protocol.Mode(), SimMode::kApplication);
    EXPECT_EQ(protocol.Receive("[PING]\r\n"), "[PING]1\r\n");
}

TEST(SimCommandTableTest, BootLoaderStreamsNothing) {
    SimulatedReceiverProtocol protocol;
    // Turns on a timed PVT1B output in application mode, so Poll has something to stream.
    ASSERT_EQ(protocol.Receive("[OUTPUT]PVT1B,ONTIME,1\r\n"), "[OK]OUTPUT\r\n");
    const auto start = SharedSteadyClock().Now();
    protocol.SetMode(SimMode::kBootLoader);
    // Two seconds later nothing comes out while the boot loader runs.
    EXPECT_EQ(protocol.Poll(start + std::chrono::seconds(2)), "");
    protocol.SetMode(SimMode::kApplication);
    // Back in the application, polling at four seconds yields exactly one PVT1B frame.
    EXPECT_EQ(Names(PtyProgramSide::Frame(protocol.Poll(start + std::chrono::seconds(4)))),
              std::vector<std::string>{"[PVT1B]"});
}

TEST(SimCommandTableTest, BootLoaderRowAddedByATestAnswers) {
    SimulatedReceiverProtocol protocol;
    protocol.SetMode(SimMode::kBootLoader);
    // A row added for boot-loader mode answers there, although that mode ignores application rows
    // such as VERSION.
    protocol.HandleInBootLoader("VERSION", [](SimReceiverState&, const SimCommand&) {
        return std::string("[VERSION]BOOT,SIMBOOT,1.00.0\r\n");
    });
    EXPECT_EQ(protocol.Receive("[VERSION]\r\n"), "[VERSION]BOOT,SIMBOOT,1.00.0\r\n");
}

TEST(SimCommandTableTest, ASetVersionReplyAnswersThePlainRequestWithOrWithoutABootLoader) {
    const std::string components = "[VERSION]NAV, 2.0.1\r\n[VERSION]BOOT1, 1.1.5\r\n";
    for (bool bootLoader : {false, true}) {
        SimulatedReceiverProtocol protocol;
        // A fresh protocol and target on each pass keep the version reply set in one pass from
        // reaching the other.
        auto target = std::make_shared<SimBootLoaderTarget>(SharedSteadyClock());
        if (bootLoader) SimBootLoaderTarget::Install(protocol, target);
        // Before SetVersionReply, the plain request gets the default kVersionReply whether or not
        // a boot-loader target is installed.
        EXPECT_EQ(protocol.Receive("[VERSION]\r\n"), SimulatedReceiverProtocol::kVersionReply) << bootLoader;
        protocol.SetVersionReply(components);
        EXPECT_EQ(protocol.Receive("[VERSION]\r\n"), components) << bootLoader;
        if (bootLoader) {
            // rfind at position 0 checks only the start of the reply, leaving the text after the
            // boot loader's name to the target.
            EXPECT_EQ(protocol.Receive("[VERSION]BOOT2\r\n").rfind("[VERSION]BOOT2,SIMBOOT ", 0), 0u);
        }
    }
}

}  // namespace
