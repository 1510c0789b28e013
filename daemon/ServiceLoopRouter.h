#pragma once
// The service's window-message router: a post from any thread wakes the service's loop, which
// delivers everything queued on its own thread. Create it on that thread.

#include "daemon/ServiceLoop.h"
#include "platform/MessageRouter.h"

class ServiceLoopRouter final : public MessageRouter {
  public:
    explicit ServiceLoopRouter(ServiceLoop& loop);
    ~ServiceLoopRouter() override;

  private:
    void WakeOwner() override { loop_.Wake(); }

    ServiceLoop& loop_;
};
