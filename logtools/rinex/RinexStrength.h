#pragma once
// The RINEX 2 signal-strength digit of a C/N0.

#include <cstdint>

namespace rinex_strength {

// Lowest C/N0 in dB-Hz of the digits 1..9; anything lower, and no number, is digit 0.
inline constexpr float kStrengthThresholds[] = {30.0f, 34.0f, 36.0f, 38.0f, 40.0f, 42.0f, 44.0f, 47.0f, 50.0f};

inline constexpr int kTopThreshold = 50;

// The digit of each whole C/N0 0..50: the thresholds are whole numbers, so every C/N0 from n to
// below n + 1 has the digit of n.
struct StrengthByWhole {
    uint8_t digit[kTopThreshold + 1];
};

constexpr bool AllWhole() {
    for (const float threshold : kStrengthThresholds) {
        if (threshold != float(int(threshold)) || threshold > kTopThreshold) return false;
    }
    return true;
}
static_assert(AllWhole(), "the table by whole C/N0 needs whole thresholds up to the top one");

constexpr StrengthByWhole MakeStrengthByWhole() {
    StrengthByWhole table{};
    for (int whole = 0; whole <= kTopThreshold; ++whole) {
        for (const float threshold : kStrengthThresholds) table.digit[whole] += whole >= threshold ? 1 : 0;
    }
    return table;
}

inline constexpr StrengthByWhole kStrengthByWhole = MakeStrengthByWhole();

}  // namespace rinex_strength

// C/N0 in dB-Hz to the RINEX 2 signal-strength digit 0..9. Inline: the writer asks it for every
// frequency of every satellite.
inline int CnoToStrengthIndex(float cn0) {
    using namespace rinex_strength;
    if (!(cn0 >= 0.0f)) return 0;  // below 0, or no number
    return kStrengthByWhole.digit[cn0 >= float(kTopThreshold) ? kTopThreshold : int(cn0)];
}
