// The charts as a user sees them: recorded live from the simulated receiver, and read from log
// files through "Charts from a Log File" (the real one-hour pair replayed into a log, and the
// simulator's wandering fix). TESSAVIEW_GUIDE_PICTURES keeps a picture of each chart.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

#include "app/TessaviewHistory.h"
#include "charts/qt/ChartsFromLogDlg.h"
#include "charts/qt/Cn0ChartView.h"
#include "charts/qt/DopChartView.h"
#include "charts/qt/PositionChartView.h"
#include "charts/qt/SkyMapChartView.h"
#include "charts/qt/SkyTrailChartView.h"
#include "frameapi/CatalogIds.h"
#include "shell/CMainFrame.h"
#include "tests/app/GuidePicture.h"
#include "tests/app/GuideProgramFixture.h"
#include "tests/sim/SimMovingFix.h"
#include "tests/sim/SimRinexReplay.h"
#include "tests/sim/SimulatedReceiverProtocol.h"
#include "tests/support/rinex/RinexFixtureLog.h"
#include "tests/supportqt/MainFrameTestProbe.h"
#include "tests/supportqt/PumpEvents.h"

namespace {

class GuideChartPicturesTest : public GuideProgramFixture {
  protected:
    // Reads the log through the dialog that the menu command shows, as a user does.
    void ReadLogForCharts(const std::string& path) {
        frame->OnCommand(CommandId::kToolChartsFromLog);
        auto* dialog = qobject_cast<ChartsFromLogDlg*>(MainFrameTestProbe(*frame).FindConfigDialog(ToolId::kChartsFromLog));
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return dialog->isVisible(); }));
        ASSERT_TRUE(dialog->Read(QString::fromStdString(path)));
        ASSERT_TRUE(PumpUntil([&] { return !dialog->IsReading(); }, std::chrono::seconds(120)));
        ASSERT_FALSE(services.History().Charts().IsLive()) << dialog->StatusText().toStdString();
        dialog->hide();
    }
    template <typename View>
    View& OpenChart(int viewId, ChartSpan span) {
        TabbedView* opened = OpenView(viewId);
        EXPECT_NE(opened, nullptr);
        auto* view = dynamic_cast<View*>(opened);
        EXPECT_NE(view, nullptr);
        view->SetSpan(span);
        const uint64_t before = view->RedrawCount();
        // Redrawn within the throttle's half second.
        EXPECT_TRUE(PumpUntil([&] { return view->RedrawCount() > before; }));
        return *view;
    }
    // The simulator's replay of the real one-hour pair, epoch by epoch, as the receiver's log.
    std::string RealHourLog() {
        SimRinexReplay replay;
        std::string error;
        EXPECT_TRUE(replay.Open(FixtureObservationPath(), FixtureNavigationPath(), &error)) << error;
        std::string bytes, epoch;
        while (!replay.Done()) {
            EXPECT_TRUE(replay.TakeNext(epoch, &error)) << error;
            bytes += epoch;
        }
        return WriteLog("0759.DAT", bytes);
    }
    std::string WriteLog(const char* name, const std::string& bytes) {
        const std::string path = TempPath(name);
        FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        if (file == nullptr) return path;
        EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
        EXPECT_EQ(std::fclose(file), 0);
        return path;
    }
};

// Each chart filled from the real hour, as the log holds it.
struct RealHourCase {
    const char* picture;
    int viewId;
    // What the chart must show of the hour.
    std::function<void(ChartViewBase&)> check;
};

void PrintTo(const RealHourCase& c, std::ostream* out) { *out << c.picture; }

class RealHourCharts : public GuideChartPicturesTest, public testing::WithParamInterface<RealHourCase> {};

TEST_P(RealHourCharts, ShowTheHourReadFromItsLog) {
    ReadLogForCharts(RealHourLog());
    auto& view = OpenChart<ChartViewBase>(GetParam().viewId, ChartSpan::k1Hour);
    ASSERT_TRUE(view.ShownRange());
    GetParam().check(view);
    SaveGuidePicture(*view.ViewWidget(), QString::fromLatin1(GetParam().picture));
}

const RealHourCase kRealHour[] = {
    {"chart-cn0.png", ViewId::kChartCn0,
     [](ChartViewBase& chart) {
         auto& view = dynamic_cast<Cn0ChartView&>(chart);
         // Eight GPS satellites on L1 C/A and L2 P(Y) at the start of the hour.
         ASSERT_GE(view.Data().Lines().size(), 16u);
         // Satellites rise and set within the hour, and their C/N0 with them.
         float widest = 0;
         for (const Cn0ChartData::Line& line : view.Data().Lines()) {
             EXPECT_FALSE(line.series.buckets.empty()) << line.series.name;
             float low = 99, high = 0;
             for (const HistoryBucket& bucket : line.series.buckets) {
                 low = std::min(low, bucket.min);
                 high = std::max(high, bucket.max);
             }
             widest = std::max(widest, high - low);
         }
         EXPECT_GE(widest, 5.0f);
     }},
    {"chart-sky-trails.png", ViewId::kChartSkyTrails,
     [](ChartViewBase& chart) {
         auto& view = dynamic_cast<SkyTrailChartView&>(chart);
         ASSERT_GE(view.Data().Trails().size(), 8u);
         // An hour moves a GPS satellite by several degrees.
         const SkyTrailData::Trail& trail = view.Data().Trails().front();
         const double moved = std::hypot(trail.samples.back().azimuthDeg - trail.samples.front().azimuthDeg,
                                         trail.samples.back().elevationDeg - trail.samples.front().elevationDeg);
         EXPECT_GT(moved, 5.0) << trail.name;
     }},
    {"chart-sky-map.png", ViewId::kChartSkyMap,
     [](ChartViewBase& chart) {
         auto& view = dynamic_cast<SkyMapChartView&>(chart);
         // Strong overhead, weak near the horizon.
         double lowSum = 0, highSum = 0;
         int lowCells = 0, highCells = 0;
         for (const SkyCellGrid::Cell& cell : view.Data().Grid().Cells()) {
             if (cell.elevationIndex * 5 < 20) {
                 lowSum += cell.mean;
                 ++lowCells;
             } else if (cell.elevationIndex * 5 >= 60) {
                 highSum += cell.mean;
                 ++highCells;
             }
         }
         ASSERT_GT(lowCells, 0);
         ASSERT_GT(highCells, 0);
         EXPECT_GE(highSum / highCells - lowSum / lowCells, 8.0);
         const uint64_t before = view.RedrawCount();
         view.SetQuantity(SkyMapData::Quantity::kMultipath);
         ASSERT_TRUE(PumpUntil([&] { return view.RedrawCount() > before; }));
         // Code multipath of a geodetic receiver: decimetres, not metres.
         for (const SkyCellGrid::Cell& cell : view.Data().Grid().Cells()) EXPECT_LT(cell.mean, 5.0);
         EXPECT_GE(view.Data().Grid().Cells().size(), 20u);
     }},
    {"chart-dop.png", ViewId::kChartDop,
     [](ChartViewBase& chart) {
         auto& view = dynamic_cast<DopChartView&>(chart);
         ASSERT_FALSE(view.Data().Satellites().empty());
         EXPECT_EQ(view.Data().Satellites().front().name, "All used");
         EXPECT_GE(view.Data().Satellites().front().buckets.front().max, 6.0f);
         // The DOPs move as the satellites do.
         ASSERT_FALSE(view.Data().Dops().empty());
         EXPECT_EQ(view.Data().Dops().front().name, "HDOP");
         float low = 99, high = 0;
         for (const HistoryBucket& bucket : view.Data().Dops().front().buckets) {
             low = std::min(low, bucket.min);
             high = std::max(high, bucket.max);
         }
         EXPECT_GT(low, 0.5f);
         EXPECT_GE(high - low, 0.1f);
     }},
};

INSTANTIATE_TEST_SUITE_P(Charts, RealHourCharts, testing::ValuesIn(kRealHour),
                         [](const testing::TestParamInfo<RealHourCase>& info) {
                             return GuidePictureTestName(info.param.picture);
                         });

TEST_F(GuideChartPicturesTest, PositionScatterOfTheSimulatorsWanderingFix) {
    // Ten minutes of the simulator's fix, wandering by up to 0.6 m about its place, as a log.
    SimulatedReceiverProtocol simulator;
    simulator.AddOutput("PVT1B", SimMovingFix::kForm, SimMovingFix::PayloadSource());
    std::string bytes;
    for (uint32_t second = 0; second < 600; ++second) {
        simulator.SetGpsTime(1316, 518400000u + second * 1000u - 100u);
        bytes += simulator.BuildOutput("PVT1B");
    }
    ReadLogForCharts(WriteLog("wander.DAT", bytes));
    auto& view = OpenChart<PositionChartView>(ViewId::kChartPosition, ChartSpan::k15Min);
    ASSERT_GE(view.Data().Samples().size(), 500u);
    const PositionSpread& spread = view.Data().Spread();
    // Uniform in a 1.2 m square: half within about 0.4 m of the middle, 95 % within about 0.7 m.
    EXPECT_GT(spread.cep50M, 0.25);
    EXPECT_LT(spread.cep50M, 0.55);
    EXPECT_GT(spread.cep95M, spread.cep50M);
    EXPECT_LT(spread.cep95M, 0.85);
    SaveGuidePicture(*view.ViewWidget(), QStringLiteral("chart-position.png"));
}

TEST_F(GuideChartPicturesTest, TheLiveHistoryFillsFromTheConnectedReceiver) {
    ConnectThroughDialog();
    for (int second = 0; second < 3; ++second) StreamSecond();
    ASSERT_TRUE(PumpUntil([&] { return services.History().Live().Last().has_value(); }));
    auto& view = OpenChart<PositionChartView>(ViewId::kChartPosition, ChartSpan::k5Min);
    EXPECT_TRUE(services.History().Charts().IsLive());
    // The receiver's fixes, as the model read them.
    ASSERT_TRUE(PumpUntil([&] { return view.Data().Samples().size() >= 3; }));
    EXPECT_LE(view.ShownRange()->to, *services.History().Live().Last());
    EXPECT_GE(view.ShownRange()->to, *services.History().Live().First());
}

}  // namespace
