#pragma once
// Who may use the API: decides each request's user from its session cookie and checks the CSRF
// token of a change. Thread-safe: the server calls it from its threads.

#include "web/WebMessages.h"
#include "web/WebRoutes.h"

class WebGate {
  public:
    virtual ~WebGate() = default;
    // Fills request.user; false with the refusal (401, 403) in *refusal.
    virtual bool Admit(WebRequest& request, WebAccess access, WebReply* refusal) = 0;
    // Its own routes: GET /api/v1/session, POST /api/v1/login, POST /api/v1/logout.
    virtual void AddRoutes(WebRoutes& routes) = 0;
};
