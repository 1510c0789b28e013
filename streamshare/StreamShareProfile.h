#pragma once
// The sharing choices the connection dialog remembers, in the profile store's section
// "StreamShare": "Port", "AllInterfaces", "NmeaOnly", "Rtcm3Only", "ClientsMaySend" (0 or 1).

#include "platform/ProfileStore.h"
#include "streamshare/StreamShareSettings.h"

inline constexpr int kDefaultSharePort = 6001;
inline constexpr const char* kShareLocalAddress = "127.0.0.1";
inline constexpr const char* kShareAllInterfaces = "0.0.0.0";

// The stored choices; defaults for what is missing or out of range.
StreamShareSettings LoadShareSettings(const ProfileStore& profile);
// False when a value could not be stored.
bool SaveShareSettings(ProfileStore& profile, const StreamShareSettings& settings);
