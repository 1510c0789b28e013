#pragma once
// Calls an API route as the web server would: its handler on a thread of its own, while the test's
// thread, which owns the router, delivers the router's messages (the handler's RouterCalls).

#include <functional>
#include <map>
#include <string>

#include "platform/QueueMessageRouter.h"
#include "web/RouterCalls.h"
#include "web/WebEventHub.h"
#include "web/WebRoutes.h"
#include "webapi/WebApiHost.h"

// The web service as the API's parts see it: their calls on the router's thread, their events to a
// hub the test subscribes to.
class TestWebApiHost final : public WebApiHost {
  public:
    explicit TestWebApiHost(MessageRouter& router) : calls(router) {}
    bool RunOnRouter(std::function<void()> call, int timeoutMs) override {
        return calls.Run(std::move(call), timeoutMs);
    }
    void Publish(const std::string& name, const std::string& json) override { events.Publish(name, json); }

    RouterCalls calls;
    WebEventHub events;
};

// target: the path, and after '?' the query as KEY=VALUE pairs joined by '&' (taken as written).
// A route that is not there fails the test and gives a 404.
WebReply CallRoute(const WebRoutes& routes, QueueMessageRouter& router, const std::string& method,
                   const std::string& target, const std::string& body = "");
