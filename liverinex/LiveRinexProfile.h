#pragma once
// The Logging window's RINEX choices as the profile keeps them (section "LiveRinex": Write,
// Compact, Gzip, each 0 or 1); the files go beside the log.

#include <optional>

#include "liverinex/LiveRinexOptions.h"
#include "platform/ProfileStore.h"

struct LiveRinexChoice {
    bool write = false;
    bool compact = false;
    bool gzip = false;

    // The writer's options: none unless RINEX is written.
    std::optional<LiveRinexOptions> Options() const;
};

LiveRinexChoice LoadLiveRinexChoice(const ProfileStore& profile);
// False when a value could not be stored.
bool SaveLiveRinexChoice(ProfileStore& profile, const LiveRinexChoice& choice);
