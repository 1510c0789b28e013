#pragma once
// Where things stand on the lines of RINEX observation files.

#include <cstddef>

inline constexpr int kSatellitesPerRinex2Line = 12;  // on an epoch line and each continuation
inline constexpr size_t kValuesPerRinex2Line = 5;
inline constexpr size_t kObsValueWidth = 14;       // F14.3, then the loss-of-lock and strength digits
inline constexpr size_t kObsFieldWidth = 16;
inline constexpr size_t kRinex2EpochHead = 32;     // satellites start here
inline constexpr size_t kRinex3EpochHead = 41;     // the clock offset (or, compact, the satellites)
inline constexpr size_t kRinex2ClockColumn = 68;
inline constexpr size_t kRinex2FlagColumn = 28;
inline constexpr size_t kRinex3FlagColumn = 31;
