// The progress caption, bar and buttons both conversion dialogs share.

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "logtools/rinex/qt/RinexJobPanel.h"
#include "platform/qt/DialogControl.h"

namespace {

constexpr RinexJobPanel::Ids kPanelIds{2033, 1005, 2028, 2029, 2034};

class RinexJobPanelTest : public ::testing::Test {
  protected:
    QWidget dialog;
    QVBoxLayout* layout = new QVBoxLayout(&dialog);
    QPushButton* about = new QPushButton(QStringLiteral("&About..."), &dialog);
    RinexJobPanel panel{dialog, *layout, kPanelIds, about};
};

TEST_F(RinexJobPanelTest, MakesItsControlsNamedByTheirIdsAndStartsIdle) {
    EXPECT_EQ(FindControl(dialog, kPanelIds.caption), panel.Caption());
    EXPECT_EQ(FindControl(dialog, kPanelIds.progress), panel.Bar());
    EXPECT_EQ(FindControl(dialog, kPanelIds.start), panel.Start());
    EXPECT_EQ(FindControl(dialog, kPanelIds.cancel), panel.Cancel());
    EXPECT_EQ(FindControl(dialog, kPanelIds.exit), panel.Exit());
    EXPECT_EQ(panel.Caption()->text(), "Progress:");
    EXPECT_EQ(panel.Start()->text(), "&Start");
    EXPECT_EQ(panel.Cancel()->text(), "&Cancel");
    EXPECT_EQ(panel.Exit()->text(), "E&xit");
    EXPECT_EQ(panel.Bar()->minimum(), 0);
    EXPECT_EQ(panel.Bar()->maximum(), 1000);
    EXPECT_EQ(panel.Bar()->value(), 0);
    EXPECT_FALSE(panel.Bar()->isTextVisible());
    EXPECT_TRUE(panel.Start()->isEnabled());
    EXPECT_FALSE(panel.Cancel()->isEnabled());
}

// Caption and bar one above the other, then the leading button at the left and the three others
// at the right, in order.
TEST_F(RinexJobPanelTest, LaysOutTheLeadingButtonLeftAndStartCancelExitRight) {
    dialog.resize(600, 200);
    dialog.show();
    layout->activate();
    EXPECT_LT(panel.Caption()->geometry().bottom(), panel.Bar()->geometry().top());
    EXPECT_LT(panel.Bar()->geometry().bottom(), panel.Start()->geometry().top());
    EXPECT_LT(about->geometry().right(), panel.Start()->geometry().left());
    EXPECT_LT(panel.Start()->geometry().right(), panel.Cancel()->geometry().left());
    EXPECT_LT(panel.Cancel()->geometry().right(), panel.Exit()->geometry().left());
    EXPECT_GT(panel.Start()->geometry().left() - about->geometry().right(), 200) << "a stretch between";
    EXPECT_EQ(about->geometry().top(), panel.Start()->geometry().top());
}

TEST_F(RinexJobPanelTest, StartAndCancelShowWhetherAConversionRuns) {
    panel.ShowRunning(true);
    EXPECT_FALSE(panel.Start()->isEnabled());
    EXPECT_TRUE(panel.Cancel()->isEnabled());
    panel.ShowRunning(false);
    EXPECT_TRUE(panel.Start()->isEnabled());
    EXPECT_FALSE(panel.Cancel()->isEnabled());
}

TEST_F(RinexJobPanelTest, AProgressReportMovesTheBarAndCaptionAndOneNotShownLeavesThem) {
    panel.ShowProgress(0, 40, 0, "[3] : ");
    EXPECT_EQ(panel.Bar()->value(), 400);
    EXPECT_EQ(panel.Caption()->text(), "[3] : Progress: 40 %");
    panel.ShowProgress(250, 0, 1000);
    EXPECT_EQ(panel.Bar()->value(), 250);
    EXPECT_EQ(panel.Caption()->text(), "Progress: 25.000000 %");
    panel.ShowProgress(0, 101, 1000, "[3] : ");
    panel.ShowProgress(250, 0, 0);
    EXPECT_EQ(panel.Bar()->value(), 250);
    EXPECT_EQ(panel.Caption()->text(), "Progress: 25.000000 %");
    panel.Show(0, QStringLiteral("Progress"));
    EXPECT_EQ(panel.Bar()->value(), 0);
    EXPECT_EQ(panel.Caption()->text(), "Progress");
}

}  // namespace
