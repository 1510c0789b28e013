// The status bar's panes in a window: a pane's new text is shown whole, and one of the same size
// as before (the time, each second) lays nothing out again.

#include <gtest/gtest.h>

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>

#include "shell/CStatusPaneBar.h"
#include "tests/supportqt/PumpEvents.h"

namespace {

constexpr int kLeftPane = 119;
constexpr int kTimePane = 129;

// Counts the layout requests a widget gets.
class LayoutRequestCounter : public QObject {
  public:
    explicit LayoutRequestCounter(QWidget& widget) { widget.installEventFilter(this); }
    int requests = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest) ++requests;
        return false;
    }
};

class CStatusPaneBarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window.resize(900, 300);
        bar = new CStatusPaneBar(&window);
        window.setStatusBar(bar);
        bar->AddPane(kLeftPane, QStringLiteral("Log File: None"), QPixmap(), CStatusPaneBar::PaneWidth::kGivesWay);
        bar->AddPane(0, QString());
        bar->AddPane(kTimePane, QStringLiteral("Local Time: "));
        window.show();
        ASSERT_TRUE(PumpUntil([&] { return bar->PaneLabel(kTimePane)->isVisible(); }));
        PumpEvents();
    }

    // The pane's text is all on screen: its label at least as wide as the text asks, inside the bar.
    bool ShownWhole(int id) const {
        const QLabel* label = bar->PaneLabel(id);
        const QRect onBar(label->mapTo(bar, QPoint(0, 0)), label->size());
        return label->width() >= label->sizeHint().width() && bar->rect().contains(onBar);
    }

    QMainWindow window;
    CStatusPaneBar* bar = nullptr;
};

TEST_F(CStatusPaneBarTest, ATextOfTheSameWidthLaysNothingOutAndALongerOneIsShownWhole) {
    const QString before = QStringLiteral("Thursday, December 17, 2026 07:35:01");
    const QString same = QStringLiteral("Thursday, December 17, 2026 07:35:10");
    const QString longer = QStringLiteral("Wednesday, September 30, 2026 23:59:59");
    bar->SetPaneText(kTimePane, before);
    ASSERT_TRUE(PumpUntil([&] { return ShownWhole(kTimePane); }));
    PumpEvents();
    const QFontMetrics metrics(bar->PaneLabel(kTimePane)->font());
    ASSERT_EQ(metrics.horizontalAdvance(before), metrics.horizontalAdvance(same));
    ASSERT_LT(metrics.horizontalAdvance(before), metrics.horizontalAdvance(longer));

    LayoutRequestCounter barRequests(*bar);
    LayoutRequestCounter windowRequests(window);
    const QRect placed = bar->PaneLabel(kTimePane)->geometry();
    bar->SetPaneText(kTimePane, same);
    PumpEvents();
    EXPECT_EQ(barRequests.requests, 0);
    EXPECT_EQ(windowRequests.requests, 0);
    EXPECT_EQ(bar->GetPaneText(kTimePane), same);
    EXPECT_EQ(bar->PaneLabel(kTimePane)->geometry(), placed);

    bar->SetPaneText(kTimePane, longer);
    EXPECT_TRUE(PumpUntil([&] { return ShownWhole(kTimePane); }));
    EXPECT_GT(bar->PaneLabel(kTimePane)->width(), placed.width());
    EXPECT_EQ(bar->GetPaneText(kTimePane), longer);
}

TEST_F(CStatusPaneBarTest, AWholeTextPaneFollowsANewFontAndStyleSheetColours) {
    bar->SetPaneText(kTimePane, QStringLiteral("Local Time: 12:00:00"));
    ASSERT_TRUE(PumpUntil([&] { return ShownWhole(kTimePane); }));
    const int narrow = bar->PaneLabel(kTimePane)->width();
    QFont big = bar->font();
    big.setPointSize(big.pointSize() * 2);
    bar->setFont(big);
    EXPECT_TRUE(PumpUntil([&] { return ShownWhole(kTimePane) && bar->PaneLabel(kTimePane)->width() > narrow; }));
    ASSERT_TRUE(bar->SetPaneColors(kTimePane, QColor(255, 255, 255), QColor(0, 128, 0)));
    EXPECT_TRUE(PumpUntil([&] { return ShownWhole(kTimePane); }));
}

}  // namespace
