#pragma once
// The texts of the latitude/longitude control: an angle's magnitude in decimal degrees, degrees and
// minutes, or degrees, minutes and seconds; a height in metres or feet; and how typed text is read
// back, limited and made a magnitude. Numbers use the C locale whatever the process locale is.

#include <string>

class LatLonText {
  public:
    enum AngleFormat : int { kDegrees = 0, kDegreesMinutes = 1, kDegreesMinutesSeconds = 2 };
    enum HeightUnit : int { kMetres = 0, kFeet = 1 };

    static constexpr double kFeetPerMetre = 3.2808399;
    static constexpr double kLatitudeLimit = 90.0;
    static constexpr double kLongitudeLimit = 180.0;
    static constexpr int kLatitudeDegreeDigits = 2;
    static constexpr int kLongitudeDegreeDigits = 3;
    // Angles are shown no larger than this, infinity included; the read-back limits them anyway.
    static constexpr double kLargestShownAngle = 1e9;
    static constexpr int kMinuteDecimals = 6;
    static constexpr int kSecondDecimals = 4;

    // "33.50000000", "33 30.000000" or "33 30 0.0000" for 33.5 (longitude with three degree
    // digits); the last part is rounded, carrying a rounded 60 on. NaN shows as 0.
    static std::string FormatAngle(double degrees, AngleFormat format, int degreeDigits);
    // The typed text as degrees, signed as typed; NaN when the text reads as one.
    static double ParseAngle(const std::string& text, AngleFormat format);
    // ParseAngle made a magnitude no larger than limit; text that is no number gives 0.
    static double ReadAngle(const std::string& text, AngleFormat format, double limit);

    // "%.3f" of the height in the unit; a height that is not finite shows as 0.
    static std::string FormatHeight(double metres, HeightUnit unit);
    // The typed number in metres, signed as typed; text that is no finite number gives 0.
    static double ReadHeight(const std::string& text, HeightUnit unit);
};
