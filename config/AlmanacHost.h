#pragma once
// What the almanac exchange needs from its dialog: the sends on the receiver link, the message
// box, the "Close window when completed" choice and hiding. Every call comes on the UI thread.

#include <string>

class AlmanacHost {
  public:
    virtual ~AlmanacHost() = default;
    // False when nothing could be sent.
    virtual bool SendCommand(const std::string& text) = 0;
    virtual bool SendBytes(const std::string& bytes) = 0;
    virtual void ShowMessage(const std::string& text) = 0;
    virtual bool CloseWhenCompleted() const = 0;
    virtual void HideDialog() = 0;
};
