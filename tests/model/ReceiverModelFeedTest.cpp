/*
 * Drives a ReceiverModelFeed over a fixture of fake input devices and checks, through model
 * observers, what reaches the model. Each packet from the serial, playback and network inputs must
 * arrive once, carrying its input's source id. A reopened port is followed again and a closed one
 * no longer. FollowOpenInputs takes a port whose open event is still queued, and a destroyed feed
 * leaves no subscription behind. A closing port's last bytes reach the model before the close is
 * told.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message/CZephPVT1B.h"
#include "flexio/FlexIOMessages.h"
#include "model/ReceiverModelFeed.h"
#include "tests/support/FakeInputsFixture.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/InputSubscriptions.h"

namespace {

// Records each update's name and source id, and the time of week of the updates that hold a
// CZephPVT1B; As gives null for other messages.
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

// Keeps the bytes of every packet the model takes.
class ByteObserver : public ReceiverObserver {
  public:
    void OnReceiverUpdate(const ReceiverUpdate& update) override { taken.emplace_back(update.Bytes()); }
    std::vector<std::string> taken;
};

// Not a message of the I/O layer: what the UI thread is behind with.
constexpr uint32_t kOtherWork = 0x0401;

// The feed on a configurator of fake devices.
class ReceiverModelFeedTest : public FakeInputsFixture {
  protected:
    // The observers are added once every member, the feed included, has been built.
    ReceiverModelFeedTest() {
        model.AddObserver(observer);
        model.AddObserver(bytes);
    }

    GlonassChannelTable channels;
    ReceiverModel model{channels};
    TowObserver observer;
    ByteObserver bytes;
    // Declared last, so it is built after the model it feeds and destroyed before it.
    ReceiverModelFeed feed{services, model};
};

TEST_F(ReceiverModelFeedTest, EveryPacketOfEachOpenInputReachesTheModelOnce) {
    FakeDevice* port = OpenSerial();
    FakeDevice* playback = OpenPlayback();
    FakeDevice* network = OpenNetwork();
    Deliver(port, ZeroPvtFrame(1000));
    Deliver(playback, ZeroPvtFrame(2000));
    Deliver(network, ZeroPvtFrame(3000));
    Deliver(port, "[OK]\r\n");

    // Each PVT is counted exactly once, whichever of the three inputs carried it.
    EXPECT_EQ(observer.tows, (std::vector<uint32_t>{1000, 2000, 3000}));
    // Every packet, the probe's own included, once each.
    EXPECT_EQ(observer.names, (std::vector<std::string>{"[PVT1B]", "[SYNC]", "[PVT1B]", "[SYNC]", "[PVT1B]",
                                                        "[SYNC]", "[OK]", "[SYNC]"}));
    // Eight updates in all; the first, third and fifth are the PVT frames, each carrying the id of
    // the input that delivered it.
    ASSERT_EQ(observer.sources.size(), 8u);
    EXPECT_EQ(observer.sources[0], configurator->Channel(kPort).GetSerialInputId());
    EXPECT_EQ(observer.sources[2], configurator->Playback().GetPlaybackFileId());
    EXPECT_EQ(observer.sources[4], configurator->Ethernet().Id());
    // The model's latest PVT is the last one delivered, at 3000.
    ASSERT_NE(model.Latest(MessageId::kPvt1b), nullptr);
    EXPECT_EQ(model.Latest(MessageId::kPvt1b)->message->GetTowMs(), 3000u);
}

TEST_F(ReceiverModelFeedTest, AReopenedPortIsFollowedAndAClosedOneNoLonger) {
    FakeDevice* port = OpenSerial();
    Deliver(port, ZeroPvtFrame(1000));
    ASSERT_TRUE(configurator->Channel(kPort).CloseSerialInput());
    // Draining delivers the close before the port is reopened, so the feed sees the close first
    // and then the open.
    router.Router().Drain();
    port = OpenSerial();
    Deliver(port, ZeroPvtFrame(2000));
    EXPECT_EQ(observer.tows, (std::vector<uint32_t>{1000, 2000}));
    // The last update comes from the reopened port and carries its current id.
    EXPECT_EQ(observer.sources.back(), configurator->Channel(kPort).GetSerialInputId());
}

TEST_F(ReceiverModelFeedTest, AskedToFollowTheOpenInputsItTakesAPortWhoseOpenEventIsStillQueued) {
    // Runs twice on the same fixture: once leaving the port to its open event, once after
    // FollowOpenInputs.
    for (const bool follow : {false, true}) {
        SCOPED_TRACE(follow ? "followed" : "left to its event");
        ASSERT_TRUE(configurator->Channel(kPort).OpenSerialInput(kSerial, true));
        ASSERT_TRUE(SubscribeToSerialInput(*configurator, "[SYNC]", probe.Handle(), kPort));
        if (follow) model.FollowOpenInputs();
        FakeDevice* port = devices.back();
        observer.tows.clear();
        port->Emit(ZeroPvtFrame(1000), PACKET_ZEPH);
        port->Emit("[SYNC]\r\n", PACKET_ZEPH);
        // Both are dispatched before the open event is delivered.
        ASSERT_TRUE(WaitUntil([&] { return router.Router().PendingFor(probe.Handle()) > 0; }));
        router.Router().Drain();
        // Without following, the PVT sent before the open event is delivered is not taken; with
        // following, it is taken once.
        EXPECT_EQ(observer.tows, follow ? std::vector<uint32_t>{1000} : std::vector<uint32_t>{});
        // Closing and draining leaves no open port for the next round.
        ASSERT_TRUE(configurator->Channel(kPort).CloseSerialInput());
        router.Router().Drain();
    }
}

TEST_F(ReceiverModelFeedTest, GoneFeedLeavesNoSubscriptionBehind) {
    FakeDevice* port = OpenSerial();
    {
        // The second feed lives only in the inner scope. The frame sent while it lives reaches its
        // model; the frame sent after it is gone does not. The fixture's own model gets both.
        ReceiverModel other{channels};
        TowObserver seen;
        other.AddObserver(seen);
        {
            ReceiverModelFeed second{services, other};
            Deliver(port, ZeroPvtFrame(1000));
        }
        Deliver(port, ZeroPvtFrame(2000));
        EXPECT_EQ(seen.tows, (std::vector<uint32_t>{1000}));
        other.FollowOpenInputs();  // the gone feed is not asked
    }
    EXPECT_EQ(observer.tows, (std::vector<uint32_t>{1000, 2000}));
}

// A port closed while the UI thread is behind and a frame is cut short: what its framer held
// reaches the model before the feed is told of the close.
TEST_F(ReceiverModelFeedTest, ThePortsLastBytesReachTheModelBeforeItsCloseIsTold) {
    FakeDevice* port = OpenSerial();
    // Bytes taken while opening are dropped, so only the packets below are counted.
    bytes.taken.clear();
    // Records the connection events the configurator sends, here the serial close.
    RecordingWindow told{router};
    ASSERT_TRUE(configurator->Events().RegisterEventWindow(told.Handle()));
    const std::string cut = ZeroPvtFrame(3000).substr(0, 20);
    // When closed, the device emits the first 20 bytes of a PVT frame as raw bytes: a frame cut
    // short.
    port->onClose = [&] { port->Emit(cut, PACKET_RAW); };

    // The feed is so far behind that the worker waits for it at the second frame.
    QueueMessageRouter& queue = router.Router();
    // Fills the feed's queue with other work until it stands one below kWindowHighWater.
    while (queue.PendingFor(feed.Handle()) + 1 < CQZTFlexIO::kWindowHighWater) {
        ASSERT_TRUE(queue.PostMessage(feed.Handle(), kOtherWork, 0, 0));
    }
    port->Emit(ZeroPvtFrame(1000), PACKET_ZEPH);
    port->Emit(ZeroPvtFrame(2000), PACKET_ZEPH);
    // The wait ends once the frames have brought the queue to the high water, before the port is
    // closed.
    ASSERT_TRUE(WaitUntil([&] { return queue.PendingFor(feed.Handle()) == CQZTFlexIO::kWindowHighWater; }));
    ASSERT_TRUE(configurator->Channel(kPort).CloseSerialInput());

    size_t takenAtClose = 0;
    // Drains until the window has been told of the serial close, and notes how many packets' bytes
    // the model had taken at that moment.
    ASSERT_TRUE(router.DrainUntil([&] {
        if (told.connections.empty() || told.connections.back().event != FLEXIO_SERIAL_CLOSED) return false;
        takenAtClose = bytes.taken.size();
        return true;
    }));
    EXPECT_EQ(observer.tows, (std::vector<uint32_t>{1000, 2000}));
    // Three packets by the time of the close: both frames and the cut bytes, the cut ones last.
    ASSERT_EQ(takenAtClose, 3u);
    EXPECT_EQ(bytes.taken.back(), cut);
}

}  // namespace
