#pragma once
// The loader host part both loader sessions share: the port through the link, the one timer that
// ticks the run while it runs, and what the run shows (log, status line, progress, messages, its
// end) kept in the session's state and told to the session's observers. UI thread only.

#include <cstddef>
#include <functional>
#include <string>

#include "loaders/LinkLoaderHost.h"
#include "loaders/LoaderSessionObserver.h"
#include "platform/LocalClock.h"
#include "platform/RepeatingTimer.h"

class ShownLoaderHost : public LinkLoaderHost {
  public:
    void SetTimer(int periodMs) override;
    void Log(const std::string& text) override;
    void LogRaw(const std::string& text) override { AppendLog(text); }
    void SetStatus(const std::string& text) override;
    void SetProgress(int percent) override;
    void ShowMessage(const std::string& text, Icon icon) override;
    void EndDialog(Outcome outcome) override;

  protected:
    // All outlive the host; the log keeps the last logPieces pieces.
    ShownLoaderHost(LoaderLink& link, RepeatingTimer& timer, const LocalClock& localClock, LoaderSessionState& state,
                    size_t logPieces);

    void AppendLog(const std::string& text);

  private:
    // A timer tick while the run runs.
    virtual void OnRunTimer() = 0;
    virtual void TellObservers(const std::function<void(LoaderSessionObserver&)>& tell) = 0;

    RepeatingTimer& timer_;
    const LocalClock& localClock_;
    LoaderSessionState& state_;
    const size_t logPieces_;
};
