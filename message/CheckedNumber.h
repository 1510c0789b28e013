#pragma once

#include <cmath>
#include <optional>

// A number from the receiver as the state keeps it: missing unless finite and within low..high.
inline std::optional<double> CheckedNumber(double value, double low, double high) {
    if (!std::isfinite(value) || value < low || value > high) return std::nullopt;
    return value;
}

// The strongest carrier-to-noise density a receiver reports, dB-Hz.
inline constexpr double kLargestCn0DbHz = 100;
