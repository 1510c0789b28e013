#pragma once
// The API's routes: a method and a path (exact, or a prefix ending in '/') to a handler, with the
// access it needs. Filled before the server starts; read-only while it serves.

#include <functional>
#include <string>
#include <vector>

#include "web/WebMessages.h"

enum class WebAccess {
    kOpen,      // anyone: the page's files, the session and login routes
    kSignedIn,  // a signed-in user (anyone where the service is open)
    kChange,    // a signed-in user with the session's CSRF token in X-CSRF-Token
};

// Runs on one of the server's threads, never on the router's; it must not touch what the router's
// thread owns except through a snapshot or a RouterCalls call.
using WebHandler = std::function<WebReply(const WebRequest&)>;

class WebRoutes {
  public:
    struct Route {
        std::string method;
        std::string path;  // ends in '/': every path below it
        WebAccess access = WebAccess::kSignedIn;
        WebHandler handler;
    };

    void Add(std::string method, std::string path, WebAccess access, WebHandler handler);
    // The exact route, else the longest prefix route; null when none. *pathKnown tells whether
    // some route has the path under another method (405 rather than 404).
    const Route* Find(const std::string& method, const std::string& path, bool* pathKnown = nullptr) const;

  private:
    std::vector<Route> routes_;
};
