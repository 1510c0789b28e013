// The raw-data view fed by the simulated receiver through the real configurator.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

#include "tests/sim/SimDashboardOutputs.h"
#include "tests/supportqt/PumpEvents.h"
#include "tests/views/SimulatedReceiverViewFixture.h"
#include "views/CConfigureViewDataDlg.h"
#include "views/MessageViewRawData.h"
#include "widgets/LiveLogView.h"

namespace {

class MessageViewRawDataTest : public SimulatedReceiverViewFixture {
  protected:
    void SetUp() override {
        rawView = std::make_unique<MessageViewRawData>(services, model, &host);
        panel = rawView->Panel();
        ShowAndConnect(*rawView, 900, 500);
        // On screen, as its tab in front would be: a hidden panel fills its box only when shown.
        rawView->show();
    }
    void TearDown() override { rawView.reset(); }

    // Delivers what the receiver sends and waits until the panel has put it into its box.
    void Deliver(const std::string& bytes) {
        SendAndDeliver(bytes);
        EXPECT_TRUE(PumpUntil([&] { return !panel->HasLinesToShow(); }));
    }

    QStringList Lines() const {
        QStringList lines = panel->TextBox()->toPlainText().split(QLatin1Char('\n'));
        while (!lines.isEmpty() && lines.back().trimmed().isEmpty()) lines.removeLast();
        for (QString& line : lines) line = line.trimmed();
        return lines;
    }

    std::unique_ptr<MessageViewRawData> rawView;
    CConfigureViewDataDlg* panel = nullptr;
};

TEST_F(MessageViewRawDataTest, ShowsEveryPacketOfTheStreamInEachMode) {
    // Eleven frames over one second: the view sees the first and the last, a second apart.
    const std::string pvtBurst = receiver.Protocol().BuildBurst("PVT1B", 11);
    const std::string pvt = pvtBurst.substr(pvtBurst.size() / 11 * 10);
    const std::string gga =
        receiver.Protocol().NmeaSentence("GNGGA,120000.00,4656.88,N,00726.84,E,1,08,0.9,560.0,M,49.5,M,,");
    Deliver(pvtBurst + gga + "[OK]OUTPUT\r\n");
    const QStringList ascii = Lines();
    ASSERT_GE(ascii.size(), 4);
    EXPECT_EQ(ascii[0], QStringLiteral("[PVT1B]... Len%1").arg(pvt.size()));
    EXPECT_EQ(ascii[1], QStringLiteral("[PVT1B]... Len%1").arg(pvt.size()));
    EXPECT_EQ(ascii[2].toStdString() + "\r\n", gga);
    EXPECT_EQ(ascii[3], QStringLiteral("[OK]OUTPUT"));

    panel->HexButton()->setChecked(true);
    panel->ClearButton()->click();
    Deliver("[OK]OUTPUT\r\n");
    EXPECT_EQ(Lines().value(0), QStringLiteral("[OK]4F 55 54 50 55 54 0D 0A"));

    panel->NmeaButton()->setChecked(true);
    panel->ClearButton()->click();
    Deliver("[OK]OUTPUT\r\n" + gga);
    EXPECT_EQ(Lines().join(QLatin1Char('|')).toStdString() + "\r\n", gga);
}

TEST_F(MessageViewRawDataTest, AlertLinesShowTheirTextAsPlainText) {
    // Only a binary frame is cut to its name and length; an alert line keeps its text.
    Deliver(SimAlertLine("DBA", "ANTENNA OPEN CIRCUIT") + SimAlertLine("PANICA", "<b>TEMP&HIGH</b>"));
    const QStringList lines = Lines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("[DBA]ANTENNA OPEN CIRCUIT"));
    EXPECT_EQ(lines[1], QStringLiteral("[PANICA]<b>TEMP&HIGH</b>"));
}

TEST_F(MessageViewRawDataTest, FilterPauseAndTheFiftyLineBox) {
    const std::string gga = receiver.Protocol().NmeaSentence("GNGGA,1");
    const std::string gsv = receiver.Protocol().NmeaSentence("GPGSV,1");
    // Typing checks the filter box at once.
    panel->FilterCombo()->setEditText(QStringLiteral("$g?gga"));
    EXPECT_TRUE(panel->FilterCheck()->isChecked());
    Deliver(gsv + gga + "[OK]OUTPUT\r\n" + gga);
    EXPECT_EQ(Lines().size(), 2);
    EXPECT_TRUE(Lines().value(0).startsWith(QStringLiteral("$GNGGA")));
    EXPECT_EQ(panel->FilterCombo()->findText(QStringLiteral("$g?gga")), 0);
    EXPECT_EQ(panel->FilterCombo()->count(), 1);
    EXPECT_EQ(panel->FilterCombo()->currentText(), QStringLiteral("$g?gga"));

    panel->PauseButton()->click();
    EXPECT_EQ(panel->PauseButton()->text(), QStringLiteral("Resume"));
    Deliver(gga);
    EXPECT_EQ(Lines().size(), 2);
    panel->PauseButton()->click();
    EXPECT_EQ(panel->PauseButton()->text(), QStringLiteral("Pause"));

    panel->FilterCheck()->setChecked(false);
    std::string many;
    for (int i = 0; i < 60; ++i) many += "[OK]LINE" + std::to_string(i) + "\r\n";
    Deliver(many);
    const QStringList lines = Lines();
    ASSERT_EQ(lines.size(), CConfigureViewDataDlg::kMaxLines);
    EXPECT_EQ(lines.back(), QStringLiteral("[SYNC]"));
    EXPECT_EQ(lines.front(), QStringLiteral("[OK]LINE11"));
}

TEST_F(MessageViewRawDataTest, PictureOfTheStream) {
    std::string stream =
        receiver.Protocol().BuildBurst("PVT1B", 11) + receiver.Protocol().BuildBurst("CHNLSTATUS1B", 11);
    stream +=
        receiver.Protocol().NmeaSentence("GPGGA,120000.00,4656.88,N,00726.84,E,1,08,0.9,560.0,M,49.5,M,,");
    stream += "[OK]OUTPUT\r\n";
    Deliver(stream);
    panel->HexButton()->setChecked(true);
    Deliver(receiver.Protocol().BuildBurst("CHNLSTATUS1B", 10) + "[OK]OUTPUT\r\n");
    EXPECT_GE(Lines().size(), 6);
    SavePicture(*rawView, QStringLiteral("views1-rawdata.png"));
}

TEST_F(MessageViewRawDataTest, AHiddenViewKeepsItsNewestLinesForWhenItIsShown) {
    rawView->hide();
    std::string replies;
    for (int i = 0; i < 120; ++i) replies += "[OK]R" + std::to_string(i) + "\r\n";
    SendAndDeliver(replies);
    EXPECT_TRUE(Lines().isEmpty()) << Lines().join(QLatin1Char('|')).toStdString();

    // Shown, it puts them into the box at the next pass of the event loop.
    rawView->show();
    PumpEvents();
    EXPECT_FALSE(panel->HasLinesToShow());
    const QStringList lines = Lines();
    ASSERT_GE(lines.size(), CConfigureViewDataDlg::kMaxLines);
    EXPECT_LE(lines.size(), CConfigureViewDataDlg::kMaxLines + 1);
    EXPECT_EQ(lines.back(), QStringLiteral("[SYNC]"));
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("[OK]R119"));
}

}  // namespace
