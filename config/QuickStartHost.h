#pragma once
// What the quick-start status run needs from its dialog: the reply subscriptions, sends, the
// poll timer and the controls it fills. Every call comes on the UI thread; none blocks.

#include <string>

class QuickStartHost {
  public:
    virtual ~QuickStartHost() = default;
    // "[QJVQUICKSTART]", "[OK]" and "[??]" on the receiver link.
    virtual void SubscribeReplies() = 0;
    virtual void UnsubscribeReplies() = 0;
    virtual bool SendCommand(const std::string& text) = 0;
    // QuickStartRun::OnTimer every periodMs until stopped; starting again restarts it.
    virtual void StartTimer(int periodMs) = 0;
    virtual void StopTimer() = 0;
    virtual void ShowStatus(const std::string& text) = 0;
    virtual void ShowProgress(int percent) = 0;
    virtual void EnableClose(bool enabled) = 0;
    // Ends the status dialog with Cancel.
    virtual void EndDialog() = 0;
};
