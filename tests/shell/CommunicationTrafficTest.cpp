#include <gtest/gtest.h>

#include <string>

#include "flexio/CQZTFlexIOPacket.h"
#include "model/ReceiverUpdate.h"
#include "shell/CommunicationTraffic.h"
#include "shell/PaneImages.h"

namespace {

class CommunicationTrafficTest : public ::testing::Test {
  protected:
    static CQZTFlexIOPacket Packet(const std::string& bytes, int type) {
        CQZTFlexIOPacket packet;
        packet.SetData(bytes.data(), static_cast<unsigned>(bytes.size()), type);
        return packet;
    }
    int Receive(const std::string& bytes, int type = PACKET_ZEPH) {
        const CQZTFlexIOPacket packet = Packet(bytes, type);
        const std::string name = packet.GetName();
        return traffic.AddReceived(ReceiverUpdate{.name = name,
                                                  .type = packet.GetType(),
                                                  .data = packet.GetData(),
                                                  .length = packet.GetLength()});
    }
    int Send(const std::string& bytes) { return traffic.AddSent(bytes.data(), bytes.size()); }
    std::string LastText() const { return traffic.Journal().Lines().back().text; }

    TimeOfDay now{14, 3, 7};
    CommunicationTraffic traffic{[this] { return now; }};
};

TEST_F(CommunicationTrafficTest, ReceivedAndSentLinesCarryTheirImagesCountAndTime) {
    EXPECT_EQ(Send("[PING]\r\n"), 0);
    now = {14, 3, 8};
    EXPECT_EQ(Receive("$GPGGA,1,2*47\r\n", PACKET_NMEA), 0);
    const auto& lines = traffic.Journal().Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "[PING],  8 bytes - 14:03:07");
    EXPECT_EQ(lines[0].image, kPaneImageOutgoing);
    EXPECT_EQ(lines[0].selectedImage, kPaneImageOutgoingSelected);
    EXPECT_EQ(lines[1].text, "$GPGGA, 15 bytes - 14:03:08");
    EXPECT_EQ(lines[1].image, kPaneImageIncoming);
    EXPECT_EQ(lines[1].selectedImage, kPaneImageIncomingSelected);
}

TEST_F(CommunicationTrafficTest, APacketWithoutALineAddsNothingAndLinesShowNoLineEnd) {
    EXPECT_EQ(Receive("$GPGGA*47\r\n", PACKET_NMEA), -1);
    EXPECT_TRUE(traffic.Journal().Lines().empty());
    EXPECT_EQ(Send("[]\r\n"), 0);
    EXPECT_EQ(LastText(), "[],  4 bytes - 14:03:07");
    EXPECT_EQ(Send("free text\r\n"), 0);
    EXPECT_EQ(LastText(), "free text, 11 bytes - 14:03:07");
}

TEST_F(CommunicationTrafficTest, ABurstLeavesTheNewest101LinesOldestFirst) {
    int trimmed = 0;
    for (int i = 0; i < 150; ++i) {
        now = {0, i / 60, i % 60};
        const int result = Receive("[OK]\r\n");
        ASSERT_GE(result, 0);
        EXPECT_EQ(result, i > 100 ? 1 : 0) << i;
        trimmed += result;
    }
    const auto& lines = traffic.Journal().Lines();
    ASSERT_EQ(lines.size(), 101u);
    EXPECT_EQ(trimmed, 49);
    EXPECT_EQ(lines.front().text, "[OK],  6 bytes - 00:00:49");
    EXPECT_EQ(lines.back().text, "[OK],  6 bytes - 00:02:29");
}

TEST_F(CommunicationTrafficTest, PausedAddsNeitherReceivedNorSentLinesUntilResumed) {
    Receive("[OK]\r\n");
    EXPECT_TRUE(traffic.IsListening());
    EXPECT_FALSE(traffic.ToggleListening());
    EXPECT_EQ(Receive("[PVT1B]"), -1);
    EXPECT_EQ(Send("[PING]\r\n"), -1);
    EXPECT_EQ(traffic.Journal().Lines().size(), 1u);

    EXPECT_TRUE(traffic.ToggleListening());
    EXPECT_EQ(Receive("raw", PACKET_RAW), 0);
    EXPECT_EQ(Send("[PING]\r\n"), 0);
    ASSERT_EQ(traffic.Journal().Lines().size(), 3u);
    EXPECT_EQ(traffic.Journal().Lines()[1].text, "DATA,  3 bytes - 14:03:07");
}

TEST_F(CommunicationTrafficTest, ClearWorksPausedOrNot) {
    Receive("[OK]\r\n");
    traffic.ToggleListening();
    traffic.Clear();
    EXPECT_TRUE(traffic.Journal().Lines().empty());
    traffic.ToggleListening();
    Receive("[OK]\r\n");
    traffic.Clear();
    EXPECT_TRUE(traffic.Journal().Lines().empty());
}

}  // namespace
