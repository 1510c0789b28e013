#pragma once
// An angle split for display into degrees, minutes and seconds (or degrees and decimal minutes)
// with its last part rounded to the decimals that are shown, so a rounding up to 60 carries into
// the next part: 46°56'59.99997" at four decimals is 46°57'0.0000", never 46°56'60.0000".

#include <string>

struct DmsAngle {
    bool negative = false;  // the parts are the magnitude's
    int degrees = 0;
    int minutes = 0;
    double seconds = 0;  // a whole number of the last shown decimal
};

struct DmAngle {
    bool negative = false;  // the parts are the magnitude's
    int degrees = 0;
    double minutes = 0;  // a whole number of the last shown decimal
};

// decimals: 0 to 9. The magnitude must fit an int's degrees; an angle that is not finite splits as 0.
DmsAngle SplitDegreesMinutesSeconds(double degrees, int secondDecimals);
DmAngle SplitDegreesMinutes(double degrees, int minuteDecimals);

// "%c %3d° %02d' %.4f\"" (UTF-8): positive when the angle is above 0, else negative (so 0 is
// south or west), then the magnitude's parts. Empty unless -360 < degrees < 360.
std::string HemisphereDmsText(double degrees, char positive, char negative);
