#pragma once
// The lock-time indicators of the multiple signal messages: the shortest time the carrier has
// been tracked without a slip, as the indicator's step below the time.

#include <cstdint>

class MsmLockTime {
  public:
    // The 4-bit indicator (MSM1-5): 0 below 32 ms, then one step per doubling from 32 ms, 15
    // from 524,288 ms.
    static int Indicator(int64_t lockMs);
    // The 10-bit extended indicator (MSM6-7): 1 ms steps to 63, then 32 indicators per doubling
    // of the step, up to 704 from 67,108,864 ms.
    static int ExtendedIndicator(int64_t lockMs);
    // The shortest lock time each indicator stands for, ms.
    static int64_t IndicatorMinimumMs(int indicator);
    static int64_t ExtendedIndicatorMinimumMs(int indicator);
};
