#pragma once

#include "platform/WaitableSignal.h"

enum class EventReset { Manual, Auto };

// A Windows-style event on an eventfd, so it can be waited on together with ports and sockets.
// Set, Reset, IsSet and the waits are safe from any thread.
class Event final : public WaitableSignal {
  public:
    explicit Event(EventReset reset, bool initiallySet = false);  // throws std::system_error
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;  // never consumes, not even an auto-reset event

    // Waiting goes through a const reference because threads get their stop event read-only;
    // a successful wait on an auto-reset event still consumes it, so one waiter wakes per Set.
    bool Wait(int timeoutMs) const;  // -1 waits forever; false on time-out
    bool TryWait() const override;   // Wait without blocking

    int Fd() const override { return fd_; }

  private:
    const EventReset reset_;
    const int fd_;
};
