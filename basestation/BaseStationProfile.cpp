#include "basestation/BaseStationProfile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "basestation/BasePushTarget.h"

namespace {

constexpr const char* kSection = "BaseStation";

std::optional<double> Number(const ProfileStore& profile, const char* key) {
    const std::string text = profile.GetString(kSection, key, "");
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool WriteNumber(ProfileStore& profile, const char* key, double value) {
    char text[40];  // every digit, so a value reads back the same
    std::snprintf(text, sizeof text, "%.17g", value);
    return profile.WriteString(kSection, key, text);
}

int IntIn(const ProfileStore& profile, const char* key, int low, int high, int fallback) {
    const int value = profile.GetInt(kSection, key, fallback);
    return value >= low && value <= high ? value : fallback;
}

// The first push's key as it always was; the others' with their number after it.
std::string PushKey(const char* key, size_t index) {
    return index == 0 ? std::string(key) : key + std::to_string(index + 1);
}

}  // namespace

BaseStationChoices LoadBaseStationChoices(const ProfileStore& profile) {
    BaseStationChoices choices;
    const auto latitude = Number(profile, "Latitude");
    const auto longitude = Number(profile, "Longitude");
    const auto height = Number(profile, "Height");
    const double antenna = Number(profile, "AntennaHeight").value_or(0.0);
    if (latitude && longitude && height &&
        BasePosition::FromGeodetic({*latitude, *longitude, *height}, antenna)) {
        choices.position = GeodeticPosition{*latitude, *longitude, *height};
        choices.antennaHeightM = antenna;
    }
    if (IntIn(profile, "PositionForm", 0, 1, 0) == 1) choices.positionForm = BasePositionForm::kEcef;
    choices.messages.msm = IntIn(profile, "Msm", 4, 7, 7) == 4 ? MsmKind::kMsm4 : MsmKind::kMsm7;
    choices.messages.stationId = IntIn(profile, "StationId", 0, 4095, 0);
    choices.messages.stationInterval = std::chrono::seconds(IntIn(profile, "StationInterval", 1, 600, 10));
    choices.survey.minimumDuration = std::chrono::minutes(IntIn(profile, "SurveyMinutes", 1, 1440, 5));
    const auto sigma = Number(profile, "SurveySigma");
    if (sigma && *sigma > 0) choices.survey.maximumSigmaM = *sigma;
    choices.casterPort = IntIn(profile, "CasterPort", 1, 65535, 2101);
    choices.casterMount = profile.GetString(kSection, "CasterMount", choices.casterMount);
    choices.casterAllInterfaces = profile.GetInt(kSection, "CasterAllInterfaces", 0) == 1;
    choices.casterCertificateFile = profile.GetString(kSection, "CasterCertificate", "");
    choices.casterKeyFile = profile.GetString(kSection, "CasterKey", "");
    choices.casterUsersFile = profile.GetString(kSection, "CasterUsers", "");
    choices.pushes.resize(size_t(IntIn(profile, "ServerCount", 1, BasePushTarget::kMaxTargets, 1)));
    for (size_t i = 0; i < choices.pushes.size(); ++i) {
        BasePushChoice& push = choices.pushes[i];
        push.url = profile.GetString(kSection, PushKey("ServerUrl", i).c_str(), "");
        push.version = IntIn(profile, PushKey("ServerVersion", i).c_str(), 1, 2, 2);
        push.msm = IntIn(profile, PushKey("ServerMsm", i).c_str(), 0, 7, 0);
        if (push.msm != 4 && push.msm != 7) push.msm = 0;
        push.stationIntervalS = IntIn(profile, PushKey("ServerStationInterval", i).c_str(), 0, 600, 0);
    }
    return choices;
}

bool SaveBaseStationChoices(ProfileStore& profile, const BaseStationChoices& choices) {
    bool stored = true;
    if (choices.position) {
        stored = WriteNumber(profile, "Latitude", choices.position->latitudeDeg) && stored;
        stored = WriteNumber(profile, "Longitude", choices.position->longitudeDeg) && stored;
        stored = WriteNumber(profile, "Height", choices.position->heightM) && stored;
        stored = WriteNumber(profile, "AntennaHeight", choices.antennaHeightM) && stored;
    }
    stored =
        profile.WriteInt(kSection, "PositionForm", choices.positionForm == BasePositionForm::kEcef ? 1 : 0) &&
        stored;
    stored = profile.WriteInt(kSection, "Msm", choices.messages.msm == MsmKind::kMsm4 ? 4 : 7) && stored;
    stored = profile.WriteInt(kSection, "StationId", choices.messages.stationId) && stored;
    stored = profile.WriteInt(kSection, "StationInterval", int(choices.messages.stationInterval.count())) &&
             stored;
    stored =
        profile.WriteInt(
            kSection, "SurveyMinutes",
            int(std::chrono::duration_cast<std::chrono::minutes>(choices.survey.minimumDuration).count())) &&
        stored;
    stored = WriteNumber(profile, "SurveySigma", choices.survey.maximumSigmaM) && stored;
    stored = profile.WriteInt(kSection, "CasterPort", choices.casterPort) && stored;
    stored = profile.WriteString(kSection, "CasterMount", choices.casterMount) && stored;
    stored = profile.WriteInt(kSection, "CasterAllInterfaces", choices.casterAllInterfaces ? 1 : 0) && stored;
    stored = profile.WriteString(kSection, "CasterCertificate", choices.casterCertificateFile) && stored;
    stored = profile.WriteString(kSection, "CasterKey", choices.casterKeyFile) && stored;
    stored = profile.WriteString(kSection, "CasterUsers", choices.casterUsersFile) && stored;
    stored = profile.WriteInt(kSection, "ServerCount", int(choices.pushes.size())) && stored;
    for (size_t i = 0; i < choices.pushes.size(); ++i) {
        const BasePushChoice& push = choices.pushes[i];
        stored = profile.WriteString(kSection, PushKey("ServerUrl", i).c_str(), push.url) && stored;
        stored = profile.WriteInt(kSection, PushKey("ServerVersion", i).c_str(), push.version) && stored;
        stored = profile.WriteInt(kSection, PushKey("ServerMsm", i).c_str(), push.msm) && stored;
        stored =
            profile.WriteInt(kSection, PushKey("ServerStationInterval", i).c_str(), push.stationIntervalS) &&
            stored;
    }
    return stored;
}
