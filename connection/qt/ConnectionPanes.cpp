#include "connection/qt/ConnectionPanes.h"

#include "connection/ConnectionSession.h"
#include "frameapi/StatusPanes.h"

ConnectionPanes::ConnectionPanes(ConnectionSession& session, StatusPanes& panes, QObject* parent)
    : QObject(parent), session_(session), panes_(panes) {
    session_.AddObserver(this);
}

ConnectionPanes::~ConnectionPanes() { session_.RemoveObserver(this); }

void ConnectionPanes::ConnectionChanged(const ConnectionState& state, ConnectionChange change) {
    if (change != ConnectionChange::kPhase) return;
    if (state.phase == ConnectionPhase::kConnected) {
        const QString port = QString::fromStdString(session_.ConnectedPortName());
        panes_.SetControlPortText(QStringLiteral("Connected Port: %1 ").arg(port));
        panes_.SetConnectedPort(port);
    } else if (state.phase == ConnectionPhase::kDisconnected) {
        panes_.SetControlPortText(QStringLiteral("Connected Port: Not Connected"));
        panes_.SetConnectedPort(QString());
    }
}
