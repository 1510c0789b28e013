#include "converter/ObsforgeDlgSettings.h"

#include <cstdlib>

#include "logtools/rinex/RinexFormNumbers.h"
#include "message/TextHelpers.h"

namespace {

using S = ObsforgeSetting;

constexpr ObsforgeSetting kSettings[] = {
    {"Use Input File As Marker Name", kObsforgeTitleAsMarkerName, S::kCheck, "", 0, ""},
    {"Marker Name", kObsforgeMarkerName, S::kText, "QZT", 8, ""},
    {"Antenna Height", kObsforgeAntennaHeight, S::kReal, "0.750", 8, "%6.3lf"},
    {"Ck Marker Position", kObsforgeMarkerPosition, S::kCheck, "", 0, ""},
    {"Lat D", kObsforgeLatitudeDegrees, S::kInteger, "0", 4, "%2d"},
    {"Lat M", kObsforgeLatitudeMinutes, S::kInteger, "0", 3, "%3d"},
    {"Lat S", kObsforgeLatitudeSeconds, S::kReal, "0.0", 9, "%10.3lf"},
    {"Lon D", kObsforgeLongitudeDegrees, S::kInteger, "0", 4, "%4d"},
    {"Lon M", kObsforgeLongitudeMinutes, S::kInteger, "0", 3, "%2d"},
    {"Lon S", kObsforgeLongitudeSeconds, S::kReal, "0.0", 9, "%10.3lf"},
    {"Height", kObsforgeHeight, S::kReal, "0.0", 11, "%8.3lf"},
    {"Ck Start Time", kObsforgeStartTime, S::kCheck, "", 0, ""},
    {"Start Week", kObsforgeStartWeek, S::kMagnitude, "0", 4, "%4d"},
    {"Start Tow", kObsforgeStartTow, S::kMagnitude, "0", 6, "%6d"},
    {"Ck End Time", kObsforgeEndTime, S::kCheck, "", 0, ""},
    {"End Week", kObsforgeEndWeek, S::kMagnitude, "0", 4, "%4d"},
    {"End Tow", kObsforgeEndTow, S::kMagnitude, "0", 6, "%6d"},
    {"Ck Output Sats With Ephemeris Only", kObsforgeEphemerisOnly, S::kCheck, "", 0, ""},
    {"Ck Output Doppler", kObsforgeDoppler, S::kCheck, "", 0, ""},
    {"Ck Receiver Time Frame", kObsforgeReceiverTimeFrame, S::kCheck, "", 0, ""},
    {"Ck Output v2.11", kObsforgeRinex211, S::kCheck, "", 0, ""},
};

// The text from its first significant digit on (its last zero when it has none).
std::string SignificantDigits(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t+-0");
    if (first != std::string::npos) return text.substr(first);
    const size_t zero = text.rfind('0');
    return zero == std::string::npos ? text : text.substr(zero);
}

}  // namespace

std::span<const ObsforgeSetting> ObsforgeDlgSettings() { return kSettings; }

std::string ObsforgeSettingText(const ObsforgeSetting& setting, const std::string& boxText) {
    const std::string head = boxText.substr(0, setting.width);
    switch (setting.kind) {
        case S::kText:
            return head;
        case S::kReal:
            return FormatString(setting.format, ReadFormReal(head));
        case S::kInteger: {
            const int value = ReadFormInt(head);
            if (value == 0 && IsNegativeNumberText(head)) return "-0";
            return FormatString(setting.format, value);
        }
        case S::kMagnitude:
            // Blanks, a sign or leading zeros take no digit's place: "0345600" keeps its last digit.
            return FormatString(setting.format,
                                std::abs(ReadFormInt(SignificantDigits(boxText).substr(0, setting.width))));
        case S::kCheck:
            break;
    }
    return {};
}
