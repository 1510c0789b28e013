#pragma once
// The receiver's state as the web API last built it, read by the server's threads: the last
// epoch's parts, the link, and how old the epoch is. Stale once no epoch came for kStaleAfterMs or
// the link is not up; the last values stay, for the page to grey. Thread-safe: written on the
// router's thread, read from any.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "webapi/WebStateJson.h"

enum class WebLinkState { kClosed, kConnected, kLost };

class WebStateSnapshot {
  public:
    static constexpr int64_t kStaleAfterMs = 2000;

    // Times on the steady clock the reader also uses.
    void SetEpoch(WebEpochParts parts, int64_t nowMs);
    void SetReceiver(std::string receiverJson);
    void SetLink(WebLinkState link, std::string device, int64_t nowMs);

    // The whole state as of nowMs.
    std::string Json(int64_t nowMs) const;

  private:
    mutable std::mutex mutex_;
    WebEpochParts parts_;
    std::optional<int64_t> epochAtMs_;
    WebLinkState link_ = WebLinkState::kClosed;
    std::string device_;
    int64_t linkSinceMs_ = 0;
};
