#pragma once
// The position of a quick start: the receiver's "[SETPOSITION]" reply read into degrees and
// metres, and the start command built from a position.

#include <optional>
#include <string>

struct QuickStartPosition {
    double latitude = 0;   // degrees, north positive
    double longitude = 0;  // degrees, east positive
    double height = 0;     // metres
};

struct SplitAngle {
    int degrees = 0;  // carries the sign
    int minutes = 0;
    double seconds = 0;
};

// 33.5 gives 33, 30, 0 and -33.5 gives -33, 30, 0; the seconds are rounded to the command's six
// decimals, carrying a rounded 60 into the minutes.
// A value beyond +-180 is taken as +-180, NaN as 0.
SplitAngle SplitDegrees(double value);

// "[QJVQUICKSTART]START,%i,%i,%f,%i,%i,%f,%f,%s\r\n" in the C locale; datum "ITRF", "WGS84" or "".
std::string QuickStartCommand(const QuickStartPosition& position, const std::string& datum);

// A "[SETPOSITION]" reply: blanks dropped, seven fields (latitude degrees, minutes, seconds,
// longitude degrees, minutes, seconds, height); a '-' on the degrees makes the coordinate
// negative, also for minus zero. Degrees and minutes are read as integers ("12abc" is 12),
// seconds and height as decimal numbers. None when the line is another reply, has fewer fields,
// or holds a number that is not finite, does not fit an int, or gives a latitude beyond 90, a
// longitude beyond 180 or a height beyond 100 km.
std::optional<QuickStartPosition> ParseSetPositionReply(const std::string& text);
