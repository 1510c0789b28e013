#include "message/NavStatusText.h"

#include "message/TextHelpers.h"

namespace {

// Differential-mode labels by code; nullptr marks a code without a label.
constexpr const char* kDgpsModeLabels[] = {
    "non-differential: ",                // 0
    "RTCM-1-9 Single: ",                 // 1
    "WAAS Single: ",                     // 2
    "WAAS Dual: ",                       // 3
    "ZQW Single: ",                      // 4
    "ZQW Dual: ",                        // 5
    "Helioray Single: ",                 // 6
    "Helioray Dual Degraded: ",          // 7
    nullptr,                             // 8
    "RTCM Carrier: ",                    // 9
    "RTCM-1-9 Dual: ",                   // 10
    "Helioray Dual: ",                   // 11
    "QZT RTK - float single: ",          // 12
    "RTCM 18/19 RTK - float single: ",   // 13
    "RTCM 20/21 RTK - float single: ",   // 14
    "CMR RTK - float single: ",          // 15
    "QZT RTK - float dual: ",            // 16
    "RTCM 18/19 RTK - float dual: ",     // 17
    "RTCM 20/21 RTK - float dual: ",     // 18
    "CMR RTK - float dual: ",            // 19
    "QZT RTK: ",                         // 20
    "RTCM 18/19 RTK: ",                  // 21
    "RTCM 20/21 RTK: ",                  // 22
    "CMR RTK: ",                         // 23
    "Helioray Single - tides: ",         // 24
    "Helioray Dual  - tides: ",          // 25
    "Extendra: ",                        // 26
    "RTCM 59-FKP RTK - float single: ",  // 27
    "RTCM 59-FKP RTK - float dual: ",    // 28
    "RTCM 59-FKP RTK - fixed dual: ",    // 29
    "RTCM 3.0 RTK - float single: ",     // 30
    "RTCM 3.0 RTK - float dual: ",       // 31
    "RTCM 3.0 RTK: ",                    // 32
};
constexpr int kDgpsModeLabelCount = sizeof(kDgpsModeLabels) / sizeof(kDgpsModeLabels[0]);

// Test-mode SBAS codes sit far from the rest.
constexpr uint8_t kWaasSingleTestMode = 130;
constexpr uint8_t kWaasDualTestMode = 131;

const char* DgpsModeLabel(uint8_t dgpsMode) {
    if (dgpsMode < kDgpsModeLabelCount) {
        return kDgpsModeLabels[dgpsMode];
    }
    if (dgpsMode == kWaasSingleTestMode) {
        return "WAAS Single, Test mode: ";
    }
    if (dgpsMode == kWaasDualTestMode) {
        return "WAAS Dual, Test mode: ";
    }
    return nullptr;
}

std::string SolutionModeLabel(uint8_t solutionMode) {
    switch (solutionMode) {
        case 0:
        case 7:
        case 8:
            return "";
        case 1:
        case 3:
        case 4:
            return "2D: ";
        case 2:
        case 5:
        case 6:
            return "3D: ";
        default:
            return FormatString("Unindentified Solution Mode %d: ", solutionMode);
    }
}

// Reasons for statuses 2 to 10.
constexpr const char* kNoSolutionReasons[] = {
    "Too few measurements for navigation initialization",
    "Initialization failed",
    "Navigation initialization completing",
    "Too few measurements for navigation",
    "Navigation PDOP too high",
    "No velocity solution",
    "Navigation update too large",
    "Export height/velocity limits exceeded",
    "Nav mode is not allowed",
};
constexpr int kFirstNoSolutionStatus = 2;
constexpr int kNoSolutionReasonCount = sizeof(kNoSolutionReasons) / sizeof(kNoSolutionReasons[0]);

// Correction source of a DGPS solution.
const char* SourceSuffix(int s) {
    switch (s) {
        case 0:
            return ":WAAS";
        case 1:
            return ":WAAS_TESTMODE";
        case 2:
            return ":GPS";
        case 3:
            return ":RTCM Msg 1";
        case 4:
            return ":RTCM Msg 9";
        case 5:
            return ":EGNOS";
        case 7:
            return ":GAGAN";
        case 8:
            return ":GNSS";
        default:
            return ":Unknown";
    }
}

// Constellation of a Helioray or RTK X solution.
const char* ConstellationSuffix(int s) {
    switch (s) {
        case 2:
            return ":GPS";
        case 8:
            return ":GNSS";
        default:
            return ":Unknown";
    }
}

// Correction format of an RTK solution.
const char* FormatSuffix(int s) {
    static constexpr const char* kFormats[] = {
        ":5B",
        ":5E",
        ":RTCM1819",
        ":RTCM2021",
        ":CMR",
        ":CMR Plus",
        ":RTCM3-L1 Compact",
        ":RTCM3-L1 Full",
        ":RTCM3-Dual Compact",
        ":RTCM3-Dual Full",
    };
    constexpr int kCount = sizeof(kFormats) / sizeof(kFormats[0]);
    return s < kCount ? kFormats[s] : ":Unknown";
}

}  // namespace

std::string FormatNavModeText(uint8_t solutionMode, uint8_t dgpsMode) {
    std::string text = "Nav OK: ";
    if (const char* label = DgpsModeLabel(dgpsMode)) {
        text += label;
    } else {
        text += FormatString("Unindentified dGPS Mode %d: ", dgpsMode);
    }
    text += SolutionModeLabel(solutionMode);
    return text;
}

std::string FormatNoSolutionText(uint8_t status) {
    std::string text = "Solution not available: ";
    const int i = status - kFirstNoSolutionStatus;
    if (i >= 0 && i < kNoSolutionReasonCount) {
        text += kNoSolutionReasons[i];
    }
    return text;
}

std::string FormatNavSolutionText(uint8_t packedNavMode) {
    const int s = packedNavMode & 0x0F;
    switch (packedNavMode & 0xF0) {
        case 0x00:
            return "Non differential";
        case 0x10:
            return std::string("DGPS") + SourceSuffix(s);
        case 0x20:
            return std::string("Helioray Dual") + ConstellationSuffix(s);
        case 0x30:
            return std::string("RTK float") + FormatSuffix(s);
        case 0x40:
            return std::string("RTK X") + ConstellationSuffix(s);
        case 0x50:
            return std::string("RTK Wide Length Fixed") + FormatSuffix(s);
        case 0x60:
            return std::string("RTK L1 Fixed") + FormatSuffix(s);
        case 0x70:
            return std::string("RTK Dual Fixed") + FormatSuffix(s);
        case 0x80:
            return std::string("Helioray LP") + ConstellationSuffix(s);
        case 0x90:
            return std::string("HR2 Fallback") + ConstellationSuffix(s);
        default:
            return "Unknown Nav Solution Mode";
    }
}
