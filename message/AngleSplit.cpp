#include "message/AngleSplit.h"

#include <algorithm>
#include <cmath>

#include "message/TextHelpers.h"

namespace {

constexpr int kMaxDecimals = 9;
constexpr int kHemisphereSecondDecimals = 4;
// Far beyond any angle; keeps the casts to int defined for absurd input.
constexpr double kLargestDegrees = 2e9;

double StepsPerUnit(int decimals) { return std::pow(10.0, std::clamp(decimals, 0, kMaxDecimals)); }

// The magnitude's whole degrees and its fraction of a degree as a whole number of steps, where
// stepsPerDegree steps make a degree; a rounding up to a whole degree carries into the degrees.
struct RoundedDegrees {
    int degrees = 0;
    double steps = 0;
};

RoundedDegrees RoundFraction(double magnitude, double stepsPerDegree) {
    double whole = std::floor(magnitude);
    double steps = std::round((magnitude - whole) * stepsPerDegree);
    if (steps >= stepsPerDegree) {
        whole += 1.0;
        steps = 0.0;
    }
    return RoundedDegrees{static_cast<int>(whole), steps};
}

}  // namespace

DmsAngle SplitDegreesMinutesSeconds(double degrees, int secondDecimals) {
    DmsAngle angle;
    if (!std::isfinite(degrees)) return angle;
    const double stepsPerSecond = StepsPerUnit(secondDecimals);
    const double stepsPerMinute = 60.0 * stepsPerSecond;
    const RoundedDegrees rounded =
        RoundFraction(std::min(std::fabs(degrees), kLargestDegrees), 60.0 * stepsPerMinute);
    angle.negative = degrees < 0;
    angle.degrees = rounded.degrees;
    angle.minutes = static_cast<int>(std::floor(rounded.steps / stepsPerMinute));
    angle.seconds = std::fmod(rounded.steps, stepsPerMinute) / stepsPerSecond;
    return angle;
}

DmAngle SplitDegreesMinutes(double degrees, int minuteDecimals) {
    DmAngle angle;
    if (!std::isfinite(degrees)) return angle;
    const double stepsPerMinute = StepsPerUnit(minuteDecimals);
    const RoundedDegrees rounded =
        RoundFraction(std::min(std::fabs(degrees), kLargestDegrees), 60.0 * stepsPerMinute);
    angle.negative = degrees < 0;
    angle.degrees = rounded.degrees;
    angle.minutes = rounded.steps / stepsPerMinute;
    return angle;
}

std::string HemisphereDmsText(double degrees, char positive, char negative) {
    if (!(degrees > -360.0 && degrees < 360.0)) return std::string();
    const DmsAngle angle = SplitDegreesMinutesSeconds(degrees, kHemisphereSecondDecimals);
    return FormatString("%c %3d\u00B0 %02d' %.*f\"", degrees > 0 ? positive : negative, angle.degrees,
                        angle.minutes, kHemisphereSecondDecimals, angle.seconds);
}
