/*
 * Reads and writes the Logging window's three RINEX switches in the profile, and turns them into
 * the writer's options.
 */
#include "liverinex/LiveRinexProfile.h"

namespace {

constexpr const char* kSection = "LiveRinex";

}  // namespace

std::optional<LiveRinexOptions> LiveRinexChoice::Options() const {
    if (!write) return std::nullopt;
    // The directory stays empty, so the files go into each log's own folder.
    return LiveRinexOptions{{}, compact, gzip};
}

LiveRinexChoice LoadLiveRinexChoice(const ProfileStore& profile) {
    LiveRinexChoice choice;
    // Only a stored 1 counts as on; a missing key or any other number reads as off.
    choice.write = profile.GetInt(kSection, "Write", 0) == 1;
    choice.compact = profile.GetInt(kSection, "Compact", 0) == 1;
    choice.gzip = profile.GetInt(kSection, "Gzip", 0) == 1;
    return choice;
}

bool SaveLiveRinexChoice(ProfileStore& profile, const LiveRinexChoice& choice) {
    bool stored = profile.WriteInt(kSection, "Write", choice.write ? 1 : 0);
    // Every key is written even after one fails; the result is false if any write failed.
    stored = profile.WriteInt(kSection, "Compact", choice.compact ? 1 : 0) && stored;
    return profile.WriteInt(kSection, "Gzip", choice.gzip ? 1 : 0) && stored;
}
