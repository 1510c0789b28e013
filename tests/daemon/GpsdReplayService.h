#pragma once
// The simulated receiver replaying the fixture's real station (tessasim --replay-rinex on a
// pseudo-terminal, one epoch every stepMs) and tessaviewd serving it as gpsd does on a free
// loopback port, each printing into the scratch folder, until Stop().

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/RunningChildProcess.h"
#include "tests/support/TempDirectory.h"

class GpsdReplayService {
  public:
    GpsdReplayService(const TempDirectory& scratch, int stepMs) : scratch_(scratch), stepMs_(stepMs) {}

    // Both running and the receiver answered; otherwise what went wrong.
    ::testing::AssertionResult Start();
    // "127.0.0.1:PORT", for gpsd's clients.
    const std::string& GpsdAddress() const { return gpsd_; }
    // What tessaviewd printed so far.
    std::string Printed() const;
    // Ends both, expecting each to end well.
    void Stop();

  private:
    const TempDirectory& scratch_;
    const int stepMs_;
    std::optional<RunningChildProcess> receiver_;
    std::optional<RunningChildProcess> service_;
    std::string gpsd_;
};
