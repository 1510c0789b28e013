/*
 * Drives a WebAuth as a web server and a browser would, for tests. WebAuthSite::Serve finds the
 * route, asks WebAuth::Admit with that route's access, and runs the handler only once the request
 * is admitted. WebAuthBrowser builds each request from its own fields: peer, TLS, cookies and
 * Sec-Fetch-Site. After each POST it keeps or drops the cookies the reply sets. Login and
 * AskSession also take the CSRF token from a 200 reply's body, and Post then sends that token on
 * later changes.
 */
#include "tests/web/WebAuthBrowser.h"

#include <gtest/gtest.h>

#include "web/WebJsonFields.h"

WebAuthSite::WebAuthSite(WebAuth& auth) : auth_(auth) {
    auth_.AddRoutes(routes_);
    const auto echoUser = [](const WebRequest& request) {
        return WebReply::Json("{\"user\":" + WebJsonString(request.user) + "}");
    };
    routes_.Add("GET", "/api/v1/state", WebAccess::kSignedIn, echoUser);
    routes_.Add("POST", "/api/v1/base/survey", WebAccess::kChange, echoUser);
}

// A path with no route gets 404 before the gate is asked. Admit may set request.user, which the
// handler echoes, or it fills refusal with the reply to send back.
WebReply WebAuthSite::Serve(WebRequest request) const {
    const WebRoutes::Route* route = routes_.Find(request.method, request.path);
    if (!route) return WebReply::Error(404, "no route");
    WebReply refusal;
    if (!auth_.Admit(request, route->access, &refusal)) return refusal;
    return route->handler(request);
}

namespace {

WebRequest RequestFrom(const WebAuthBrowser& browser, const std::string& method, const std::string& path) {
    WebRequest request;
    request.method = method;
    request.path = path;
    request.peer = browser.peer;
    request.overTls = browser.overTls;
    // A cookie of another name always comes first, so the gate has to pick its own out of a list.
    std::string cookies = "theme=dark";
    if (!browser.cookie.empty()) cookies += "; tessaview_session=" + browser.cookie;
    // The device cookie goes to the login path only, matching the Path=/api/v1/login it is set
    // with.
    if (!browser.device.empty() && path == "/api/v1/login") cookies += "; tessaview_device=" + browser.device;
    request.headers["cookie"] = cookies;
    if (!browser.fetchSite.empty()) request.headers["sec-fetch-site"] = browser.fetchSite;
    return request;
}

}  // namespace

std::string HeaderOf(const WebReply& reply, const std::string& name) {
    for (const auto& [key, value] : reply.headers)
        if (key == name) return value;
    return {};
}

// The name is matched together with its '=', so a cookie whose name merely starts the same is not
// taken.
std::string SetCookieOf(const WebReply& reply, const std::string& cookieName) {
    for (const auto& [key, value] : reply.headers)
        if (key == "Set-Cookie" && value.starts_with(cookieName + "=")) return value;
    return {};
}

namespace {

// As a browser does: a cookie set is kept, one expired is dropped.
void KeepCookie(const WebReply& reply, const std::string& cookieName, std::string* kept) {
    const std::string setCookie = SetCookieOf(reply, cookieName);
    // Keeps the text between "name=" and the first ';'. For example, "tessaview_session=ab;
    // Path=/" gives substr(18, 2) = "ab". An expiring "tessaview_session=; ..." gives "", which
    // drops the cookie. A reply that sets nothing leaves kept as it was.
    if (!setCookie.empty()) *kept = setCookie.substr(cookieName.size() + 1, setCookie.find(';') - cookieName.size() - 1);
}

}  // namespace

std::string JsonMember(const std::string& json, const std::string& name) {
    std::string error;
    const auto fields = WebJsonFields::Parse(json, &error);
    EXPECT_TRUE(fields) << error << ": " << json;
    const std::string* text = fields ? fields->Text(name) : nullptr;
    return text ? *text : std::string();
}

WebReply WebAuthBrowser::Get(const std::string& path) { return site.Serve(RequestFrom(*this, "GET", path)); }

WebReply WebAuthBrowser::Post(const std::string& path, const std::string& body, const std::string* csrfToSend) {
    WebRequest request = RequestFrom(*this, "POST", path);
    request.body = body;
    request.headers["content-type"] = contentType;
    // A given token replaces the held one even when it is empty, and an empty token sends no
    // header at all.
    const std::string& token = csrfToSend ? *csrfToSend : csrf;
    if (!token.empty()) request.headers["x-csrf-token"] = token;
    WebReply reply = site.Serve(std::move(request));
    KeepCookie(reply, "tessaview_session", &cookie);
    KeepCookie(reply, "tessaview_device", &device);
    return reply;
}

WebReply WebAuthBrowser::Login(const std::string& user, const std::string& password) {
    WebReply reply = Post("/api/v1/login", "{\"user\":" + WebJsonString(user) + ",\"password\":" +
                                               WebJsonString(password) + "}");
    // Only a 200 replaces the held token; a refused login leaves the old one.
    if (reply.status == 200) csrf = JsonMember(reply.body, "csrf");
    return reply;
}

WebReply WebAuthBrowser::AskSession() {
    WebReply reply = Get("/api/v1/session");
    // Get keeps no cookies, so the session cookie this route may set is taken here.
    KeepCookie(reply, "tessaview_session", &cookie);
    if (reply.status == 200) csrf = JsonMember(reply.body, "csrf");
    return reply;
}
