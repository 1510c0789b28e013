#pragma once
// Calls an API route as the web server would: its handler on a thread of its own, while the test's
// thread, which owns the router, delivers the router's messages (the handler's RouterCalls).

#include <map>
#include <string>

#include "platform/QueueMessageRouter.h"
#include "web/WebRoutes.h"

// target: the path, and after '?' the query as KEY=VALUE pairs joined by '&' (taken as written).
// A route that is not there fails the test and gives a 404.
WebReply CallRoute(const WebRoutes& routes, QueueMessageRouter& router, const std::string& method,
                   const std::string& target, const std::string& body = "");
