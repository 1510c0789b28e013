#include "ntrip/NtripClientSettingsStore.h"

#include "message/TextHelpers.h"
#include "platform/ProfileStore.h"

namespace {

constexpr const char* kHostKey = "Host";
constexpr const char* kPortKey = "Port";
constexpr const char* kTlsKey = "Tls";
constexpr const char* kUserKey = "User";
constexpr const char* kVersionKey = "Version";
constexpr const char* kMountpointKey = "Mountpoint";
constexpr const char* kSendGgaKey = "SendGga";
constexpr const char* kGgaIntervalKey = "GgaInterval";
constexpr const char* kUseTypedPositionKey = "UseTypedPosition";
constexpr const char* kLatitudeKey = "Latitude";
constexpr const char* kLongitudeKey = "Longitude";
constexpr const char* kHeightKey = "Height";
constexpr const char* kRememberPasswordKey = "RememberPassword";

// Read as text so that a value out of range, or no number at all, falls back to the default.
int IntInRange(const ProfileStore& store, const char* key, int low, int high, int defaultValue) {
    return WholeTextToInt(TrimWhiteSpace(store.GetString(NtripClientSettingsStore::kSection, key, "")), low,
                          high)
        .value_or(defaultValue);
}

bool Flag(const ProfileStore& store, const char* key, bool defaultValue) {
    return IntInRange(store, key, 0, 1, defaultValue ? 1 : 0) == 1;
}

std::string Text(const ProfileStore& store, const char* key) {
    return TrimWhiteSpace(store.GetString(NtripClientSettingsStore::kSection, key, ""));
}

}  // namespace

NtripClientSettings NtripClientProfile::SessionSettings() const {
    NtripClientSettings session = settings;
    session.typedPosition.reset();
    if (useTypedPosition) session.typedPosition = typedPosition;
    return session;
}

NtripClientProfile NtripClientSettingsStore::Load(const ProfileStore& store) {
    NtripClientProfile profile;
    NtripClientSettings& settings = profile.settings;
    settings.caster.host = Text(store, kHostKey);
    settings.caster.port = IntInRange(store, kPortKey, kLowestPort, kHighestPort, settings.caster.port);
    settings.caster.tls = Flag(store, kTlsKey, settings.caster.tls);
    settings.caster.user = Text(store, kUserKey);
    settings.version = IntInRange(store, kVersionKey, 1, 2, settings.version);
    settings.mountpoint = Text(store, kMountpointKey);
    settings.sendGga = Flag(store, kSendGgaKey, settings.sendGga);
    settings.ggaIntervalS =
        IntInRange(store, kGgaIntervalKey, kLowestGgaIntervalS, kHighestGgaIntervalS, settings.ggaIntervalS);
    profile.typedPosition =
        ParseTypedPosition(Text(store, kLatitudeKey), Text(store, kLongitudeKey), Text(store, kHeightKey));
    profile.useTypedPosition = profile.typedPosition && Flag(store, kUseTypedPositionKey, false);
    profile.rememberPassword = Flag(store, kRememberPasswordKey, false);
    return profile;
}

bool NtripClientSettingsStore::Save(ProfileStore& store, const NtripClientProfile& profile) {
    const NtripClientSettings& settings = profile.settings;
    bool kept = true;
    const auto keep = [&](bool written) { kept = written && kept; };
    keep(store.WriteString(kSection, kHostKey, settings.caster.host));
    keep(store.WriteInt(kSection, kPortKey, settings.caster.port));
    keep(store.WriteInt(kSection, kTlsKey, settings.caster.tls ? 1 : 0));
    keep(store.WriteString(kSection, kUserKey, settings.caster.user));
    keep(store.WriteInt(kSection, kVersionKey, settings.version));
    keep(store.WriteString(kSection, kMountpointKey, settings.mountpoint));
    keep(store.WriteInt(kSection, kSendGgaKey, settings.sendGga ? 1 : 0));
    keep(store.WriteInt(kSection, kGgaIntervalKey, settings.ggaIntervalS));
    keep(store.WriteInt(kSection, kUseTypedPositionKey, profile.useTypedPosition ? 1 : 0));
    const std::optional<GeodeticPosition>& typed = profile.typedPosition;
    keep(store.WriteString(kSection, kLatitudeKey, typed ? NumberText(typed->latitudeDeg) : ""));
    keep(store.WriteString(kSection, kLongitudeKey, typed ? NumberText(typed->longitudeDeg) : ""));
    keep(store.WriteString(kSection, kHeightKey, typed ? NumberText(typed->heightM) : ""));
    keep(store.WriteInt(kSection, kRememberPasswordKey, profile.rememberPassword ? 1 : 0));
    return kept;
}

std::string NtripClientSettingsStore::PasswordKey(const NtripCaster& caster) {
    return "ntrip:" + caster.user + "@" + caster.host + ":" + std::to_string(caster.port);
}

std::optional<GeodeticPosition> NtripClientSettingsStore::ParseTypedPosition(const std::string& latitude,
                                                                             const std::string& longitude,
                                                                             const std::string& height) {
    const std::optional<double> lat = WholeTextToDouble(TrimWhiteSpace(latitude), -90, 90);
    const std::optional<double> lon = WholeTextToDouble(TrimWhiteSpace(longitude), -180, 180);
    const std::optional<double> h =
        WholeTextToDouble(TrimWhiteSpace(height), kLowestHeightM, kHighestHeightM);
    if (!lat || !lon || !h) return std::nullopt;
    return GeodeticPosition{*lat, *lon, *h};
}

std::string NtripClientSettingsStore::NumberText(double value) { return FormatString("%.12g", value); }
