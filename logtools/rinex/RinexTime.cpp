#include "logtools/rinex/RinexTime.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "logtools/rinex/RinexHeaderFields.h"

namespace {

constexpr int kFirstYear = 1981;  // day 1 of the day count is 1 January 1981
constexpr int kDaysInFourYears = 4 * 365 + 1;
constexpr int kCumulativeDays[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

int DaysInYear(int year) { return RinexIsLeapYear(year) ? 366 : 365; }

}  // namespace

bool RinexIsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int RinexDayOfYear(int day, int month, int year) {
    if (month < 1 || month > 12) month = 1;
    return kCumulativeDays[RinexIsLeapYear(year) ? 1 : 0][month - 1] + day;
}

void RinexDayOfYearToDate(int dayOfYear, int& day, int& month, int year) {
    const int* table = kCumulativeDays[RinexIsLeapYear(year) ? 1 : 0];
    month = 1;
    while (month < 12 && dayOfYear > table[month]) ++month;
    day = dayOfYear - table[month - 1];
}

void RinexGpsToCalendar(int week, double seconds, RinexCalendar& out) {
    if (week < 980) week += 1024;
    const double whole = std::floor(seconds);
    const long long s = static_cast<long long>(whole);
    long long days = s / 86400 + static_cast<long long>(week) * 7 - 360;
    int year = kFirstYear;
    // Four years from 1981 on hold one leap day each, up to 2100: whole blocks of them first, as
    // many as leave the day within the block after them (the last block ends with 2096).
    constexpr long long kBlocksBefore2097 = (2097 - kFirstYear) / 4;
    const long long blocks =
        days > kDaysInFourYears ? std::min((days - 1) / kDaysInFourYears, kBlocksBefore2097) : 0;
    days -= blocks * kDaysInFourYears;
    year += int(blocks) * 4;
    while (days > DaysInYear(year)) {
        days -= DaysInYear(year);
        ++year;
    }
    out.year = year;
    RinexDayOfYearToDate(static_cast<int>(days), out.day, out.month, year);
    out.hour = static_cast<int>((s % 86400) / 3600);
    out.minute = static_cast<int>((s % 3600) / 60);
    out.seconds = RinexSecondsOfMinute(seconds);
}

double RinexSecondsOfMinute(double seconds) {
    const double whole = std::floor(seconds);
    return static_cast<double>(static_cast<long long>(whole) % 60) + (seconds - whole);
}

double RoundHalfAway(double x) { return std::round(x); }

double DdmmssToRadians(double packed) {
    const double a = std::fabs(packed);
    const double degrees = std::trunc(a / 10000.0);
    const double minutes = std::trunc((a - degrees * 10000.0) / 100.0);
    const double seconds = a - degrees * 10000.0 - minutes * 100.0;
    const double radians = (degrees + minutes / 60.0 + seconds / 3600.0) * std::numbers::pi / 180.0;
    return packed < 0 ? -radians : radians;
}

bool TakeApproxPosition(RinexHeaderInfo& header, double latitude, double longitude, double height) {
    RinexHeaderInfo position;
    position.latitude = latitude;
    position.longitude = longitude;
    position.height = height;
    MarkerPositionToEcef(position);
    const double radius =
        std::sqrt(position.x * position.x + position.y * position.y + position.z * position.z);
    // Not finite: the radius is NaN or infinite and fails the comparison.
    if (!(radius <= kMaxApproxPositionRadius) || !FitsRinexMetres(position.x) ||
        !FitsRinexMetres(position.y) || !FitsRinexMetres(position.z)) {
        return false;
    }
    header.latitude = latitude;
    header.longitude = longitude;
    header.height = height;
    header.x = position.x;
    header.y = position.y;
    header.z = position.z;
    return true;
}

void MarkerPositionToEcef(RinexHeaderInfo& header) {
    constexpr double kA = 6378137.0;
    constexpr double kE2 = 0.006694379990141317;
    constexpr double kOneMinusE2 = 0.9933056200098587;
    const double sinLat = std::sin(header.latitude);
    const double cosLat = std::cos(header.latitude);
    const double sin2 = sinLat * sinLat;
    const double n =
        std::fabs(sinLat) < 0.0001 ? kA * (1.0 + kE2 * sin2 / 2.0) : kA / std::sqrt(1.0 - kE2 * sin2);
    header.x = (n + header.height) * cosLat * std::cos(header.longitude);
    header.y = (n + header.height) * cosLat * std::sin(header.longitude);
    header.z = (n * kOneMinusE2 + header.height) * sinLat;
}
