#pragma once
// Calls that must not run while the owner is busy (a question to the user is open): while held
// they wait in order, and Release runs them. Used on one thread only.

#include <functional>
#include <vector>

class HeldCalls {
  public:
    void Hold() { held_ = true; }
    // Runs the waiting calls in order (a call may hold again: the rest then waits on).
    void Release();
    bool IsHeld() const { return held_; }
    // Runs call now, or after Release while held.
    void Run(std::function<void()> call);

  private:
    bool held_ = false;
    std::vector<std::function<void()>> waiting_;
};
