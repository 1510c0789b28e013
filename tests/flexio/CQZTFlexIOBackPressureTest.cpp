// The manager's queue under load: a device waits when the queue is full and is let go by Close
// and by shutdown; shutdown writes everything queued to the logs; a slow window slows the worker
// instead of losing packets at the router's cap.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "flexio/CQZTFlexIO.h"
#include "flexio/FlexIOMessages.h"
#include "tests/flexio/StreamingFakeDevice.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/WaitUntil.h"

namespace {

using Record = StreamingFakeDevice::Record;
using Script = StreamingFakeDevice::Script;

// Holds every thread that passes through it until it is opened.
class Gate {
  public:
    void Pass() {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    bool WaitForWaiter(int timeoutMs) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return waiting_ > 0; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int waiting_ = 0;
    bool open_ = false;
};

class CQZTFlexIOBackPressureTest : public ::testing::Test {
  protected:
    // A budget of a few packets, so a short script fills the queue.
    static constexpr size_t kBudget = 4096;

    void MakeManager(size_t budget = kBudget) {
        manager = std::make_unique<CQZTFlexIO>(router, 
            [this](int type, FlexIOErrorLog& errorLog) -> std::unique_ptr<CQZTFlexIODevice> {
                if (type == FLEXIO_DEVICE_FILE) return std::make_unique<StreamingFakeDevice>(errorLog, Script{}, log);
                return std::make_unique<StreamingFakeDevice>(errorLog, inputScript, input);
            },
            errorLog, budget);
        ASSERT_TRUE(manager->Start());
    }

    // Opens a log whose first write holds the worker at the gate, then the streaming input.
    void OpenGatedLogAndInput() {
        log->beforeWrite = [this] { gate.Pass(); };
        ASSERT_TRUE(manager->OpenOutputDevice(FLEXIO_DEVICE_FILE, "log", -1, &logId));
        ASSERT_TRUE(manager->OpenInputDevice(FLEXIO_DEVICE_COMPORT, "port", &inputId));
        ASSERT_TRUE(gate.WaitForWaiter(5000)) << "the worker reached the log";
        // Full, and the device waits: not one that was let go just before the worker stopped.
        ASSERT_TRUE(WaitUntil([&] {
            return manager->DevicesWaitingForRoom() == 1 && manager->QueuedBytes() > kBudget - 64;
        })) << "the queue filled up";
    }

    FlexIOErrorLog errorLog;  // outlives the manager, which logs to it
    ScopedQueueRouter router;
    std::shared_ptr<Record> input = std::make_shared<Record>();
    std::shared_ptr<Record> log = std::make_shared<Record>();
    Script inputScript{{}, true, false, "held-bytes", DEVICE_OPEN};
    Gate gate;
    int inputId = 0;
    int logId = 0;
    std::unique_ptr<CQZTFlexIO> manager;
};

}  // namespace

TEST_F(CQZTFlexIOBackPressureTest, QueueHoldsTheDeviceAtItsBudgetInsteadOfGrowing) {
    MakeManager();
    ASSERT_NO_FATAL_FAILURE(OpenGatedLogAndInput());
    const size_t delivered = input->Delivered().size();
    // The device stopped near the budget: it is not producing while it waits.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(input->Delivered().size(), delivered);
    EXPECT_LT(delivered, 2 * kBudget);
    gate.Open();
    manager->CloseInputDevice(inputId);
    manager.reset();
}

TEST_F(CQZTFlexIOBackPressureTest, CloseLetsAWaitingDeviceGoAndLosesNothing) {
    MakeManager();
    ASSERT_NO_FATAL_FAILURE(OpenGatedLogAndInput());
    // Close joins the device thread, which waits for room the stuck worker cannot make, and
    // does not wait on for the worker to hand on what the device left, but says so.
    const int notHandedOn = errorLog.GetCount(266);
    EXPECT_EQ(manager->CloseInputDevice(inputId), FLEXIO_DONE);
    EXPECT_TRUE(input->closed);
    EXPECT_EQ(errorLog.GetCount(266), notHandedOn + 1);
    gate.Open();
    const std::string all = input->Delivered();
    EXPECT_NE(all.find("held-bytes"), std::string::npos);
    ASSERT_TRUE(WaitUntil([&] { return log->Written().size() == all.size(); }));
    EXPECT_EQ(log->Written(), all);
}

TEST_F(CQZTFlexIOBackPressureTest, ShutdownLetsAWaitingDeviceGoAndWritesTheQueueToTheLog) {
    MakeManager();
    ASSERT_NO_FATAL_FAILURE(OpenGatedLogAndInput());
    std::thread shutdown([&] { manager.reset(); });
    // The inputs close first, while the worker still cannot make room.
    ASSERT_TRUE(WaitUntil([&] { return input->closed.load(); }));
    EXPECT_FALSE(log->closed) << "the log outlives the inputs";
    gate.Open();
    shutdown.join();
    EXPECT_TRUE(log->closed);
    const std::string all = input->Delivered();
    EXPECT_EQ(log->Written().size(), all.size());
    EXPECT_EQ(log->Written(), all) << "every byte read, the held bytes last";
}

TEST_F(CQZTFlexIOBackPressureTest, ShutdownUnderFullLoadLeavesTheLogEqualToEverythingRead) {
    MakeManager(CQZTFlexIOBackPressureTest::kBudget * 16);
    ASSERT_TRUE(manager->OpenOutputDevice(FLEXIO_DEVICE_FILE, "log", -1, &logId));
    ASSERT_TRUE(manager->OpenInputDevice(FLEXIO_DEVICE_COMPORT, "port", &inputId));
    RecordingWindow window{router};
    manager->SubscribeWindow(inputId, "ALL", CALLBACK_POST_PACKET, window.Handle());
    ASSERT_TRUE(WaitUntil([&] { return input->Delivered().size() > 100000; }));
    manager.reset();
    EXPECT_EQ(log->Written(), input->Delivered());
}

TEST_F(CQZTFlexIOBackPressureTest, WorkerWaitsForASlowWindowInsteadOfOverrunningTheRouterCap) {
    const size_t total = MessageRouter::kMaxPendingPerWindow + 2000;
    for (size_t i = 0; i < total; ++i) inputScript.packets.push_back("[OK]" + std::to_string(i) + "\r\n");
    inputScript.stream = false;
    inputScript.heldAtClose.clear();
    inputScript.waitForRelease = true;
    MakeManager(FlexIOPacketQueue::kDefaultBudgetBytes);
    ASSERT_TRUE(manager->OpenInputDevice(FLEXIO_DEVICE_COMPORT, "port", &inputId));
    RecordingWindow window{router};
    manager->SubscribeWindow(inputId, "ALL", CALLBACK_POST_PACKET, window.Handle());
    manager->ReleaseInputDevice(inputId);

    // Nobody drains: the worker fills the window up to its high-water mark and waits there.
    MessageRouter& queue = router.Router();
    ASSERT_TRUE(WaitUntil([&] { return queue.PendingFor(window.Handle()) >= CQZTFlexIO::kWindowHighWater; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(queue.PendingFor(window.Handle()), CQZTFlexIO::kWindowHighWater);
    EXPECT_EQ(queue.DroppedCount(), 0u);

    ASSERT_TRUE(router.DrainUntil([&] { return window.packets.size() == total; }));
    EXPECT_EQ(queue.DroppedCount(), 0u);
    EXPECT_EQ(window.packets.front().bytes, "[OK]0\r\n");
    EXPECT_EQ(window.packets.back().bytes, "[OK]" + std::to_string(total - 1) + "\r\n");
}

TEST_F(CQZTFlexIOBackPressureTest, ShutdownIsNotHeldUpByAFullWindowAndStillFillsTheLog) {
    for (int i = 0; i < int(MessageRouter::kMaxPendingPerWindow); ++i) inputScript.packets.push_back("[OK]x\r\n");
    inputScript.stream = false;
    // Held until the window has subscribed: packets dispatched before that reach no window.
    inputScript.waitForRelease = true;
    MakeManager(FlexIOPacketQueue::kDefaultBudgetBytes);
    ASSERT_TRUE(manager->OpenOutputDevice(FLEXIO_DEVICE_FILE, "log", -1, &logId));
    ASSERT_TRUE(manager->OpenInputDevice(FLEXIO_DEVICE_COMPORT, "port", &inputId));
    RecordingWindow window{router};
    manager->SubscribeWindow(inputId, "ALL", CALLBACK_POST_PACKET, window.Handle());
    manager->ReleaseInputDevice(inputId);
    ASSERT_TRUE(WaitUntil([&] { return router.Router().PendingFor(window.Handle()) >= CQZTFlexIO::kWindowHighWater; }));
    manager.reset();
    EXPECT_EQ(log->Written(), input->Delivered());
}
