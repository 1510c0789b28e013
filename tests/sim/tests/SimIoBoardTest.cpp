#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "message/Crc.h"
#include "tests/sim/FakeSimClock.h"
#include "tests/sim/SimIoBoard.h"
#include "tests/sim/SimulatedReceiverProtocol.h"

namespace {

class SimIoBoardTest : public ::testing::Test {
  protected:
    SimIoBoardTest() { SimIoBoard::Install(receiver_, board_); }

    FakeSimClock clock_;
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

TEST_F(SimIoBoardTest, BootLoaderBlocksReachTheIoBoardWhileTheNavigationBoardRunsItsApplication) {
    // A ping block: length 10, function 1, pass 0, count 0, address 1, then its CRC trailer.
    const std::string frame =
        std::string("[BOOTLOADPIOB]") + std::string("\x0a\x00\x01\x00\x00\x00\x01\x00\x00\x00", 10);
    char trailer[8];
    std::snprintf(trailer, sizeof trailer, "*%04x\r\n", unsigned(CalcCrc16(frame.data() + 14, 10)));
    const std::string reply = receiver_.Receive(frame + trailer);
    ASSERT_GT(reply.size(), 14u + 10u);
    EXPECT_EQ(reply.substr(0, 14), "[BOOTLOADPIOB]");
    EXPECT_EQ(reply[14 + 2], 2);  // the ping answer
    EXPECT_EQ(reply[14 + 6], 1);  // for the boot block asked
    EXPECT_EQ(board_->BootLoader().Functions(), std::vector<uint8_t>{1});
}

}  // namespace
