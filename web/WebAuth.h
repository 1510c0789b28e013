#pragma once
// The web page's gate. With a users file (htpasswd form, salted hashes; read again whenever it
// changes) a user logs in by name and password and gets a session; without one the service is
// open, which only the loopback allows, and the page still gets an anonymous session. Either way
// a change needs its session's CSRF token in X-CSRF-Token, so a page of another site can change
// nothing; and a browser's request from a page of another site (Sec-Fetch-Site) gets nothing but
// the page's files. The session is a random 256-bit token in the cookie "tessaview_session"
// (HttpOnly, SameSite=Strict, Path=/, Secure over TLS). A user's session ends after a while
// without a request, after a longest time, at logout, at a new login from the same browser, or
// when its user leaves the users file or gets a new password; an anonymous one only at logout or
// when the most sessions are kept. Failed logins slow further ones down, per peer (an IPv6 peer
// by its /64) and per user name; a browser the user logged in from before (its device cookie) is
// slowed by its own failures instead of the name's, so failing in a user's name from elsewhere
// cannot lock the user out. No password or token is ever logged, shown in an error or kept
// in clear (a session is found by its token's digest). Thread-safe: the server calls it from its
// threads; a password is hashed outside the lock, at most kMaxChecksAtOnce at a time.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "accounts/UsersFileWatch.h"
#include "platform/Clock.h"
#include "web/LoginThrottle.h"
#include "web/WebDeviceCookies.h"
#include "web/WebGate.h"
#include "web/WebSessions.h"

struct WebAuthSettings {
    // Empty: no users, the service is open.
    std::string usersFile;
    WebSessions::Limits sessions;
};

struct WebAuthStatus {
    size_t sessions = 0;
    uint64_t failedLogins = 0;
    uint64_t slowedLogins = 0;  // answered 429
    int checking = 0;           // passwords being hashed now
    // Why the users file's last change was not taken (its last users stay); empty when it was.
    std::string usersFileError;
};

class WebAuth final : public WebGate {
  public:
    static constexpr char kCookieName[] = "tessaview_session";
    // Kept by a browser a user logged in from, sent with its logins only.
    static constexpr char kDeviceCookieName[] = "tessaview_device";
    static constexpr int64_t kDeviceCookieSeconds = 30 * 24 * 3600;
    static constexpr size_t kLongestPassword = 1024;
    static constexpr int kMaxChecksAtOnce = 4;

    explicit WebAuth(const Clock& clock);

    // Once, before the server starts: reads the users file; false with the reason for the user.
    bool Open(const WebAuthSettings& settings, std::string* error);
    // Whether a user must log in (a users file was given, even one naming nobody yet).
    bool RequiresLogin() const { return users_ != nullptr; }
    // The users the file names now.
    size_t UserCount();
    WebAuthStatus Status() const;

    bool Admit(WebRequest& request, WebAccess access, WebReply* refusal) override;
    void AddRoutes(WebRoutes& routes) override;

  private:
    struct Found {
        const WebSession* session = nullptr;
        std::string token;
    };

    WebReply SessionReply(const WebRequest& request);
    WebReply LoginReply(const WebRequest& request);
    WebReply LogoutReply(const WebRequest& request);
    // The users now; sessions of users gone or with a new password are ended first.
    std::shared_ptr<const UsersFileWatch::Users> SyncUsers();
    // Under mutex_: the request's live session, used now.
    Found FindLocked(const WebRequest& request, int64_t nowMs);

    const Clock& clock_;
    std::unique_ptr<UsersFileWatch> users_;  // null: open
    mutable std::mutex mutex_;
    WebSessions sessions_{{}};         // under mutex_
    std::shared_ptr<const UsersFileWatch::Users> keptTo_;  // under mutex_: the users sessions_ are kept to
    LoginThrottle peerFailures_;        // under mutex_
    LoginThrottle userFailures_;        // under mutex_: of browsers without the user's device cookie
    LoginThrottle deviceFailures_;      // under mutex_: of browsers with it, each by its device
    WebDeviceCookies devices_;
    int checking_ = 0;                  // under mutex_: passwords being hashed
    uint64_t failedLogins_ = 0;         // under mutex_
    uint64_t slowedLogins_ = 0;         // under mutex_
};
