#include "charts/ChartSpan.h"

#include <gtest/gtest.h>

namespace {

TEST(ChartSpan, OffersTheFiveSpansShortestFirst) {
    const std::vector<ChartSpanChoice>& choices = ChartSpanChoices();
    ASSERT_EQ(choices.size(), 5u);
    const double seconds[] = {300, 900, 3600, 21600, 86400};
    for (size_t i = 0; i < choices.size(); ++i) {
        EXPECT_EQ(choices[i].seconds, seconds[i]) << choices[i].label;
        EXPECT_EQ(ChartSpanSeconds(choices[i].span), seconds[i]) << choices[i].label;
    }
}

struct WindowStep {
    enum { kEpoch, kPause, kFollow, kSpan } what;
    double value;           // the last epoch, or the span's seconds
    double from, to;        // the range shown after the step
};

TEST(ChartTimeWindow, FollowsTheLastEpochUntilPausedAndHoldsWhilePaused) {
    ChartTimeWindow window;
    window.SetSpan(ChartSpan::k5Min);
    EXPECT_FALSE(window.Shown(std::nullopt)) << "nothing to show before the first epoch";
    window.Pause(std::nullopt);
    EXPECT_FALSE(window.IsPaused()) << "nothing to hold before the first epoch";

    double last = 1000;
    const WindowStep steps[] = {
        {WindowStep::kEpoch, 1000, 700, 1000},  {WindowStep::kEpoch, 1001, 701, 1001},
        {WindowStep::kPause, 0, 701, 1001},     {WindowStep::kEpoch, 1500, 701, 1001},
        {WindowStep::kSpan, 900, 101, 1001},    {WindowStep::kEpoch, 1600, 101, 1001},
        {WindowStep::kFollow, 0, 700, 1600},    {WindowStep::kEpoch, 1601, 701, 1601},
    };
    for (const WindowStep& step : steps) {
        switch (step.what) {
            case WindowStep::kEpoch: last = step.value; break;
            case WindowStep::kPause: window.Pause(last); break;
            case WindowStep::kFollow: window.Follow(); break;
            case WindowStep::kSpan: window.SetSpan(ChartSpan::k15Min); break;
        }
        const std::optional<ChartTimeWindow::Range> range = window.Shown(last);
        ASSERT_TRUE(range);
        EXPECT_EQ(range->from, step.from) << "after last " << last;
        EXPECT_EQ(range->to, step.to) << "after last " << last;
    }
}

}  // namespace
