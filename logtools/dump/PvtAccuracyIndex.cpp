#include "logtools/dump/PvtAccuracyIndex.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Horizontal deviation limits in metres; index i + 1 when the deviation is above kLimits[i].
constexpr double kLimits[] = {2.0, 1.0, 0.8, 0.6, 0.5, 0.41, 0.32, 0.23, 0.15};
constexpr int kBestIndex = 10;

// Solutions of these navigation modes never claim better than the given index.
constexpr uint8_t kNavModeCapped3 = 0;
constexpr uint8_t kNavModeCapped8 = 1;

}  // namespace

int PvtAccuracyIndex(bool navValid, bool is3D, float latDev, float lonDev, uint8_t navMode) {
    // Single precision, as the receiver computes it; compared as such against the limits.
    const float horizontal = std::sqrt(latDev * latDev + lonDev * lonDev);
    if (!navValid || !is3D || !(horizontal > 0.0f)) return navValid ? 1 : 0;

    int index = kBestIndex;
    for (int i = 0; i < int(std::size(kLimits)); ++i) {
        if (kLimits[i] < double(horizontal)) {
            index = i + 1;
            break;
        }
    }
    if (navMode == kNavModeCapped3) index = std::min(index, 3);
    if (navMode == kNavModeCapped8) index = std::min(index, 8);
    return index;
}
