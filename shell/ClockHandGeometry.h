#pragma once
// The end points of the information panel's clock hands for a GPS time of week: the hour hand 10
// and the minute hand 15 pixels long, pointing clockwise from the top.

#include <string>

class ClockHandGeometry {
  public:
    static constexpr int kHourHandLength = 10;
    static constexpr int kMinuteHandLength = 15;

    struct Point {
        int x = 0;
        int y = 0;
        bool operator==(const Point&) const = default;
    };
    struct Hands {
        Point hour;
        Point minute;
    };
    struct Reading {
        int hour = 0;  // 0-11
        int minute = 0;
    };

    // The clock reading of the text's leading integer as seconds; a text without one, a negative
    // number or one beyond the 32-bit range reads as twelve o'clock.
    static Reading Read(const std::string& secondsText);
    // Hand ends around the centre (cx, cy), y downward.
    static Hands For(const Reading& reading, int cx, int cy);
};
