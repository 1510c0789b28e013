// The sky, position and DOP charts' data as the history gives it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "charts/DopChartData.h"
#include "charts/PositionChartData.h"
#include "charts/SkyMapData.h"
#include "charts/SkyTrailData.h"
#include "tests/charts/ChartTestEpochs.h"

namespace {

const ChartTimeWindow::Range kTenMinutes{kChartTestStart, kChartTestStart + 600};

TEST(SkyMapData, AveragesCn0PerCellWhereTheSatelliteWas) {
    ReceiverHistory history;
    // Standing at azimuth 42, elevation 33, then at azimuth 200, elevation 61.
    for (int s = 0; s < 300; ++s) history.Append(ChartTestEpoch(kChartTestStart + s, {{GnssSystem::kGps, 7, 42, 33}}));
    for (int s = 300; s < 600; ++s) history.Append(ChartTestEpoch(kChartTestStart + s, {{GnssSystem::kGps, 7, 200, 61}}));
    SkyMapData data;
    data.Refresh(history, kTenMinutes);
    const std::vector<SkyCellGrid::Cell> cells = data.Grid().Cells();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].azimuthIndex, 8);
    EXPECT_EQ(cells[0].elevationIndex, 6);
    EXPECT_NEAR(cells[0].mean, ChartTestCn0(33), 0.01);
    EXPECT_EQ(cells[1].azimuthIndex, 40);
    EXPECT_EQ(cells[1].elevationIndex, 12);
    EXPECT_NEAR(cells[1].mean, ChartTestCn0(61), 0.01);
    const std::string csv = data.Csv();
    EXPECT_NE(csv.find("40,45,30,35,41.0,"), std::string::npos) << csv;
    EXPECT_NE(data.HoverText(43, 34).find("mean C/N0 41.0 dB-Hz"), std::string::npos) << data.HoverText(43, 34);
    EXPECT_EQ(data.HoverText(120, 10), "");
}

TEST(SkyMapData, MultipathIsTheCodeMinusPhaseAboutItsArcMean) {
    ReceiverHistory history;
    for (int s = 0; s < 600; ++s)
        history.Append(ChartTestEpoch(kChartTestStart + s, {{GnssSystem::kGps, 7, 42, 33}, {GnssSystem::kGps, 9, 250, 70}},
                                      0.4));
    SkyMapData data;
    data.SetQuantity(SkyMapData::Quantity::kMultipath);
    data.Refresh(history, kTenMinutes);
    const std::optional<SkyCellGrid::Cell> cell = data.Grid().CellAt(42, 33);
    ASSERT_TRUE(cell);
    // Buckets of one value each (600 s over 2000 buckets): ±0.4 m about a 5 m arc mean.
    EXPECT_NEAR(cell->mean, 0.4, 0.01);
    EXPECT_GE(data.ScaleHigh(), 0.5);
    EXPECT_NE(data.Csv().find("mean_multipath_m"), std::string::npos);
}

TEST(SkyTrailData, FollowsEachSatelliteAcrossTheSky) {
    ReceiverHistory history;
    for (int s = 0; s < 600; ++s)
        history.Append(ChartTestEpoch(kChartTestStart + s, {{GnssSystem::kGps, 7, 10, 20, 0.05, 0.02},
                                                             {GnssSystem::kGlonass, 4, 300, 50, -0.03, 0.0}}));
    SkyTrailData data;
    data.Refresh(history, kTenMinutes);
    ASSERT_EQ(data.Trails().size(), 2u);
    const SkyTrailData::Trail& g07 = data.Trails()[0];
    EXPECT_EQ(g07.name, "G07");
    ASSERT_GE(g07.samples.size(), 100u);
    EXPECT_NEAR(g07.samples.front().elevationDeg, 20, 0.1);
    EXPECT_NEAR(g07.samples.back().elevationDeg, 32, 0.1);
    ASSERT_TRUE(g07.samples.back().cn0DbHz);
    EXPECT_NEAR(*g07.samples.back().cn0DbHz, ChartTestCn0(g07.samples.back().elevationDeg), 0.01);
    // Hover at R04's starting place: azimuth 300, elevation 50.
    const double radius = 40.0 / 90.0;
    const double x = radius * std::sin(300 * M_PI / 180), y = -radius * std::cos(300 * M_PI / 180);
    const std::string hover = data.HoverText(x, y, 0.02);
    // The track's first point, within its first seconds (a track of the span's points, evenly spread).
    EXPECT_EQ(hover.rfind("R04 00:00:0", 0), 0u) << hover;
    EXPECT_NE(hover.find("C/N0 46.7 dB-Hz"), std::string::npos) << hover;
    EXPECT_EQ(data.HoverText(0, 0, 0.02), "");
    EXPECT_NE(data.Csv().find("2005-04-02T00:00:0"), std::string::npos);
    EXPECT_NE(data.Csv().find(",R04,300.0,50.0,46.7\r\n"), std::string::npos);
}

TEST(PositionChartData, SpreadsTheFixesAboutTheMeanOrTheBase) {
    ReceiverHistory history;
    // The base 1 m west of where the fixes are: the receiver is 1 m east of it.
    const double metresPerDegreeEast = 6378137.0 * M_PI / 180 * std::cos(45 * M_PI / 180);
    history.SetReference({45.0, 7.0 - 1.0 / metresPerDegreeEast, 300.0, true});
    for (int s = 0; s < 400; ++s) {
        HistoryEpoch epoch = ChartTestEpoch(kChartTestStart + s, {{GnssSystem::kGps, 7, 10, 20}});
        // 2 cm on a circle about the mean.
        const double angle = s * 2 * M_PI / 40;
        epoch.fix->latitudeDeg += 0.02 * std::sin(angle) / (6378137.0 * M_PI / 180);
        epoch.fix->longitudeDeg += 0.02 * std::cos(angle) / metresPerDegreeEast;
        epoch.fix->kind = s < 100 ? SolutionKind::kRtkFloat : SolutionKind::kRtkFixed;
        history.Append(epoch);
    }
    PositionChartData data;
    data.Refresh(history, kTenMinutes);
    EXPECT_EQ(data.CentreName(), "mean position");
    EXPECT_EQ(data.Spread().count, 400);
    EXPECT_NEAR(data.Spread().meanEastM, 1.0, 0.01);
    EXPECT_NEAR(data.Spread().cep50M, 0.02, 0.002);
    EXPECT_NEAR(data.Spread().drms2M, 0.04, 0.004);
    data.SetCentre(SpreadCentre::kReference);
    data.Refresh(history, kTenMinutes);
    EXPECT_EQ(data.CentreName(), "base position");
    EXPECT_NEAR(data.Spread().cep50M, 1.0, 0.02);
    EXPECT_GT(data.ScatterHalfSideM(), 1.0);
    const std::string csv = data.Csv();
    EXPECT_NE(csv.find(",RTK float\r\n"), std::string::npos);
    EXPECT_NE(csv.find(",RTK fixed\r\n"), std::string::npos);
    EXPECT_NE(csv.find("centre,base position\r\n"), std::string::npos);
    EXPECT_NE(csv.find("cep50_m,1.0"), std::string::npos) << csv.substr(csv.find("statistic"));
    EXPECT_NE(data.TimeHoverText(kChartTestStart + 50, 2).find("RTK float"), std::string::npos);
    EXPECT_EQ(data.TimeHoverText(kChartTestStart + 5000, 2), "");
}

TEST(DopChartData, ShowsTheDopsAndTheSatellitesUsedPerSystem) {
    ReceiverHistory history;
    for (int s = 0; s < 600; ++s)
        history.Append(ChartTestEpoch(kChartTestStart + s, {{GnssSystem::kGps, 7, 10, 20},
                                                             {GnssSystem::kGps, 8, 100, 20},
                                                             {GnssSystem::kGalileo, 3, 200, 40}}));
    DopChartData data;
    data.Refresh(history, kTenMinutes, 100);
    ASSERT_EQ(data.Dops().size(), 3u);
    EXPECT_EQ(data.Dops()[0].name, "HDOP");
    EXPECT_NEAR(data.Dops()[2].buckets.front().mean, 1.7, 1e-4);
    std::vector<std::string> names;
    for (const ChartSeries& series : data.Satellites()) names.push_back(series.name);
    EXPECT_EQ(names, (std::vector<std::string>{"All used", "GPS used", "Galileo used"}));
    EXPECT_EQ(data.Satellites()[1].buckets.front().mean, 2.0f);
    EXPECT_EQ(data.Satellites()[2].buckets.front().mean, 1.0f);
    const std::string hover = data.HoverText(kChartTestStart + 60);
    EXPECT_NE(hover.find("PDOP 1.70"), std::string::npos) << hover;
    EXPECT_NE(hover.find("GPS used 2"), std::string::npos) << hover;
    EXPECT_NE(data.Csv().find(",Galileo used,1.0,1.0,1.0\r\n"), std::string::npos);
}

}  // namespace
