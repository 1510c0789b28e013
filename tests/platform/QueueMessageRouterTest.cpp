#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "RouterTestTypes.h"
#include "platform/QueueMessageRouter.h"
#include "tests/support/WaitUntil.h"

namespace {

using namespace std::chrono_literals;
using SteadyTime = std::chrono::steady_clock;

TEST(QueueMessageRouterTest, DrainDeliversOnTheCallingThread) {
    QueueMessageRouter router;
    RecordingTarget target;
    std::thread::id calledOn;
    target.onMessage = [&](WindowMessage&) { return calledOn = std::this_thread::get_id(), 0; };
    const WindowHandle handle = router.Register(&target);
    std::thread([&] { router.PostMessage(handle, Msg(1)); }).join();
    EXPECT_EQ(router.Drain(), 1u);
    EXPECT_EQ(calledOn, std::this_thread::get_id());
}

TEST(QueueMessageRouterTest, WaitForMessagesWakesOnAPostFromAnotherThread) {
    QueueMessageRouter router;
    RecordingTarget target;
    const WindowHandle handle = router.Register(&target);
    auto poster = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(20ms);
        return router.PostMessage(handle, Msg(1));
    });
    EXPECT_TRUE(router.WaitForMessages(kHangGuardMs));
    EXPECT_TRUE(poster.get());
    EXPECT_EQ(router.Drain(), 1u);
}

TEST(QueueMessageRouterTest, WaitForMessagesReturnsAtOnceWhenSomethingIsPending) {
    QueueMessageRouter router;
    RecordingTarget target;
    const WindowHandle handle = router.Register(&target);
    router.PostMessage(handle, Msg(1));
    EXPECT_TRUE(router.WaitForMessages(0));
    EXPECT_TRUE(router.WaitForMessages(0));  // waiting does not consume what is pending
}

TEST(QueueMessageRouterTest, WaitForMessagesIgnoresPostsAlreadyDrainedOrFreed) {
    QueueMessageRouter router;
    RecordingTarget target;
    const WindowHandle handle = router.Register(&target);
    for (int i = 0; i < 3; ++i) router.PostMessage(handle, Msg(1));
    router.Drain();
    EXPECT_FALSE(router.WaitForMessages(0));

    const WindowHandle other = router.Register(&target);
    router.PostMessage(other, Msg(2));
    router.Unregister(other);
    EXPECT_FALSE(router.WaitForMessages(20));
}

TEST(QueueMessageRouterTest, WaitForMessagesTimesOut) {
    QueueMessageRouter router;
    const auto start = SteadyTime::now();
    EXPECT_FALSE(router.WaitForMessages(50));
    EXPECT_GE(SteadyTime::now() - start, 50ms);
}

}  // namespace
