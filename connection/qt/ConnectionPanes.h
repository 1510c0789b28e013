#pragma once
// Keeps the title and the control-port pane naming the port a connection session holds, whether
// or not its dialog exists.

#include <QObject>

#include "connection/ConnectionSessionObserver.h"

class ConnectionSession;
class StatusPanes;

class ConnectionPanes final : public QObject, private ConnectionSessionObserver {
  public:
    // The session outlives this object, which observes it while it lives; made a child of the
    // window that holds the panes, it goes with them.
    ConnectionPanes(ConnectionSession& session, StatusPanes& panes, QObject* parent);
    ~ConnectionPanes() override;
    ConnectionPanes(const ConnectionPanes&) = delete;
    ConnectionPanes& operator=(const ConnectionPanes&) = delete;

  private:
    void ConnectionChanged(const ConnectionState& state, ConnectionChange change) override;

    ConnectionSession& session_;
    StatusPanes& panes_;
};
