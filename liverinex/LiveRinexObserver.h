#pragma once
// What the live RINEX tells those who show it; every call comes on the UI thread.

#include <string>

class LiveRinexObserver {
  public:
    virtual ~LiveRinexObserver() = default;

    // The RINEX of a closed log file was written (failed false) or could not be (failed true):
    // one line naming the log and what happened.
    virtual void ShowRinexResult(const std::string& line, bool failed) = 0;
    // Every conversion asked for has ended.
    virtual void RinexIdle() {}
};
