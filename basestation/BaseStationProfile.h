#pragma once
// The base station's choices the profile store keeps, in its section "BaseStation": the typed
// position ("Latitude", "Longitude", "Height", "AntennaHeight"; geodetic however it was typed, so
// a profile written before ECEF entry reads the same) and the form it is typed in
// ("PositionForm": 0 latitude, longitude and height, 1 ECEF; 0 when missing), the messages ("Msm",
// "StationId", "StationInterval"), the survey ("SurveyMinutes", "SurveySigma"), our caster
// ("CasterPort", "CasterMount", "CasterAllInterfaces", "CasterCertificate", "CasterKey": the TLS
// files' paths, "CasterUsers": the users file's) and the NTRIP server ("ServerUrl" without
// its password, "ServerVersion"). Never a password.

#include <optional>
#include <string>

#include "base/BaseMessageScheduler.h"
#include "base/SurveyIn.h"
#include "platform/ProfileStore.h"

enum class BasePositionForm { kGeodetic, kEcef };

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
    std::string serverUrl;
    int serverVersion = 2;
};

// The stored choices; defaults for what is missing or out of range.
BaseStationChoices LoadBaseStationChoices(const ProfileStore& profile);
// False when a value could not be stored.
bool SaveBaseStationChoices(ProfileStore& profile, const BaseStationChoices& choices);
