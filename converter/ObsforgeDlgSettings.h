#pragma once
// The 21 values Obsforge's dialog keeps in the profile store (section "Settings") between runs:
// the check boxes as integers, the boxes' texts in a fixed form.

#include <span>
#include <string>

#include "platform/ProfileStore.h"

// Control ids of Obsforge's dialog.
enum ObsforgeControlId {
    kObsforgeAddInputFiles = 1055,
    kObsforgeInputList = 1056,
    kObsforgeDeleteInput = 1058,
    kObsforgeWorkingOn = 1002,
    kObsforgeOutputButton = 1001,
    kObsforgeOutputDirectory = 1003,
    kObsforgeTitleAsMarkerName = 1057,
    kObsforgeMarkerName = 1009,
    kObsforgeAntennaHeight = 1027,
    kObsforgeLeapSeconds = 1032,
    kObsforgeAntennaType = 1053,
    kObsforgeInterval = 1047,
    kObsforgeEphemerisOnly = 1024,
    kObsforgeRinex211 = 1031,
    kObsforgeDoppler = 1025,
    kObsforgeReceiverTimeFrame = 1026,
    kObsforgeMarkerPosition = 1038,
    kObsforgeLatitudeDegrees = 1010,
    kObsforgeLatitudeMinutes = 1011,
    kObsforgeLatitudeSeconds = 1012,
    kObsforgeLongitudeDegrees = 1013,
    kObsforgeLongitudeMinutes = 1014,
    kObsforgeLongitudeSeconds = 1015,
    kObsforgeHeight = 1016,
    kObsforgeStartTime = 1039,
    kObsforgeStartWeek = 1020,
    kObsforgeStartTow = 1021,
    kObsforgeEndTime = 1042,
    kObsforgeEndWeek = 1022,
    kObsforgeEndTow = 1023,
    kObsforgeProgressCaption = 1033,
    kObsforgeProgress = 1030,
    kObsforgeStart = 1028,
    kObsforgeCancel = 1029,
    kObsforgeExit = 1034,
    // Beyond the window's own: the output's version and compression.
    kObsforgeRinexVersion = 1070,
    kObsforgeHatanaka = 1071,
    kObsforgeGzip = 1072,
};

struct ObsforgeSetting {
    enum Kind { kCheck, kText, kReal, kInteger, kMagnitude };
    const char* name;
    int controlId;
    Kind kind;
    const char* defaultText;  // texts only
    size_t width;             // texts: characters of the box that count
    const char* format;       // reals and integers: how they are stored
};

inline constexpr char kObsforgeSettingsSection[] = "Settings";
// Kept beside those 21, in the same section: the version ("2.10", "2.11" or "3.05") and the two
// compression boxes (0 or 1).
inline constexpr char kObsforgeRinexVersionSetting[] = "Rinex Version";
inline constexpr char kObsforgeHatanakaSetting[] = "Ck Hatanaka";
inline constexpr char kObsforgeGzipSetting[] = "Ck Gzip";

std::span<const ObsforgeSetting> ObsforgeDlgSettings();

// The text stored for a box's text: its first width characters, converted and formatted by the
// setting's kind. "-0" degrees keep their sign.
std::string ObsforgeSettingText(const ObsforgeSetting& setting, const std::string& boxText);
