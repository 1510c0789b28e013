#include "converter/ObsforgeDialogForm.h"

#include "logtools/rinex/RinexFormCheck.h"
#include "logtools/rinex/RinexFormNumbers.h"
#include "message/TextHelpers.h"

namespace {

constexpr size_t kSecondsWidth = 11;
constexpr size_t kMinutesWidth = 3;
constexpr size_t kLatitudeDegreesWidth = 3;
constexpr size_t kLongitudeDegreesWidth = 4;
constexpr size_t kHeightWidth = 11;
constexpr size_t kWeekWidth = 5;
constexpr size_t kTowWidth = 7;
constexpr size_t kAntennaHeightWidth = 9;
constexpr double kTowScale = 0.000001;

constexpr char kPositionCaption[] = "Marker Position";

// Obsforge's messages are fixed texts with a caption; a refused box is emptied. Every whole number
// keeps a "-0".
RinexFormRule Rule(size_t width, double low, double high, const char* format, const char* message,
                   const char* caption) {
    return {low, high, format, {message, caption}, width, true};
}

void CheckTime(RinexFormCheck& check, std::string& week, std::string& tow, const char* weekMessage,
               const char* towMessage, const char* caption) {
    check.Integer(week, Rule(kWeekWidth, 0, ObsforgeDialogForm::kMaxWeek, "%d", weekMessage, caption));
    check.Integer(tow, Rule(kTowWidth, 0, ObsforgeDialogForm::kMaxTow, "%d", towMessage, caption));
}

struct DegreesBox {
    std::string& text;
    size_t width;
    // The largest magnitude taken.
    int limit;
};

struct AngleMessages {
    const char* seconds;
    const char* minutes;
    const char* degrees;
};

// Seconds, minutes, then degrees of one marker position angle.
void CheckAngle(RinexFormCheck& check, DegreesBox degrees, std::string& minutes, std::string& seconds,
                const AngleMessages& messages) {
    check.Real(seconds, Rule(kSecondsWidth, 0.0, 60.0, "%8.6f", messages.seconds, kPositionCaption));
    check.Integer(minutes, Rule(kMinutesWidth, 0, 60, "%2d", messages.minutes, kPositionCaption));
    check.Integer(degrees.text, Rule(degrees.width, -degrees.limit, degrees.limit, "%2d", messages.degrees,
                                     kPositionCaption));
}

double ReadTime(const std::string& week, const std::string& tow) {
    return ReadFormInt(week, kWeekWidth) + ReadFormInt(tow, kTowWidth) * kTowScale;
}

double PackAngle(const std::string& degrees, size_t degreesWidth, const std::string& minutes,
                 const std::string& seconds) {
    const std::string degreesText = degrees.substr(0, degreesWidth);
    return PackDmsAngle(IsNegativeNumberText(degreesText), ReadFormInt(degreesText),
                        ReadFormInt(minutes, kMinutesWidth), ReadFormReal(seconds, kSecondsWidth));
}

}  // namespace

bool ObsforgeDialogForm::Validate(RinexFormFields& f, RinexFormMessages& messages) {
    RinexFormCheck check(messages, RinexFormCheck::RefusedText::kEmpty);
    if (f.markerPosition) {
        CheckAngle(check, {f.latitudeDegrees, kLatitudeDegreesWidth, 90}, f.latitudeMinutes, f.latitudeSeconds,
                   {"Please enter a marker position latitude seconds value between 0 and 60.",
                    "Please enter a marker position latitude minutes value between 0 and 60.",
                    "Please enter a marker position latitude degrees value between -90 and +90."});
        CheckAngle(check, {f.longitudeDegrees, kLongitudeDegreesWidth, 180}, f.longitudeMinutes,
                   f.longitudeSeconds,
                   {"Please enter a marker position longitude seconds value between 0 and 60.",
                    "Please enter a marker position longitude minautes value between 0 and 60.",
                    "Please enter a marker position longitude degrees value between -180 and +180."});
        check.Real(f.height,
                   Rule(kHeightWidth, ObsforgeDialogForm::kMinHeight, ObsforgeDialogForm::kMaxHeight, "%8.4f",
                        "Please enter a marker position height value between -9999.999 and +99999.999.",
                        kPositionCaption));
    } else {
        for (std::string* text : {&f.latitudeDegrees, &f.latitudeMinutes, &f.latitudeSeconds,
                                  &f.longitudeDegrees, &f.longitudeMinutes, &f.longitudeSeconds, &f.height})
            text->clear();
    }
    if (f.startTime) {
        CheckTime(check, f.startWeek, f.startTow, "Please enter a start time week value between 0 and 9999.",
                  "Please enter a start time TOW value between 0 and 604800.", "Start Time");
    } else {
        f.startWeek.clear();
        f.startTow.clear();
    }
    if (f.endTime) {
        CheckTime(check, f.endWeek, f.endTow, "Please enter an end time week value between 0 and 9999.",
                  "Please enter an end time TOW value between 0 and 604800.", "End Time");
    } else {
        f.endWeek.clear();
        f.endTow.clear();
    }
    if (!f.antennaHeight.empty()) {
        check.Real(f.antennaHeight,
                   Rule(kAntennaHeightWidth, 0.0, ObsforgeDialogForm::kMaxAntennaHeight, "%6.3f",
                        "Please enter an antenna height value between 0 and 999.999.", "Antenna Height"));
    }
    return check.Passed();
}

bool ObsforgeDialogForm::FillJob(const RinexFormFields& f, bool titleAsMarkerName,
                                 const std::string& inputTitle, RinexJobParams& job,
                                 RinexFormMessages& messages) {
    job.startSet = f.startTime;
    if (f.startTime) job.start = ReadTime(f.startWeek, f.startTow);
    job.endSet = f.endTime;
    if (f.endTime) job.end = ReadTime(f.endWeek, f.endTow);
    job.markerPositionSet = f.markerPosition;
    if (f.markerPosition) {
        job.markerLatitude =
            PackAngle(f.latitudeDegrees, kLatitudeDegreesWidth, f.latitudeMinutes, f.latitudeSeconds);
        job.markerLongitude =
            PackAngle(f.longitudeDegrees, kLongitudeDegreesWidth, f.longitudeMinutes, f.longitudeSeconds);
        job.markerHeight = ReadFormReal(f.height, kHeightWidth);
    }
    if (f.markerName.size() > kMaxMarkerName) {
        messages.push_back(
            {FormatString("Marker name length cannot be greater than %d.", int(kMaxMarkerName)),
             std::string()});
        return false;
    }
    job.markerName = f.markerName;
    if (titleAsMarkerName && inputTitle.size() <= kMaxMarkerName) job.markerName = inputTitle;
    job.antennaHeight = ReadFormReal(f.antennaHeight, kAntennaHeightWidth);
    return true;
}
