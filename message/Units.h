#pragma once
// Units of time and angle shared by the decoders and writers.

#include <numbers>

inline constexpr double kSecondsPerDay = 86400.0;
inline constexpr double kSecondsPerWeek = 7 * kSecondsPerDay;
inline constexpr double kSecondsPerHalfWeek = kSecondsPerWeek / 2;
inline constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
inline constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
