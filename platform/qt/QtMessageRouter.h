#pragma once

#include <QEvent>
#include <QObject>

#include "platform/MessageRouter.h"

// The GUI's router: a post wakes the UI thread with one posted Qt event, whose handler delivers
// everything queued. Create it on the UI thread, which then owns every registered window.
class QtMessageRouter final : public QObject, public MessageRouter {
    Q_OBJECT

  public:
    explicit QtMessageRouter(QObject* parent = nullptr);
    ~QtMessageRouter() override;

  protected:
    bool event(QEvent* event) override;

  private:
    void WakeOwner() override;
    static QEvent::Type DeliverEventType();
};
