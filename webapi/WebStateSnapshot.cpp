/*
 * Keeps the latest epoch parts, the link state and their steady-clock times under one mutex.
 * SetEpoch, SetReceiver and SetLink each overwrite their own pieces. Json joins them into one
 * object, adding the age, staleness and link uptime worked out at the reader's time.
 */
#include "webapi/WebStateSnapshot.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "webapi/WebJsonObject.h"

namespace {

const char* LinkName(WebLinkState link) {
    switch (link) {
        case WebLinkState::kConnected: return "connected";
        case WebLinkState::kLost: return "lost";
        case WebLinkState::kClosed: break;
    }
    return "closed";
}

}  // namespace

// Replaces every part, the receiver included, so a value from SetReceiver holds only until the
// next epoch brings its own.
void WebStateSnapshot::SetEpoch(WebEpochParts parts, int64_t nowMs) {
    std::lock_guard lock(mutex_);
    parts_ = std::move(parts);
    epochAtMs_ = nowMs;
}

void WebStateSnapshot::SetReceiver(std::string receiverJson) {
    std::lock_guard lock(mutex_);
    parts_.receiver = std::move(receiverJson);
}

void WebStateSnapshot::SetLink(WebLinkState link, std::string device, int64_t nowMs) {
    std::lock_guard lock(mutex_);
    // The uptime start moves only on a change into connected, so repeated connected calls keep the
    // first start time.
    if (link == WebLinkState::kConnected && link_ != WebLinkState::kConnected) linkSinceMs_ = nowMs;
    link_ = link;
    device_ = std::move(device);
}

std::string WebStateSnapshot::Json(int64_t nowMs) const {
    std::lock_guard lock(mutex_);
    std::optional<double> ageS;
    if (epochAtMs_) ageS = double(nowMs - *epochAtMs_) / 1000.0;
    // Example: an epoch at 1000 ms read at 3500 ms gives ageS 2.5 and is stale, since 2500 reaches
    // kStaleAfterMs.
    const bool stale =
        !epochAtMs_ || nowMs - *epochAtMs_ >= kStaleAfterMs || link_ != WebLinkState::kConnected;
    const bool connected = link_ == WebLinkState::kConnected;
    // uptimeS truncates to whole seconds, so a link up for 5999 ms reports 5.
    const std::string link = WebJsonObject()
                                 .Text("state", LinkName(link_))
                                 .TextOrNull("device", device_)
                                 .Integer("uptimeS", connected ? std::optional<int64_t>((nowMs - linkSinceMs_) / 1000)
                                                               : std::nullopt)
                                 .Close();
    return WebJsonObject()
        .Raw("time", parts_.time)
        .Number("ageS", ageS, 1)
        .Boolean("stale", stale)
        .Raw("link", link)
        .Raw("receiver", parts_.receiver)
        .Raw("fix", parts_.fix)
        .Raw("systems", parts_.systems)
        .Raw("sky", parts_.sky)
        .Close();
}
