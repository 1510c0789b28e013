#pragma once
// What a loader session tells those who show it. Every call comes on the UI thread.

#include <string>
#include <vector>

#include "loaders/LoaderHost.h"

struct LoaderSessionState {
    // A run has started and not ended.
    bool running = false;
    // The log as appended, one piece per Log or LogRaw; the oldest go beyond the session's limit.
    std::vector<std::string> log;
    std::string status = " ";
    int progress = 0;
    // How the last run ended; meaningful once it ran and is no longer running.
    LoaderHost::Outcome outcome = LoaderHost::Outcome::kCancel;
};

class LoaderSessionObserver {
  public:
    virtual ~LoaderSessionObserver() = default;

    // The log grew by text (its time stamp and line end included).
    virtual void OnLoaderLog(const std::string& /*text*/) {}
    // The status line or the progress changed.
    virtual void OnLoaderProgress(const LoaderSessionState&) {}
    // A message for the user to acknowledge; the run waits until the call returns.
    virtual void OnLoaderMessage(const std::string& /*text*/, LoaderHost::Icon) {}
    virtual void OnLoaderEnded(LoaderHost::Outcome) {}
};
