#pragma once
// Bytes per second over the last few seconds, from a running byte count sampled now and then.

#include <cstdint>
#include <deque>
#include <utility>

class ByteRateWindow {
  public:
    static constexpr int64_t kWindowMs = 5000;

    // Takes the count at nowMs; returns the rate over the window that ends there.
    double Sample(int64_t nowMs, uint64_t totalBytes);
    void Clear() { samples_.clear(); }

  private:
    std::deque<std::pair<int64_t, uint64_t>> samples_;  // (time, count)
};
