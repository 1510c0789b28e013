#pragma once
// What a phase of the single-image upload asks of the sequencer above it: enter a state (of any
// phase), stop, stop with an error line, end with success, set the PC port's speed, subscribe the
// replies anew.

#include <string>

#include "loaders/BootLoadStep.h"

class BootLoadSequence {
  public:
    virtual void SetState(BootLoadStep::Id state) = 0;
    // Back to idle: timer stopped, image closed, the PC's original speed restored.
    virtual void Stop() = 0;
    // Stops, then logs "Error: " + text.
    virtual void LogError(const std::string& text) = 0;
    // Stops, fills the bar, tells "Load successfully!" and ends the run with OK.
    virtual void Finish() = 0;
    virtual void SetPcBaud(int baud) = 0;
    virtual void SubscribeReplies() = 0;

  protected:
    ~BootLoadSequence() = default;
};
