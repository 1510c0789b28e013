#pragma once
// The radio dialog's wait for a "[RADIOSTAT]" after a status request: 5 s on the injected clock.

#include <cstdint>

#include "platform/Clock.h"

class RadioStatusWait {
  public:
    static constexpr int64_t kTimeoutMs = 5000;
    static constexpr const char* kNoResponseText =
        "There was no response received to the Radio Status command.\r\nThere might not be a radio "
        "installed.\r\nCheck the receiver.";

    explicit RadioStatusWait(const Clock& clock) : clock_(clock) {}

    // A status request went out: the wait (re)starts.
    void Start();
    // A "[RADIOSTAT]" came, or the request could not be sent.
    void Stop() { waiting_ = false; }
    bool IsWaiting() const { return waiting_; }
    // At a timer tick: true once when the time-out has passed; the wait then ends.
    bool Expired();

  private:
    const Clock& clock_;
    bool waiting_ = false;
    int64_t startMs_ = 0;
};
