/*
 * Decides which web requests get through, and serves the session, login and logout routes. With no
 * users file, the service is open: SessionReply gives a page an anonymous session, so changes
 * still need its CSRF token, while requests needing only kSignedIn pass. With a users file,
 * LoginReply checks the peer throttle and the name-or-device throttle, then reserves one of
 * kMaxChecksAtOnce hashing places. It hashes the password outside the lock, then locks again to
 * confirm the account and begin a session. mutex_ guards the sessions, the throttles and the
 * counters; SyncUsers brings the sessions up to the newest users before lookups.
 */
#include "web/WebAuth.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "accounts/HtpasswdFile.h"
#include "accounts/UserLogin.h"
#include "web/WebCookies.h"
#include "web/WebJsonFields.h"
#include "web/WebToken.h"

namespace {

constexpr char kLoginForm[] = "A login is the JSON object {\"user\":NAME,\"password\":PASSWORD}.";

// The address of an "ADDRESS:PORT" or "[ADDRESS]:PORT" peer, an IPv6 one cut to its /64: one
// machine there may use a whole /64.
std::string PeerThrottleKey(const std::string& peer) {
    std::string address = peer;
    if (peer.starts_with('[')) {
        address = peer.substr(1, peer.find(']') - 1);
    } else if (const size_t colon = peer.rfind(':'); colon != std::string::npos) {
        // A peer with more than one colon and no brackets is a bare IPv6 address, so it is kept
        // whole rather than cut at its last colon.
        if (peer.find(':') == colon) address = peer.substr(0, colon);
    }
    in6_addr v6{};
    // An IPv4 address, an unparsable one or an IPv4-mapped IPv6 one is its own key; only true IPv6
    // addresses are grouped.
    if (inet_pton(AF_INET6, address.c_str(), &v6) != 1 || IN6_IS_ADDR_V4MAPPED(&v6)) return address;
    char text[INET6_ADDRSTRLEN];
    // Zeroing the last 8 of the 16 bytes keeps the /64 prefix.
    std::fill(v6.s6_addr + 8, v6.s6_addr + 16, 0);
    // Falls back to the full address when formatting fails.
    return inet_ntop(AF_INET6, &v6, text, sizeof text) ? std::string(text) + "/64" : address;
}

// A browser tells where a request comes from (Fetch Metadata): from a page of another site, or of
// another port of this host, nothing but the page's own files is served. No header (curl, an older
// browser) or "none" (an address typed in) passes.
bool FromAnotherPage(const WebRequest& request) {
    const auto found = request.headers.find("sec-fetch-site");
    // Any other value, such as same-site or cross-site, counts as another page.
    return found != request.headers.end() && found->second != "same-origin" && found->second != "none";
}

WebReply FromAnotherPageRefusal() {
    return WebReply::Error(403, "Only the service's own page may ask this.");
}

bool IsJson(const WebRequest& request) {
    const auto found = request.headers.find("content-type");
    if (found == request.headers.end()) return false;
    const std::string& type = found->second;
    constexpr std::string_view kJson = "application/json";
    // The media type is compared without regard to case and must end there or be followed by
    // parameters, so "application/jsonx" is refused.
    return type.size() >= kJson.size() && strncasecmp(type.c_str(), kJson.data(), kJson.size()) == 0 &&
           (type.size() == kJson.size() || type[kJson.size()] == ';' || type[kJson.size()] == ' ');
}

std::string JsonOrNull(const std::string& text, bool null) { return null ? "null" : WebJsonString(text); }

WebReply SlowDown(int64_t waitMs, const std::string& text) {
    // Rounds up to whole seconds, at least 1: 1001 ms becomes 2 s and 0 ms becomes 1 s, the same
    // number in the text and in Retry-After.
    const int64_t seconds = std::max<int64_t>(1, (waitMs + 999) / 1000);
    WebReply reply = WebReply::Error(429, text + " Try again in " + std::to_string(seconds) + " s.");
    reply.headers.emplace_back("Retry-After", std::to_string(seconds));
    return reply;
}

// Gives back a place among the passwords being hashed, whatever way the hashing ends.
struct HashingPlace {
    std::mutex& mutex;
    int& taken;
    // Runs when the hashing scope ends, normally or by exception, and takes the lock that guards
    // the counter.
    ~HashingPlace() {
        std::lock_guard lock(mutex);
        --taken;
    }
};

WebReply NoRandomBytes() { return WebReply::Error(503, "The system gave no random bytes for a session."); }

const UserAccount* FindUser(const std::vector<UserAccount>& users, const std::string& name) {
    // A linear search; the first account with the name wins.
    const auto found = std::find_if(users.begin(), users.end(), [&name](const UserAccount& user) { return user.name == name; });
    return found == users.end() ? nullptr : &*found;
}

}  // namespace

WebAuth::WebAuth(const Clock& clock) : clock_(clock) {}

bool WebAuth::Open(const WebAuthSettings& settings, std::string* error) {
    {
        std::lock_guard lock(mutex_);
        // The sessions are replaced even when the rest of Open then fails.
        sessions_ = WebSessions(settings.sessions);
    }
    // No users file leaves users_ empty, which every handler treats as the open service.
    if (settings.usersFile.empty()) return true;
    // Device proofs need random bytes, so a users file is refused without them.
    if (!devices_.Open()) {
        *error = "The system gave no random bytes for the web page's keys.";
        return false;
    }
    auto users = std::make_unique<UsersFileWatch>();
    std::string reason;
    if (!users->Open(settings.usersFile, &reason)) {
        *error = "The web page's users file is refused: " + reason;
        return false;
    }
    std::lock_guard lock(mutex_);
    // keptTo_ starts at the users just loaded, so SyncUsers acts only on a later generation.
    keptTo_ = users->Current();
    users_ = std::move(users);
    return true;
}

// Zero for the open service.
size_t WebAuth::UserCount() { return users_ ? users_->Current()->accounts.size() : 0; }

WebAuthStatus WebAuth::Status() const {
    WebAuthStatus status;
    if (users_) {
        // A non-empty error from the watch becomes the status text; the counts are read under the
        // lock afterwards.
        const std::string problem = users_->Error();
        if (!problem.empty()) status.usersFileError = "The web page's users file is refused, its last users stay: " + problem;
    }
    std::lock_guard lock(mutex_);
    status.sessions = sessions_.Count();
    status.failedLogins = failedLogins_;
    status.slowedLogins = slowedLogins_;
    status.checking = checking_;
    return status;
}

std::shared_ptr<const UsersFileWatch::Users> WebAuth::SyncUsers() {
    if (!users_) return nullptr;
    std::shared_ptr<const UsersFileWatch::Users> users = users_->Current();
    std::lock_guard lock(mutex_);
    // Threads may come with their users in any order: only newer ones count.
    if (users->generation > keptTo_->generation) {
        // sessions_ is given the newer accounts, and keptTo_ advances in the same locked step.
        sessions_.KeepUsers(users->accounts);
        keptTo_ = users;
    }
    // Returns the caller's own snapshot, even when it was older than keptTo_.
    return users;
}

// Called only with mutex_ held.
WebAuth::Found WebAuth::FindLocked(const WebRequest& request, int64_t nowMs) {
    const auto cookie = request.headers.find("cookie");
    if (cookie == request.headers.end()) return {};
    // Several cookies with the session name may arrive; the first token naming a live session is
    // used, and it is returned so it can be ended.
    for (std::string& token : WebCookieValues(cookie->second, kCookieName))
        if (const WebSession* session = sessions_.Use(token, nowMs)) return {session, std::move(token)};
    return {};
}

bool WebAuth::Admit(WebRequest& request, WebAccess access, WebReply* refusal) {
    // Cleared first, so a refused or open request never carries a user name from earlier.
    request.user.clear();
    if (access == WebAccess::kOpen) return true;
    // Checked before the open case, so even an open service refuses other sites for anything
    // beyond kOpen.
    if (FromAnotherPage(request)) {
        *refusal = FromAnotherPageRefusal();
        return false;
    }
    const bool open = !users_;
    // In the open service, requests needing only kSignedIn pass without a session; kChange still
    // needs the anonymous session and its CSRF token.
    if (open && access == WebAccess::kSignedIn) return true;
    SyncUsers();
    const int64_t nowMs = clock_.NowMs();
    std::lock_guard lock(mutex_);
    const Found found = FindLocked(request, nowMs);
    if (!found.session) {
        *refusal = open ? WebReply::Error(403, "This change needs the page's session: reload the page.")
                        : WebReply::Error(401, "Log in first: there is no session, or it has ended.");
        // A cookie of an ended session is of no more use: the browser may forget it.
        if (const auto cookie = request.headers.find("cookie");
            cookie != request.headers.end() && !WebCookieValues(cookie->second, kCookieName).empty())
            refusal->headers.emplace_back("Set-Cookie", WebExpiredCookie(kCookieName, request.overTls));
        // The expired-cookie header is added only when the request carried a cookie with the
        // session name.
        return false;
    }
    // Only changes need the header token as well; reads are let in on the cookie alone.
    if (access == WebAccess::kChange) {
        const auto token = request.headers.find("x-csrf-token");
        if (token == request.headers.end() || !SameWebToken(token->second, found.session->csrf)) {
            *refusal = WebReply::Error(403, "This change needs the session's CSRF token in X-CSRF-Token: reload the page.");
            return false;
        }
    }
    // Empty for an anonymous session of the open service.
    request.user = found.session->user;
    return true;
}

void WebAuth::AddRoutes(WebRoutes& routes) {
    // All three routes are kOpen, so Admit does no checks for them; each handler checks
    // FromAnotherPage itself.
    routes.Add("GET", "/api/v1/session", WebAccess::kOpen, [this](const WebRequest& r) { return SessionReply(r); });
    routes.Add("POST", "/api/v1/login", WebAccess::kOpen, [this](const WebRequest& r) { return LoginReply(r); });
    // Open to a request without a live session (it is logged out already); one with a session must
    // carry its CSRF token, so another site cannot log the user out.
    routes.Add("POST", "/api/v1/logout", WebAccess::kOpen, [this](const WebRequest& r) { return LogoutReply(r); });
}

WebReply WebAuth::SessionReply(const WebRequest& request) {
    if (FromAnotherPage(request)) return FromAnotherPageRefusal();
    SyncUsers();
    const bool open = !users_;
    const int64_t nowMs = clock_.NowMs();
    std::lock_guard lock(mutex_);
    const Found found = FindLocked(request, nowMs);
    // A live session reports its user (null for an anonymous one), whether the service is open,
    // and its CSRF token.
    if (found.session) {
        const WebSession& session = *found.session;
        return WebReply::Json("{\"user\":" + JsonOrNull(session.user, session.user.empty()) +
                              ",\"open\":" + (open ? "true" : "false") + ",\"csrf\":" + WebJsonString(session.csrf) +
                              "}");
    }
    // With users, no session means logged out; only LoginReply begins a session then.
    if (!open) return WebReply::Json("{\"user\":null,\"open\":false,\"csrf\":null}");
    // The open service gives any page without a session an anonymous one, with no user and no
    // hash.
    const std::optional<WebSessions::Begun> begun = sessions_.Begin({}, {}, nowMs);
    if (!begun) return NoRandomBytes();
    WebReply reply = WebReply::Json("{\"user\":null,\"open\":true,\"csrf\":" + WebJsonString(begun->csrf) + "}");
    reply.headers.emplace_back("Set-Cookie", WebSessionCookie(kCookieName, begun->token, request.overTls));
    return reply;
}

WebReply WebAuth::LoginReply(const WebRequest& request) {
    if (FromAnotherPage(request)) return FromAnotherPageRefusal();
    // Login exists only when a users file is loaded.
    if (!users_) return WebReply::Error(400, "This service has no users: it needs no login.");
    // A form of another site can post text but not JSON (that would need our consent first).
    if (!IsJson(request)) return WebReply::Error(415, std::string(kLoginForm) + " Send it as application/json.");
    std::string reason;
    const std::optional<WebJsonFields> fields = WebJsonFields::Parse(request.body, &reason);
    if (!fields) return WebReply::Error(400, std::string(kLoginForm) + " This one is refused: " + reason + ".");
    const std::string* name = fields->Text("user");
    const std::string* password = fields->Text("password");
    if (!name || !password) return WebReply::Error(400, kLoginForm);
    // Length limits are checked before any throttle or hashing, so an oversized password is
    // refused without being hashed.
    if (HtpasswdFile::NameRefusal(*name) || password->size() > kLongestPassword)
        return WebReply::Error(400, "A user's name is 1 to 255 characters without ':', a password at most " +
                                        std::to_string(kLongestPassword) + ".");

    const std::string peerKey = PeerThrottleKey(request.peer);
    // A browser the user logged in from before is counted by itself, not with the name's failures.
    std::optional<std::string> device;
    // The first device cookie that DeviceOf ties to this name picks the device throttle.
    if (const auto cookie = request.headers.find("cookie"); cookie != request.headers.end())
        for (const std::string& value : WebCookieValues(cookie->second, kDeviceCookieName))
            if ((device = devices_.DeviceOf(value, *name))) break;
    // A known device gets its own throttle, so failures against the name from elsewhere do not
    // slow that browser.
    LoginThrottle& nameOrDevice = device ? deviceFailures_ : userFailures_;
    const std::string& nameOrDeviceKey = device ? *device : *name;
    {
        const int64_t nowMs = clock_.NowMs();
        std::lock_guard lock(mutex_);
        // The longer of the two waits applies; both keys must be clear to try.
        const int64_t waitMs =
            std::max(peerFailures_.WaitMs(peerKey, nowMs), nameOrDevice.WaitMs(nameOrDeviceKey, nowMs));
        if (waitMs > 0) {
            ++slowedLogins_;
            return SlowDown(waitMs, "Too many failed logins.");
        }
        // Checked after the throttles; a login refused here is counted against neither key.
        if (checking_ >= kMaxChecksAtOnce) {
            ++slowedLogins_;
            return SlowDown(1000, "Too many logins at once.");
        }
        // Counted as failures now, before hashing, so that parallel attempts are throttled too;
        // Succeeded clears the counts later.
        peerFailures_.Attempted(peerKey, nowMs);
        nameOrDevice.Attempted(nameOrDeviceKey, nowMs);
        // Reserved under the lock; HashingPlace gives the place back.
        ++checking_;
    }
    std::shared_ptr<const UsersFileWatch::Users> users;
    bool matches = false;
    {
        // The lock is not held while hashing, so other requests go on during the slow hash.
        const HashingPlace place{mutex_, checking_};
        users = SyncUsers();
        matches = UserLoginMatches(users->accounts, *name, *password);
    }

    const int64_t nowMs = clock_.NowMs();
    std::lock_guard lock(mutex_);
    // The users file may have changed while the password was hashed: the user must still have the
    // hash it matched.
    const UserAccount* user = matches ? FindUser(keptTo_->accounts, *name) : nullptr;
    if (user && user->passwordHash != FindUser(users->accounts, *name)->passwordHash) user = nullptr;
    // A wrong password, an unknown name and a changed hash all get the same reply, and the failure
    // counts stand.
    if (!user) {
        ++failedLogins_;
        return WebReply::Error(401, "Wrong user name or password.");
    }
    // Success clears the failures of both the peer key and the name or device key.
    peerFailures_.Succeeded(peerKey);
    nameOrDevice.Succeeded(nameOrDeviceKey);
    // A login never carries a session on: whatever the browser held before ends here.
    if (const Found previous = FindLocked(request, nowMs); previous.session) sessions_.End(previous.token);
    // The session begins with the name and the hash that was just confirmed.
    const std::optional<WebSessions::Begun> begun = sessions_.Begin(*name, user->passwordHash, nowMs);
    if (!begun) return NoRandomBytes();
    WebReply reply = WebReply::Json("{\"user\":" + WebJsonString(*name) + ",\"csrf\":" + WebJsonString(begun->csrf) + "}");
    reply.headers.emplace_back("Set-Cookie", WebSessionCookie(kCookieName, begun->token, request.overTls));
    // A device proof, when Issue gives one, is kept for kDeviceCookieSeconds and is sent only to
    // the login path.
    if (const std::optional<std::string> proof = devices_.Issue(*name))
        reply.headers.emplace_back("Set-Cookie", WebKeptCookie(kDeviceCookieName, *proof, "/api/v1/login",
                                                               kDeviceCookieSeconds, request.overTls));
    return reply;
}

WebReply WebAuth::LogoutReply(const WebRequest& request) {
    if (FromAnotherPage(request)) return FromAnotherPageRefusal();
    const int64_t nowMs = clock_.NowMs();
    std::lock_guard lock(mutex_);
    // Without a live session there is nothing to end, so no CSRF token is asked for.
    if (const Found found = FindLocked(request, nowMs); found.session) {
        const auto token = request.headers.find("x-csrf-token");
        if (token == request.headers.end() || !SameWebToken(token->second, found.session->csrf))
            return WebReply::Error(403, "Logging out needs the session's CSRF token in X-CSRF-Token: reload the page.");
        sessions_.End(found.token);
    }
    WebReply reply = WebReply::Json("{\"user\":null}");
    // The session cookie is expired in every case, including when no session was found.
    reply.headers.emplace_back("Set-Cookie", WebExpiredCookie(kCookieName, request.overTls));
    return reply;
}
