#pragma once
// How long to wait before the next connect: 1 (or the first wait given), 2, 4 ... seconds up to a
// minute, and back to the first after a link that delivered data; and when the scheduled connect
// is due.

#include <cstdint>

class ReconnectBackoff {
  public:
    static constexpr int kFirstS = 1;
    static constexpr int kLongestS = 60;

    explicit ReconnectBackoff(int firstS = kFirstS) : firstS_(firstS), nextS_(firstS) {}

    // The wait before this attempt; each call doubles the next.
    int NextDelayS();
    void Reset() { nextS_ = firstS_; }
    // Schedules the next attempt the next wait, but at least leastS, after nowMs; returns that
    // wait in seconds. A caster that refused us (a wrong password) is asked again slowly.
    int Schedule(int64_t nowMs, int leastS = 0);
    bool Due(int64_t nowMs) const { return nowMs >= dueMs_; }

  private:
    int firstS_;
    int nextS_;
    int64_t dueMs_ = 0;
};
