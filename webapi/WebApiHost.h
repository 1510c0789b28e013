#pragma once
// What a part of the web API needs of the web service that runs it: calls on the router's thread
// from a handler, and events to every page open. TessaviewWeb is the program's.

#include <functional>
#include <string>

#include "web/RouterCalls.h"

class WebApiHost {
  public:
    // From a handler on a server thread: runs call on the router's thread and waits for it, at
    // most timeoutMs; false when it did not run (the server stops, the router is busy).
    virtual bool RunOnRouter(std::function<void()> call, int timeoutMs = RouterCalls::kDefaultTimeoutMs) = 0;
    // From any thread; nothing while the server does not run.
    virtual void Publish(const std::string& name, const std::string& json) = 0;

  protected:
    ~WebApiHost() = default;
};
