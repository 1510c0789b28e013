#include "daemon/ServiceLoopRouter.h"

ServiceLoopRouter::ServiceLoopRouter(ServiceLoop& loop) : loop_(loop) {
    loop_.SetWakeHandler([this] { DeliverPending(); });
}

// What is still queued is freed by the base.
ServiceLoopRouter::~ServiceLoopRouter() { loop_.SetWakeHandler({}); }
