/*
 * Formats GPS times and numbers for the quality texts. std::to_chars never consults the locale,
 * and snprintf is given only integers, so the output does not change with the program's locale.
 */
#include "quality/QualityTimeText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "message/GpsTime.h"

std::string QualityIsoTime(double gpsSeconds) {
    // Rounding to whole milliseconds first makes 29.9996 s print as 30 with no fraction, and it
    // derives the week, the seconds and the fraction from one value.
    const auto ms = int64_t(std::llround(gpsSeconds * 1000.0));
    const GpsTime time{int32_t(ms % kGpsMsPerWeek), int32_t(ms / kGpsMsPerWeek)};
    CalendarTime calendar{};
    ConvertGpsToCalendar(&time, &calendar);
    char text[40];
    const int fraction = int(ms % 1000);
    if (fraction == 0) {
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", calendar.year, calendar.month,
                      calendar.day, calendar.hour, calendar.minute, calendar.second);
    } else {
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", calendar.year, calendar.month,
                      calendar.day, calendar.hour, calendar.minute, calendar.second, fraction);
    }
    return text;
}

std::string QualityNumber(std::optional<double> value, int decimals) {
    if (!value || !std::isfinite(*value)) return "null";
    double shown = *value;
    // "-0.00" is written "0.00".
    if (std::fabs(shown) < 0.5 * std::pow(10.0, -decimals)) shown = 0;
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, shown, std::chars_format::fixed, decimals);
    return std::string(text, result.ptr);
}
