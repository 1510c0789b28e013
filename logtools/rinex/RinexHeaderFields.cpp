#include "logtools/rinex/RinexHeaderFields.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int kIntervalWidth = 10;
constexpr int kIntervalDecimals = 3;
constexpr int kMetresWidth = 14;
constexpr int kMetresDecimals = 4;

}  // namespace

bool FitsFixedField(double value, int width, int decimals) {
    if (!std::isfinite(value)) return false;
    // Measured without writing: a huge value would need hundreds of characters.
    const int length = std::snprintf(nullptr, 0, "%.*f", decimals, value);
    return length >= 0 && length <= width;
}

bool FitsRinexInterval(double seconds) { return FitsFixedField(seconds, kIntervalWidth, kIntervalDecimals); }

bool FitsRinexMetres(double metres) { return FitsFixedField(metres, kMetresWidth, kMetresDecimals); }

double RinexMetresOrZero(double metres) { return FitsRinexMetres(metres) ? metres : 0.0; }
