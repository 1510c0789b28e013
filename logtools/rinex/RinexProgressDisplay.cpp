#include "logtools/rinex/RinexProgressDisplay.h"

#include "message/TextHelpers.h"

std::optional<RinexProgressDisplay> ShowRinexProgress(int64_t bytes, int percent, uint64_t twiceSize) {
    if (percent >= 1 && percent <= 100)
        return RinexProgressDisplay{percent * 10, FormatString("Progress: %d %%", percent)};
    if (percent != 0 || twiceSize == 0) return std::nullopt;
    // The count is taken as unsigned, as the engine's byte offsets are.
    const double position = double(uint64_t(bytes)) * kRinexProgressRange / double(twiceSize);
    return RinexProgressDisplay{int(position), FormatString("Progress: %f %%", position / 10.0)};
}
