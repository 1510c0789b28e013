// The service's run on its real sessions and the simulated receiver, its time a fake clock's:
// how long it waits before trying a receiver again while it stays away, and that a log that could
// not be written is tried again each minute.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "daemon/ServiceNotifier.h"
#include "daemon/ServiceRun.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "platform/QueueMessageRouter.h"
#include "service/ReceiverServices.h"
#include "service/ReceiverSessions.h"
#include "service/TessaviewStartupRun.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeRepeatingTimer.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

class ServiceRunTest : public ::testing::Test {
  protected:
    // The run on these switches, begun.
    void Begin(const TessaviewStartup& given) {
        startup = given;
        startupRun.emplace(startup, sessions.Connection(), sessions.Ntrip().Client(),
                           sessions.Ntrip().StartupSourcetableFetch(), sessions.Share(), sessions.Gpsd(), prompter,
                           "tessaviewd");
        run.emplace(startup, sessions, *startupRun, services.Model(), services.LogFile(), notifier, tick, watchdog,
                    clock, [this](const std::string& line) { printed.push_back(line); },
                    [this](int status) { quitWith = status; });
        run->Begin();
    }
    // Delivers the I/O layer's messages until done holds.
    bool DeliverUntil(const std::function<bool()>& done) {
        return WaitUntil([&] {
            router->Drain();
            return done();
        });
    }
    // The clock moves on by step and the run's tick comes; what it printed meanwhile.
    std::vector<std::string> TickAfter(milliseconds step) {
        const size_t before = printed.size();
        clock.Advance(step);
        tick.Fire();
        router->Drain();
        return {printed.begin() + long(before), printed.end()};
    }
    bool Printed(const std::string& line) const {
        return std::find(printed.begin(), printed.end(), line) != printed.end();
    }

    const ScopedVariable noNotify{"NOTIFY_SOCKET", std::nullopt};
    const ScopedVariable noWatchdog{"WATCHDOG_USEC", std::nullopt};
    TempDirectory scratch;
    ScriptedPrompter prompter;
    QueueMessageRouter* router = nullptr;
    ReceiverServices services{[this] {
                                  auto made = std::make_unique<QueueMessageRouter>();
                                  router = made.get();
                                  return made;
                              }(),
                              prompter};
    ReceiverSessions sessions{services.Windows(), services.Io().Port(), services.LogFile(), services.Io().Tap(),
                              [] { return std::make_unique<FakeRepeatingTimer>(); }};
    TessaviewStartup startup;
    std::optional<TessaviewStartupRun> startupRun;
    const ServiceNotifier notifier;
    FakeRepeatingTimer tick;
    FakeRepeatingTimer watchdog;
    FakeClock clock;
    std::vector<std::string> printed;
    std::optional<int> quitWith;
    // Last: it goes first, while what it observes is still there.
    std::optional<ServiceRun> run;
};

TEST_F(ServiceRunTest, AReceiverThatStaysAwayIsTriedAgainEachTimeLaterUpToAMinute) {
    TessaviewStartup given;
    given.port = scratch.PathOf("ttyUSB-away");
    Begin(given);
    const std::string failed = "could not connect to " + given.port +
                               ": Unable to Connect to port, please consider trying another port. (" +
                               given.port + ": No such file or directory); trying again in ";
    ASSERT_TRUE(DeliverUntil([&] { return Printed(failed + "2 s"); }));
    // Each wait: nothing just before it ends; at its end an attempt that fails and says the next,
    // until the waits reach a minute, which is said no more.
    const struct {
        int waitS;
        const char* next;  // what the failed attempt says; "" for nothing
    } waits[] = {{2, "4 s"}, {4, "8 s"}, {8, "16 s"}, {16, "32 s"}, {32, "60 s"}, {60, ""}, {60, ""}};
    for (const auto& wait : waits) {
        EXPECT_EQ(TickAfter(milliseconds(wait.waitS * 1000 - 1)), std::vector<std::string>{}) << wait.waitS;
        const std::vector<std::string> said = TickAfter(milliseconds(1));
        EXPECT_EQ(said, *wait.next ? std::vector<std::string>{failed + wait.next} : std::vector<std::string>{})
            << wait.waitS;
    }
    EXPECT_FALSE(quitWith);
}

TEST_F(ServiceRunTest, ALogThatCouldNotBeWrittenIsTriedAgainEveryMinute) {
    PtyReceiver receiver;
    TessaviewStartup given;
    given.port = receiver.SlavePath();
    const fs::path logs = scratch.Path() / "not-made-yet";
    given.logDirectory = logs.string();
    Begin(given);
    ASSERT_TRUE(DeliverUntil([&] { return Printed("the receiver on " + given.port + " answered"); }));
    EXPECT_TRUE(Printed("cannot log into " + logs.string() + ": No such file or directory"));
    EXPECT_TRUE(Printed("not logging; the log is tried again every minute and on SIGHUP"));
    EXPECT_FALSE(sessions.Logging().IsRunning());
    // A minute on, still no folder: tried again, failed the same way, and nothing more said.
    EXPECT_EQ(TickAfter(milliseconds(ServiceRun::kLogRetryMs)), std::vector<std::string>{});
    EXPECT_FALSE(sessions.Logging().IsRunning());

    fs::create_directory(logs);
    const std::string again = "logging again, into " + (logs / "LOG.DAT").string();
    EXPECT_EQ(TickAfter(milliseconds(ServiceRun::kLogRetryMs - 1000)), std::vector<std::string>{})
        << "not before the minute is over";
    EXPECT_FALSE(sessions.Logging().IsRunning());
    const std::vector<std::string> said = TickAfter(milliseconds(1000));
    EXPECT_TRUE(Printed(again));
    EXPECT_NE(std::find(said.begin(), said.end(), "logging to " + (logs / "LOG.DAT").string()), said.end());
    EXPECT_TRUE(sessions.Logging().IsRunning());
    EXPECT_TRUE(fs::exists(logs / "LOG.DAT"));
    EXPECT_FALSE(quitWith);
    sessions.Logging().StopAtOnce();
}

}  // namespace
