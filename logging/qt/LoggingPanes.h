#pragma once
// Keeps the log-file pane naming the file a logging session writes, whether or not its dialog
// exists.

#include <QObject>

#include "logging/LoggingSessionObserver.h"

class LoggingSession;
class StatusPanes;

class LoggingPanes final : public QObject, private LoggingSessionObserver {
  public:
    // The session outlives this object, which observes it while it lives; made a child of the
    // window that holds the panes, it goes with them.
    LoggingPanes(LoggingSession& session, StatusPanes& panes, QObject* parent);
    ~LoggingPanes() override;
    LoggingPanes(const LoggingPanes&) = delete;
    LoggingPanes& operator=(const LoggingPanes&) = delete;

  private:
    void ShowLogFile(const std::filesystem::path& path) override;

    LoggingSession& session_;
    StatusPanes& panes_;
};
