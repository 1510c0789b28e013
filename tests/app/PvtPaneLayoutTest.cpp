// The position view's "PVT" pane in the whole program at the main window's first size and at a
// larger one: the pane fills its column, shows each of its texts whole, and shows no value before
// the receiver gave one.

#include <gtest/gtest.h>

#include <QDockWidget>
#include <QLabel>
#include <QImage>
#include <QSize>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "frameapi/CatalogIds.h"
#include "frameapi/TabbedView.h"
#include "shell/CMainFrame.h"
#include "tests/app/GuideProgramFixture.h"
#include "tests/supportqt/PumpEvents.h"
#include "tests/supportqt/WidgetPicture.h"
#include "views/CNewMessageViewPvt1b.h"
#include "views/CPVTLabelValuePane.h"
#include "widgets/CDockingPaneWnd.h"

namespace {

using View = CNewMessageViewPvt1b;

// The first and the last column of rect in which the picture differs from the background: where
// its text is drawn. {-1, -1} when nothing is.
std::pair<int, int> InkColumns(const QImage& picture, const QRect& rect, QRgb background) {
    std::pair<int, int> ink{-1, -1};
    const QRect inside = rect.intersected(picture.rect());
    for (int x = inside.left(); x <= inside.right(); ++x) {
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            if (picture.pixel(x, y) == background) continue;
            if (ink.first < 0) ink.first = x;
            ink.second = x;
            break;
        }
    }
    return ink;
}

class PvtPaneLayoutTest : public GuideProgramFixture, public ::testing::WithParamInterface<QSize> {
  protected:
    // The view opened in the connected program with its main window at the test's size.
    View* OpenPvtView() {
        frame->resize(GetParam());
        ConnectThroughDialog();
        TabbedView* view = OpenView(ViewId::kPvt);
        return view == nullptr ? nullptr : qobject_cast<View*>(view->ViewWidget());
    }
    QDockWidget* Dock(View& view, int paneId) const { return view.GetDockingPanes()->FindPane(paneId); }

    // Every text of the pane is drawn whole: no label narrower than its text or outside the pane,
    // and the pane no smaller than its rows need.
    static void ExpectWholeTexts(const CPVTLabelValuePane& pane) {
        EXPECT_GE(pane.width(), pane.minimumSizeHint().width());
        EXPECT_GE(pane.height(), pane.minimumSizeHint().height());
        for (const QLabel* label : pane.findChildren<QLabel*>()) {
            if (label->text().isEmpty()) continue;
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            EXPECT_TRUE(pane.rect().contains(label->geometry())) << label->text().toStdString();
        }
    }
};

TEST_P(PvtPaneLayoutTest, ThePaneFillsItsColumnShowsWholeTextsAndNoValueBeforeOneCame) {
    const QSize size = GetParam();
    View* view = OpenPvtView();
    ASSERT_NE(view, nullptr);
    PumpEvents();
    ASSERT_EQ(frame->size(), size);
    CPVTLabelValuePane& pane = *view->Pane(View::kPvtPane);
    QDockWidget* dock = Dock(*view, View::kPvtPane);
    ASSERT_EQ(dock->widget(), &pane);

    // Nothing from the receiver yet: the labels alone.
    const char* const labelsAlone[] = {
        "LAT: ", "LON: ", "HT: ", "ALT: ", "DATUM ", " ", "Nav Rate: ", "Meas Rate: "};
    ASSERT_EQ(pane.RowCount(), 8);
    for (int row = 0; row < pane.RowCount(); ++row)
        EXPECT_EQ(pane.RowText(row), QString::fromLatin1(labelsAlone[row]));

    StreamSecond();
    ASSERT_TRUE(PumpUntil([&] { return pane.RowText(0).startsWith(QStringLiteral("LAT: N")); }));
    ASSERT_TRUE(PumpUntil([&] { return pane.RowText(4) == QStringLiteral("DATUM WGS 84 / No Geoid Model"); }))
        << pane.RowText(4).toStdString();
    PumpEvents();

    // The docked pane takes the track size as its least size and its content fills it, as wide as
    // the panes below it in its column.
    EXPECT_GE(dock->width(), View::kPvtPaneTrackSize.width());
    EXPECT_GE(dock->height(), View::kPvtPaneTrackSize.height());
    EXPECT_EQ(pane.width(), dock->width());
    EXPECT_EQ(dock->width(), Dock(*view, View::kVelocityPane)->width());
    EXPECT_EQ(dock->x(), Dock(*view, View::kVelocityPane)->x());
    ExpectWholeTexts(pane);
    SaveWidgetPicture(*frame, QStringLiteral("pvt-pane-%1x%2.png").arg(size.width()).arg(size.height()),
                      PictureSize::kAsItIs);
}

TEST_P(PvtPaneLayoutTest, LabelsStandClearOfTheirValuesAndTheCorrectionKindLeadsItsLabel) {
    const QSize size = GetParam();
    View* view = OpenPvtView();
    ASSERT_NE(view, nullptr);
    StreamSecond();
    CPVTLabelValuePane& status = *view->Pane(View::kNavigationStatusPane);
    ASSERT_TRUE(PumpUntil([&] {
        return view->Pane(View::kPvtPane)->RowText(4) == QStringLiteral("DATUM WGS 84 / No Geoid Model") &&
               status.RowText(4) == QStringLiteral("n/a  Correction Age: 0.0 sec");
    })) << status.RowText(4).toStdString();
    PumpEvents();

    for (int paneId : {View::kPvtPane, View::kVelocityPane, View::kErrorEstimatePane, View::kNavigationStatusPane,
                       View::kAntennaPane, View::kSolidEarthPane}) {
        CPVTLabelValuePane& pane = *view->Pane(paneId);
        const QImage picture = pane.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb background = picture.pixel(1, 1);
        std::vector<int> labelStarts;
        for (int row = 0; row < pane.RowCount(); ++row) {
            const auto label = InkColumns(picture, pane.LabelRect(row), background);
            const auto value = InkColumns(picture, pane.ValueRect(row), background);
            if (label.first < 0) continue;
            labelStarts.push_back(label.first);
            if (value.first < 0) continue;
            // A blank's width at least between the end of a label and its value.
            EXPECT_GE(value.first - label.second - 1, 4) << pane.RowText(row).toStdString();
        }
        if (paneId != View::kPvtPane && paneId != View::kNavigationStatusPane) continue;
        // These labels start at one edge: the correction kind leads its label, not a column of its own.
        ASSERT_FALSE(labelStarts.empty());
        const auto [first, last] = std::minmax_element(labelStarts.begin(), labelStarts.end());
        EXPECT_LE(*last - *first, 2) << pane.RowText(0).toStdString();
    }
    SaveWidgetPicture(*frame, QStringLiteral("pvt-labels-%1x%2.png").arg(size.width()).arg(size.height()),
                      PictureSize::kAsItIs);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, PvtPaneLayoutTest,
                         ::testing::Values(QSize(1100, 830), QSize(1280, 900)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             return std::to_string(info.param.width()) + "x" +
                                    std::to_string(info.param.height());
                         });

}  // namespace
