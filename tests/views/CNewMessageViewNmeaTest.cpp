// The NMEA output-rate view with the simulated receiver through the real configurator.
#include <gtest/gtest.h>

#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/supportqt/PumpEvents.h"
#include "tests/views/NmeaRateTableRow.h"
#include "tests/views/SimulatedReceiverViewFixture.h"
#include "views/CNewMessageViewNmea.h"
#include "views/NmeaRateComboBox.h"
#include "views/NmeaRateReport.h"
#include "widgets/CDockingPaneTabbedContainer.h"

namespace {

class CNewMessageViewNmeaTest : public SimulatedReceiverViewFixture {
  protected:
    void SetUp() override {
        nmeaView = std::make_unique<CNewMessageViewNmea>(services, model, &host);
        ShowAndConnect(*nmeaView, 900, 700);
    }
    void TearDown() override { nmeaView.reset(); }

    const NmeaRateTable& Regular() const { return nmeaView->Model().Regular(); }

    // Delivers until the condition holds, then lets the view repaint.
    bool DeliverUntil(const std::function<bool()>& done) {
        const bool reached = router.DrainUntil(done);
        PumpEvents();
        return reached;
    }

    std::unique_ptr<CNewMessageViewNmea> nmeaView;
};

TEST_F(CNewMessageViewNmeaTest, ActivatingTheTabAsksForTheListingWhichSetsTheRates) {
    receiver.Protocol().Receive("[OUTPUT]NMEAGGA,ONTIME,.5\r\n");
    receiver.Protocol().Receive("[OUTPUT]NMEAPQZTGGA,ONTIME,1\r\n");
    receiver.Protocol().Receive("[OUTPUT]NMEAGSV,ONTIME,1\r\n");
    nmeaView->OnTabActivated();
    EXPECT_TRUE(receiver.Protocol().WaitForLine(CNewMessageViewNmea::kListingRequest, 5000));

    const int gga = RowOf(Regular(), "$GPGGA"), pqztGga = RowOf(Regular(), "$PQZTGGA"),
              gsv = RowOf(Regular(), "$GPGSV");
    ASSERT_TRUE(DeliverUntil([&] {
        return Regular().Rows()[size_t(gga)].rate == RATE_2HZ &&
               Regular().Rows()[size_t(gsv)].rate == RATE_1HZ &&
               Regular().Rows()[size_t(pqztGga)].rate == RATE_1HZ;
    }));
    EXPECT_EQ(nmeaView->RegularReport()->RateList(gga)->RateText(), QStringLiteral("2 Hz"));
    EXPECT_EQ(nmeaView->RegularReport()->RateList(pqztGga)->RateText(), QStringLiteral("1 Hz"));
    EXPECT_EQ(nmeaView->RegularReport()->RateList(0)->RateText(), QStringLiteral("Off"));

    // The streamed sentences fill their rows; "$PQZTGGA" never lands in the "$GPGGA" row.
    ASSERT_TRUE(DeliverUntil([&] {
        return !Regular().Rows()[size_t(gga)].contents.empty() &&
               !Regular().Rows()[size_t(pqztGga)].contents.empty() &&
               !Regular().Rows()[size_t(gsv)].contents.empty();
    }));
    const QString ggaText = nmeaView->RegularReport()->item(gga, NmeaRateReport::kContents)->text();
    EXPECT_TRUE(ggaText.startsWith(QStringLiteral("$GNGGA,120000.00,"))) << ggaText.toStdString();
    EXPECT_FALSE(ggaText.endsWith(QLatin1Char('\n')));
    EXPECT_TRUE(nmeaView->RegularReport()
                    ->item(pqztGga, NmeaRateReport::kContents)
                    ->text()
                    .startsWith(QStringLiteral("$PQZTGGA,")));
    SavePicture(*nmeaView, QStringLiteral("views1-nmea.png"));
}

TEST_F(CNewMessageViewNmeaTest, SetAllRatesTo1HzSendsOneCommandPerUnpausedRow) {
    NmeaRateReport& report = *nmeaView->RegularReport();
    const int gga = RowOf(Regular(), "$GPGGA"), zda = RowOf(Regular(), "$GPZDA");
    report.item(gga, NmeaRateReport::kPaused)->setCheckState(Qt::Checked);
    report.item(zda, NmeaRateReport::kPaused)->setCheckState(Qt::Checked);
    ASSERT_TRUE(Regular().Rows()[size_t(gga)].paused);

    std::unique_ptr<QMenu> menu(nmeaView->CreateContextMenu(CNewMessageViewNmea::kRegularTable, nullptr));
    std::vector<QString> texts;
    QAction* setAll = nullptr;
    for (QAction* action : menu->actions()) {
        texts.push_back(action->text());
        if (action->text() == QStringLiteral("Set All Rates to 1Hz")) setAll = action;
    }
    EXPECT_EQ(texts, (std::vector<QString>{
                         QStringLiteral("Clear All Sentences"), QStringLiteral("Set All Rates to 1Hz"),
                         QStringLiteral("Stop All Sentences"), QStringLiteral("Pause All Sentences"),
                         QStringLiteral("Un-Pause All Sentences")}));
    ASSERT_NE(setAll, nullptr);
    setAll->trigger();

    std::vector<std::string> expected;
    for (const auto& row : Regular().Rows())
        if (!row.paused) expected.push_back("[OUTPUT]" + row.commandName + ",ONTIME,1\r\n");
    ASSERT_EQ(expected.size(), 17u);
    for (const std::string& command : expected)
        EXPECT_TRUE(receiver.Protocol().WaitForLine(command, 5000)) << command;
    const std::vector<std::string> lines = receiver.Protocol().Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.rfind("[OUTPUT]NMEA", 0) == 0; }),
              17);
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "[OUTPUT]NMEAGGA,ONTIME,1\r\n"), lines.end());
    EXPECT_EQ(Regular().Rows()[size_t(gga)].rate, RATE_OFF);
    EXPECT_EQ(report.RateList(zda)->RateText(), QStringLiteral("Off"));
    EXPECT_EQ(report.RateList(0)->RateText(), QStringLiteral("1 Hz"));
}

TEST_F(CNewMessageViewNmeaTest, ChoosingARateSendsItsCommand) {
    NmeaRateReport& report = *nmeaView->RegularReport();
    const int pqztGga = RowOf(Regular(), "$PQZTGGA");
    NmeaRateComboBox* rates = report.RateList(pqztGga);
    emit rates->activated(rates->findText(QStringLiteral("2 Hz")));
    EXPECT_TRUE(receiver.Protocol().WaitForLine("[OUTPUT]NMEAPQZTGGA,ONTIME,.5\r\n", 5000));
    EXPECT_EQ(Regular().Rows()[size_t(pqztGga)].rate, RATE_2HZ);

    // The almanac rows offer only Off, Once and OnChange.
    NmeaRateComboBox* almanac = nmeaView->AlmanacReport()->RateList(0);
    EXPECT_EQ(almanac->count(), 3);
    emit almanac->activated(almanac->findText(QStringLiteral("Once")));
    EXPECT_TRUE(receiver.Protocol().WaitForLine("[OUTPUT]NMEAALM,ONCE\r\n", 5000));
}

TEST_F(CNewMessageViewNmeaTest, PaneMenuButtonOpensThatTablesMenu) {
    for (int pane : {CNewMessageViewNmea::kAlmanacPane, CNewMessageViewNmea::kRegularPane}) {
        auto* caption = qobject_cast<CDockingPaneTabbedContainer*>(
            nmeaView->GetDockingPanes()->FindPane(pane)->titleBarWidget());
        ASSERT_NE(caption, nullptr);
        caption->ClickButton(CDockingPaneTabbedContainer::kMenuButtonId);
    }
    const QList<QMenu*> menus = nmeaView->findChildren<QMenu*>();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->actions().value(1)->text(), QStringLiteral("Set All Rates to Once"));
    EXPECT_EQ(menus[1]->actions().value(1)->text(), QStringLiteral("Set All Rates to 1Hz"));
}


TEST_F(CNewMessageViewNmeaTest, ARateListShowsTheTablesRateAgainAfterTheUsersPick) {
    NmeaRateComboBox* rates = nmeaView->RegularReport()->RateList(0);
    rates->ShowRate(RATE_1HZ);
    EXPECT_EQ(rates->RateText(), QStringLiteral("1 Hz"));
    // The user's pick is up until the table's rate is shown again.
    rates->setCurrentIndex(rates->findText(QStringLiteral("2 Hz")));
    EXPECT_EQ(rates->RateText(), QStringLiteral("2 Hz"));
    rates->ShowRate(RATE_1HZ);
    EXPECT_EQ(rates->RateText(), QStringLiteral("1 Hz"));
    for (int shown = 0; shown < 2; ++shown) {
        rates->ShowRate(RATE_UNKNOWN);
        EXPECT_EQ(rates->RateText(), QStringLiteral("??"));
    }
    rates->ShowRate(RATE_OFF);
    EXPECT_EQ(rates->RateText(), QStringLiteral("Off"));
}

}  // namespace
