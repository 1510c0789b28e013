/*
 * Tests for QtMessageRouter, which hands out a WindowHandle per registered MessageTarget and
 * delivers WindowMessages posted to that handle, from any thread, on the Qt UI thread during event
 * pumping. RecordingTarget stores each delivery and whether it arrived on the UI thread, and can
 * run a hook inside the handler. CountedPayload reports its destruction, so the tests can see when
 * the router frees a message's payload. The tests cover per-sender ordering, posts made during
 * delivery, and freeing payloads that are never delivered.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/qt/QtMessageRouter.h"
#include "tests/supportqt/PumpEvents.h"

namespace {

// Bumps the shared counter when destroyed, so a test can tell exactly when the router released the
// payload.
struct CountedPayload : MessagePayload {
    explicit CountedPayload(std::atomic<int>& destroyed) : destroyed(destroyed) {}
    ~CountedPayload() override { ++destroyed; }
    std::atomic<int>& destroyed;
};

class RecordingTarget : public MessageTarget {
  public:
    struct Received {
        uintptr_t wParam;
        intptr_t lParam;
        bool onUiThread;
    };
    // Records the message and thread, then runs the optional hook; the return value is not checked
    // by these tests.
    intptr_t OnWindowMessage(WindowMessage& msg) override {
        received.push_back({msg.wParam, msg.lParam, QThread::currentThread() == qApp->thread()});
        if (onMessage) onMessage(msg);
        return 0;
    }
    std::vector<Received> received;
    std::function<void(WindowMessage&)> onMessage;
};

// Builds a message with an optional payload whose ownership moves into the message.
WindowMessage Msg(uint32_t id, uintptr_t wParam, intptr_t lParam,
                  std::unique_ptr<MessagePayload> payload = nullptr) {
    return WindowMessage{id, wParam, lParam, std::move(payload)};
}

}  // namespace

// Four threads each post 500 messages carrying their own sequence number in wParam and their
// sender index in lParam; only after all senders have joined does the test pump until 2000
// messages arrive.
TEST(QtMessageRouterTest, PostsFromSeveralThreadsAreDeliveredOnTheUiThreadInEachSendersOrder) {
    QtMessageRouter router;
    RecordingTarget target;
    const WindowHandle handle = router.Register(&target);
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;

    std::vector<std::thread> senders;
    for (int sender = 0; sender < kThreads; ++sender) {
        senders.emplace_back([&router, handle, sender] {
            for (int i = 0; i < kPerThread; ++i) router.PostMessage(handle, Msg(0x464, uintptr_t(i), sender));
        });
    }
    for (std::thread& sender : senders) sender.join();

    ASSERT_TRUE(PumpUntil([&] { return target.received.size() == size_t(kThreads * kPerThread); }));
    EXPECT_EQ(router.DroppedCount(), 0u);
    // One expected counter per sender: messages of different senders may interleave freely, but
    // each sender's must come in order, e.g. sender 2's third message must carry wParam 2.
    std::vector<int> next(kThreads, 0);
    for (const auto& received : target.received) {
        EXPECT_TRUE(received.onUiThread);
        ASSERT_GE(received.lParam, 0);
        ASSERT_LT(received.lParam, kThreads);
        EXPECT_EQ(received.wParam, uintptr_t(next[received.lParam]++)) << "sender " << received.lParam;
    }
    // A further pump after everything arrived checks that nothing is delivered a second time.
    PumpEvents();
    EXPECT_EQ(target.received.size(), size_t(kThreads * kPerThread)) << "nothing delivered twice";
}

// Each delivery posts the next number from inside the handler, so 0 leads to 1, 2 and 3, four
// deliveries in all; a post made during dispatch must schedule another wake-up rather than be left
// waiting.
TEST(QtMessageRouterTest, APostMadeByAHandlerIsDeliveredByALaterWakeUp) {
    QtMessageRouter router;
    RecordingTarget target;
    const WindowHandle handle = router.Register(&target);
    target.onMessage = [&](WindowMessage& msg) {
        if (msg.wParam < 3) router.PostMessage(handle, Msg(0x464, msg.wParam + 1, 0));
    };
    ASSERT_TRUE(router.PostMessage(handle, Msg(0x464, 0, 0)));
    ASSERT_TRUE(PumpUntil([&] { return target.received.size() == 4; }));
    EXPECT_EQ(target.received.back().wParam, 3u);
}

// The counter rises by one at each step: a refused post frees its payload at once, Unregister
// frees one still pending, a post to the removed handle is refused and freed, and destroying the
// router frees the last.
TEST(QtMessageRouterTest, PayloadsOfDeadHandlesAndOfADestroyedRouterAreFreed) {
    std::atomic<int> destroyed{0};
    RecordingTarget target;
    {
        QtMessageRouter router;
        const WindowHandle handle = router.Register(&target);
        EXPECT_FALSE(
            router.PostMessage(handle + 100, Msg(0x464, 0, 0, std::make_unique<CountedPayload>(destroyed))));
        EXPECT_EQ(destroyed, 1) << "never registered";

        ASSERT_TRUE(
            router.PostMessage(handle, Msg(0x464, 0, 0, std::make_unique<CountedPayload>(destroyed))));
        router.Unregister(handle);
        EXPECT_EQ(destroyed, 2) << "freed when its window went away before delivery";
        EXPECT_FALSE(
            router.PostMessage(handle, Msg(0x464, 0, 0, std::make_unique<CountedPayload>(destroyed))));
        EXPECT_EQ(destroyed, 3);

        const WindowHandle other = router.Register(&target);
        ASSERT_TRUE(router.PostMessage(other, Msg(0x464, 0, 0, std::make_unique<CountedPayload>(destroyed))));
    }
    EXPECT_EQ(destroyed, 4) << "a router destroyed with messages pending frees them";
    // Its wake-up event went with it: nothing is delivered to a dead router.
    PumpEvents();
    EXPECT_TRUE(target.received.empty());
}
