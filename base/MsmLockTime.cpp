#include "base/MsmLockTime.h"

namespace {

constexpr int64_t kFirstStepMs = 32;
constexpr int kLastIndicator = 15;
constexpr int kExtendedLinearEnd = 64;  // indicators 0-63 are milliseconds
constexpr int kExtendedBlock = 32;      // indicators per step size
constexpr int kLastExtendedIndicator = 704;

// Extended indicator i of block b (i = 64 + 32 b ...): lock time 2^(b+1) i - 2^(b+6) (b+1).
int64_t ExtendedMinimum(int indicator) {
    if (indicator < kExtendedLinearEnd) return indicator;
    const int block = (indicator - kExtendedLinearEnd) / kExtendedBlock;
    return (int64_t(indicator) << (block + 1)) - (int64_t(block + 1) << (block + 6));
}

}  // namespace

int MsmLockTime::Indicator(int64_t lockMs) {
    if (lockMs < kFirstStepMs) return 0;
    int indicator = 1;
    while (indicator < kLastIndicator && lockMs >= (kFirstStepMs << indicator)) ++indicator;
    return indicator;
}

int64_t MsmLockTime::IndicatorMinimumMs(int indicator) {
    return indicator <= 0 ? 0 : kFirstStepMs << (indicator - 1);
}

int MsmLockTime::ExtendedIndicator(int64_t lockMs) {
    if (lockMs < 0) return 0;
    if (lockMs < kExtendedLinearEnd) return int(lockMs);
    for (int block = 0;; ++block) {
        const int last = kExtendedLinearEnd + kExtendedBlock * (block + 1) - 1;
        if (last >= kLastExtendedIndicator) return kLastExtendedIndicator;
        if (lockMs < ExtendedMinimum(last + 1)) {
            const int64_t step = int64_t(1) << (block + 1);
            return int((lockMs + (int64_t(block + 1) << (block + 6))) / step);
        }
    }
}

int64_t MsmLockTime::ExtendedIndicatorMinimumMs(int indicator) {
    return ExtendedMinimum(indicator < 0                        ? 0
                           : indicator > kLastExtendedIndicator ? kLastExtendedIndicator
                                                                : indicator);
}
