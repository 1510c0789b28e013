#include "tests/webapi/WebRouteCall.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "tests/support/WaitUntil.h"

WebReply CallRoute(const WebRoutes& routes, QueueMessageRouter& router, const std::string& method,
                   const std::string& target, const std::string& body) {
    WebRequest request;
    request.method = method;
    request.path = target.substr(0, target.find('?'));
    request.body = body;
    request.peer = "127.0.0.1:50000";
    if (const size_t question = target.find('?'); question != std::string::npos) {
        std::string query = target.substr(question + 1);
        size_t start = 0;
        while (start <= query.size()) {
            const size_t end = std::min(query.find('&', start), query.size());
            const std::string pair = query.substr(start, end - start);
            const size_t equals = pair.find('=');
            request.query[pair.substr(0, equals)] =
                equals == std::string::npos ? "" : pair.substr(equals + 1);
            start = end + 1;
        }
    }
    const WebRoutes::Route* route = routes.Find(method, request.path);
    EXPECT_NE(route, nullptr) << method << " " << request.path;
    if (route == nullptr) return WebReply::Error(404, "no route");
    std::future<WebReply> reply = std::async(std::launch::async, [&] { return route->handler(request); });
    EXPECT_TRUE(WaitUntil([&] {
        router.Drain();
        return reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    })) << method
        << " " << target << " did not answer";
    return reply.get();
}
