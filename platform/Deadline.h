#pragma once

#include <chrono>

// The end of a time-out in milliseconds, so a wait that is interrupted and resumed keeps its total length.
class Deadline {
  public:
    explicit Deadline(int timeoutMs);  // negative: never

    // What is left for poll(): -1 when infinite, 0 once passed; rounded up so a wait never ends early.
    int RemainingMs() const;

  private:
    bool infinite_;
    std::chrono::steady_clock::time_point end_;
};
