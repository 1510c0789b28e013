// The chart views' common behaviour: the redraw pace, span, pause and follow, the hover box, the
// exports and the switch between the live history and one read from a file.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <algorithm>
#include <memory>

#include "charts/qt/ChartCanvas.h"
#include "charts/qt/Cn0ChartView.h"
#include "charts/qt/DopChartView.h"
#include "charts/qt/PositionChartView.h"
#include "charts/qt/SkyMapChartView.h"
#include "charts/qt/SkyTrailChartView.h"
#include "tests/charts/ChartTestEpochs.h"
#include "tests/support/FakeClock.h"
#include "tests/supportqt/MessageViewFixture.h"
#include "tests/supportqt/PumpEvents.h"

namespace {

using std::chrono::milliseconds;

// Two GPS satellites and one Galileo satellite go into every test epoch. The DOP test counts three
// series from them.
const std::vector<ChartTestSatellite> kSky = {{GnssSystem::kGps, 5, 40, 20, 0.01, 0.01},
                                              {GnssSystem::kGps, 12, 200, 60, -0.01, 0.0},
                                              {GnssSystem::kGalileo, 11, 100, 50, 0.02, -0.01}};

class ChartViewTest : public MessageViewFixture {
  protected:
    // Builds a view of the given type and keeps it in chart_ so it outlives this call. Make sizes
    // the view to 900 by 500 and sends WM_SHOW_MESSAGE_VIEW through the router, expecting 0,
    // before showing it.
    template <typename View>
    View& Make() {
        auto made = std::make_unique<View>(services, model, source, clock, nullptr, &host);
        View& chart = *made;
        chart_ = std::move(made);
        host.resize(900, 500);
        chart.setGeometry(0, 0, 900, 500);
        EXPECT_EQ(router.Router().SendMessage(chart.GetWindowHandle(), WM_SHOW_MESSAGE_VIEW, 0, 1), 0);
        chart.show();
        host.show();
        return chart;
    }
    // Appends one epoch a second from kChartTestStart + from up to but not including + to. So
    // AppendSeconds(0, 10) gives 10 epochs, the last at + 9.
    void AppendSeconds(int from, int to) {
        for (int s = from; s < to; ++s) live.Append(ChartTestEpoch(kChartTestStart + s, kSky, 0.3));
    }

    // The view takes this fake clock, so its redraw pace moves only when a test calls Advance.
    FakeClock clock;
    ReceiverHistory live;
    // The views read through this source; ShowFile switches it from live to a file history.
    ChartHistorySource source{live};
    std::unique_ptr<ChartViewBase> chart_;
};

TEST_F(ChartViewTest, RedrawsAtMostTwiceASecondWhateverTheDataRate) {
    Cn0ChartView& view = Make<Cn0ChartView>();
    view.SetSpan(ChartSpan::k5Min);
    AppendSeconds(0, 10);
    view.Poll();
    ASSERT_EQ(view.RedrawCount(), 1u);
    // A log played fast: a second's epoch every 10 ms for three seconds, the view polled after each.
    for (int i = 0; i < 300; ++i) {
        live.Append(ChartTestEpoch(kChartTestStart + 10 + i, kSky));
        clock.Advance(milliseconds(10));
        view.Poll();
    }
    EXPECT_EQ(view.RedrawCount(), 7u) << "one at the start, then one each half second";
    // Nothing new: no redraw however long.
    const uint64_t before = view.RedrawCount();
    // 10 s of clock pass with no new epoch, and the count must not change.
    for (int i = 0; i < 20; ++i) {
        clock.Advance(milliseconds(500));
        view.Poll();
    }
    EXPECT_EQ(view.RedrawCount(), before);
}

TEST_F(ChartViewTest, EpochsThatMoveTheChartByLessThanAPixelDrawNothing) {
    Cn0ChartView& view = Make<Cn0ChartView>();
    view.SetSpan(ChartSpan::k1Hour);
    AppendSeconds(0, 10);
    view.Poll();
    ASSERT_EQ(view.RedrawCount(), 1u);
    // 20 Hz for three seconds: an hour over some 700 pixels is five seconds a pixel.
    for (int i = 1; i <= 60; ++i) {
        live.Append(ChartTestEpoch(kChartTestStart + 9 + i * 0.05, kSky));
        clock.Advance(milliseconds(50));
        view.Poll();
    }
    EXPECT_EQ(view.RedrawCount(), 1u);
    // Five seconds more move it by a pixel.
    for (int i = 1; i <= 100; ++i) {
        live.Append(ChartTestEpoch(kChartTestStart + 12 + i * 0.05, kSky));
        clock.Advance(milliseconds(50));
        view.Poll();
    }
    EXPECT_EQ(view.RedrawCount(), 2u);
}

TEST_F(ChartViewTest, AHiddenChartDrawsNothingUntilShown) {
    Cn0ChartView& view = Make<Cn0ChartView>();
    // Hidden, Poll draws nothing; after show the next Poll draws once.
    view.hide();
    AppendSeconds(0, 10);
    view.Poll();
    EXPECT_EQ(view.RedrawCount(), 0u);
    view.show();
    view.Poll();
    EXPECT_EQ(view.RedrawCount(), 1u);
}

// Closed, a chart wakes nothing up; shown, it draws what came on its own, and a history read from a
// file while it was closed is the one it follows, unpaused, at once.
TEST_F(ChartViewTest, AChartPollsOnItsOwnOnlyWhileShown) {
    DopChartView& view = Make<DopChartView>();
    // True when some child QTimer is running at kPollMs, that is, when the view is polling on its
    // own.
    const auto polling = [&] {
        const QList<QTimer*> timers = view.findChildren<QTimer*>();
        return std::any_of(timers.begin(), timers.end(), [](const QTimer* timer) {
            return timer->isActive() && timer->interval() == ChartViewBase::kPollMs;
        });
    };
    EXPECT_TRUE(polling());
    AppendSeconds(0, 10);
    // PumpUntil runs the event loop, so the redraw here comes from the view's own timer and not
    // from a Poll call.
    ASSERT_TRUE(PumpUntil([&] { return view.RedrawCount() >= 1; }));
    view.SetPaused(true);
    view.hide();
    EXPECT_FALSE(polling());

    auto file = std::make_unique<ReceiverHistory>();
    for (int s = 0; s < 60; ++s)
        file->Append(ChartTestEpoch(kChartTestStart + 5000 + s, {{GnssSystem::kGlonass, 3, 10, 30}}));
    // The file history ends at + 5059 and replaces the live history while the view is hidden.
    source.ShowFile(std::move(file), "day.DAT");
    EXPECT_TRUE(view.IsPaused()) << "closed, it looks for nothing";
    view.show();
    EXPECT_FALSE(view.IsPaused()) << "a new history is followed";
    EXPECT_TRUE(polling());
    // Advancing past the half-second pace lets the view's next timer poll draw the file's range.
    clock.Advance(milliseconds(600));
    ASSERT_TRUE(
        PumpUntil([&] { return view.ShownRange() && view.ShownRange()->to == kChartTestStart + 5059; }));
}

TEST_F(ChartViewTest, FollowsTheLatestEpochUntilPausedAndHoldsItsRangeWhilePaused) {
    Cn0ChartView& view = Make<Cn0ChartView>();
    view.SetSpan(ChartSpan::k5Min);
    // 400 epochs end at + 399, and the 5 minute span starts 300 s earlier at + 99.
    AppendSeconds(0, 400);
    view.Poll();
    ASSERT_TRUE(view.ShownRange());
    EXPECT_EQ(view.ShownRange()->to, kChartTestStart + 399);
    EXPECT_EQ(view.ShownRange()->from, kChartTestStart + 99);
    view.SetPaused(true);
    AppendSeconds(400, 500);
    clock.Advance(milliseconds(600));
    view.Poll();
    EXPECT_EQ(view.ShownRange()->to, kChartTestStart + 399) << "paused";
    // Changing the span while paused keeps the end at + 399 and widens the start to 900 s before
    // it.
    view.SetSpan(ChartSpan::k15Min);
    clock.Advance(milliseconds(600));
    view.Poll();
    EXPECT_EQ(view.ShownRange()->to, kChartTestStart + 399) << "a new span keeps the pause";
    EXPECT_EQ(view.ShownRange()->from, kChartTestStart + 399 - 900);
    // Once unpaused, the view catches up to the newest epoch at + 499.
    view.SetPaused(false);
    clock.Advance(milliseconds(600));
    view.Poll();
    EXPECT_EQ(view.ShownRange()->to, kChartTestStart + 499) << "following again";
}

TEST_F(ChartViewTest, TheSpanChoiceAndPauseButtonDriveTheView) {
    Cn0ChartView& view = Make<Cn0ChartView>();
    auto* span = view.findChild<QComboBox*>();
    ASSERT_NE(span, nullptr);
    // The combo box offers five spans; index 4 selects 24 hours.
    ASSERT_EQ(span->count(), 5);
    span->setCurrentIndex(4);
    EXPECT_EQ(view.Span(), ChartSpan::k24Hours);
    // The button is found by its text, which reads "Follow" while the view is paused.
    QPushButton* pause = nullptr;
    for (QPushButton* button : view.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Pause")) pause = button;
    ASSERT_NE(pause, nullptr);
    AppendSeconds(0, 5);
    view.Poll();
    pause->click();
    EXPECT_TRUE(view.IsPaused());
    EXPECT_EQ(pause->text(), QStringLiteral("Follow"));
    pause->click();
    EXPECT_FALSE(view.IsPaused());
}

TEST_F(ChartViewTest, HoverShowsTheValuesUnderThePointer) {
    Cn0ChartView& view = Make<Cn0ChartView>();
    view.SetSpan(ChartSpan::k5Min);
    AppendSeconds(0, 300);
    view.Poll();
    ASSERT_TRUE(PumpUntil([&] { return view.Canvas().isVisible(); }));
    view.Canvas().repaint();
    // The middle of the plot: about two and a half minutes in.
    const QPointF middle(view.Canvas().width() * 0.45, view.Canvas().height() / 2.0);
    view.Canvas().HoverAt(middle);
    const QString text = view.Canvas().HoverText();
    EXPECT_TRUE(text.contains(QStringLiteral("G05 1C"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("E11 1C"))) << text.toStdString();
    // The point (2, 2) is in the corner outside the plot and gives empty hover text.
    view.Canvas().HoverAt(QPointF(2, 2));
    EXPECT_TRUE(view.Canvas().HoverText().isEmpty()) << "outside the plot";
}

TEST_F(ChartViewTest, ExportsTheShownDataAsCsvAndThePictureAsPng) {
    SkyTrailChartView& view = Make<SkyTrailChartView>();
    AppendSeconds(0, 120);
    view.Poll();
    QTemporaryDir dir;
    QString error;
    const QString csvPath = dir.filePath(QStringLiteral("trails.csv"));
    ASSERT_TRUE(view.ExportCsv(csvPath, error)) << error.toStdString();
    QFile csv(csvPath);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The exported file must match CsvText byte for byte, and it must include the Galileo
    // satellite's rows.
    EXPECT_EQ(csv.readAll().toStdString(), view.CsvText());
    EXPECT_NE(view.CsvText().find(",E11,"), std::string::npos);

    const QString pngPath = dir.filePath(QStringLiteral("trails.png"));
    ASSERT_TRUE(view.ExportPng(pngPath, error)) << error.toStdString();
    QImage picture(pngPath);
    ASSERT_FALSE(picture.isNull());
    // The PNG has the canvas's size.
    EXPECT_EQ(picture.size(), view.Canvas().size());
    // G12 stands at azimuth 200, elevation 60 with C/N0 50: its trail's colour is there.
    int coloured = 0;
    // Counts strongly red pixels; more than 20 must be found for the G12 trail.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 80 && c.blue() < 80) ++coloured;
        }
    EXPECT_GT(coloured, 20) << "the strong signal's red is drawn";

    // A path into a folder that does not exist fails and fills error.
    EXPECT_FALSE(view.ExportCsv(dir.filePath(QStringLiteral("missing/folder.csv")), error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(ChartViewTest, ShowsAHistoryReadFromAFileUntilBackToLive) {
    DopChartView& view = Make<DopChartView>();
    AppendSeconds(0, 60);
    view.Poll();
    // There are three series before the switch.
    ASSERT_EQ(view.Data().Satellites().size(), 3u) << "all, GPS, Galileo";
    auto file = std::make_unique<ReceiverHistory>();
    for (int s = 0; s < 60; ++s)
        file->Append(ChartTestEpoch(kChartTestStart + 5000 + s, {{GnssSystem::kGlonass, 3, 10, 30}}));
    // The view is paused before the file arrives; the next Poll after the pace has passed unpauses
    // it and shows the file's end.
    view.SetPaused(true);
    source.ShowFile(std::move(file), "day.DAT");
    clock.Advance(milliseconds(600));
    view.Poll();
    EXPECT_FALSE(view.IsPaused()) << "a new history is followed";
    ASSERT_TRUE(view.ShownRange());
    EXPECT_EQ(view.ShownRange()->to, kChartTestStart + 5059);
    // With only a GLONASS satellite in the file there are two series, the second named "GLONASS
    // used".
    ASSERT_EQ(view.Data().Satellites().size(), 2u);
    EXPECT_EQ(view.Data().Satellites()[1].name, "GLONASS used");
    QPushButton* live = nullptr;
    for (QPushButton* button : view.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Back to Live")) live = button;
    ASSERT_NE(live, nullptr);
    EXPECT_TRUE(live->isVisible());
    // Clicking returns the source to live: the range ends at the live + 59 and the button hides.
    live->click();
    clock.Advance(milliseconds(600));
    view.Poll();
    EXPECT_TRUE(source.IsLive());
    EXPECT_EQ(view.ShownRange()->to, kChartTestStart + 59);
    EXPECT_FALSE(live->isVisible());
}

// Every chart draws its data, answers the hover somewhere on it and offers it as CSV.
struct ChartCase {
    // name becomes the test name suffix, kind picks the view in MakeChart, and csvHas is text the
    // CSV must contain.
    const char* name;
    int kind;
    const char* csvHas;
};

class EveryChart : public ChartViewTest, public testing::WithParamInterface<ChartCase> {
  protected:
    ChartViewBase& MakeChart() {
        // Any kind other than 0 to 3 builds a DopChartView.
        switch (GetParam().kind) {
            case 0: return Make<Cn0ChartView>();
            case 1: return Make<SkyTrailChartView>();
            case 2: return Make<SkyMapChartView>();
            case 3: return Make<PositionChartView>();
            default: return Make<DopChartView>();
        }
    }
};

// Pixels that are neither white nor grey: what the data drew.
int ColouredPixels(const QImage& picture) {
    int coloured = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // A pixel counts when its largest and smallest channels differ by more than 60, so
            // white, black and greys are left out.
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60) ++coloured;
        }
    return coloured;
}

TEST_P(EveryChart, DrawsItsDataAndAnswersTheHover) {
    ChartViewBase& view = MakeChart();
    QTemporaryDir dir;
    QString error;
    const QString empty = dir.filePath(QStringLiteral("empty.png"));
    // The picture exported before any data is the baseline for the comparison below.
    view.Poll();
    ASSERT_TRUE(view.ExportPng(empty, error)) << error.toStdString();
    AppendSeconds(0, 600);
    clock.Advance(milliseconds(600));
    view.Poll();
    const QString filled = dir.filePath(QStringLiteral("filled.png"));
    ASSERT_TRUE(view.ExportPng(filled, error)) << error.toStdString();
    // Ten minutes of data must add more than 200 coloured pixels.
    EXPECT_GT(ColouredPixels(QImage(filled)), ColouredPixels(QImage(empty)) + 200);
    EXPECT_NE(view.CsvText().find(GetParam().csvHas), std::string::npos) << view.CsvText().substr(0, 400);
    // Somewhere on the chart the pointer finds a value.
    view.Canvas().repaint();
    bool answered = false;
    // Scans a 6 pixel grid starting 5 pixels in, and stops at the first point that gives hover
    // text.
    for (int y = 5; y < view.Canvas().height() && !answered; y += 6)
        for (int x = 5; x < view.Canvas().width() && !answered; x += 6) {
            view.Canvas().HoverAt(QPointF(x, y));
            answered = !view.Canvas().HoverText().isEmpty();
        }
    EXPECT_TRUE(answered);
}

// The lambda turns each case's name into the test's name.
INSTANTIATE_TEST_SUITE_P(Charts, EveryChart,
                         testing::Values(ChartCase{"cn0", 0, ",G12 1C,"}, ChartCase{"skyTrails", 1, ",G05,"},
                                         ChartCase{"skyMap", 2, "mean_cn0_dbhz"},
                                         ChartCase{"position", 3, "cep95_m,"},
                                         ChartCase{"dop", 4, ",Galileo used,"}),
                         [](const testing::TestParamInfo<ChartCase>& info) { return std::string(info.param.name); });

}  // namespace
