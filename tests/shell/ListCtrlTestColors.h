#pragma once
// Cell colours the list-control tests set and expect.

#include <cstdint>

#include "widgets/ColorRef.h"

inline constexpr uint32_t kRed = ColorRef::Rgb(255, 0, 0);
inline constexpr uint32_t kYellow = ColorRef::Rgb(255, 255, 0);
inline constexpr uint32_t kBlue = ColorRef::Rgb(0, 0, 255);
inline constexpr uint32_t kGreen = ColorRef::Rgb(0, 128, 0);
