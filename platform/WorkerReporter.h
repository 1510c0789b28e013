#pragma once

#include <string>

// What a long job off the UI thread tells its owner: how far it is, what it is doing, and how it
// ended. Loaders, scans and conversions report through it; OwnedWorker hands every report to
// the UI thread, so a UI-side reporter may touch widgets.
class WorkerReporter {
  public:
    virtual ~WorkerReporter() = default;
    virtual void OnProgress(int percent) = 0;
    virtual void OnStatus(const std::string& text) = 0;
    // The last report of a run: ok false when it failed or was cancelled, with the reason.
    virtual void OnFinished(bool ok, const std::string& text) = 0;
};
