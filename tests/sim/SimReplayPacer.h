#pragma once
// When a simulated receiver sends the epochs of a replay: nothing until it has heard a command
// (a program has connected) and, when held, until released, then the first epoch at once and each
// later one a fixed step after the one before, or, without a step, as far after it as the file's
// times are apart.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Clock.h"
#include "tests/sim/SimRinexReplay.h"

class SimReplayPacer {
  public:
    // How long to wait before asking again while no command has been heard.
    static constexpr int kListenMs = 50;

    // stepMs < 0: the file's own spacing. held: the replay also waits for Release(), so a test can
    // join what the program passes on before the first epoch. replay and clock must outlive the pacer.
    SimReplayPacer(SimRinexReplay& replay, int64_t stepMs, const Clock& clock, bool held = false);

    void Release() { held_ = false; }
    // Every epoch has been sent.
    bool Done() const { return replay_.Done(); }

    // Milliseconds until the next epoch falls due (0: due now); -1 once every epoch went out.
    int WaitMs() const;
    // Takes every epoch due now and hands each one's frames to send; heard tells whether the
    // receiver has heard a command yet. False with the reason when an epoch cannot be built.
    bool SendDue(bool heard, const std::function<void(std::string)>& send, std::string* error);

  private:
    SimRinexReplay& replay_;
    const int64_t stepMs_;
    const Clock& clock_;
    bool held_;
    bool started_ = false;
    Clock::TimePoint due_{};
};
