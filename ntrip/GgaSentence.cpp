#include "ntrip/GgaSentence.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int64_t kMicroMinutesPerDegree = 60'000'000;

// "ddmm.mmmmmm" or "dddmm.mmmmmm": minutes are rounded first, so 59.9999995' carries into the
// degrees rather than showing as 60.000000'.
std::string DegreesMinutes(double degrees, int degreeDigits) {
    const int64_t microMinutes = std::llround(std::fabs(degrees) * kMicroMinutesPerDegree);
    const int64_t wholeDegrees = microMinutes / kMicroMinutesPerDegree;
    const int64_t rest = microMinutes % kMicroMinutesPerDegree;
    char text[32];
    std::snprintf(text, sizeof text, "%0*lld%02lld.%06lld", degreeDigits,
                  static_cast<long long>(wholeDegrees), static_cast<long long>(rest / 1'000'000),
                  static_cast<long long>(rest % 1'000'000));
    return text;
}

// "hhmmss.ss", wrapping at midnight after rounding.
std::string TimeOfDay(double seconds) {
    const int64_t centiseconds = std::llround(seconds * 100) % (86400 * 100);
    char text[16];
    std::snprintf(
        text, sizeof text, "%02lld%02lld%02lld.%02lld", static_cast<long long>(centiseconds / 360000),
        static_cast<long long>(centiseconds / 6000 % 60), static_cast<long long>(centiseconds / 100 % 60),
        static_cast<long long>(centiseconds % 100));
    return text;
}

// Decimetres, as the standard's own examples give them, which keeps the longest sentence within
// the 82 characters NMEA 0183 allows; no sign on a value that rounds to zero.
std::string Metres(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", std::fabs(value) < 0.05 ? 0.0 : value);
    return text;
}

bool InRange(double value, double low, double high) {
    return std::isfinite(value) && value >= low && value <= high;
}

}  // namespace

std::string GgaSentence::Checksum(const std::string& body) {
    unsigned sum = 0;
    for (char c : body) {
        if (c == '$') continue;
        if (c == '*') break;
        sum ^= static_cast<unsigned char>(c);
    }
    char text[4];
    std::snprintf(text, sizeof text, "%02X", sum);
    return text;
}

std::optional<std::string> GgaSentence::Build(const NtripRoverFix& fix, double utcSecondsOfDay) {
    const GeodeticPosition& p = fix.position;
    const double seconds = fix.utcSecondsOfDay.value_or(utcSecondsOfDay);
    if (!InRange(p.latitudeDeg, -90, 90) || !InRange(p.longitudeDeg, -180, 180) ||
        !InRange(p.heightM, -1000, 20000) || !InRange(fix.geoidSeparationM, -200, 200) ||
        !InRange(fix.hdop, 0, 99.9) || !InRange(seconds, 0, 86400) || fix.quality < 0 || fix.quality > 8 ||
        fix.satellites < 0 || fix.satellites > 99)
        return std::nullopt;

    // GP rather than GN: casters and network servers written before multi-GNSS talkers existed
    // parse $GPGGA, and every caster that reads $GNGGA reads $GPGGA too.
    std::string body = "$GPGGA," + TimeOfDay(seconds) + "," + DegreesMinutes(p.latitudeDeg, 2) + "," +
                       (p.latitudeDeg < 0 ? "S" : "N") + "," + DegreesMinutes(p.longitudeDeg, 3) + "," +
                       (p.longitudeDeg < 0 ? "W" : "E") + "," + std::to_string(fix.quality) + ",";
    char numbers[32];
    // -0.0 passes the range check; it is written without its sign.
    std::snprintf(numbers, sizeof numbers, "%02d,%.1f,", fix.satellites, fix.hdop == 0 ? 0.0 : fix.hdop);
    body += numbers;
    // GGA gives the altitude above the geoid and the geoid's separation from the ellipsoid.
    body += Metres(p.heightM - fix.geoidSeparationM) + ",M," + Metres(fix.geoidSeparationM) + ",M,,";
    return body + "*" + Checksum(body) + "\r\n";
}
