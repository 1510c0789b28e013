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

namespace {

struct ObservationMessages {
    int first, last;
    const char* system;
};

// In the sourcetable's order of systems.
constexpr ObservationMessages kObservations[] = {
    {1001, 1004, "GPS"}, {1071, 1077, "GPS"}, {1009, 1012, "GLO"}, {1081, 1087, "GLO"},
    {1091, 1097, "GAL"}, {1121, 1127, "BDS"}, {1111, 1117, "QZS"}, {1101, 1107, "SBAS"},
};

}  // namespace

std::string MountTraffic::NavSystems() const {
    std::string systems;
    for (const ObservationMessages& messages : kObservations) {
        const auto carried = types_.lower_bound(messages.first);
        if (carried == types_.end() || carried->first > messages.last) continue;
        if (systems.find(messages.system) != std::string::npos) continue;  // GPS or GLO again
        if (!systems.empty()) systems += '+';
        systems += messages.system;
    }
    return systems;
}

std::vector<MountTraffic::MessageRate> MountTraffic::MessageRates() const {
    std::vector<MessageRate> rates;
    for (const auto& [number, type] : types_) {
        MessageRate rate{number, std::nullopt};
        if (type.frames >= 2 && type.lastMs > type.firstMs)
            rate.hz = static_cast<double>(type.frames - 1) * 1000.0 / static_cast<double>(type.lastMs - type.firstMs);
        rates.push_back(rate);
    }
    return rates;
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
