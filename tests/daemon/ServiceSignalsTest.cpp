// The service's signals reach its loop even when they land on a thread that opened every signal,
// as the C library's getaddrinfo_a notification thread does.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "daemon/ServiceSignals.h"
#include "tests/support/WaitUntil.h"

namespace {

// In the child of a death test: a thread with every signal open is sent signal, as a process-wide
// signal may be given to it; the child ends 0 once the service's loop would have it.
[[noreturn]] void SignalAThreadWithEverySignalOpen(int signal) {
    const ServiceSignals signals;
    if (signals.Descriptor() < 0) std::_Exit(3);
    std::atomic<bool> open{false};
    std::atomic<bool> done{false};
    std::thread opened([&] {
        sigset_t none;
        sigemptyset(&none);
        pthread_sigmask(SIG_SETMASK, &none, nullptr);
        open = true;
        while (!done) std::this_thread::yield();
    });
    while (!open) std::this_thread::yield();
    pthread_kill(opened.native_handle(), signal);
    const bool taken = WaitUntil([&] { return signals.Take() == signal; });
    done = true;
    opened.join();
    std::_Exit(taken ? 0 : 4);
}

class ServiceSignalsTest : public ::testing::TestWithParam<int> {};

TEST_P(ServiceSignalsTest, ASignalOnAThreadWithEverySignalOpenReachesTheLoopAndEndsNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(SignalAThreadWithEverySignalOpen(GetParam()), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, ServiceSignalsTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
