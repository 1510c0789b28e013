// The correction-service view fed by the simulated receiver through the real configurator.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDockWidget>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <utility>

#include "message/CZephHRSTATUS1B.h"
#include "widgets/CDockingPaneTabbedContainer.h"
#include "frameapi/CatalogIds.h"
#include "tests/support/FrameWriter.h"
#include "tests/supportqt/FakeFrame.h"
#include "tests/supportqt/PumpEvents.h"
#include "tests/views/SimulatedReceiverViewFixture.h"
#include "tests/supportqt/TestView.h"
#include "views/CHeliorayPaneDefineSatellite.h"
#include "views/CHeliorayPaneHelioray.h"
#include "views/CHeliorayPaneHeliorayImage.h"
#include "views/CHeliorayPaneHelioraySignal.h"
#include "views/CHeliorayPaneLocation.h"
#include "views/CNewMessageViewHelioray.h"
#include "views/CoverageMapFollower.h"
#include "views/HelioraySignalGauge.h"

namespace {

// A view under the dashboard's id that has a coverage pane.
class FakeDashboard : public TestView, public CoverageMapFollower {
  public:
    using TestView::TestView;
    void SetCoverageSatelliteId(int satelliteId) override { coverageIds.push_back(satelliteId); }
    std::vector<int> coverageIds;
};

class CNewMessageViewHeliorayTest : public SimulatedReceiverViewFixture {
  protected:
    void SetUp() override {
        dashboard = std::make_unique<FakeDashboard>(services, model, nullptr);
        otherView = std::make_unique<TestView>(services, model, nullptr);
        frame.views[ViewId::kDashboard] = dashboard.get();
        helioray = std::make_unique<CNewMessageViewHelioray>(services, model, frame, &host);
        ShowAndConnect(*helioray, 1100, 760);
    }

    void TearDown() override { helioray.reset(); }

    // Waits until the receiver has heard line, then until the program has its reply named
    // replyName (none when empty).
    void ExpectCommand(const std::string& line, const std::string& replyName = "") {
        ASSERT_TRUE(receiver.Protocol().WaitForLine(line, 5000)) << line;
        if (replyName.empty()) return;
        const size_t before = Seen(replyName);
        ASSERT_TRUE(router.DrainUntil([&] { return Seen(replyName) > before; })) << replyName;
        PumpEvents();
    }

    size_t Seen(const std::string& name) const {
        size_t count = 0;
        for (const auto& packet : probe.packets) count += packet.name == name;
        return count;
    }

    QTableWidget& Table() const { return *helioray->LocationsPane()->Table(); }
    CHeliorayPaneDefineSatellite& Define() const { return *helioray->DefineSatellitePane(); }
    bool Checked(int row) const {
        return Table().item(row, CorrectionSatelliteTable::kColumnSelect)->checkState() == Qt::Checked;
    }
    int IconOf(int row) const {
        return Table().item(row, CorrectionSatelliteTable::kColumnInUse)->data(Qt::UserRole).toInt();
    }
    void ClickSelect(int row) { emit Table().cellClicked(row, CorrectionSatelliteTable::kColumnSelect); }

    FakeFrame frame;
    std::unique_ptr<FakeDashboard> dashboard;
    std::unique_ptr<TestView> otherView;
    std::unique_ptr<CNewMessageViewHelioray> helioray;
};

TEST_F(CNewMessageViewHeliorayTest, StartsEmptyWithTheAutoRowAndTheMapWithoutSatellite) {
    CHeliorayPaneHelioray& status = *helioray->StatusPane();
    EXPECT_EQ(status.SatelliteIdText(), QStringLiteral("n/a"));
    EXPECT_EQ(status.Map()->ImageSource(), QStringLiteral("res://IDR_HELIORAYMAPNONE"));
    EXPECT_FLOAT_EQ(status.Signal()->GetValue(), 0.0f);
    ASSERT_EQ(Table().rowCount(), 1);
    EXPECT_EQ(Table().item(0, 0)->text(), QStringLiteral("Auto"));
    EXPECT_FALSE(Checked(0));
    EXPECT_EQ(helioray->GetSubscriptions(),
              (std::vector<std::string>{"[HRSTATUS1B]", "[HRSATLIST1B]", "[DEFINEHRSAT]"}));
    for (int id : {CNewMessageViewHelioray::kStatusPane, CNewMessageViewHelioray::kDefineSatellitePane,
                   CNewMessageViewHelioray::kLocationsPane})
        EXPECT_TRUE(helioray->GetDockingPanes()->HasWindow(id)) << id;
}

TEST_F(CNewMessageViewHeliorayTest, SignalStatusMovesTheGaugeAndTheNextListShowsItsSatellite) {
    CHeliorayPaneHelioray& status = *helioray->StatusPane();
    SendAndDeliver(receiver.Protocol().BuildOutput("HRSTATUS1B"));
    EXPECT_FLOAT_EQ(status.Signal()->GetValue(), 15.0f);
    // The status alone changes neither map nor id.
    EXPECT_EQ(helioray->GetStatusSatelliteId(), 600u);
    EXPECT_EQ(status.SatelliteIdText(), QStringLiteral("n/a"));
    EXPECT_EQ(status.Map()->ImageSource(), QStringLiteral("res://IDR_HELIORAYMAPNONE"));
    EXPECT_TRUE(dashboard->coverageIds.empty());

    SendAndDeliver(receiver.Protocol().BuildOutput("HRSATLIST1B"));
    ASSERT_EQ(Table().rowCount(), 3);
    EXPECT_EQ(Table().item(0, 0)->text(), QStringLiteral("400"));
    EXPECT_EQ(Table().item(1, 0)->text(), QStringLiteral("600"));
    EXPECT_EQ(Table().item(1, 1)->text(), QStringLiteral("< 30"));
    EXPECT_EQ(Table().item(1, 2)->text(), QStringLiteral("-15.5"));
    EXPECT_EQ(Table().item(2, 0)->text(), QStringLiteral("Auto"));
    EXPECT_EQ(IconOf(0), CorrectionSatelliteTable::kIconGrey);
    EXPECT_EQ(IconOf(1), CorrectionSatelliteTable::kIconGreen);
    EXPECT_TRUE(Checked(1));
    EXPECT_FALSE(Checked(0));
    EXPECT_EQ(status.SatelliteIdText(), QStringLiteral("600"));
    EXPECT_EQ(status.Map()->ImageSource(), QStringLiteral("res://IDR_HELIORAYMAP609"));
    EXPECT_EQ(dashboard->coverageIds, std::vector<int>{600});

    // The marker line crosses the whole canvas at 100 - (15 x 100) div 24 = 38 below its top.
    CHeliorayPaneHelioraySignal& signal = *status.Signal();
    const QImage gauge = signal.grab().toImage();
    const QRect canvas = signal.CanvasRect();
    const int markerY = canvas.top() + HelioraySignalGauge::MarkerTop(15.0f);
    EXPECT_EQ(gauge.pixelColor(canvas.right() - 2, markerY), QColor(Qt::black));
    EXPECT_NE(gauge.pixelColor(canvas.right() - 2, markerY - 3), QColor(Qt::black));
    SavePicture(*helioray, QStringLiteral("views2c-helioray.png"));
}

TEST_F(CNewMessageViewHeliorayTest, TheGaugeMarkerStandsBesideTheLabelOfItsValue) {
    CHeliorayPaneHelioraySignal& signal = *helioray->StatusPane()->Signal();
    // Strength is four times the value; the labels 18, 12 and 6 stand 25, 50 and 75 below the top.
    for (const auto& [strength, labelY] : {std::pair{24.0f, 75}, {72.0f, 25}, {48.0f, 50}}) {
        PayloadBuilder p;
        p.U32(600u << 22 | 1545500u).U8(1).U8(0x0F);
        p.F32(strength).F32(-12.5f).F32(97.5f).F32(1.5f).U32(2).F32(-120.25f).U8(0).U32(0);
        SendAndDeliver(BuildFrame("[HRSTATUS1B]", FrameHeader{2250, 345600000, 2, 0}, p.Build()));
        ASSERT_FLOAT_EQ(signal.GetValue(), strength / 4) << strength;
        const QImage gauge = signal.grab().toImage();
        const QRect canvas = signal.CanvasRect();
        EXPECT_EQ(gauge.pixelColor(canvas.right() - 2, canvas.top() + labelY), QColor(Qt::black)) << strength;
        EXPECT_NE(gauge.pixelColor(canvas.right() - 2, canvas.top() + labelY - 3), QColor(Qt::black))
            << strength;
    }
    SavePicture(signal, QStringLiteral("views2c-gauge-12.png"));
}

TEST_F(CNewMessageViewHeliorayTest, AnotherViewUnderTheDashboardsIdIsLeftAlone) {
    frame.views[ViewId::kDashboard] = otherView.get();
    SendAndDeliver(receiver.Protocol().BuildOutput("HRSTATUS1B") +
                   receiver.Protocol().BuildOutput("HRSATLIST1B"));
    EXPECT_EQ(helioray->StatusPane()->SatelliteIdText(), QStringLiteral("600"));
    EXPECT_TRUE(dashboard->coverageIds.empty());
    EXPECT_TRUE(otherView->seen.empty());
}

TEST_F(CNewMessageViewHeliorayTest, SelectingASatelliteOrAutoSendsTheChoice) {
    SendAndDeliver(receiver.Protocol().BuildOutput("HRSATLIST1B"));
    ClickSelect(0);
    ExpectCommand("[HELIORAYALTSAT]ON,400\r\n", "[OK]");
    EXPECT_TRUE(Checked(0));
    EXPECT_EQ(IconOf(0), CorrectionSatelliteTable::kIconOrange);
    EXPECT_FALSE(Checked(2));

    ClickSelect(2);
    ExpectCommand("[HELIORAYALTSAT]OFF\r\n", "[OK]");
    EXPECT_FALSE(Checked(0));
    EXPECT_TRUE(Checked(2));

    // A click in another column chooses nothing.
    emit Table().cellClicked(1, CorrectionSatelliteTable::kColumnId);
    EXPECT_FALSE(Checked(1));
    EXPECT_TRUE(Checked(2));
}

TEST_F(CNewMessageViewHeliorayTest, DefinesRetrievesAndDeletesAUserSatelliteOnTheReceiver) {
    Define().SatelliteIdEdit()->setText(QStringLiteral("450"));
    Define().FrequencyEdit()->setText(QStringLiteral("1545000,1"));
    Define().SaveButton()->click();
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text, UserSatelliteForm::FrequencyRefusal());

    Define().FrequencyEdit()->setText(QStringLiteral("1545000"));
    Define().SaveButton()->click();
    ExpectCommand("[DEFINEHRSAT]DEFINE,450,1545000\r\n", "[OK]");
    // The flag follows the receiver's answer to the query, not the command.
    EXPECT_FALSE(Define().Form().IsUserSatelliteDefined());

    Define().RetrieveButton()->click();
    EXPECT_TRUE(Define().SatelliteIdEdit()->text().isEmpty());
    ExpectCommand("[DEFINEHRSAT]\r\n", "[DEFINEHRSAT]");
    EXPECT_EQ(Define().SatelliteIdEdit()->text(), QStringLiteral("450"));
    EXPECT_EQ(Define().FrequencyEdit()->text(), QStringLiteral("1545000"));
    EXPECT_TRUE(Define().Form().IsUserSatelliteDefined());
    SavePicture(*helioray, QStringLiteral("views2c-helioray-defined.png"));

    Define().SaveButton()->click();
    ASSERT_EQ(prompter.questions.size(), 2u);
    EXPECT_EQ(prompter.questions[1].text, UserSatelliteForm::kAlreadyDefined);

    const size_t answers = Seen("[DEFINEHRSAT]");
    Define().DeleteButton()->click();
    EXPECT_TRUE(Define().FrequencyEdit()->text().isEmpty());
    ExpectCommand("[DEFINEHRSAT]DELETE\r\n");
    ASSERT_TRUE(router.DrainUntil([&] { return Seen("[DEFINEHRSAT]") > answers; }));
    EXPECT_FALSE(Define().Form().IsUserSatelliteDefined());
    EXPECT_EQ(prompter.questions.size(), 2u);
    EXPECT_EQ(receiver.Protocol().Lines().back(), "[DEFINEHRSAT]\r\n");
}

TEST_F(CNewMessageViewHeliorayTest, EnterInAnEditSavesAndKeepsTheTypedValues) {
    Define().SatelliteIdEdit()->setText(QStringLiteral("680"));
    Define().FrequencyEdit()->setText(QStringLiteral("1560000"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(Define().FrequencyEdit(), &enter);
    ExpectCommand("[DEFINEHRSAT]DEFINE,680,1560000\r\n", "[OK]");
    EXPECT_EQ(Define().SatelliteIdEdit()->text(), QStringLiteral("680"));
    EXPECT_TRUE(prompter.questions.empty());
}

TEST_F(CNewMessageViewHeliorayTest, RefreshAsksForTheUserSatelliteAndBothMessagesInOneWrite) {
    QDockWidget* pane = helioray->GetDockingPanes()->FindPane(CNewMessageViewHelioray::kLocationsPane);
    ASSERT_NE(pane, nullptr);
    auto* caption = qobject_cast<CDockingPaneTabbedContainer*>(pane->titleBarWidget());
    ASSERT_NE(caption, nullptr);
    caption->ClickButton(CDockingPaneTabbedContainer::kRefreshButtonId);
    ExpectCommand("[OUTPUT]HRSATLIST1B,ONCE\r\n", "[HRSATLIST1B]");
    const std::vector<std::string> lines = receiver.Protocol().Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "[DEFINEHRSAT]\r\n");
    EXPECT_EQ(lines[lines.size() - 2], "[OUTPUT]HRSTATUS1B,ONCE\r\n");
    EXPECT_EQ(helioray->StatusPane()->SatelliteIdText(), QStringLiteral("600"));
    EXPECT_FLOAT_EQ(helioray->StatusPane()->Signal()->GetValue(), 15.0f);
}

}  // namespace
