#include "caster/MountTraffic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

void MountTraffic::Feed(std::string_view bytes, int64_t nowMs) {
    if (bytes.empty()) return;
    if (!firstMs_) firstMs_ = nowMs;
    bytes_ += bytes.size();
    framer_.Feed(bytes, [&](std::string_view, int messageNumber) {
        MessageType& type = types_[messageNumber];
        if (type.frames == 0) type.firstMs = nowMs;
        type.lastMs = nowMs;
        ++type.frames;
    });
}

double MountTraffic::BitsPerSecond(int64_t nowMs) const {
    if (!firstMs_ || nowMs - *firstMs_ < 1000) return 0;
    return static_cast<double>(bytes_) * 8.0 * 1000.0 / static_cast<double>(nowMs - *firstMs_);
}

std::string MountTraffic::FormatDetails() const {
    std::string details;
    for (const auto& [number, type] : types_) {
        if (!details.empty()) details += ',';
        details += std::to_string(number);
        if (type.frames < 2) continue;
        const double periodS = static_cast<double>(type.lastMs - type.firstMs) / 1000.0 /
                               static_cast<double>(type.frames - 1);
        char text[32];
        if (periodS >= 0.95)
            std::snprintf(text, sizeof text, "(%.0f)", std::round(periodS));
        else
            std::snprintf(text, sizeof text, "(%.1f)", std::max(0.1, periodS));
        details += text;
    }
    return details;
}
