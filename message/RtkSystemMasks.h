#pragma once
// One 32-bit satellite mask per constellation, as the RTK status messages report them.

#include <cstdint>

// System numbers taken by the RTK mask getters.
enum RtkSystem : int {
    kRtkSystemGps = 0,
    kRtkSystemGlonass = 1,
    kRtkSystemSbas = 2,
};

inline constexpr int kRtkSystemCount = 3;

struct RtkSystemMasks {
    uint32_t bySystem[kRtkSystemCount] = {};

    // 0 for a system number outside 0-2.
    uint32_t Get(int system) const { return system >= 0 && system < kRtkSystemCount ? bySystem[system] : 0; }
};
