#include "logtools/rinex/RinexDialogForm.h"

#include "logtools/rinex/RinexFormNumbers.h"
#include "message/TextHelpers.h"

namespace {

constexpr double kMaxSeconds = 59.999999;
constexpr double kHeightLimit = 99999.99999;
constexpr double kMaxAntennaHeight = 999.999;
constexpr double kTowScale = 0.000001;

class FormCheck {
  public:
    explicit FormCheck(RinexFormMessages& messages) : messages_(messages) {}

    void Seconds(std::string& text, const char* format) {
        const double value = ReadFormReal(text);
        if (value < 0.0 || value > kMaxSeconds) return Refuse(FormatString(format, 0.0, kMaxSeconds));
        text = FormatString("%8.6f", value);
    }
    void Minutes(std::string& text, const char* format) {
        const int value = ReadFormInt(text);
        if (value < 0 || value > 59) return Refuse(FormatString(format, 0u, 59u));
        text = FormatString("%2d", value);
    }
    // "-0" stays "-0": its sign is the hemisphere.
    void Degrees(std::string& text, int limit, const char* format) {
        const int value = ReadFormInt(text);
        if (value < -limit || value > limit) return Refuse(FormatString(format, -limit, limit));
        text = value == 0 && IsNegativeNumberText(text) ? std::string("-0") : FormatString("%2d", value);
    }
    void Height(std::string& text) {
        const double value = ReadFormReal(text);
        if (value < -kHeightLimit || value > kHeightLimit) {
            return Refuse(FormatString("Please specify the height meters value as a number from %.5f to %.5f",
                                       -kHeightLimit, kHeightLimit));
        }
        text = FormatString("%8.4f", value);
    }
    void Whole(std::string& text, int maximum, const char* format) {
        const int value = ReadFormInt(text);
        if (value < 0 || value > maximum) return Refuse(FormatString(format, 0, maximum));
        text = FormatString("%u", static_cast<unsigned>(value));
    }
    void AntennaHeight(std::string& text) {
        if (text.empty()) return;  // no height: 0
        const double value = ReadFormReal(text);
        if (value < 0.0 || value > kMaxAntennaHeight) {
            return Refuse(FormatString("Please specify the Antenna Height as a number from %.3f to %.3f", 0.0,
                                       kMaxAntennaHeight));
        }
        text = FormatString("%6.3f", value);
    }
    bool Passed() const { return passed_; }

  private:
    void Refuse(std::string text) {
        messages_.push_back({std::move(text), std::string()});
        passed_ = false;
    }

    RinexFormMessages& messages_;
    bool passed_ = true;
};

double PackAngle(const std::string& degrees, const std::string& minutes, const std::string& seconds) {
    return PackDmsAngle(IsNegativeNumberText(degrees), ReadFormInt(degrees), ReadFormReal(minutes),
                        ReadFormReal(seconds));
}

}  // namespace

bool RinexDialogForm::Validate(RinexFormFields& f, RinexFormMessages& messages) {
    FormCheck check(messages);
    if (f.markerPosition) {
        check.Seconds(f.latitudeSeconds,
                      "Please specify the latitude seconds value as a number from %8.6f to %8.6f");
        check.Minutes(f.latitudeMinutes,
                      "Please specify the latitude minutes value as a number from %u to %u");
        check.Degrees(f.latitudeDegrees, 90,
                      "Please specify the latitude degrees value as a number from %d to %d");
        check.Seconds(f.longitudeSeconds,
                      "Please specify the longitude seconds value as a number from %8.6f to %8.6f");
        check.Minutes(f.longitudeMinutes,
                      "Please specify the longitude minutes value as a number from %u to %u");
        check.Degrees(f.longitudeDegrees, 180,
                      "Please specify the longitude degrees value as a number from %d to %d");
        check.Height(f.height);
    } else {
        for (std::string* text : {&f.latitudeDegrees, &f.latitudeMinutes, &f.latitudeSeconds,
                                  &f.longitudeDegrees, &f.longitudeMinutes, &f.longitudeSeconds, &f.height})
            text->clear();
    }
    if (f.startTime) {
        check.Whole(f.startWeek, kMaxWeek, "Please specify the starting week as a number from %d to %d");
        check.Whole(f.startTow, kMaxTow,
                    "Please specify the starting Time Of Week as a number from %d to %d");
    } else {
        f.startWeek.clear();
        f.startTow.clear();
    }
    if (f.endTime) {
        check.Whole(f.endWeek, kMaxWeek, "Please specify the ending week as a number from %d to %d");
        check.Whole(f.endTow, kMaxTow, "Please specify the ending Time Of Week as a number from %d to %d");
    } else {
        f.endWeek.clear();
        f.endTow.clear();
    }
    check.AntennaHeight(f.antennaHeight);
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
    if (f.markerName.size() > kMaxMarkerName) {
        messages.push_back(
            {FormatString("Marker name length is %d, but it must be no greater than %d, Please "
                          "enter a new value",
                          int(f.markerName.size()), int(kMaxMarkerName)),
             std::string()});
        return false;
    }
    job.markerName = f.markerName;
    if (f.antennaHeight.size() > kMaxAntennaHeightText) {
        messages.push_back(
            {FormatString("Antenna Height is %d, but it must be no greater than %d, Please enter a "
                          "new value",
                          int(f.antennaHeight.size()), int(kMaxAntennaHeightText)),
             std::string()});
        return false;
    }
    job.antennaHeight = ReadFormReal(f.antennaHeight);
    return true;
}
