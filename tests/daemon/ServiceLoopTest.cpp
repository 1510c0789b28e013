// The service's own loop: its timers, the window messages other threads post and the descriptors
// it watches all run on the thread that runs it, until one of them asks it to exit.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "daemon/ServiceLoop.h"
#include "daemon/ServiceLoopRouter.h"
#include "daemon/ServiceLoopTimer.h"
#include "platform/SteadyClock.h"
#include "tests/support/WaitUntil.h"

namespace {

// Ends a loop that would otherwise run on, so a fault fails the test rather than hanging it.
class HangGuard {
  public:
    explicit HangGuard(ServiceLoop& loop) : timer_(loop) {
        timer_.Start(kHangGuardMs, [&loop] { loop.Exit(-99); });
    }

  private:
    ServiceLoopTimer timer_;
};

class RecordingTarget final : public MessageTarget {
  public:
    explicit RecordingTarget(ServiceLoop& loop) : loop_(loop) {}
    intptr_t OnWindowMessage(WindowMessage& msg) override {
        ids.push_back(msg.id);
        threads.push_back(std::this_thread::get_id());
        if (ids.size() == 3) loop_.Exit(0);
        return 0;
    }
    std::vector<uint32_t> ids;
    std::vector<std::thread::id> threads;

  private:
    ServiceLoop& loop_;
};

TEST(ServiceLoopTest, ATimerTicksEachPeriodUntilATickExitsWithItsStatus) {
    const SteadyClock clock;
    ServiceLoop loop(clock);
    ASSERT_TRUE(loop.Ready()) << loop.Error();
    HangGuard guard(loop);
    ServiceLoopTimer timer(loop);
    std::vector<int64_t> ticksMs;
    const int64_t startMs = clock.NowMs();
    timer.Start(20, [&] {
        ticksMs.push_back(clock.NowMs() - startMs);
        if (ticksMs.size() == 3) loop.Exit(7);
    });
    EXPECT_EQ(loop.Run(), 7);
    ASSERT_EQ(ticksMs.size(), 3u);
    // Never early; late only by what a busy machine adds.
    for (size_t i = 0; i < ticksMs.size(); ++i) EXPECT_GE(ticksMs[i], int64_t(20 * (i + 1))) << i;
}

TEST(ServiceLoopTest, ATimerStoppedOrDestroyedByAnotherTickNeverTicksAgain) {
    const SteadyClock clock;
    ServiceLoop loop(clock);
    HangGuard guard(loop);
    int stoppedTicks = 0, destroyedTicks = 0, firstTicks = 0;
    ServiceLoopTimer first(loop);
    ServiceLoopTimer stopped(loop);
    auto destroyed = std::make_unique<ServiceLoopTimer>(loop);
    first.Start(5, [&] {
        ++firstTicks;
        if (firstTicks == 1) {
            stopped.Stop();
            destroyed.reset();
        }
        if (firstTicks == 5) loop.Exit(0);
    });
    stopped.Start(5, [&] { ++stoppedTicks; });
    destroyed->Start(5, [&] { ++destroyedTicks; });
    EXPECT_EQ(loop.Run(), 0);
    EXPECT_EQ(firstTicks, 5);
    EXPECT_FALSE(stopped.IsActive());
    EXPECT_EQ(stoppedTicks, 0);
    EXPECT_EQ(destroyedTicks, 0);
}

TEST(ServiceLoopTest, ATimerRestartedInItsTickKeepsTheNewPeriod) {
    const SteadyClock clock;
    ServiceLoop loop(clock);
    HangGuard guard(loop);
    ServiceLoopTimer timer(loop);
    std::vector<int64_t> ticksMs;
    std::function<void()> tick = [&] {
        ticksMs.push_back(clock.NowMs());
        if (ticksMs.size() == 1) timer.Start(60, tick);
        if (ticksMs.size() == 3) loop.Exit(0);
    };
    timer.Start(1, tick);
    EXPECT_EQ(loop.Run(), 0);
    ASSERT_EQ(ticksMs.size(), 3u);
    EXPECT_GE(ticksMs[1] - ticksMs[0], 60);
    // Ticks keep to the timer's schedule from its restart: a late second tick does not move the
    // third, which may then come less than a period after it.
    EXPECT_GE(ticksMs[2] - ticksMs[0], 120);
}

TEST(ServiceLoopTest, MessagesPostedFromAnotherThreadAreDeliveredInOrderOnTheLoopsThread) {
    const SteadyClock clock;
    ServiceLoop loop(clock);
    HangGuard guard(loop);
    ServiceLoopRouter router(loop);
    RecordingTarget target(loop);
    const WindowHandle window = router.Register(&target);
    std::thread poster([&] {
        for (uint32_t id = 1; id <= 3; ++id) router.PostMessage(window, id, 0, 0);
    });
    EXPECT_EQ(loop.Run(), 0);
    poster.join();
    router.Unregister(window);
    EXPECT_EQ(target.ids, (std::vector<uint32_t>{1, 2, 3}));
    for (const std::thread::id thread : target.threads) EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST(ServiceLoopTest, AWatchedDescriptorIsReadOnTheLoopWhenBytesArrive) {
    const SteadyClock clock;
    ServiceLoop loop(clock);
    HangGuard guard(loop);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::string got;
    loop.Watch(ends[0], [&] {
        char buffer[16];
        const ssize_t n = read(ends[0], buffer, sizeof buffer);
        if (n > 0) got.append(buffer, size_t(n));
        if (got == "stop") loop.Exit(3);
    });
    std::thread writer([&] { EXPECT_EQ(write(ends[1], "stop", 4), 4); });
    EXPECT_EQ(loop.Run(), 3);
    writer.join();
    close(ends[0]);
    close(ends[1]);
    EXPECT_EQ(got, "stop");
}

}  // namespace
