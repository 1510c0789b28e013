#pragma once
// The web page's sessions: each found by its token's digest; a user's ended after idleMs without a
// request or lifetimeMs after it began, whichever comes first (an anonymous one only ties a page
// to its CSRF token and does not end by time). At most maxSessions are kept: when full,
// a new one takes the place of the least recently used. Not thread-safe;
// times from the owner's clock.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "accounts/UserAccount.h"

struct WebSession {
    std::string user;          // empty: the anonymous session of a service without users
    std::string passwordHash;  // the user's when the session began: a new password ends it
    std::string csrf;          // the token every change must carry
    int64_t startedMs = 0;
    int64_t lastUsedMs = 0;
};

class WebSessions {
  public:
    struct Limits {
        int64_t idleMs = 30 * 60 * 1000;
        int64_t lifetimeMs = 12 * 60 * 60 * 1000;
        size_t maxSessions = 256;
    };
    struct Begun {
        std::string token;  // for the cookie; kept only as its digest
        std::string csrf;
    };

    explicit WebSessions(Limits limits) : limits_(limits) {}

    // Empty when the system gives no random bytes.
    std::optional<Begun> Begin(const std::string& user, const std::string& passwordHash, int64_t nowMs);
    // The live session of the token, used now; null when there is none (an ended one is forgotten).
    // The pointer holds until the next call.
    const WebSession* Use(std::string_view token, int64_t nowMs);
    void End(std::string_view token);
    // Ends the sessions of users no longer among these, or whose password changed.
    void KeepUsers(const std::vector<UserAccount>& users);
    size_t Count() const { return sessions_.size(); }

  private:
    bool Ended(const WebSession& session, int64_t nowMs) const;
    void MakeRoom(int64_t nowMs);

    Limits limits_;
    std::unordered_map<std::string, WebSession> sessions_;  // by the token's digest
};
