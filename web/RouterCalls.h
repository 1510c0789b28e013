#pragma once
// Runs a call on the router's thread for a web handler and waits for it, at most a deadline.
// Close() (on the router's thread, before the server stops) makes every waiting and later call
// fail at once, so stopping never waits for a handler.

#include <functional>
#include <memory>

#include "platform/UiThreadHandoff.h"

class RouterCalls {
  public:
    static constexpr int kDefaultTimeoutMs = 5000;

    // Made on the router's thread; the router outlives it.
    explicit RouterCalls(MessageRouter& router);
    ~RouterCalls();
    RouterCalls(const RouterCalls&) = delete;
    RouterCalls& operator=(const RouterCalls&) = delete;

    // From a server thread: true once call ran on the router's thread; false when it did not start
    // in time or the calls are closed, and then it never runs (so it may use the caller's locals).
    bool Run(std::function<void()> call, int timeoutMs = kDefaultTimeoutMs);
    void Close();

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    UiThreadHandoff handoff_;
};
