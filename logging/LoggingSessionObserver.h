#pragma once
// What a logging session tells those who show it (the logging dialog, the status panes). Every
// call comes on the UI thread; an observer shows what it needs and leaves the rest.

#include <filesystem>
#include <string>

class LoggingSessionObserver {
  public:
    virtual ~LoggingSessionObserver() = default;

    // A line of the run's log, time-stamped and ended.
    virtual void ShowLogLine(const std::string&) {}
    // The file written now; empty when none is.
    virtual void ShowLogFile(const std::filesystem::path&) {}
    // A run began (true) or ended (false).
    virtual void ShowRunning(bool) {}
    // The run's first file is open.
    virtual void FirstFileOpened() {}
    // A fault found while handling a packet or a tick, for a box shown from the event loop.
    virtual void Notify(const std::string&) {}
    // An answer to the user's own action, for a box now.
    virtual void Tell(const std::string&) {}
};
