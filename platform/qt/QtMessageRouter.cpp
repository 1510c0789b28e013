#include "platform/qt/QtMessageRouter.h"

#include <QCoreApplication>

QtMessageRouter::QtMessageRouter(QObject* parent) : QObject(parent) {}

// Qt discards the wake-up events still posted to this object; the base frees what is queued.
QtMessageRouter::~QtMessageRouter() = default;

QEvent::Type QtMessageRouter::DeliverEventType() {
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

bool QtMessageRouter::event(QEvent* event) {
    if (event->type() == DeliverEventType()) {
        DeliverPending();
        return true;
    }
    return QObject::event(event);
}

// Any thread: postEvent is thread-safe and takes ownership of the event.
void QtMessageRouter::WakeOwner() { QCoreApplication::postEvent(this, new QEvent(DeliverEventType())); }
