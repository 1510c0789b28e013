// An input closed while a frame is half received: the framer's held bytes reach the windows that
// follow the input, as they reach the log, and before the window is told of the close. Each
// transport is closed many times with a frame cut at the close, since the handover races: every
// other run with the I/O worker idle, the others with the UI thread so far behind that the worker
// waits for it, holding the cut frame in its queue as the close comes.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/CQZTFlexIOPacket.h"
#include "flexio/FlexIODeviceFactory.h"
#include "flexio/FlexIOMessages.h"
#include "flexio/ReceiverSubscriptions.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/sim/SimulatedReceiverProtocol.h"
#include "tests/sim/SocketReceiver.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"

namespace {

constexpr int kChannel = CQZTFlexIOConfigurator::kReceiverChannel;
constexpr int kRuns = 50;
constexpr int kWholeFrames = 2;
// Not a message of the I/O layer: what the UI thread is behind with.
constexpr uint32_t kOtherWork = 0x0401;

// Follows the receiver's inputs as the views and the model's feed do: subscribes on each opened
// input and drops the subscriptions when told it closed.
class FollowingWindow : public MessageTarget {
  public:
    FollowingWindow(MessageRouter& router, CQZTFlexIOConfigurator& configurator)
        : router_(router), handle_(router.Register(this)), subscriptions_(configurator.Link(), handle_) {
        subscriptions_.Add("ALL");
        subscriptions_.SetEnabled(true);
        configurator.Events().RegisterEventWindow(handle_);
    }
    ~FollowingWindow() override { router_.Unregister(handle_); }

    WindowHandle Handle() const { return handle_; }
    FollowingWindow(const FollowingWindow&) = delete;
    FollowingWindow& operator=(const FollowingWindow&) = delete;

    intptr_t OnWindowMessage(WindowMessage& msg) override {
        if (msg.id == WM_FLEXIO_CONNECTION) {
            const int device = int(msg.wParam);
            if (IsClose(int(msg.lParam))) {
                bytesAtClose[device] = bytes[device];
            } else {
                opened[device] = true;
            }
            subscriptions_.OnConnectionEvent(device, int(msg.lParam));
        } else if (msg.id == WM_FLEXIO_PACKET) {
            if (const auto* packet = dynamic_cast<const CQZTFlexIOPacket*>(msg.payload.get())) {
                bytes[packet->GetSourceId()].append(packet->GetData(), packet->GetLength());
                ++packets[packet->GetSourceId()];
            }
        }
        return 1;
    }

    // Per device: what arrived, how many packets, and what had arrived when its close was told.
    std::map<int, std::string> bytes;
    std::map<int, int> packets;
    std::map<int, std::string> bytesAtClose;
    std::map<int, bool> opened;

  private:
    static bool IsClose(int event) { return event == FLEXIO_SERIAL_CLOSED || event == FLEXIO_ETHERNET_CLOSED; }

    MessageRouter& router_;
    const WindowHandle handle_;
    ReceiverSubscriptions subscriptions_;
};

class ClosedInputTailTest : public ::testing::Test {
  protected:
    // Whole frames, then the start of one more, cut a little further in on each run.
    static std::string CutStream(int run) {
        SimulatedReceiverProtocol source;
        const std::string frame = source.BuildOutput("PVT1B");
        std::string stream;
        for (int i = 0; i < kWholeFrames; ++i) stream += frame;
        const size_t cut = 1 + size_t(run) * 7 % (frame.size() - 1);
        return stream + frame.substr(0, cut);
    }

    // Runs that leave the UI thread behind give the window messages until the worker waits for it
    // at the stream's second frame.
    static bool UiBehind(int run) { return run % 2 == 1; }

    // Sends the run's stream and waits until the input holds the cut frame: the whole frames
    // before it in the same write have reached the window, or, with the UI thread behind, the
    // first of them has and the worker waits for room for the next.
    void SendCutStream(int run, int device, const std::function<void(const std::string&)>& send,
                       const std::function<bool()>& lineRead) {
        if (!UiBehind(run)) {
            send(CutStream(run));
            ASSERT_TRUE(router.DrainUntil([&] { return window.packets[device] == kWholeFrames && lineRead(); }));
            return;
        }
        QueueMessageRouter& queue = router.Router();
        while (queue.PendingFor(window.Handle()) + 1 < CQZTFlexIO::kWindowHighWater) {
            ASSERT_TRUE(queue.PostMessage(window.Handle(), kOtherWork, 0, 0));
        }
        send(CutStream(run));
        ASSERT_TRUE(WaitUntil(
            [&] { return queue.PendingFor(window.Handle()) == CQZTFlexIO::kWindowHighWater && lineRead(); }));
    }

    // Closes the input and waits for the window to be told; then the log holds every byte the
    // input read, and the window had all of them when it learned of the close.
    void CloseAndCompare(int run, int device, bool ethernet) {
        if (ethernet) {
            ASSERT_TRUE(configurator.Ethernet().Close());
        } else {
            ASSERT_TRUE(configurator.Channel(kChannel).CloseSerialInput());
        }
        ASSERT_TRUE(router.DrainUntil([&] { return window.bytesAtClose.count(device) != 0; }));
        ASSERT_TRUE(configurator.Channel(kChannel).CloseLogFile());
        const std::string logged = ReadFileBytes(LogPath(run));
        ASSERT_EQ(logged, CutStream(run)) << "run " << run << ": the log holds every byte read";
        EXPECT_EQ(window.bytesAtClose[device].size(), logged.size())
            << "run " << run << ": the window lacked "
            << static_cast<long long>(logged.size()) - static_cast<long long>(window.bytesAtClose[device].size())
            << " of the log's bytes when told of the close";
        EXPECT_EQ(window.bytes[device], logged) << "run " << run;
    }

    std::string LogPath(int run) const { return folder.PathOf("run" + std::to_string(run) + ".log"); }

    void OpenLog(int run) {
        ASSERT_TRUE(configurator.Channel(kChannel).OpenLogFile(LogPath(run) + ",0,w,b,ZEPH,0"));
    }

    ScopedQueueRouter router;
    TempDirectory folder;
    CQZTFlexIOConfigurator configurator{router, CreateFlexIODevice};
    FollowingWindow window{router, configurator};
};

}  // namespace

TEST_F(ClosedInputTailTest, APortClosedInAFrameGivesTheWindowsTheCutFrameBeforeTheClose) {
    for (int run = 0; run < kRuns && !HasFailure(); ++run) {
        PtyReceiver receiver;
        OpenLog(run);
        ASSERT_TRUE(
            configurator.Channel(kChannel).OpenSerialInput(receiver.SlavePath() + ",57600,N,ZEPH,0,0", true));
        const int device = configurator.Channel(kChannel).GetSerialInputId();
        ASSERT_TRUE(router.DrainUntil([&] { return window.opened[device]; }));

        // One write: once the whole frames are handed on and the line is empty, the cut frame
        // waits in the port's framer.
        SendCutStream(
            run, device, [&](const std::string& bytes) { receiver.Send(bytes); },
            [&] { return receiver.UnreadBytes() == 0; });
        if (HasFatalFailure()) return;
        CloseAndCompare(run, device, false);
    }
}

TEST_F(ClosedInputTailTest, ATcpLinkClosedInAFrameGivesTheWindowsTheCutFrameBeforeTheClose) {
    for (int run = 0; run < kRuns && !HasFailure(); ++run) {
        SocketReceiver receiver(SocketReceiver::Transport::kTcp);
        OpenLog(run);
        ASSERT_TRUE(configurator.Ethernet().Open(receiver.ConnectionString()));
        const int device = configurator.Ethernet().Id();
        ASSERT_TRUE(router.DrainUntil([&] { return window.opened[device]; }));

        // One write on loopback arrives in one piece, so once the whole frames are handed on
        // the cut frame waits in the link's framer.
        SendCutStream(
            run, device, [&](const std::string& bytes) { receiver.Send(bytes); }, [] { return true; });
        if (HasFatalFailure()) return;
        CloseAndCompare(run, device, true);
    }
}
