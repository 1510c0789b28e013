// How a conversion dialog shows each progress report on its bar.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "logtools/rinex/RinexProgressDisplay.h"

namespace {

TEST(RinexProgressDisplayTest, PercentsAndByteCountsGoOnTheBarOthersAreNotShown) {
    const struct {
        int64_t bytes;
        int percent;
        uint64_t twiceSize;
        std::optional<RinexProgressDisplay> shown;
    } cases[] = {
        {0, 1, 0, RinexProgressDisplay{10, "Progress: 1 %"}},
        {0, 57, 0, RinexProgressDisplay{570, "Progress: 57 %"}},
        {123, 100, 1000, RinexProgressDisplay{1000, "Progress: 100 %"}},  // a percent ignores the bytes
        {500, 0, 1000, RinexProgressDisplay{500, "Progress: 50.000000 %"}},
        {1, 0, 3, RinexProgressDisplay{333, "Progress: 33.333333 %"}},
        // A block log read once of its two passes stands half way.
        {4096, 0, 8192, RinexProgressDisplay{500, "Progress: 50.000000 %"}},
        {500, 0, 0, std::nullopt},  // no size to count against
        {0, 101, 1000, std::nullopt},
        {0, -1, 1000, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::string where = "bytes " + std::to_string(c.bytes) + " percent " +
                                  std::to_string(c.percent) + " of " + std::to_string(c.twiceSize);
        const std::optional<RinexProgressDisplay> shown = ShowRinexProgress(c.bytes, c.percent, c.twiceSize);
        ASSERT_EQ(shown.has_value(), c.shown.has_value()) << where;
        if (shown) {
            EXPECT_EQ(shown->position, c.shown->position) << where;
            EXPECT_EQ(shown->caption, c.shown->caption) << where;
        }
    }
}

}  // namespace
