#include "logging/qt/LoggingPanes.h"

#include "logging/LoggingSession.h"
#include "frameapi/StatusPanes.h"

LoggingPanes::LoggingPanes(LoggingSession& session, StatusPanes& panes, QObject* parent)
    : QObject(parent), session_(session), panes_(panes) {
    session_.AddObserver(this);
}

LoggingPanes::~LoggingPanes() { session_.RemoveObserver(this); }

void LoggingPanes::ShowLogFile(const std::filesystem::path& path) {
    panes_.SetLogFile(QString::fromStdString(path.string()));
}
