#include "logtools/rinex/RinexLossOfLock.h"

#include "logtools/rinex/RinexEpochFilter.h"
#include "message/GpsTime.h"

bool RinexFollowsByOneInterval(double lastTime, double now, double interval) {
    return RinexEpochFilter::FollowsByOneInterval(GetTowDifference(lastTime, now), interval);
}
