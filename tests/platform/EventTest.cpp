#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/Event.h"
#include "tests/support/WaitUntil.h"

namespace {

using namespace std::chrono_literals;
using SteadyTime = std::chrono::steady_clock;

static_assert(!std::is_copy_constructible_v<Event> && !std::is_copy_assignable_v<Event>);

struct InitialCase {
    EventReset reset;
    bool initiallySet;
};

class EventInitialTest : public testing::TestWithParam<InitialCase> {};

TEST_P(EventInitialTest, StartsInTheRequestedState) {
    Event event(GetParam().reset, GetParam().initiallySet);
    EXPECT_EQ(event.IsSet(), GetParam().initiallySet);
    EXPECT_EQ(event.Wait(0), GetParam().initiallySet);
}

INSTANTIATE_TEST_SUITE_P(All, EventInitialTest,
                         testing::Values(InitialCase{EventReset::Manual, false},
                                         InitialCase{EventReset::Manual, true},
                                         InitialCase{EventReset::Auto, false},
                                         InitialCase{EventReset::Auto, true}));

TEST(EventTest, ManualResetStaysSetAcrossWaitsUntilReset) {
    Event event(EventReset::Manual);
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.TryWait());
    EXPECT_TRUE(event.IsSet());
    event.Reset();
    EXPECT_FALSE(event.IsSet());
    EXPECT_FALSE(event.Wait(0));
}

TEST(EventTest, AutoResetIsConsumedByOneWaitButNotByIsSet) {
    Event event(EventReset::Auto);
    event.Set();
    EXPECT_TRUE(event.IsSet());
    EXPECT_TRUE(event.IsSet());
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.IsSet());
    EXPECT_FALSE(event.Wait(0));
    event.Set();
    EXPECT_TRUE(event.TryWait());
    EXPECT_FALSE(event.TryWait());
}

TEST(EventTest, RepeatedSetsCollapseIntoOneSignal) {
    // The eventfd counter accumulates; the event must still behave as a single flag.
    Event event(EventReset::Auto);
    for (int i = 0; i < 3; ++i) event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0));
}

class EventResetTest : public testing::TestWithParam<EventReset> {};

TEST_P(EventResetTest, ResetDrainsAccumulatedSets) {
    Event event(GetParam(), true);
    for (int i = 0; i < 5; ++i) event.Set();
    event.Reset();
    EXPECT_FALSE(event.IsSet());
    EXPECT_FALSE(event.Wait(0));
    event.Reset();  // resetting a clear event is harmless
    EXPECT_FALSE(event.IsSet());
}

TEST_P(EventResetTest, SetOnASaturatedCounterKeepsTheEventSet) {
    Event event(GetParam());
    const uint64_t nearMax = 0xfffffffffffffffeULL;  // the largest value an eventfd holds
    ASSERT_EQ(write(event.Fd(), &nearMax, sizeof nearMax), static_cast<ssize_t>(sizeof nearMax));
    EXPECT_NO_THROW(event.Set());
    EXPECT_TRUE(event.IsSet());
    event.Reset();
    EXPECT_FALSE(event.IsSet());
}

TEST_P(EventResetTest, WaitTimesOutWhenNotSet) {
    Event event(GetParam());
    const auto start = SteadyTime::now();
    EXPECT_FALSE(event.Wait(50));
    EXPECT_GE(SteadyTime::now() - start, 50ms);
}

TEST_P(EventResetTest, InfiniteWaitWakesOnSetFromAnotherThread) {
    Event event(GetParam());
    std::thread setter([&] {
        std::this_thread::sleep_for(20ms);
        event.Set();
    });
    EXPECT_TRUE(event.Wait(-1));
    setter.join();
}

TEST_P(EventResetTest, DescriptorIsNonBlockingAndCloseOnExec) {
    Event event(GetParam());
    EXPECT_NE(fcntl(event.Fd(), F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(fcntl(event.Fd(), F_GETFD) & FD_CLOEXEC, 0);
}

TEST_P(EventResetTest, DestructorClosesTheDescriptor) {
    int fd = -1;
    {
        Event event(GetParam());
        fd = event.Fd();
        ASSERT_NE(fcntl(fd, F_GETFD), -1);
    }
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
    EXPECT_EQ(errno, EBADF);
}

INSTANTIATE_TEST_SUITE_P(All, EventResetTest, testing::Values(EventReset::Manual, EventReset::Auto));

// Two threads wait on one event; counts how many have woken.
struct TwoWaiters {
    explicit TwoWaiters(Event& event) {
        for (int i = 0; i < 2; ++i) {
            threads.emplace_back([&] {
                if (event.Wait(int(kGenerousDeadline.count()))) ++woken;
            });
        }
    }
    ~TwoWaiters() {
        for (std::thread& t : threads) t.join();
    }
    std::atomic<int> woken{0};
    std::vector<std::thread> threads;
};

TEST(EventTest, AutoResetWakesExactlyOneWaiterPerSet) {
    Event event(EventReset::Auto);
    TwoWaiters waiters(event);
    std::this_thread::sleep_for(20ms);  // let both block; the outcome is the same if they have not yet
    event.Set();
    ASSERT_TRUE(WaitUntil([&] { return waiters.woken == 1; }));
    std::this_thread::sleep_for(100ms);  // room for a wrong second wake-up to show
    EXPECT_EQ(waiters.woken, 1);
    EXPECT_FALSE(event.IsSet());
    event.Set();
    EXPECT_TRUE(WaitUntil([&] { return waiters.woken == 2; }));
}

TEST(EventTest, ManualResetWakesEveryWaiterAndStaysSet) {
    Event event(EventReset::Manual);
    TwoWaiters waiters(event);
    std::this_thread::sleep_for(20ms);
    event.Set();
    EXPECT_TRUE(WaitUntil([&] { return waiters.woken == 2; }));
    EXPECT_TRUE(event.IsSet());
}

}  // namespace
