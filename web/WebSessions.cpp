/*
 * Keeps the page's sessions in a map keyed by the SHA-256 digest of each token, so the cookie
 * value itself is never stored. Begin makes a token and a CSRF token and inserts the session, Use
 * looks one up and refreshes lastUsedMs, and KeepUsers drops sessions whose user or password no
 * longer matches. Ended decides expiry; MakeRoom evicts before each insert.
 */
#include "web/WebSessions.h"

#include <algorithm>

#include "web/WebToken.h"

std::optional<WebSessions::Begun> WebSessions::Begin(const std::string& user, const std::string& passwordHash,
                                                     int64_t nowMs) {
    // Both random tokens are made before anything is stored, so a failure leaves the map
    // unchanged.
    std::optional<std::string> token = MakeWebToken();
    std::optional<std::string> csrf = MakeWebToken();
    if (!token || !csrf) return std::nullopt;
    std::optional<std::string> digest = WebTokenDigest(*token);
    if (!digest) return std::nullopt;
    // Room is made before inserting, so the map never grows past maxSessions.
    MakeRoom(nowMs);
    sessions_[*digest] = WebSession{user, passwordHash, *csrf, nowMs, nowMs};
    return Begun{std::move(*token), std::move(*csrf)};
}

const WebSession* WebSessions::Use(std::string_view token, int64_t nowMs) {
    // A malformed token is refused before it is hashed.
    if (!IsWebTokenForm(token)) return nullptr;
    const std::optional<std::string> digest = WebTokenDigest(token);
    if (!digest) return nullptr;
    const auto found = sessions_.find(*digest);
    if (found == sessions_.end()) return nullptr;
    if (Ended(found->second, nowMs)) {
        // An expired session is erased on its first use after its end.
        sessions_.erase(found);
        return nullptr;
    }
    found->second.lastUsedMs = nowMs;
    return &found->second;
}

void WebSessions::End(std::string_view token) {
    if (!IsWebTokenForm(token)) return;
    if (const std::optional<std::string> digest = WebTokenDigest(token)) sessions_.erase(*digest);
}

void WebSessions::KeepUsers(const std::vector<UserAccount>& users) {
    std::erase_if(sessions_, [&users](const auto& entry) {
        const WebSession& session = entry.second;
        // Anonymous sessions belong to no account and are kept.
        if (session.user.empty()) return false;
        return std::none_of(users.begin(), users.end(), [&session](const UserAccount& user) {
            return user.name == session.user && user.passwordHash == session.passwordHash;
        });
    });
}

bool WebSessions::Ended(const WebSession& session, int64_t nowMs) const {
    // An anonymous session lets in no one (the service is open): it only ties a page to its CSRF
    // token, and a page left open for days must still be able to make a change.
    if (session.user.empty()) return false;
    return nowMs - session.lastUsedMs >= limits_.idleMs || nowMs - session.startedMs >= limits_.lifetimeMs;
}

void WebSessions::MakeRoom(int64_t nowMs) {
    if (sessions_.size() < limits_.maxSessions) return;
    std::erase_if(sessions_, [this, nowMs](const auto& entry) { return Ended(entry.second, nowMs); });
    // Expired ones go first; then the least recently used go one at a time until there is room:
    // 256 live sessions with maxSessions 256 lose one. The empty check stops the loop when
    // maxSessions is 0.
    while (!sessions_.empty() && sessions_.size() >= limits_.maxSessions) {
        const auto leastRecent = std::min_element(sessions_.begin(), sessions_.end(), [](const auto& a, const auto& b) {
            return a.second.lastUsedMs < b.second.lastUsedMs;
        });
        sessions_.erase(leastRecent);
    }
}
