#include "base/MsmEpochTime.h"

namespace {

constexpr int64_t kBeidouBehindGpsMs = 14'000;
constexpr int64_t kMoscowAheadOfUtcMs = 3 * 3'600'000;
constexpr int kGlonassDayShift = 27;

int64_t IntoWeek(int64_t ms) { return ((ms % kGpsMsPerWeek) + kGpsMsPerWeek) % kGpsMsPerWeek; }

}  // namespace

std::optional<uint32_t> MsmEpochTime::Field(GnssSystem system, const GpsTime& time,
                                            std::optional<int> leapSeconds) {
    const int64_t towMs = time.millisecondsOfWeek;
    switch (system) {
        case GnssSystem::kGps:
        case GnssSystem::kGalileo:
        case GnssSystem::kQzss:
        case GnssSystem::kSbas:
            return uint32_t(IntoWeek(towMs));
        case GnssSystem::kBeidou:
            return uint32_t(IntoWeek(towMs - kBeidouBehindGpsMs));
        case GnssSystem::kGlonass: {
            if (!leapSeconds) return std::nullopt;
            const int64_t moscow = IntoWeek(towMs - int64_t(*leapSeconds) * 1000 + kMoscowAheadOfUtcMs);
            return uint32_t(((moscow / kGpsMsPerDay) << kGlonassDayShift) | (moscow % kGpsMsPerDay));
        }
        case GnssSystem::kUnknown:
            break;
    }
    return std::nullopt;
}
