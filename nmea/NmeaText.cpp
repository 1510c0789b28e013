#include "nmea/NmeaText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

std::string NmeaChecksum(const std::string& body) {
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

std::string NmeaSealed(const std::string& body) { return body + "*" + NmeaChecksum(body) + "\r\n"; }

std::string NmeaDegreesMinutes(double degrees, int degreeDigits, int minuteDecimals) {
    const int64_t scale = static_cast<int64_t>(std::llround(std::pow(10.0, minuteDecimals)));
    const int64_t perDegree = 60 * scale;
    const int64_t scaledMinutes = std::llround(std::fabs(degrees) * static_cast<double>(perDegree));
    const int64_t rest = scaledMinutes % perDegree;
    char text[40];
    std::snprintf(text, sizeof text, "%0*lld%02lld.%0*lld", degreeDigits,
                  static_cast<long long>(scaledMinutes / perDegree), static_cast<long long>(rest / scale),
                  minuteDecimals, static_cast<long long>(rest % scale));
    return text;
}

std::string NmeaTimeOfDay(double secondsOfDay) {
    const int64_t centiseconds = std::llround(secondsOfDay * 100) % (86400 * 100);
    char text[16];
    std::snprintf(
        text, sizeof text, "%02lld%02lld%02lld.%02lld", static_cast<long long>(centiseconds / 360000),
        static_cast<long long>(centiseconds / 6000 % 60), static_cast<long long>(centiseconds / 100 % 60),
        static_cast<long long>(centiseconds % 100));
    return text;
}

std::string NmeaDecimal(std::optional<double> value, int decimals) {
    if (!value || !std::isfinite(*value)) return {};
    const double half = 0.5 * std::pow(10.0, -decimals);
    char text[40];
    std::snprintf(text, sizeof text, "%.*f", decimals, std::fabs(*value) < half ? 0.0 : *value);
    return text;
}
