#include "widgets/LatLonText.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "message/AngleSplit.h"
#include "message/LeadingDecimal.h"
#include "message/TextHelpers.h"

namespace {

// Reads numbers off the front of a text the way sscanf reads "%d %d %f": blanks before each,
// and after the first number that cannot be read nothing more is.
class NumberCursor {
  public:
    explicit NumberCursor(std::string_view text) : text_(text) {}

    // 0 once a read has failed.
    int NextInt() {
        if (failed_) return 0;
        size_t consumed = 0;
        const int32_t value =
            LeadingDecimal::Saturate32(LeadingDecimal::Read(text_.substr(position_), &consumed));
        if (consumed == 0) {
            failed_ = true;
            return 0;
        }
        position_ += consumed;
        return value;
    }

    // A 32-bit float, as "%f" stores it.
    double NextFloat() {
        if (failed_) return 0.0;
        const std::string rest(text_.substr(position_));
        char* end = nullptr;
        const float value = strtof_l(rest.c_str(), &end, GetCLocale());
        if (end == rest.c_str()) {
            failed_ = true;
            return 0.0;
        }
        position_ += static_cast<size_t>(end - rest.c_str());
        return value;
    }

  private:
    std::string_view text_;
    size_t position_ = 0;
    bool failed_ = false;
};

}  // namespace

std::string LatLonText::FormatAngle(double degrees, AngleFormat format, int degreeDigits) {
    if (std::isnan(degrees)) degrees = 0.0;
    if (degrees > kLargestShownAngle) degrees = kLargestShownAngle;
    if (degrees < -kLargestShownAngle) degrees = -kLargestShownAngle;
    if (format == kDegrees) return FormatString("%.8f", degrees);
    if (format == kDegreesMinutes) {
        const DmAngle angle = SplitDegreesMinutes(degrees, kMinuteDecimals);
        return FormatString("%s%0*d %.*f", angle.negative ? "-" : "", degreeDigits, angle.degrees,
                            kMinuteDecimals, angle.minutes);
    }
    const DmsAngle angle = SplitDegreesMinutesSeconds(degrees, kSecondDecimals);
    return FormatString("%s%0*d %02d %.*f", angle.negative ? "-" : "", degreeDigits, angle.degrees,
                        angle.minutes, kSecondDecimals, angle.seconds);
}

double LatLonText::ParseAngle(const std::string& text, AngleFormat format) {
    if (format == kDegrees) return StringToDouble(text);
    if (format == kDegreesMinutes) {
        NumberCursor cursor(text);
        const int degrees = cursor.NextInt();
        return degrees + cursor.NextFloat() / 60.0;
    }
    const bool negative = !text.empty() && text[0] == '-';
    NumberCursor cursor(negative ? std::string_view(text).substr(1) : std::string_view(text));
    const int degrees = cursor.NextInt();
    const int minutes = cursor.NextInt();
    const double value = degrees + minutes / 60.0 + cursor.NextFloat() / 3600.0;
    return negative ? -value : value;
}

double LatLonText::ReadAngle(const std::string& text, AngleFormat format, double limit) {
    double value = ParseAngle(text, format);
    if (std::isnan(value)) return 0.0;
    if (std::fabs(value) > limit) value = limit;
    return std::fabs(value);
}

std::string LatLonText::FormatHeight(double metres, HeightUnit unit) {
    const double shown = unit == kFeet ? metres * kFeetPerMetre : metres;
    return FormatString("%.3f", std::isfinite(shown) ? shown : 0.0);
}

double LatLonText::ReadHeight(const std::string& text, HeightUnit unit) {
    const double typed = StringToDouble(text);
    if (!std::isfinite(typed)) return 0.0;
    return unit == kFeet ? typed / kFeetPerMetre : typed;
}
