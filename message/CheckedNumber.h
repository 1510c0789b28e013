#pragma once

#include <optional>

// A number from the receiver as the state keeps it: missing unless finite and within low..high.
// low and high are finite: a value between them is, and no number (NaN) fails both tests.
inline std::optional<double> CheckedNumber(double value, double low, double high) {
    if (value >= low && value <= high) return value;
    return std::nullopt;
}

// CheckedNumber into a member in place, and none unless present: one store of the value and its mark
// rather than an optional assigned from another.
inline void SetCheckedNumber(std::optional<double>& out, bool present, double value, double low, double high) {
    if (present && value >= low && value <= high) {
        out = value;
    } else {
        out.reset();
    }
}

// The strongest carrier-to-noise density a receiver reports, dB-Hz.
inline constexpr double kLargestCn0DbHz = 100;
