/*
 * Tests RouterCalls, which runs a function on the thread draining a QueueMessageRouter while the
 * calling thread waits, within a time limit. A call not started in time, or cut off by Close,
 * fails and is not run by a later drain. A call already running is waited for to its end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "platform/QueueMessageRouter.h"
#include "tests/support/WaitUntil.h"
#include "web/RouterCalls.h"

namespace {

class RouterCallsTest : public ::testing::Test {
  protected:
    // The router's thread: delivers posts until the call on the server's thread has returned.
    template <typename Result>
    Result DrainWhile(std::future<Result>& pending) {
        // Polls the future without blocking and drains posts between polls, so the call posted by
        // the other thread runs here on the test thread.
        while (pending.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
            if (router.WaitForMessages(10)) router.Drain();
        }
        return pending.get();
    }

    QueueMessageRouter router;
};

TEST_F(RouterCallsTest, RunsTheCallOnTheRoutersThreadAndWaitsForIt) {
    RouterCalls calls(router);
    std::thread::id ranOn;
    int value = 0;
    auto pending = std::async(std::launch::async, [&] {
        return calls.Run([&] {
            ranOn = std::this_thread::get_id();
            value = 42;
        });
    });
    EXPECT_TRUE(DrainWhile(pending));
    // The test thread stood in for the router's thread.
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(value, 42);
}

TEST_F(RouterCallsTest, ACallTheRouterDidNotStartInTimeFailsAndNeverRunsLater) {
    RouterCalls calls(router);
    std::atomic<bool> ran{false};
    // Run blocks the only thread that could drain, so the 20 ms pass with the call unstarted.
    EXPECT_FALSE(calls.Run([&] { ran = true; }, 20));
    // The router gets to the posted call only now.
    router.Drain();
    EXPECT_FALSE(ran);
}

TEST_F(RouterCallsTest, CloseFailsAWaitingCallAtOnceAndEveryLaterOne) {
    RouterCalls calls(router);
    std::atomic<bool> ran{false};
    auto pending = std::async(std::launch::async, [&] { return calls.Run([&] { ran = true; }, 60 * 1000); });
    // Waits until the call is posted, so Close meets a call that is waiting.
    ASSERT_TRUE(router.WaitForMessages(kHangGuardMs));
    calls.Close();
    ASSERT_EQ(pending.wait_for(std::chrono::milliseconds(kHangGuardMs)), std::future_status::ready);
    EXPECT_FALSE(pending.get());
    router.Drain();
    EXPECT_FALSE(ran);
    // After Close, a new call fails at once and does not run, even after a drain.
    EXPECT_FALSE(calls.Run([&] { ran = true; }, 60 * 1000));
    router.Drain();
    EXPECT_FALSE(ran);
}

TEST_F(RouterCallsTest, ACallAlreadyRunningWhenTheWaitEndsIsWaitedForToItsEnd) {
    RouterCalls calls(router);
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
    bool finished = false;
    auto pending = std::async(std::launch::async, [&] {
        return calls.Run(
            [&] {
                started = true;
                while (!release) std::this_thread::yield();
                finished = true;
            },
            50);
    });
    // A separate thread drains, leaving the test thread free to watch the waiter.
    std::thread router_thread([&] {
        ASSERT_TRUE(router.WaitForMessages(kHangGuardMs));
        router.Drain();
    });
    ASSERT_TRUE(WaitUntil([&] { return started.load(); }));
    // Well past the call's 50 ms, the waiter still waits for the running call.
    EXPECT_EQ(pending.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    // Run succeeds once the function returns, long after its 50 ms.
    release = true;
    router_thread.join();
    EXPECT_TRUE(pending.get());
    EXPECT_TRUE(finished);
}

}  // namespace
