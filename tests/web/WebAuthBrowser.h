#pragma once
// Drives a WebAuth as the web server and a browser would: each request finds its route, passes the
// gate with the route's access, runs the handler; the browser keeps the session cookie it is given
// and sends the CSRF token it was told on changes. Two test routes stand for the API: a reading
// (GET /api/v1/state) and a change (POST /api/v1/base/survey); both answer with the request's user.

#include <string>

#include "web/WebAuth.h"
#include "web/WebRoutes.h"

class WebAuthSite {
  public:
    explicit WebAuthSite(WebAuth& auth);
    WebReply Serve(WebRequest request) const;

  private:
    WebAuth& auth_;
    WebRoutes routes_;
};

struct WebAuthBrowser {
    explicit WebAuthBrowser(const WebAuthSite& site, std::string peer = "192.0.2.10:50000", bool overTls = false)
        : site(site), peer(std::move(peer)), overTls(overTls) {}

    WebReply Get(const std::string& path);
    // Sends the CSRF token the browser holds unless one is given.
    WebReply Post(const std::string& path, const std::string& body = "{}", const std::string* csrfToSend = nullptr);
    WebReply Login(const std::string& user, const std::string& password);
    // GET /api/v1/session, keeping the CSRF token it tells.
    WebReply AskSession();

    const WebAuthSite& site;
    std::string peer;
    bool overTls;
    std::string cookie;  // the session token the browser holds; empty: none
    std::string device;  // the device cookie it holds, sent with logins only; empty: none
    std::string csrf;
    std::string contentType = "application/json";
    std::string fetchSite;  // Sec-Fetch-Site, as a browser tells it; empty: not sent
};

// The value of a reply's header (the first of that name); empty when it has none.
std::string HeaderOf(const WebReply& reply, const std::string& name);
// The Set-Cookie value of a reply for that cookie; empty when it sets none.
std::string SetCookieOf(const WebReply& reply, const std::string& cookieName);
// The value of a JSON string member of a flat reply ("" for null or missing).
std::string JsonMember(const std::string& json, const std::string& name);
