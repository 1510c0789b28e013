#pragma once
// The state clock of a progress-dialog loader: when the current state was entered (or its wait
// restarted), the silent periods of a wait kept alive by working messages, the retry counter of
// the resends and waits, and a count of state entries so that a state change can tell whether
// its entry action moved on. Time from the injected clock.

#include <cstdint>

#include "platform/Clock.h"

class LoaderStateClock {
  public:
    // Retries of one wait before it is an error.
    static constexpr int kMaxRetries = 5;
    // A wait for working messages gives a warning after this long without one.
    static constexpr int kSilentPeriodSeconds = 5;

    enum class Wait { kGoOn, kRetry, kGiveUp };

    explicit LoaderStateClock(const Clock& clock) : clock_(clock) {}

    // A new state: its clock starts; returns the entry's number for StillIn.
    int64_t Enter();
    // The state was left or stopped without a new entry.
    void Leave() { ++entries_; }
    bool StillIn(int64_t entry) const { return entry == entries_; }

    void Restart();
    int ElapsedSeconds() const;
    void ClearRetries() { retries_ = 0; }

    // A resend wait: past limitSeconds, one more retry (with a fresh clock) or, beyond
    // kMaxRetries, the end of the wait.
    Wait ResendWait(int limitSeconds);
    // A wait the receiver keeps alive with working messages: each silent period takes a retry.
    Wait WorkingWait();

  private:
    Wait TakeRetry();

    const Clock& clock_;
    int64_t entryMs_ = 0;
    int64_t entries_ = 0;
    int silentPeriods_ = 0;
    int retries_ = 0;
};
