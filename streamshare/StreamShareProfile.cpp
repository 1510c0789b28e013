#include "streamshare/StreamShareProfile.h"

namespace {

constexpr const char* kSection = "StreamShare";

}  // namespace

StreamShareSettings LoadShareSettings(const ProfileStore& profile) {
    StreamShareSettings settings;
    const int port = profile.GetInt(kSection, "Port", kDefaultSharePort);
    settings.port = port >= 1 && port <= 65535 ? port : kDefaultSharePort;
    settings.address =
        profile.GetInt(kSection, "AllInterfaces", 0) == 1 ? kShareAllInterfaces : kShareLocalAddress;
    settings.nmeaOnly = profile.GetInt(kSection, "NmeaOnly", 0) == 1;
    settings.rtcm3Only = !settings.nmeaOnly && profile.GetInt(kSection, "Rtcm3Only", 0) == 1;
    settings.clientsMaySend = profile.GetInt(kSection, "ClientsMaySend", 0) == 1;
    return settings;
}

bool SaveShareSettings(ProfileStore& profile, const StreamShareSettings& settings) {
    bool stored = profile.WriteInt(kSection, "Port", settings.port);
    stored =
        profile.WriteInt(kSection, "AllInterfaces", settings.address == kShareLocalAddress ? 0 : 1) && stored;
    stored = profile.WriteInt(kSection, "NmeaOnly", settings.nmeaOnly ? 1 : 0) && stored;
    stored = profile.WriteInt(kSection, "Rtcm3Only", settings.rtcm3Only ? 1 : 0) && stored;
    stored = profile.WriteInt(kSection, "ClientsMaySend", settings.clientsMaySend ? 1 : 0) && stored;
    return stored;
}
