#include <gtest/gtest.h>

#include "message/GpsLeapSeconds.h"

namespace {

constexpr int32_t kMsPerSecond = 1000;

TEST(GpsLeapSecondsTest, CountChangesAtEachLeapSecondOnGpsTimesScale) {
    struct Case {
        GpsTime time;
        int expected;
    };
    const Case cases[] = {
        {{0, 0}, 0},
        // 1981-07-01T00:00:00Z is GPS week 77, 259201 s: the first leap second.
        {{259'200 * kMsPerSecond + 999, 77}, 0},
        {{259'201 * kMsPerSecond, 77}, 1},
        // 2006-01-01T00:00:00Z is GPS week 1356, 14 s.
        {{13 * kMsPerSecond + 999, 1356}, 13},
        {{14 * kMsPerSecond, 1356}, 14},
        // 2017-01-01T00:00:00Z is GPS week 1930, 18 s; the count has not changed since.
        {{17 * kMsPerSecond + 999, 1930}, 17},
        {{18 * kMsPerSecond, 1930}, 18},
        {{3 * 86'400'000 + 30'818'125, 2449}, 18},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GpsLeapSecondsAt(c.time), c.expected) << c.time.week << " " << c.time.millisecondsOfWeek;
}

}  // namespace
