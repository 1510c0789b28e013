#pragma once
// tessaviewd logging, with RINEX beside the log, the simulated receiver replaying the fixture's
// real station (tessasim --replay-rinex, as fast as the line takes it, the file's hour repeated
// to cover repeatSeconds, from the moment the service's receiver answered); and obsforge's
// conversion of the logs it wrote, for comparison.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/RunningChildProcess.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/rinex/RinexRunDate.h"

class LiveRinexReplay {
  public:
    // The replay's epochs are kStepMs apart on the line, each 30 s of the file's time.
    static constexpr int kStepMs = 20;

    LiveRinexReplay(const TempDirectory& scratch, int repeatSeconds)
        : scratch_(scratch), repeatSeconds_(repeatSeconds) {}

    // The receiver replaying and tessaviewd started with --log LogFolder() and the switches given
    // after it; success once the receiver answered.
    ::testing::AssertionResult Start(const std::vector<std::string>& serviceSwitches);
    // Waits for the receiver's last epoch to be on the line and for the service's logs to hold
    // that many epochs (their PVTs).
    ::testing::AssertionResult WaitLogged(size_t epochs);
    bool SignalService(int signal) { return service_->Signal(signal); }
    // Stops the service (SIGTERM), which must end well, and the receiver.
    ::testing::AssertionResult Stop();
    // WaitLogged, then Stop.
    ::testing::AssertionResult FinishAndStop(size_t epochs);
    // What tessaviewd printed so far.
    std::string Printed() const;

    std::filesystem::path LogFolder() const { return scratch_.Path() / "log"; }
    // The log files the service wrote, in name order.
    std::vector<std::filesystem::path> LogFiles() const;

  private:
    const TempDirectory& scratch_;
    const int repeatSeconds_;
    std::optional<RunningChildProcess> receiver_;
    std::optional<RunningChildProcess> service_;
};

// Every file under folder by its name, with its bytes.
std::map<std::string, std::string> FilesByName(const std::filesystem::path& folder);

// obsforge's conversion of each log with the switches into folder; false with its output.
::testing::AssertionResult ObsforgeConverts(const std::vector<std::filesystem::path>& logs,
                                            const std::vector<std::string>& switches,
                                            const std::filesystem::path& folder);

