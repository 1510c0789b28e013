#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/Event.h"
#include "platform/WaitAny.h"
#include "tests/support/WaitUntil.h"

namespace {

using namespace std::chrono_literals;
using SteadyTime = std::chrono::steady_clock;

class Pipe {
  public:
    Pipe() {
        int fds[2];
        if (pipe(fds) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
        read_ = fds[0];
        write_ = fds[1];
    }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    int ReadFd() const { return read_; }
    int WriteFd() const { return write_; }
    void Put() const { ASSERT_EQ(write(write_, "x", 1), 1); }
    void CloseRead() { CloseFd(read_); }
    void CloseWrite() { CloseFd(write_); }

  private:
    static void CloseFd(int& fd) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
    int read_ = -1;
    int write_ = -1;
};

// Items: [manual event, pipe read end, manual event]; which are ready decides the index.
struct ReadyCase {
    bool first;
    bool pipe;
    bool last;
    int expected;
};

class WaitAnyOrderTest : public testing::TestWithParam<ReadyCase> {};

TEST_P(WaitAnyOrderTest, ReportsTheFirstReadyItemInListOrder) {
    const ReadyCase c = GetParam();
    Event first(EventReset::Manual, c.first);
    Event last(EventReset::Manual, c.last);
    Pipe pipe;
    if (c.pipe) pipe.Put();

    const WaitResult result = WaitAny({&first, {pipe.ReadFd(), POLLIN}, &last}, 0);
    EXPECT_EQ(result.index, c.expected);
    if (c.expected >= 0) {
        EXPECT_NE(result.revents & POLLIN, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(All, WaitAnyOrderTest,
                         testing::Values(ReadyCase{false, false, false, WaitResult::kTimedOut},
                                         ReadyCase{false, false, true, 2}, ReadyCase{false, true, false, 1},
                                         ReadyCase{false, true, true, 1}, ReadyCase{true, false, true, 0},
                                         ReadyCase{true, true, true, 0}));

TEST(WaitAnyTest, ReportsHangUpOnAPipeWhoseWriteEndIsClosed) {
    Event stop(EventReset::Manual);
    Pipe pipe;
    pipe.CloseWrite();
    const WaitResult result = WaitAny({&stop, {pipe.ReadFd(), POLLIN}}, kHangGuardMs);
    EXPECT_EQ(result.index, 1);
    EXPECT_NE(result.revents & POLLHUP, 0);
}

TEST(WaitAnyTest, ReportsErrorOnAPipeWhoseReadEndIsClosed) {
    Pipe pipe;
    pipe.CloseRead();
    const WaitResult result = WaitAny({{pipe.WriteFd(), POLLOUT}}, kHangGuardMs);
    EXPECT_EQ(result.index, 0);
    EXPECT_NE(result.revents & POLLERR, 0);
}

TEST(WaitAnyTest, ReportsWritableDescriptorForPollOut) {
    Event stop(EventReset::Manual);
    Pipe pipe;
    const WaitResult result =
        WaitAny({&stop, {pipe.ReadFd(), POLLIN}, {pipe.WriteFd(), POLLOUT}}, kHangGuardMs);
    EXPECT_EQ(result.index, 2);
    EXPECT_NE(result.revents & POLLOUT, 0);
}

TEST(WaitAnyTest, SkipsNegativeDescriptors) {
    Event event(EventReset::Manual, true);
    const WaitResult result = WaitAny({{-1, POLLIN}, &event}, 0);
    EXPECT_EQ(result.index, 1);
}

TEST(WaitAnyTest, TimesOutAfterTheGivenTime) {
    Event event(EventReset::Auto);
    Pipe pipe;
    const auto start = SteadyTime::now();
    const WaitResult result = WaitAny({&event, {pipe.ReadFd(), POLLIN}}, 60);
    EXPECT_EQ(result.index, WaitResult::kTimedOut);
    EXPECT_GE(SteadyTime::now() - start, 60ms);
}

TEST(WaitAnyTest, WakesWhenAnEventIsSetFromAnotherThread) {
    Event stop(EventReset::Manual);
    Event write(EventReset::Auto);
    Pipe pipe;
    std::thread setter([&] {
        std::this_thread::sleep_for(20ms);
        write.Set();
    });
    const WaitResult result = WaitAny({&stop, &write, {pipe.ReadFd(), POLLIN}}, -1);
    setter.join();
    EXPECT_EQ(result.index, 1);
}

TEST(WaitAnyTest, ConsumesAReportedAutoEventButNotAManualOne) {
    Event manual(EventReset::Manual, true);
    Event automatic(EventReset::Auto, true);
    EXPECT_EQ(WaitAny({&automatic, &manual}, 0).index, 0);
    EXPECT_FALSE(automatic.IsSet());
    EXPECT_EQ(WaitAny({&manual, &automatic}, 0).index, 0);
    EXPECT_TRUE(manual.IsSet());
}

TEST(WaitAnyTest, LeavesAnAutoEventThatIsNotReportedSet) {
    Event manual(EventReset::Manual, true);
    Event automatic(EventReset::Auto, true);
    EXPECT_EQ(WaitAny({&manual, &automatic}, 0).index, 0);
    EXPECT_TRUE(automatic.IsSet());
}

TEST(WaitAnyTest, WaitersThatLoseTheAutoEventKeepWaiting) {
    // Every Set wakes all pollers but only one may take the event; the others must go back to waiting
    // rather than report a time-out. Many rounds with several waiters make the lost race common.
    constexpr int kWaiters = 6;
    constexpr int kRounds = 300;
    Event event(EventReset::Auto);
    Event quit(EventReset::Manual);
    std::atomic<int> taken{0};
    std::atomic<int> other{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < kWaiters; ++i) {
        waiters.emplace_back([&] {
            for (;;) {
                const int index = WaitAny({&event, &quit}, kHangGuardMs).index;
                if (index == 1) return;
                ++(index == 0 ? taken : other);
            }
        });
    }
    for (int round = 1; round <= kRounds; ++round) {
        event.Set();
        if (!WaitUntil([&] { return taken >= round; })) {
            ADD_FAILURE() << "no waiter took round " << round;
            break;
        }
    }
    quit.Set();
    for (std::thread& t : waiters) t.join();
    EXPECT_EQ(taken, kRounds);
    EXPECT_EQ(other, 0);
}

// Installs a do-nothing handler so a signal interrupts poll() with EINTR instead of killing the process.
class SignalInterruptTest : public testing::Test {
  protected:
    void SetUp() override {
        struct sigaction action {};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        ASSERT_EQ(sigaction(SIGUSR1, &action, &previous_), 0);
    }
    void TearDown() override { sigaction(SIGUSR1, &previous_, nullptr); }

    // Signals the thread a few times while it is expected to be blocked in poll().
    static void Interrupt(pthread_t thread) {
        for (int i = 0; i < 3; ++i) {
            std::this_thread::sleep_for(20ms);
            pthread_kill(thread, SIGUSR1);
        }
    }

  private:
    struct sigaction previous_ {};
};

TEST_F(SignalInterruptTest, InterruptedWaitStillReportsTheEvent) {
    Event event(EventReset::Auto);
    std::promise<pthread_t> id;
    auto waiter = std::async(std::launch::async, [&] {
        id.set_value(pthread_self());
        return WaitAny({&event}, kHangGuardMs);
    });
    Interrupt(id.get_future().get());
    event.Set();
    EXPECT_EQ(waiter.get().index, 0);
}

TEST_F(SignalInterruptTest, InterruptedWaitKeepsItsFullTimeOut) {
    Event event(EventReset::Auto);
    std::promise<pthread_t> id;
    auto waiter = std::async(std::launch::async, [&] {
        id.set_value(pthread_self());
        const auto start = SteadyTime::now();
        const WaitResult result = WaitAny({&event}, 200);
        return std::make_pair(result, SteadyTime::now() - start);
    });
    Interrupt(id.get_future().get());
    const auto [result, elapsed] = waiter.get();
    EXPECT_EQ(result.index, WaitResult::kTimedOut);
    EXPECT_GE(elapsed, 200ms);
}

// poll() refuses more descriptors than RLIMIT_NOFILE allows: a way to make it fail for real.
class PollFailureTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved_), 0); }
    void TearDown() override { setrlimit(RLIMIT_NOFILE, &saved_); }
    void LimitDescriptors(rlim_t count) {
        rlimit limit = saved_;
        limit.rlim_cur = count;
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    }

  private:
    rlimit saved_{};
};

TEST_F(PollFailureTest, ReportsFailureWithErrno) {
    Event event(EventReset::Manual, true);
    LimitDescriptors(1);
    const WaitResult result = WaitAny({&event, &event}, 0);
    EXPECT_EQ(result.index, WaitResult::kFailed);
    EXPECT_EQ(result.error, EINVAL);
}

TEST_F(PollFailureTest, EventWaitThrows) {
#ifdef __SANITIZE_ADDRESS__
    // The sanitizer runtime needs a descriptor to vet the thrown object and aborts without one.
    GTEST_SKIP() << "not under the sanitizers";
#endif
    Event event(EventReset::Manual, true);
    LimitDescriptors(0);
    EXPECT_THROW(event.Wait(0), std::system_error);
}

}  // namespace
