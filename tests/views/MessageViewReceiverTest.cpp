// A message view on the real I/O layer, fed by the simulated receiver on a pseudo-terminal.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flexio/FlexIODeviceFactory.h"
#include "message/CZephPVT1B.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/support/FrameWriter.h"
#include "tests/supportqt/MessageViewFixture.h"
#include "tests/support/InputSubscriptions.h"

namespace {

class MessageViewReceiverTest : public MessageViewFixture {
  protected:
    MessageViewReceiverTest() : MessageViewFixture(CreateFlexIODevice) {}

    std::string Connection() const { return receiver.SlavePath() + ",115200,N,ZEPH,0,0"; }

    // The next "[PVT1B]" frame of the receiver, 200 ms of GPS time after the one before (each
    // frame it builds advances the time by 100 ms).
    std::string NextPvtFrame() {
        receiver.Protocol().BuildOutput("PVT1B");
        return receiver.Protocol().BuildOutput("PVT1B");
    }

    PtyReceiver receiver;
};

uint32_t DecodedTowMs(const std::string& frame) {
    auto message = std::make_unique<CZephPVT1B>();
    EXPECT_TRUE(message->Decode(frame.data(), int(frame.size())));
    return message->GetTowMs();
}

}  // namespace

TEST_F(MessageViewReceiverTest, ShownViewFollowsTheOpenedPortAndSeesOnePositionPerGpsSecond) {
    TestView& view = MakeView({"[PVT1B]", "[PVT2B]", "[OK]"});
    EXPECT_EQ(Show(true), 0);
    ASSERT_TRUE(configurator->Events().RegisterEventWindow(probe.Handle()));

    // Opened after the view was shown: only the connection event can subscribe the view.
    ASSERT_TRUE(configurator->Channel(kPort).OpenSerialInput(Connection(), true));
    const int portId = configurator->Channel(kPort).GetSerialInputId();
    ASSERT_TRUE(router.DrainUntil([&] {
        for (const auto& connection : probe.connections)
            if (connection.event == FLEXIO_SERIAL_OPENED && connection.deviceId == portId) return true;
        return false;
    }));
    ASSERT_TRUE(SubscribeToSerialInput(*configurator, "[SYNC]", probe.Handle(), kPort));

    // Eleven frames 200 ms apart span two seconds: the first is shown and sets the baseline, then one
    // a second.
    std::vector<std::string> pvt;
    for (int i = 0; i <= 10; ++i) pvt.push_back(NextPvtFrame());
    ASSERT_EQ(DecodedTowMs(pvt[10]) - DecodedTowMs(pvt[0]), 2000u);
    const std::string pvt2a =
        BuildFrame("[PVT2B]", FrameHeader{2200, DecodedTowMs(pvt[0]), 0, 0}, std::string(40, '\x11'));
    const std::string pvt2b =
        BuildFrame("[PVT2B]", FrameHeader{2200, DecodedTowMs(pvt[0]) + 200, 0, 0}, std::string(40, '\x22'));
    const std::string reply = "[OK]OUTPUT\r\n";

    receiver.Send(pvt[0] + pvt2a);
    for (int i = 1; i <= 10; ++i) receiver.Send(pvt[size_t(i)]);
    receiver.Send(pvt2b + reply + "[SYNC]\r\n");
    ASSERT_TRUE(receiver.WaitUntilSent(10000));
    ASSERT_TRUE(router.DrainUntil([&] { return !probe.packets.empty(); }));

    const std::vector<std::string> expectedBytes = {pvt[0], pvt2a, pvt[5], pvt[10], pvt2b, reply};
    ASSERT_EQ(SeenNames(),
              (std::vector<std::string>{"[PVT1B]", "[PVT2B]", "[PVT1B]", "[PVT1B]", "[PVT2B]", "[OK]"}));
    for (size_t i = 0; i < expectedBytes.size(); ++i) {
        EXPECT_EQ(view.seen[i].bytes, expectedBytes[i]) << "packet " << i;
        EXPECT_EQ(view.seen[i].sourceId, portId) << "packet " << i;
    }

    // Hidden again, the view hears nothing more from the port.
    EXPECT_EQ(Show(false), 0);
    receiver.Send(NextPvtFrame() + NextPvtFrame() + NextPvtFrame() + NextPvtFrame() + NextPvtFrame() + reply +
                  "[SYNC]\r\n");
    ASSERT_TRUE(router.DrainUntil([&] { return probe.packets.size() == 2; }));
    EXPECT_EQ(view.seen.size(), expectedBytes.size());

    EXPECT_TRUE(configurator->Channel(kPort).CloseSerialInput());
}
