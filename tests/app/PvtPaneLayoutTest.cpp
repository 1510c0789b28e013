// The position view's "PVT" pane in the whole program at the main window's first size and at a
// larger one: the pane fills its column, shows each of its texts whole, and shows no value before
// the receiver gave one.

#include <gtest/gtest.h>

#include <QDockWidget>
#include <QLabel>
#include <QSize>
#include <string>

#include "frameapi/CatalogIds.h"
#include "shell/CMainFrame.h"
#include "shell/ViewToolCatalog.h"
#include "tests/app/GuideProgramFixture.h"
#include "tests/supportqt/PumpEvents.h"
#include "tests/supportqt/WidgetPicture.h"
#include "views/CNewMessageViewPvt1b.h"
#include "views/CPVTLabelValuePane.h"
#include "widgets/CDockingPaneWnd.h"

namespace {

using View = CNewMessageViewPvt1b;

class PvtPaneLayoutTest : public GuideProgramFixture, public ::testing::WithParamInterface<QSize> {
  protected:
    View* OpenPvtView() {
        const ViewToolCatalog::Row* row =
            ViewToolCatalog::FindByTarget(ViewToolCatalog::Kind::View, ViewId::kPvt);
        if (row == nullptr) return nullptr;
        frame->OnCommand(row->menuCommand);
        TabbedView* view = frame->FindView(ViewId::kPvt);
        if (view == nullptr || !PumpUntil([&] { return view->ViewWidget()->isVisible(); })) return nullptr;
        return qobject_cast<View*>(view->ViewWidget());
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
    frame->resize(size);
    ConnectThroughDialog();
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

INSTANTIATE_TEST_SUITE_P(WindowSizes, PvtPaneLayoutTest,
                         ::testing::Values(QSize(1100, 830), QSize(1280, 900)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             return std::to_string(info.param.width()) + "x" +
                                    std::to_string(info.param.height());
                         });

}  // namespace
