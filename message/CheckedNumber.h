#pragma once

#include <optional>

// A number from the receiver as the state keeps it: missing unless finite and within low..high.
// low and high are finite: a value between them is, and no number (NaN) fails both tests.
inline std::optional<double> CheckedNumber(double value, double low, double high) {
    if (value >= low && value <= high) return value;
    return std::nullopt;
}

// The strongest carrier-to-noise density a receiver reports, dB-Hz.
inline constexpr double kLargestCn0DbHz = 100;
