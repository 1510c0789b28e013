#include "logtools/rinex/RinexLossOfLock.h"

#include "logtools/rinex/RinexEpochFilter.h"
#include "message/GpsTime.h"

int RinexPhaseLossOfLock(bool present, uint8_t slipCount, uint8_t& lastSlipCount, double& lastTime,
                         double now, double interval) {
    if (!present) {
        lastSlipCount = 0;
        lastTime = 0.0;
        return 0;
    }
    int digit = 0;
    if (slipCount != lastSlipCount &&
        RinexEpochFilter::FollowsByOneInterval(GetTowDifference(lastTime, now), interval)) {
        digit = 1;
    }
    lastSlipCount = slipCount;
    lastTime = now;
    return digit;
}
