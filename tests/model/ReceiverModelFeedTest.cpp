#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flexio/CQZTFlexIOConfigurator.h"
#include "message/CZephPVT1B.h"
#include "model/ReceiverModelFeed.h"
#include "tests/support/FakeDevice.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScriptedPrompter.h"

namespace {

class TowObserver : public ReceiverObserver {
  public:
    void OnReceiverUpdate(const ReceiverUpdate& update) override {
        names.emplace_back(update.name);
        sources.push_back(update.sourceId);
        if (const auto* pvt = update.As<CZephPVT1B>()) tows.push_back(pvt->GetTowMs());
    }
    std::vector<std::string> names;
    std::vector<int> sources;
    std::vector<uint32_t> tows;
};

// The feed on a configurator of fake devices; a probe subscribed to "[SYNC]" tells when what a
// device emitted before it has been delivered.
class ReceiverModelFeedTest : public ::testing::Test {
  protected:
    static constexpr int kPort = CQZTFlexIOConfigurator::kReceiverChannel;

    ReceiverModelFeedTest() { model.AddObserver(observer); }

    FakeDevice* OpenSerial() {
        EXPECT_TRUE(configurator.OpenSerialInput("/dev/ttyUSB0,57600,N,ZEPH,0,0", true, kPort));
        EXPECT_TRUE(configurator.SubscribeToSerialInput("[SYNC]", probe.Handle(), kPort));
        return Opened();
    }
    FakeDevice* OpenPlayback() {
        EXPECT_TRUE(configurator.OpenPlaybackFile("/logs/a.dat,0,r,b,ZEPH,0"));
        EXPECT_TRUE(configurator.SubscribeToPlaybackFile("[SYNC]", probe.Handle()));
        return Opened();
    }
    FakeDevice* OpenNetwork() {
        EXPECT_TRUE(configurator.OpenEthernetInput("192.168.1.2,4361,1"));
        EXPECT_TRUE(configurator.SubscribeToEthernetInput("[SYNC]", probe.Handle()));
        return Opened();
    }

    void Deliver(FakeDevice* device, const std::string& bytes) {
        device->Emit(bytes, PACKET_ZEPH);
        const size_t before = probe.packets.size();
        device->Emit("[SYNC]\r\n", PACKET_ZEPH);
        ASSERT_TRUE(router.DrainUntil([&] { return probe.packets.size() > before; }));
    }

    ScopedQueueRouter router;
    RecordingWindow probe{router};
    std::vector<FakeDevice*> devices;
    CQZTFlexIOConfigurator configurator{router, [this](int, FlexIOErrorLog& errorLog) {
                                            auto device = std::make_unique<FakeDevice>(errorLog);
                                            devices.push_back(device.get());
                                            return std::unique_ptr<CQZTFlexIODevice>(std::move(device));
                                        }};
    ScriptedPrompter prompter;
    const ReceiverWindowServices services{router, configurator, configurator, prompter};
    GlonassChannelTable channels;
    ReceiverModel model{channels};
    TowObserver observer;
    ReceiverModelFeed feed{services, model};

  private:
    FakeDevice* Opened() {
        router.Router().Drain();
        return devices.back();
    }
};

TEST_F(ReceiverModelFeedTest, EveryPacketOfEachOpenInputReachesTheModelOnce) {
    FakeDevice* port = OpenSerial();
    FakeDevice* playback = OpenPlayback();
    FakeDevice* network = OpenNetwork();
    Deliver(port, ZeroPvtFrame(1000));
    Deliver(playback, ZeroPvtFrame(2000));
    Deliver(network, ZeroPvtFrame(3000));
    Deliver(port, "[OK]\r\n");

    EXPECT_EQ(observer.tows, (std::vector<uint32_t>{1000, 2000, 3000}));
    // Every packet, the probe's own included, once each.
    EXPECT_EQ(observer.names, (std::vector<std::string>{"[PVT1B]", "[SYNC]", "[PVT1B]", "[SYNC]", "[PVT1B]",
                                                        "[SYNC]", "[OK]", "[SYNC]"}));
    ASSERT_EQ(observer.sources.size(), 8u);
    EXPECT_EQ(observer.sources[0], configurator.GetSerialInputId(kPort));
    EXPECT_EQ(observer.sources[2], configurator.GetPlaybackFileId());
    EXPECT_EQ(observer.sources[4], configurator.GetEthernetInputId());
    ASSERT_NE(model.Latest(MessageId::kPvt1b), nullptr);
    EXPECT_EQ(model.Latest(MessageId::kPvt1b)->message->GetTowMs(), 3000u);
}

TEST_F(ReceiverModelFeedTest, AReopenedPortIsFollowedAndAClosedOneNoLonger) {
    FakeDevice* port = OpenSerial();
    Deliver(port, ZeroPvtFrame(1000));
    ASSERT_TRUE(configurator.CloseSerialInput(kPort));
    router.Router().Drain();
    port = OpenSerial();
    Deliver(port, ZeroPvtFrame(2000));
    EXPECT_EQ(observer.tows, (std::vector<uint32_t>{1000, 2000}));
    EXPECT_EQ(observer.sources.back(), configurator.GetSerialInputId(kPort));
}

TEST_F(ReceiverModelFeedTest, GoneFeedLeavesNoSubscriptionBehind) {
    FakeDevice* port = OpenSerial();
    {
        ReceiverModel other{channels};
        TowObserver seen;
        other.AddObserver(seen);
        {
            ReceiverModelFeed second{services, other};
            Deliver(port, ZeroPvtFrame(1000));
        }
        Deliver(port, ZeroPvtFrame(2000));
        EXPECT_EQ(seen.tows, (std::vector<uint32_t>{1000}));
    }
    EXPECT_EQ(observer.tows, (std::vector<uint32_t>{1000, 2000}));
}

}  // namespace
