#pragma once
// What a loader engine asks of what drives it (the program's loader session, or a dialog): the
// receiver port, one timer, and what the user sees (log, status line, progress bar, message box,
// the run's end).

#include <string>

#include "loaders/LoaderPort.h"

class LoaderHost : public LoaderPort {
  public:
    enum class Icon { kInformation, kWarning, kError };
    enum class Outcome { kOk, kCancel };

    // Period 0 stops the timer.
    virtual void SetTimer(int periodMs) = 0;

    // A log line; the host puts the time in front.
    virtual void Log(const std::string& text) = 0;
    // Text appended to the log as it stands.
    virtual void LogRaw(const std::string& text) = 0;
    virtual void SetStatus(const std::string& text) = 0;
    virtual void SetProgress(int percent) = 0;
    virtual void ShowMessage(const std::string& text, Icon icon) = 0;
    virtual void EndDialog(Outcome outcome) = 0;
};
