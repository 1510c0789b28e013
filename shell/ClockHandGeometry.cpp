#include "shell/ClockHandGeometry.h"

#include <cmath>
#include <cstdint>

#include "message/LeadingDecimal.h"

ClockHandGeometry::Reading ClockHandGeometry::Read(const std::string& secondsText) {
    const int64_t seconds = LeadingDecimal::Read(secondsText);
    if (seconds < 0 || !LeadingDecimal::FitsInt32(seconds)) return {};
    Reading reading;
    reading.hour = static_cast<int>((seconds / 3600) % 24);
    if (reading.hour >= 12) reading.hour -= 12;
    reading.minute = static_cast<int>((seconds % 3600) / 60);
    return reading;
}

ClockHandGeometry::Hands ClockHandGeometry::For(const Reading& reading, int cx, int cy) {
    const double pi = std::acos(-1.0);
    const double hourAngle = (reading.hour + reading.minute / 60.0) * 2.0 * pi / 12.0;
    const double minuteAngle = pi / 2.0 - 2.0 * pi * reading.minute / 60.0;
    Hands hands;
    hands.hour = {cx + static_cast<int>(kHourHandLength * std::sin(hourAngle)),
                  cy - static_cast<int>(kHourHandLength * std::cos(hourAngle))};
    hands.minute = {cx + static_cast<int>(kMinuteHandLength * std::cos(minuteAngle)),
                    cy - static_cast<int>(kMinuteHandLength * std::sin(minuteAngle))};
    return hands;
}
