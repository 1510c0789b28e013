// A chart's redraw over a day: the history holds 24 hours at 1 Hz of 32 satellites on two signals
// each and the fix; each chart view, set to 24 h, queries the history and draws into a 1200 x 700
// picture, as its redraw does. Beside it, the C/N0 chart's same lines drawn by Qt Charts
// (QLineSeries replaced, the chart rendered), the choice the design weighs. Target: a chart's
// 24-hour redraw under 20 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/TessaviewServices.h"
#include "charts/ChartHistorySource.h"
#include "charts/qt/ChartCanvas.h"
#include "charts/qt/Cn0ChartView.h"
#include "charts/qt/DopChartView.h"
#include "charts/qt/PositionChartView.h"
#include "charts/qt/SkyMapChartView.h"
#include "charts/qt/SkyTrailChartView.h"
#include "history/ReceiverHistory.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedPrompter.h"

namespace {

constexpr int kSatellites = 32;
constexpr int kSeconds = 24 * 3600;
constexpr double kStart = 1316 * 604800.0 + 518400.0;
constexpr int kWidth = 1200, kHeight = 700;

// A day of a receiver: satellites crossing the sky, C/N0 by elevation, a fix wandering by decimetres.
const ReceiverHistory& Day() {
    static const std::unique_ptr<ReceiverHistory> history = [] {
        auto made = std::make_unique<ReceiverHistory>();
        for (int s = 0; s < kSeconds; ++s) {
            HistoryEpoch epoch;
            epoch.time = kStart + s;
            for (int prn = 1; prn <= kSatellites; ++prn) {
                const double phase = (s / 43082.0 + prn / double(kSatellites)) * 2 * M_PI;
                const double elevation = 60 * std::sin(phase);
                if (elevation < 0) continue;
                const float azimuth = float(std::fmod(prn * 37 + s / 240.0, 360.0));
                epoch.satellites.push_back({{GnssSystem::kGps, prn}, azimuth, float(elevation)});
                for (const char* code : {"1C", "2W"}) {
                    HistoryEpoch::Signal signal;
                    signal.key = {GnssSystem::kGps, prn, {code[0], code[1], 0}};
                    signal.cn0DbHz = float(32 + elevation / 4 + (code[0] == '2' ? -4 : 0));
                    signal.codeMinusPhaseM = 0.3 * std::sin(s / 40.0 + prn) + s * 1e-5;
                    signal.lockS = float(s);
                    signal.slip = (s + prn) % 7200 == 0;
                    epoch.signals.push_back(signal);
                }
            }
            HistoryEpoch::Fix fix;
            fix.latitudeDeg = 46.95 + 1e-6 * std::sin(s * 0.7);
            fix.longitudeDeg = 7.44 + 1e-6 * std::cos(s * 1.3);
            fix.heightM = 560 + 0.2 * std::sin(s * 0.3);
            fix.kind = s % 600 < 30 ? SolutionKind::kRtkFloat : SolutionKind::kRtkFixed;
            fix.satellitesUsed = int(epoch.satellites.size());
            fix.usedPerSystem = {{GnssSystem::kGps, int(epoch.satellites.size())}};
            fix.hdop = 0.8f;
            fix.vdop = 1.3f;
            fix.pdop = 1.5f;
            epoch.fix = fix;
            made->Append(epoch);
        }
        return made;
    }();
    return *history;
}

struct Program {
    ScriptedPrompter prompter;
    TessaviewServices services{prompter};
};

Program& TheProgram() {
    static Program program;
    return program;
}

template <typename View>
void ChartRedraw(benchmark::State& state) {
    Program& program = TheProgram();
    ChartHistorySource source(Day());
    FakeClock clock;
    View view(program.services.Windows(), program.services.Model(), source, clock, nullptr, nullptr);
    view.resize(kWidth, kHeight + 60);
    view.SetSpan(ChartSpan::k24Hours);
    view.show();
    QCoreApplication::processEvents();
    QImage picture(view.Canvas().size(), QImage::Format_RGB32);
    double queryS = 0, paintS = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        view.SetSpan(ChartSpan::k24Hours);
        clock.Advance(std::chrono::milliseconds(600));
        view.Poll();
        const auto queried = std::chrono::steady_clock::now();
        QPainter painter(&picture);
        view.Canvas().Render(painter);
        queryS += std::chrono::duration<double>(queried - start).count();
        paintS += std::chrono::duration<double>(std::chrono::steady_clock::now() - queried).count();
    }
    // Of each redraw: the history's query and the drawing, in milliseconds.
    state.counters["query_ms"] = 1000 * queryS / double(state.iterations());
    state.counters["paint_ms"] = 1000 * paintS / double(state.iterations());
    if (const char* folder = std::getenv("CHART_BENCH_PICTURES"))
        picture.save(QString::fromLocal8Bit(folder) + "/" + view.metaObject()->className() + ".png");
}

void Cn0(benchmark::State& state) { ChartRedraw<Cn0ChartView>(state); }
void SkyTrails(benchmark::State& state) { ChartRedraw<SkyTrailChartView>(state); }
void SkyMapCn0(benchmark::State& state) { ChartRedraw<SkyMapChartView>(state); }
void Position(benchmark::State& state) { ChartRedraw<PositionChartView>(state); }
void Dop(benchmark::State& state) { ChartRedraw<DopChartView>(state); }

void SkyMapMultipath(benchmark::State& state) {
    Program& program = TheProgram();
    ChartHistorySource source(Day());
    FakeClock clock;
    SkyMapChartView view(program.services.Windows(), program.services.Model(), source, clock, nullptr, nullptr);
    view.resize(kWidth, kHeight + 60);
    view.SetSpan(ChartSpan::k24Hours);
    view.SetQuantity(SkyMapData::Quantity::kMultipath);
    view.show();
    QCoreApplication::processEvents();
    QImage picture(view.Canvas().size(), QImage::Format_RGB32);
    for (auto _ : state) {
        view.SetSpan(ChartSpan::k24Hours);
        clock.Advance(std::chrono::milliseconds(600));
        view.Poll();
        QPainter painter(&picture);
        view.Canvas().Render(painter);
    }
}

// The C/N0 chart's lines through Qt Charts: the same query, every line's points replaced, the
// chart rendered into a picture of the same size.
void Cn0WithQtCharts(benchmark::State& state) {
    const ReceiverHistory& history = Day();
    const ChartTimeWindow::Range range{kStart, kStart + kSeconds - 1};
    Cn0ChartData data;
    // The view owns its chart.
    auto* chart = new QChart;
    QChartView chartView(chart);
    chart->legend()->hide();
    auto* x = new QValueAxis;
    auto* y = new QValueAxis;
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    std::vector<QLineSeries*> lines;
    chartView.resize(kWidth, kHeight);
    chartView.show();
    QCoreApplication::processEvents();
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        data.Refresh(history, range, kWidth - 170);
        while (lines.size() < data.Lines().size()) {
            auto* series = new QLineSeries;
            chart->addSeries(series);
            series->attachAxis(x);
            series->attachAxis(y);
            lines.push_back(series);
        }
        for (size_t i = 0; i < data.Lines().size(); ++i) {
            QList<QPointF> points;
            points.reserve(qsizetype(data.Lines()[i].series.buckets.size()));
            for (const HistoryBucket& bucket : data.Lines()[i].series.buckets)
                points.append(QPointF(BucketTime(bucket) - kStart, bucket.mean));
            lines[i]->replace(points);
        }
        x->setRange(0, kSeconds);
        y->setRange(20, 50);
        QPainter painter(&picture);
        chartView.render(&painter);
    }
    if (const char* folder = std::getenv("CHART_BENCH_PICTURES")) picture.save(QString::fromLocal8Bit(folder) + "/qtcharts-cn0.png");
}

}  // namespace

BENCHMARK(Cn0)->Unit(benchmark::kMillisecond);
BENCHMARK(Cn0WithQtCharts)->Unit(benchmark::kMillisecond);
BENCHMARK(SkyTrails)->Unit(benchmark::kMillisecond);
BENCHMARK(SkyMapCn0)->Unit(benchmark::kMillisecond);
BENCHMARK(SkyMapMultipath)->Unit(benchmark::kMillisecond);
BENCHMARK(Position)->Unit(benchmark::kMillisecond);
BENCHMARK(Dop)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const auto start = std::chrono::steady_clock::now();
    Day();
    std::printf("history: 24 h of %d satellites on two signals at 1 Hz, %.1f MB, filled in %.1f s\n", kSatellites,
                double(Day().MemoryBytes()) / 1e6,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
