#pragma once
// The GUI's router as the process-wide one for the life of the object.

#include "platform/MessageRouter.h"
#include "platform/qt/QtMessageRouter.h"

class InstalledQtRouter {
  public:
    InstalledQtRouter() { MessageRouter::SetInstance(&router_); }
    ~InstalledQtRouter() { MessageRouter::SetInstance(nullptr); }
    InstalledQtRouter(const InstalledQtRouter&) = delete;
    InstalledQtRouter& operator=(const InstalledQtRouter&) = delete;

  private:
    QtMessageRouter router_;
};
