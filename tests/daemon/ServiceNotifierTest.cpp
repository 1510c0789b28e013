// The service's end of systemd's notify protocol, against a socket that reads as systemd does.

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "daemon/ServiceNotifier.h"
#include "tests/daemon/NotifySocket.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"

namespace {

// Each state reaches the named socket as one datagram of exactly its bytes.
void ExpectDatagramsReach(const std::string& socketName) {
    NotifySocket systemd{socketName};
    const ScopedVariable notifySocket{"NOTIFY_SOCKET", systemd.Path()};
    const ServiceNotifier notifier;
    EXPECT_TRUE(notifier.Notify("READY=1\nSTATUS=receiver answered"));
    EXPECT_TRUE(notifier.Notify("WATCHDOG=1"));
    const std::vector<std::string> expected = {"READY=1\nSTATUS=receiver answered", "WATCHDOG=1"};
    EXPECT_TRUE(WaitUntil([&] { return systemd.Datagrams().size() >= expected.size(); }));
    EXPECT_EQ(systemd.Datagrams(), expected);
}

}  // namespace

TEST(ServiceNotifierTest, SendsEachStateToASocketNamedByItsPath) {
    TempDirectory scratch;
    ExpectDatagramsReach(scratch.PathOf("notify"));
}

TEST(ServiceNotifierTest, SendsEachStateToAnAbstractSocket) {
    ExpectDatagramsReach("@tessaviewd-notify-test-" + std::to_string(getpid()));
}

TEST(ServiceNotifierTest, SendsNothingWithoutAUsableSocket) {
    TempDirectory scratch;
    for (const std::optional<std::string>& name :
         {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("@"),
          std::optional<std::string>("notify"), std::optional<std::string>(scratch.PathOf("nobody-listens")),
          std::optional<std::string>("/" + std::string(200, 'x'))}) {
        const ScopedVariable notifySocket{"NOTIFY_SOCKET", name};
        EXPECT_FALSE(ServiceNotifier().Notify("READY=1")) << name.value_or("(unset)");
    }
}

TEST(ServiceNotifierTest, WatchdogPeriodIsHalfTheTimeOutOfAWatchdogOnThisProcess) {
    const std::string self = std::to_string(getpid());
    const struct {
        std::optional<std::string> usec;
        std::optional<std::string> pid;
        std::optional<int> periodMs;
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt},
        {"400000", std::nullopt, 200},
        {"400000", self, 200},
        {"30000000", self, 15000},
        // Another process's watchdog, or one too short to be kept.
        {"400000", "1", std::nullopt},
        {"1999", std::nullopt, std::nullopt},
        // Not a number as a whole.
        {"", std::nullopt, std::nullopt},
        {"400000x", std::nullopt, std::nullopt},
        {"-400000", std::nullopt, std::nullopt},
        {"400000", self + "x", std::nullopt},
        {"99999999999999999999999", std::nullopt, std::nullopt},
    };
    for (const auto& test : cases) {
        const ScopedVariable usec{"WATCHDOG_USEC", test.usec};
        const ScopedVariable pid{"WATCHDOG_PID", test.pid};
        EXPECT_EQ(ServiceNotifier().WatchdogPeriodMs(), test.periodMs)
            << test.usec.value_or("(unset)") << " " << test.pid.value_or("(unset)");
    }
}
