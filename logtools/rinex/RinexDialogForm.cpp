#include "logtools/rinex/RinexDialogForm.h"

#include <utility>

#include "logtools/rinex/RinexFormCheck.h"
#include "logtools/rinex/RinexFormNumbers.h"
#include "message/TextHelpers.h"

namespace {

constexpr double kMaxSeconds = 59.999999;
constexpr double kHeightLimit = 99999.99999;
constexpr double kMaxAntennaHeight = 999.999;
constexpr double kTowScale = 0.000001;

// Tessaview's messages name the accepted range; a refused box keeps its text.
RinexFormRule Rule(double low, double high, const char* format, std::string message,
                   bool keepNegativeZero = false) {
    return {low, high, format, {std::move(message), std::string()}, kWholeText, keepNegativeZero};
}

RinexFormRule SecondsRule(const char* message) {
    return Rule(0.0, kMaxSeconds, "%8.6f", FormatString(message, 0.0, kMaxSeconds));
}

RinexFormRule MinutesRule(const char* message) { return Rule(0, 59, "%2d", FormatString(message, 0u, 59u)); }

RinexFormRule DegreesRule(int limit, const char* message) {
    return Rule(-limit, limit, "%2d", FormatString(message, -limit, limit), true);
}

RinexFormRule WholeRule(int maximum, const char* message) {
    return Rule(0, maximum, "%d", FormatString(message, 0, maximum));
}

// False, with the refusal added, when text is longer than limit; format takes the length and the
// limit.
bool LengthFits(const std::string& text, size_t limit, const char* format, RinexFormMessages& messages) {
    if (text.size() <= limit) return true;
    messages.push_back({FormatString(format, int(text.size()), int(limit)), std::string()});
    return false;
}

double PackAngle(const std::string& degrees, const std::string& minutes, const std::string& seconds) {
    return PackDmsAngle(IsNegativeNumberText(degrees), ReadFormInt(degrees), ReadFormReal(minutes),
                        ReadFormReal(seconds));
}

}  // namespace

bool RinexDialogForm::Validate(RinexFormFields& f, RinexFormMessages& messages) {
    RinexFormCheck check(messages, RinexFormCheck::RefusedText::kKeep);
    if (f.markerPosition) {
        check.Real(f.latitudeSeconds,
                   SecondsRule("Please specify the latitude seconds value as a number from %8.6f to %8.6f"));
        check.Integer(f.latitudeMinutes,
                      MinutesRule("Please specify the latitude minutes value as a number from %u to %u"));
        check.Integer(f.latitudeDegrees,
                      DegreesRule(90, "Please specify the latitude degrees value as a number from %d to %d"));
        check.Real(f.longitudeSeconds,
                   SecondsRule("Please specify the longitude seconds value as a number from %8.6f to %8.6f"));
        check.Integer(f.longitudeMinutes,
                      MinutesRule("Please specify the longitude minutes value as a number from %u to %u"));
        check.Integer(
            f.longitudeDegrees,
            DegreesRule(180, "Please specify the longitude degrees value as a number from %d to %d"));
        check.Real(f.height,
                   Rule(-kHeightLimit, kHeightLimit, "%8.4f",
                        FormatString("Please specify the height meters value as a number from %.5f to %.5f",
                                     -kHeightLimit, kHeightLimit)));
    } else {
        for (std::string* text : {&f.latitudeDegrees, &f.latitudeMinutes, &f.latitudeSeconds,
                                  &f.longitudeDegrees, &f.longitudeMinutes, &f.longitudeSeconds, &f.height})
            text->clear();
    }
    if (f.startTime) {
        check.Integer(f.startWeek,
                      WholeRule(kMaxWeek, "Please specify the starting week as a number from %d to %d"));
        check.Integer(
            f.startTow,
            WholeRule(kMaxTow, "Please specify the starting Time Of Week as a number from %d to %d"));
    } else {
        f.startWeek.clear();
        f.startTow.clear();
    }
    if (f.endTime) {
        check.Integer(f.endWeek,
                      WholeRule(kMaxWeek, "Please specify the ending week as a number from %d to %d"));
        check.Integer(f.endTow,
                      WholeRule(kMaxTow, "Please specify the ending Time Of Week as a number from %d to %d"));
    } else {
        f.endWeek.clear();
        f.endTow.clear();
    }
    // No height: 0.
    if (!f.antennaHeight.empty()) {
        check.Real(f.antennaHeight,
                   Rule(0.0, kMaxAntennaHeight, "%6.3f",
                        FormatString("Please specify the Antenna Height as a number from %.3f to %.3f", 0.0,
                                     kMaxAntennaHeight)));
    }
    return check.Passed();
}

bool RinexDialogForm::FillJob(const RinexFormFields& f, RinexJobParams& job, RinexFormMessages& messages) {
    job.startSet = f.startTime;
    if (f.startTime) job.start = ReadFormInt(f.startWeek) + ReadFormInt(f.startTow) * kTowScale;
    job.endSet = f.endTime;
    if (f.endTime) job.end = ReadFormInt(f.endWeek) + ReadFormInt(f.endTow) * kTowScale;
    job.markerPositionSet = f.markerPosition;
    if (f.markerPosition) {
        job.markerLatitude = PackAngle(f.latitudeDegrees, f.latitudeMinutes, f.latitudeSeconds);
        job.markerLongitude = PackAngle(f.longitudeDegrees, f.longitudeMinutes, f.longitudeSeconds);
        job.markerHeight = ReadFormReal(f.height);
    }
    if (!LengthFits(f.markerName, kMaxMarkerName,
                    "Marker name length is %d, but it must be no greater than %d, Please enter a new value",
                    messages)) {
        return false;
    }
    job.markerName = f.markerName;
    if (!LengthFits(f.antennaHeight, kMaxAntennaHeightText,
                    "Antenna Height is %d, but it must be no greater than %d, Please enter a new value",
                    messages)) {
        return false;
    }
    job.antennaHeight = ReadFormReal(f.antennaHeight);
    return true;
}
