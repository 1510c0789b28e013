#pragma once

// What the main frame asks of the logging dialog, which the tools band holds
// (CDockBarTools::SetLoggingDialog).
class LoggingDialogControl {
  public:
    virtual ~LoggingDialogControl() = default;
    // Starts the stop of a logging run; the run ends a few ticks later.
    virtual void StopLogging() = 0;
};
