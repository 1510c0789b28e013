#include "charts/Cn0ChartData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/charts/ChartTestEpochs.h"

namespace {

const std::vector<ChartTestSatellite> kSky = {{GnssSystem::kGps, 5, 40, 20},
                                              {GnssSystem::kGps, 12, 200, 60},
                                              {GnssSystem::kGlonass, 3, 300, 35},
                                              {GnssSystem::kGalileo, 11, 100, 50}};

class Cn0ChartDataTest : public testing::Test {
  protected:
    void SetUp() override {
        for (int s = 0; s < 600; ++s) {
            HistoryEpoch epoch = ChartTestEpoch(kChartTestStart + s, kSky);
            // G05 slips at 100 s; G12 is lost from 200 s to 209 s.
            if (s == 100) epoch.signals[0].slip = true;
            if (s >= 200 && s < 210) epoch.signals.erase(epoch.signals.begin() + 1);
            history.Append(epoch);
        }
    }
    ReceiverHistory history;
    const ChartTimeWindow::Range range{kChartTestStart, kChartTestStart + 599};
};

std::vector<std::string> Names(const Cn0ChartData& data) {
    std::vector<std::string> names;
    for (const Cn0ChartData::Line& line : data.Lines()) names.push_back(line.series.name);
    return names;
}

struct FilterCase {
    const char* name;
    SignalFilter filter;
    std::vector<std::string> lines;
};

class Cn0ChartFilters : public Cn0ChartDataTest, public testing::WithParamInterface<FilterCase> {};

TEST_P(Cn0ChartFilters, ShowsALinePerChosenSignal) {
    Cn0ChartData data;
    data.SetFilter(GetParam().filter);
    data.Refresh(history, range, 300);
    EXPECT_EQ(Names(data), GetParam().lines);
    EXPECT_EQ(data.Available().size(), 4u) << "every signal stays to choose from";
}

INSTANTIATE_TEST_SUITE_P(
    Filters, Cn0ChartFilters,
    testing::Values(FilterCase{"all", {}, {"G05 1C", "G12 1C", "R03 1C", "E11 1C"}},
                    FilterCase{"gps", {GnssSystem::kGps, 0, ""}, {"G05 1C", "G12 1C"}},
                    FilterCase{"oneSatellite", {GnssSystem::kGps, 12, ""}, {"G12 1C"}},
                    FilterCase{"oneCode", {std::nullopt, 0, "1C"}, {"G05 1C", "G12 1C", "R03 1C", "E11 1C"}},
                    FilterCase{"otherCode", {std::nullopt, 0, "2W"}, {}},
                    FilterCase{"absentSatellite", {GnssSystem::kGlonass, 9, ""}, {}}),
    [](const testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

TEST_F(Cn0ChartDataTest, ValuesFollowTheSignalAndItsEventsAreMarked) {
    Cn0ChartData data;
    data.SetFilter({GnssSystem::kGps, 0, ""});
    data.Refresh(history, range, 120);
    ASSERT_EQ(data.Lines().size(), 2u);
    const Cn0ChartData::Line& g05 = data.Lines()[0];
    ASSERT_FALSE(g05.series.buckets.empty());
    EXPECT_LE(g05.series.buckets.size(), 120u);
    for (const HistoryBucket& bucket : g05.series.buckets) EXPECT_NEAR(bucket.mean, ChartTestCn0(20), 0.01);
    ASSERT_EQ(g05.events.size(), 1u);
    EXPECT_EQ(g05.events[0].kind, HistorySignalEvent::Kind::kSlip);
    EXPECT_NEAR(g05.events[0].time, kChartTestStart + 100, 1.0);
    const Cn0ChartData::Line& g12 = data.Lines()[1];
    ASSERT_FALSE(g12.events.empty());
    EXPECT_EQ(g12.events[0].kind, HistorySignalEvent::Kind::kLossOfLock);
    EXPECT_NEAR(g12.events[0].time, kChartTestStart + 200, 1.0);

    const std::string csv = data.Csv();
    EXPECT_EQ(csv.rfind("time,series,min,mean,max\r\n", 0), 0u);
    EXPECT_NE(csv.find("2005-04-02T00:01:40.0,G05 1C,slip"), std::string::npos) << csv.substr(0, 300);
    EXPECT_NE(csv.find(",G12 1C,loss of lock"), std::string::npos);
    EXPECT_NE(csv.find(",G05 1C,36.7,36.7,36.7\r\n"), std::string::npos);

    const std::string hover = data.HoverText(kChartTestStart + 300);
    EXPECT_EQ(hover.rfind("00:05:00 GPST", 0), 0u) << hover;
    EXPECT_NE(hover.find("G05 1C 36.7 dB-Hz"), std::string::npos) << hover;
    EXPECT_NE(hover.find("G12 1C 50.0 dB-Hz"), std::string::npos) << hover;
    EXPECT_NE(data.HoverText(kChartTestStart + 100).find("G05 1C slip at 00:01:40"), std::string::npos);
}

TEST_F(Cn0ChartDataTest, ASpanBeyondTheDataShowsNothing) {
    Cn0ChartData data;
    data.Refresh(history, {kChartTestStart + 1000, kChartTestStart + 2000}, 100);
    EXPECT_TRUE(data.Lines().empty());
    EXPECT_EQ(data.Csv(), "time,series,min,mean,max\r\n");
    EXPECT_EQ(data.HoverText(kChartTestStart + 1500), "");
}

}  // namespace
