#pragma once
// The base station's choices the profile store keeps, in its section "BaseStation": the typed
// position ("Latitude", "Longitude", "Height", "AntennaHeight"; geodetic however it was typed, so
// a profile written before ECEF entry reads the same) and the form it is typed in
// ("PositionForm": 0 latitude, longitude and height, 1 ECEF; 0 when missing), the messages ("Msm",
// "StationId", "StationInterval"), the survey ("SurveyMinutes", "SurveySigma"), our caster
// ("CasterPort", "CasterMount", "CasterAllInterfaces", "CasterCertificate", "CasterKey": the TLS
// files' paths, "CasterUsers": the users file's) and the pushes to casters ("ServerCount"; per push "ServerUrl" without its
// password, "ServerVersion", "ServerMsm": 0 the base's, 4 or 7, "ServerStationInterval": 0 the
// base's or seconds; the second push's keys end in 2, and so on). Never a password.

#include <optional>
#include <string>
#include <vector>

#include "base/BaseMessageScheduler.h"
#include "base/SurveyIn.h"
#include "platform/ProfileStore.h"

enum class BasePositionForm { kGeodetic, kEcef };

// One push to a caster as the window keeps it.
struct BasePushChoice {
    std::string url;  // without its password
    int version = 2;
    int msm = 0;               // 0: the base's messages; 4 or 7
    int stationIntervalS = 0;  // 0: the base's; 1 to 600

    bool operator==(const BasePushChoice&) const = default;
};

struct BaseStationChoices {
    std::optional<GeodeticPosition> position;
    BasePositionForm positionForm = BasePositionForm::kGeodetic;
    double antennaHeightM = 0;
    BaseMessageSettings messages;
    SurveyInSettings survey;
    int casterPort = 2101;
    std::string casterMount = "BASE";
    bool casterAllInterfaces = false;
    std::string casterCertificateFile;  // with casterKeyFile: TLS only; both empty: plain TCP
    std::string casterKeyFile;
    std::string casterUsersFile;  // htpasswd form; empty: no users
    // The pushes shown, one at least, BasePushTarget::kMaxTargets at most.
    std::vector<BasePushChoice> pushes{BasePushChoice{}};
};

// The stored choices; defaults for what is missing or out of range.
BaseStationChoices LoadBaseStationChoices(const ProfileStore& profile);
// False when a value could not be stored.
bool SaveBaseStationChoices(ProfileStore& profile, const BaseStationChoices& choices);
