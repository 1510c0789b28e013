#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "message/Crc.h"
#include "tests/sim/SimBootLoaderTarget.h"
#include "tests/sim/SimIoBoard.h"
#include "tests/sim/SimulatedReceiverProtocol.h"
#include "tests/support/FakeClock.h"

namespace {

// A ping block for the I/O board's boot loader: length 10, function 1, pass 0, count 0, address 1,
// then its CRC trailer.
std::string IoBootLoaderPing() {
    const std::string frame =
        std::string("[BOOTLOADPIOB]") + std::string("\x0a\x00\x01\x00\x00\x00\x01\x00\x00\x00", 10);
    char trailer[8];
    std::snprintf(trailer, sizeof trailer, "*%04x\r\n", unsigned(CalcCrc16(frame.data() + 14, 10)));
    return frame + trailer;
}

class SimIoBoardTest : public ::testing::Test {
  protected:
    SimIoBoardTest() { SimIoBoard::Install(receiver_, board_); }

    FakeClock clock_;
    SimulatedReceiverProtocol receiver_{"2", clock_};
    std::shared_ptr<SimIoBoard> board_ = std::make_shared<SimIoBoard>(clock_);
};

TEST_F(SimIoBoardTest, VersionRowsProductAndResets) {
    board_->SetVersions("PIOBOOT, 1.0.3", "PIOAPP, 2.0.5");
    EXPECT_EQ(receiver_.Receive("[PIOVERSION]\r\n"),
              "[PIOVERSION]PIOBOOT, 1.0.3\r\n[PIOVERSION]PIOAPP, 2.0.5\r\n");
    EXPECT_EQ(receiver_.Receive("[PRODUCTINFO]\r\n"), "[PRODUCTINFO]VERIDON,12345\r\n");
    board_->SetProduct("BRASKET", "");
    EXPECT_EQ(receiver_.Receive("[PRODUCTINFO]\r\n"), "[PRODUCTINFO]BRASKET\r\n");
    EXPECT_EQ(receiver_.Receive("[PIORESET]\r\n[PIORESET]\r\n"), "");
    EXPECT_EQ(board_->Resets(), 2);
    EXPECT_EQ(receiver_.Receive("[PIOPING]\r\n"), "[PIOPING]2\r\n");
}

// With a navigation image the receiver lists both boot loaders and the image; without one only its
// identity rows.
TEST_F(SimIoBoardTest, VersionListsTheNavigationBoardsRowsOnceItHasAnImage) {
    auto navigation = std::make_shared<SimBootLoaderTarget>(clock_);
    SimBootLoaderTarget::Install(receiver_, navigation);
    EXPECT_EQ(receiver_.Receive("[VERSION]\r\n"), SimulatedReceiverProtocol::kVersionReply);
    navigation->SetNavigationImage("2.1.0");
    EXPECT_EQ(receiver_.Receive("[VERSION]\r\n"),
              std::string(SimulatedReceiverProtocol::kVersionReply) +
                  "[VERSION]BOOT1,SIMBOOT 1.1.5\r\n[VERSION]BOOT2,SIMBOOT 0.7.3\r\n[VERSION]NAV,SIMNAV 2.1.0\r\n");
    EXPECT_EQ(receiver_.Receive("[VERSION]BOOT2\r\n"), "[VERSION]BOOT2,SIMBOOT 0.7.3\r\n");
}

TEST_F(SimIoBoardTest, BootLoaderBlocksReachTheIoBoardWhileTheNavigationBoardRunsItsApplication) {
    const std::string reply = receiver_.Receive(IoBootLoaderPing());
    ASSERT_GT(reply.size(), 14u + 10u);
    EXPECT_EQ(reply.substr(0, 14), "[BOOTLOADPIOB]");
    EXPECT_EQ(reply[14 + 2], 2);  // the ping answer
    EXPECT_EQ(reply[14 + 6], 1);  // for the boot block asked
    EXPECT_EQ(board_->BootLoader().Functions(), std::vector<uint8_t>{1});
}

// The fault script reaches the two-board rows as it reaches every other command: a refused or
// dropped command is not carried out, a damaged reply still is, a silent receiver answers nothing
// for a while, a hang-up is asked of the transport.
TEST_F(SimIoBoardTest, FaultsReachTheBoardsCommandsAndTheIoBootLoader) {
    using Effect = std::function<bool(SimIoBoard&, const SimulatedReceiverProtocol&)>;
    const Effect reset = [](SimIoBoard& board, const SimulatedReceiverProtocol&) { return board.Resets() == 1; };
    const Effect speed = [](SimIoBoard&, const SimulatedReceiverProtocol& rx) { return rx.PortSpeed("4") == 9600; };
    const Effect block = [](SimIoBoard& board, const SimulatedReceiverProtocol&) {
        return !board.BootLoader().Functions().empty();
    };
    struct Case {
        const char* keyword;
        std::string command;
        SimFault fault;
        const char* reply;  // nullptr: the plain reply damaged
        Effect effect;      // null for a query
        bool carriedOut;
    };
    const std::vector<Case> cases = {
        {"PIOVERSION", "[PIOVERSION]\r\n", SimFault::kRefuse, "[??]PIOVERSION\r\n", nullptr, false},
        {"PIOVERSION", "[PIOVERSION]\r\n", SimFault::kCorrupt, nullptr, nullptr, false},
        {"PRODUCTINFO", "[PRODUCTINFO]\r\n", SimFault::kFallSilent, "", nullptr, false},
        {"PRODUCTINFO", "[PRODUCTINFO]\r\n", SimFault::kDrop, "", nullptr, false},
        {"PIORESET", "[PIORESET]\r\n", SimFault::kRefuse, "[??]PIORESET\r\n", reset, false},
        {"PIORESET", "[PIORESET]\r\n", SimFault::kHangUp, "", reset, false},
        {"PIORESET", "[PIORESET]\r\n", SimFault::kCorrupt, "", reset, true},
        {"PORT", "[PORT]4,9600\r\n", SimFault::kRefuse, "[??]PORT\r\n", speed, false},
        {"PORT", "[PORT]4,9600\r\n", SimFault::kDrop, "", speed, false},
        {"PORT", "[PORT]4,9600\r\n", SimFault::kCorrupt, nullptr, speed, true},
        {"BOOTLOADPIOB", IoBootLoaderPing(), SimFault::kDrop, "", block, false},
        {"BOOTLOADPIOB", IoBootLoaderPing(), SimFault::kCorrupt, nullptr, block, true},
        {"BOOTLOADPIOB", IoBootLoaderPing(), SimFault::kHangUp, "", block, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keyword) + " fault " + std::to_string(int(c.fault)));
        SimulatedReceiverProtocol plainReceiver("2", clock_);
        SimIoBoard::Install(plainReceiver, std::make_shared<SimIoBoard>(clock_));
        const std::string plain = plainReceiver.Receive(c.command);
        SimulatedReceiverProtocol receiver("2", clock_);
        auto board = std::make_shared<SimIoBoard>(clock_);
        SimIoBoard::Install(receiver, board);
        SimFaultRule rule;
        rule.fault = c.fault;
        rule.times = 1;
        receiver.SetFaultScript(SimFaultScript().OnCommand(c.keyword, rule));

        const std::string reply = receiver.Receive(c.command);
        if (c.reply == nullptr) {
            ASSERT_FALSE(plain.empty());
            EXPECT_EQ(reply.size(), plain.size());
            EXPECT_NE(reply, plain);
        } else {
            EXPECT_EQ(reply, c.reply);
        }
        if (c.effect) {
            EXPECT_EQ(c.effect(*board, receiver), c.carriedOut);
        }
        EXPECT_EQ(receiver.TakeHangUpRequest(), c.fault == SimFault::kHangUp);
        // The rule was used up: the next command is answered as usual, unless the receiver is
        // still silent.
        const std::string next = receiver.Receive("[PIOPING]\r\n");
        EXPECT_EQ(next.empty(), c.fault == SimFault::kFallSilent) << next;
    }
}

}  // namespace
