// Real devices under load through the configurator: a shutdown while the worker is held up by a
// busy window still leaves every byte read in the log, a playback opened while the UI thread
// is busy reaches a view from its first frame, and a fast TCP stream leaves a window's backlog
// far below the router's cap.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "flexio/CQZTFlexIO.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIODeviceFactory.h"
#include "flexio/FlexIOMessages.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/sim/SimulatedReceiverProtocol.h"
#include "tests/sim/SocketReceiver.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/InputSubscriptions.h"

namespace {

constexpr int kLoadPort = CQZTFlexIOConfigurator::kReceiverChannel;

// Subscribes to the playback when it learns that the playback opened, as the views do.
class PlaybackView : public RecordingWindow {
  public:
    PlaybackView(MessageRouter& router, CQZTFlexIOConfigurator& configurator)
        : RecordingWindow(router), configurator_(configurator) {}
    intptr_t OnWindowMessage(WindowMessage& msg) override {
        if (msg.id == WM_FLEXIO_CONNECTION && msg.lParam == FLEXIO_PLAYBACK_OPENED) {
            SubscribeToPlaybackFile(configurator_, "ALL", Handle());
        }
        return RecordingWindow::OnWindowMessage(msg);
    }

  private:
    CQZTFlexIOConfigurator& configurator_;
};

// A view that keeps up with any stream: it only counts the packets it is given.
class CountingWindow : public MessageTarget {
  public:
    explicit CountingWindow(MessageRouter& router) : router_(router), handle_(router.Register(this)) {}
    ~CountingWindow() override { router_.Unregister(handle_); }
    CountingWindow(const CountingWindow&) = delete;
    CountingWindow& operator=(const CountingWindow&) = delete;

    WindowHandle Handle() const { return handle_; }
    intptr_t OnWindowMessage(WindowMessage& msg) override {
        if (msg.id != WM_FLEXIO_PACKET) return 0;
        ++packets;
        return 1;
    }

    size_t packets = 0;

  private:
    MessageRouter& router_;
    const WindowHandle handle_;
};

std::string Joined(const std::vector<RecordingWindow::Packet>& packets) {
    std::string all;
    for (const auto& p : packets) all += p.bytes;
    return all;
}

}  // namespace

TEST(FlexIOLoadIntegrationTest, ShutdownWithTheWorkerHeldUpByABusyWindowLogsEveryByteRead) {
    ScopedQueueRouter router;
    PtyReceiver receiver;
    TempDirectory folder;
    const std::string path = folder.PathOf("run.log");
    RecordingWindow window{router};
    auto configurator = std::make_unique<CQZTFlexIOConfigurator>(router, CreateFlexIODevice);
    ASSERT_TRUE(
        configurator->Channel(kLoadPort).OpenSerialInput(receiver.SlavePath() + ",57600,N,ZEPH,0,0", true));
    ASSERT_TRUE(configurator->Channel(kLoadPort).OpenLogFile(path + ",0,w,b,ZEPH,0"));
    ASSERT_TRUE(SubscribeToSerialInput(*configurator, "ALL", window.Handle(), kLoadPort));

    // More frames than the window may have pending: nobody drains, so the worker stops at the
    // window's high-water mark while the port goes on reading into the queue.
    const int frames = int(CQZTFlexIO::kWindowHighWater) + 3000;
    receiver.SendBurst("PVT1B", frames);
    receiver.Send(SimulatedReceiverProtocol::NmeaSentence("GPGGA,120000,4656.88,N"));
    receiver.Send("[OK]tail without its line end");
    // The port reads the line to its end while the worker waits at the mark.
    ASSERT_TRUE(receiver.WaitUntilAllRead(20000)) << receiver.UnreadBytes() << " bytes unread";
    ASSERT_TRUE(WaitUntil([&] {
        return router.Router().PendingFor(window.Handle()) >= CQZTFlexIO::kWindowHighWater;
    })) << router.Router().PendingFor(window.Handle()) << " pending";
    EXPECT_EQ(router.Router().PendingFor(window.Handle()), CQZTFlexIO::kWindowHighWater);

    configurator.reset();
    EXPECT_EQ(ReadFileBytes(path), receiver.SentBytes()) << "queued packets and held bytes reach the log";
}

TEST(FlexIOLoadIntegrationTest, PlaybackOpenedWhileTheUiThreadIsBusyReachesTheViewFromItsFirstFrame) {
    ScopedQueueRouter router;
    TempDirectory folder;
    SimulatedReceiverProtocol source;
    std::string log = source.BuildBurst("PVT1B", 400);
    log += SimulatedReceiverProtocol::NmeaSentence("GPGGA,120000,4656.88,N");
    log += source.BuildBurst("CHNLSTATUS1B", 100);
    const std::string path = folder.Write("play.log", log);

    CQZTFlexIOConfigurator configurator(router, CreateFlexIODevice);
    PlaybackView view(router, configurator);
    ASSERT_TRUE(configurator.Events().RegisterEventWindow(view.Handle()));
    // The fastest pace: no wait after each frame.
    ASSERT_TRUE(configurator.Playback().OpenPlaybackFile(path + ",0,r,b,ZEPH,0"));
    // The UI thread is busy elsewhere before it gets to the opened event.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    ASSERT_TRUE(router.DrainUntil([&] {
        for (const auto& c : view.connections) {
            if (c.event == FLEXIO_PLAYBACK_ENDED) return true;
        }
        return false;
    }));
    ASSERT_FALSE(view.packets.empty());
    EXPECT_EQ(view.packets.back().bytes, std::string("EOF\0", 4));
    view.packets.pop_back();
    EXPECT_EQ(Joined(view.packets), log) << "every frame, the first included";
    EXPECT_EQ(view.packets.front().name, "[PVT1B]");
}

// The worker hands a fast stream's packets on in long batches; the UI thread is woken as a batch
// goes, not only at its end, so it drains while the batch is posted.
TEST(FlexIOLoadIntegrationTest, AFastTcpStreamKeepsAWindowsBacklogFarBelowTheRoutersCap) {
    ScopedQueueRouter router;
    SocketReceiver receiver(SocketReceiver::Transport::kTcp);
    RecordingWindow events{router};
    CountingWindow window(router);
    CQZTFlexIOConfigurator configurator(router, CreateFlexIODevice);
    ASSERT_TRUE(configurator.Events().RegisterEventWindow(events.Handle()));
    ASSERT_TRUE(configurator.Ethernet().Open(receiver.ConnectionString()));
    ASSERT_TRUE(router.DrainUntil([&] { return !events.connections.empty(); }));
    ASSERT_EQ(events.connections[0].event, FLEXIO_ETHERNET_OPENED);
    ASSERT_TRUE(SubscribeToEthernetInput(configurator, "ALL", window.Handle()));

    const size_t frames = 60000;
    receiver.SendBurst("PVT1B", int(frames));
    // The UI thread's loop: it sleeps until woken, then takes everything pending at once.
    size_t mostTaken = 0;
    ASSERT_TRUE(WaitUntil([&] {
        while (router.Router().WaitForMessages(50)) mostTaken = std::max(mostTaken, router.Router().Drain());
        return window.packets >= frames;
    })) << window.packets << " of " << frames << " frames";
    EXPECT_EQ(router.Router().DroppedCount(), 0u);
    // Woken only as each batch ended, the window filled up to the worker's high-water mark before
    // the UI thread was told. (A post from another thread may land on the count the worker's
    // batch looks for, so it can give its wake-up one run late.)
    EXPECT_LE(router.Router().MostPendingAtWake(), 2 * MessageRouter::kPostsPerHeldWake);
    // What the UI thread found also depends on how the machine schedules it (up to about 4,300 on a
    // busy machine), so the bound only keeps it clear of the high-water mark a held wake-up reached.
    EXPECT_LT(mostTaken, MessageRouter::kMaxPendingPerWindow * 7 / 10);
}
