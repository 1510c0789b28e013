#pragma once
// What the almanac session tells those who show it. Every call comes on the UI thread.

#include <string>

enum AlmOperation : int {
    ALM_NONE = 0,
    ALM_INJECT = 1,
    ALM_SAVE = 2,
};

class AlmanacSessionObserver {
  public:
    virtual ~AlmanacSessionObserver() = default;

    virtual void OnAlmanacOperation(AlmOperation) {}
    // The outcome of an operation or why one did not start; completed: the operation succeeded
    // (a window that closes when completed closes after the message).
    virtual void OnAlmanacMessage(const std::string&, bool /*completed*/) {}
};
