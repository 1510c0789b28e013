#pragma once
// What the quick-start session tells those who show it: the run's state after each change.
// Every call comes on the UI thread.

#include <string>

struct QuickStartState {
    // From Start until the run has ended (its status window then closes).
    bool running = false;
    std::string status;
    int progress = 0;
    bool closeEnabled = false;
    // Status replies in a row without progress.
    int idlePolls = 0;
};

class QuickStartSessionObserver {
  public:
    virtual ~QuickStartSessionObserver() = default;

    virtual void OnQuickStartState(const QuickStartState&) {}
};
