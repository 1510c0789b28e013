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

struct PixelCase {
    const char* name;
    ChartSpan span;
    bool paused;
    std::optional<double> drawnTo, last;
    int pixels;
    bool moved;
};

class ChartTimeWindowPixels : public testing::TestWithParam<PixelCase> {};

TEST_P(ChartTimeWindowPixels, NewEpochsRedrawOnlyOnceTheyMoveTheChartByAPixel) {
    const PixelCase& c = GetParam();
    ChartTimeWindow window;
    window.SetSpan(c.span);
    if (c.paused) window.Pause(1000.0);
    EXPECT_EQ(window.MovedByAPixel(c.drawnTo, c.last, c.pixels), c.moved);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChartTimeWindowPixels,
    testing::Values(
        // An hour over 720 pixels: five seconds a pixel.
        PixelCase{"hourUnderAPixel", ChartSpan::k1Hour, false, 1000.0, 1004.9, 720, false},
        PixelCase{"hourAPixel", ChartSpan::k1Hour, false, 1000.0, 1005.0, 720, true},
        // Five minutes over 600 pixels: half a second a pixel.
        PixelCase{"fiveMinutesAPixel", ChartSpan::k5Min, false, 1000.0, 1000.5, 600, true},
        PixelCase{"fiveMinutesUnder", ChartSpan::k5Min, false, 1000.0, 1000.45, 600, false},
        PixelCase{"neverDrawn", ChartSpan::k24Hours, false, std::nullopt, 1000.0, 600, true},
        PixelCase{"noData", ChartSpan::k5Min, false, std::nullopt, std::nullopt, 600, false},
        PixelCase{"paused", ChartSpan::k5Min, true, 1000.0, 2000.0, 600, false},
        PixelCase{"noWidth", ChartSpan::k5Min, false, 1000.0, 1299.0, 0, false},
        PixelCase{"noWidthWholeSpan", ChartSpan::k5Min, false, 1000.0, 1300.0, 0, true}),
    [](const testing::TestParamInfo<PixelCase>& info) { return std::string(info.param.name); });

}  // namespace
