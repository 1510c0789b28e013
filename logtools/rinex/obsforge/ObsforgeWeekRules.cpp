#include "logtools/rinex/obsforge/ObsforgeWeekRules.h"

int ObsforgeFrameWeek(int week) {
    constexpr int kFirstFullWeek = 1024;
    constexpr int kLastCycleBelow = 166;
    if (week >= kFirstFullWeek) return week;
    return week < kLastCycleBelow ? week + 2048 : week + 1024;
}

int ObsforgeSubframeWeek(int week10) {
    constexpr int kLastCycleBelow = 168;
    const int week = week10 & 1023;
    return week < kLastCycleBelow ? week + 2048 : week + 1024;
}
