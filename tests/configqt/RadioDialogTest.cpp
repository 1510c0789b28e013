// The radio dialog against the simulated receiver: Retrieve shows the radio off, Send configures
// it, the acknowledgement asks for the status, and the status fills the controls; a receiver that
// never answers the status request runs into the time-out.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "receiversetup/qt/CConfigureBrasketRadio.h"
#include "platform/qt/DialogControl.h"
#include "tests/support/FakeClock.h"
#include "tests/supportqt/ReceiverDialogFixture.h"

namespace {

using RadioDlg = CConfigureBrasketRadio;

// Fixture for the radio dialog. The dialog measures its time-out on the fake clock, and tests tick
// it by calling OnTimer directly.
class RadioDialogTest : public ReceiverDialogFixture {
  protected:
    void SetUp() override {
        ReceiverDialogFixture::SetUp();
        dialog = std::make_unique<RadioDlg>(services, clock, &window);
    }
    void TearDown() override {
        dialog.reset();
        ReceiverDialogFixture::TearDown();
    }
    template <typename Widget>
    Widget* Get(int id) const {
        return FindControl<Widget>(*dialog, id);
    }
    QString Status() const { return Get<QPlainTextEdit>(RadioDlg::kStatusText)->toPlainText(); }
    bool SendEnabled() const { return Get<QPushButton>(RadioDlg::kSend)->isEnabled(); }
    // Hands a receiver line to the fixture's PostLine.
    void Post(const std::string& line) { PostLine(line); }

    FakeClock clock;
    std::unique_ptr<RadioDlg> dialog;
};

TEST_F(RadioDialogTest, SendIsAcknowledgedAndTheStatusFillsTheControls) {
    Connect();
    dialog->show();
    // Send stays disabled until a status has filled the controls.
    EXPECT_FALSE(SendEnabled());
    Get<QPushButton>(RadioDlg::kRetrieve)->click();
    EXPECT_EQ(Status(), QStringLiteral("Stand By for the Radio To Respond with Status"));
    // The default simulated receiver reports the radio as off.
    ASSERT_TRUE(DrainUntil([&] { return Get<QRadioButton>(RadioDlg::kRadioOff)->isChecked(); }));
    EXPECT_TRUE(Status().contains(
        QStringLiteral("The radio is off.\nThe receiver reports the following:\n[RADIOSTAT]Radio off")));
    EXPECT_TRUE(SendEnabled());
    // The status answer also stops the time-out timer.
    EXPECT_FALSE(dialog->IsTimerRunning());

    Get<QRadioButton>(RadioDlg::kRadioOn)->click();
    // Row 3 of the power list goes out as 500, the third field of the command below.
    Get<QListWidget>(RadioDlg::kPower)->setCurrentRow(3);
    Get<QLineEdit>(RadioDlg::kThreshold)->setText(QStringLiteral("-110"));
    Get<QLineEdit>(RadioDlg::kNetworkId)->setText(QStringLiteral("12"));
    Get<QRadioButton>(RadioDlg::kWidth12_5)->click();
    Get<QRadioButton>(RadioDlg::kPacificCrest4Fsk)->click();
    // Text after the number would shift the command's fields: it is refused.
    Get<QLineEdit>(RadioDlg::kFrequency)->setText(QStringLiteral("450.125,1000"));
    EXPECT_FALSE(SendEnabled());
    // A refused frequency shows the minimum in place of "Frequency Valid".
    EXPECT_EQ(Get<QLabel>(RadioDlg::kFrequencyMin)->text(), QStringLiteral("Min 403.000000"));
    Get<QLineEdit>(RadioDlg::kFrequency)->setText(QStringLiteral("440.500"));
    EXPECT_EQ(Get<QLabel>(RadioDlg::kFrequencyMin)->text(), QStringLiteral("Frequency Valid"));
    EXPECT_EQ(Get<QLabel>(RadioDlg::kThresholdMin)->text(), QStringLiteral("Threshold Valid"));
    EXPECT_EQ(Get<QLabel>(RadioDlg::kNetworkIdRange)->text(), QStringLiteral("Id Valid"));
    ASSERT_TRUE(SendEnabled());
    Get<QPushButton>(RadioDlg::kSend)->click();
    // The frequency as typed, trailing zeros and all.
    EXPECT_TRUE(receiver.Protocol().WaitForLine("[RADIO]ON,440.500,500,-110.000000,12,12.5,1\r\n", kWaitMs));
    // The acknowledgement of the send leads to a status request, whose answer carries the serial
    // number SN123.
    ASSERT_TRUE(DrainUntil(
        [&] { return Get<QLineEdit>(RadioDlg::kSerialNumber)->text() == QStringLiteral("SN123"); }));
    EXPECT_TRUE(receiver.Protocol().WaitForLine("[OUTPUT]RADIOSTAT,ONCE\r\n", kWaitMs));

    EXPECT_EQ(Get<QLineEdit>(RadioDlg::kFrequency)->text(), QStringLiteral("440.500"));
    EXPECT_EQ(Get<QListWidget>(RadioDlg::kPower)->currentItem()->text(), QStringLiteral("500"));
    // The threshold comes back in the receiver's six-decimal form, not as it was typed.
    EXPECT_EQ(Get<QLineEdit>(RadioDlg::kThreshold)->text(), QStringLiteral("-110.000000"));
    EXPECT_EQ(Get<QLineEdit>(RadioDlg::kNetworkId)->text(), QStringLiteral("12"));
    EXPECT_EQ(Get<QLineEdit>(RadioDlg::kSoftwareVersion)->text(), QStringLiteral("V1.0"));
    EXPECT_TRUE(Get<QRadioButton>(RadioDlg::kRadioOn)->isChecked());
    EXPECT_FALSE(Get<QRadioButton>(RadioDlg::kRadioOff)->isChecked());
    EXPECT_TRUE(Get<QRadioButton>(RadioDlg::kWidth12_5)->isChecked());
    EXPECT_TRUE(Get<QRadioButton>(RadioDlg::kPacificCrest4Fsk)->isChecked());
    EXPECT_TRUE(
        Status().endsWith(QStringLiteral("Channel Width: 12.5 kHz, Protocol option is Pacific Crest 4-FSK")))
        << Status().toStdString();
    EXPECT_TRUE(SendEnabled());
    EXPECT_FALSE(dialog->IsTimerRunning());
    SavePicture(*dialog, QStringLiteral("dialogs3-radio.png"));
}

TEST_F(RadioDialogTest, AStatusRequestWithoutAnswerTimesOutAfterFiveSeconds) {
    // An empty RADIOSTAT output leaves the status request without an answer.
    receiver.Protocol().AddTextOutput("RADIOSTAT", [] { return std::string(); });
    Connect();
    dialog->show();
    Get<QPushButton>(RadioDlg::kRetrieve)->click();
    ASSERT_TRUE(receiver.Protocol().WaitForLine("[OUTPUT]RADIOSTAT,ONCE\r\n", kWaitMs));
    Deliver();
    ASSERT_TRUE(dialog->IsTimerRunning());
    // The boundary is exactly 5000 ms: at 4999 ms the tick changes nothing, and one more
    // millisecond appends the time-out text and stops the timer.
    clock.Advance(std::chrono::milliseconds(4999));
    dialog->OnTimer(RadioDlg::kTemplateId);
    EXPECT_EQ(Status(), QStringLiteral("Stand By for the Radio To Respond with Status"));
    clock.Advance(std::chrono::milliseconds(1));
    dialog->OnTimer(RadioDlg::kTemplateId);
    EXPECT_EQ(Status(),
              QStringLiteral(
                  "Stand By for the Radio To Respond with Status\nThere was no response received to "
                  "the Radio Status command.\nThere might not be a radio installed.\nCheck the receiver."));
    EXPECT_FALSE(dialog->IsTimerRunning());
}

TEST_F(RadioDialogTest, SendWithAFieldFromTheReceiverOutOfRangeSendsNothingAndShowsTheCheck) {
    Connect();
    dialog->show();
    // The reported 480.000 MHz lies above the 473 maximum. The controls still take it and Send
    // stays enabled until Send runs its checks.
    Post("[RADIOSTAT]-95dBm,480.000MHz,500mW,-110dBm,12,V1.0,SN123,12.5kHz,1\r\n");
    ASSERT_EQ(Get<QLineEdit>(RadioDlg::kFrequency)->text(), QStringLiteral("480.000"));
    ASSERT_TRUE(SendEnabled());
    Get<QPushButton>(RadioDlg::kSend)->click();
    // The check disables Send and shows both limits.
    EXPECT_FALSE(SendEnabled());
    EXPECT_EQ(Get<QLabel>(RadioDlg::kFrequencyMin)->text(), QStringLiteral("Min 403.000000"));
    EXPECT_EQ(Get<QLabel>(RadioDlg::kFrequencyMax)->text(), QStringLiteral("Max 473.000000"));
    Deliver();
    // No line at all reached the receiver, not even from showing the dialog.
    EXPECT_TRUE(receiver.Protocol().Lines().empty());
}

struct NetworkIdCase {
    // Zero leaves the protocol selection as it was, and in the first cases none is chosen yet.
    int protocolButton;  // 0: none chosen
    const char* id;
    bool valid;
    const char* label;
};

TEST_F(RadioDialogTest, NetworkIdFollowsTheProtocolAndOtherAcknowledgementsChangeNothing) {
    dialog->show();
    // The radio is set off first, so these checks run with the radio off.
    Get<QRadioButton>(RadioDlg::kRadioOff)->click();
    // The cases run in order and a chosen protocol stays chosen afterward. With no protocol, and
    // with Satel, the id may be 0 to 4090 or -1. Pacific Crest GMSK allows 0 to 255, and Trimtalk
    // accepts any id because it does not use one.
    const NetworkIdCase cases[] = {
        {0, "4090", true, "Id Valid"},
        {0, "4091", false, "0 to 4090 (-1 to Disable)"},
        {RadioDlg::kPacificCrestGmsk, "300", false, "0 to 255 (-1 to Disable)"},
        {RadioDlg::kTrimtalk, "300", true, "Id Not Used"},
        {RadioDlg::kSatel, "-1", true, "Id Valid"},
        {RadioDlg::kSatel, "-2", false, "0 to 4090 (-1 to Disable)"},
    };
    for (const NetworkIdCase& c : cases) {
        if (c.protocolButton != 0) Get<QRadioButton>(c.protocolButton)->click();
        Get<QLineEdit>(RadioDlg::kNetworkId)->setText(QString::fromLatin1(c.id));
        EXPECT_EQ(SendEnabled(), c.valid) << c.id;
        EXPECT_EQ(Get<QLabel>(RadioDlg::kNetworkIdRange)->text(), QString::fromLatin1(c.label)) << c.id;
    }
    Get<QLineEdit>(RadioDlg::kNetworkId)->setText(QStringLiteral("12"));
    // An acknowledgement for another command starts no timer and writes no status.
    Post("[OK]PRDGPSMODE\r\n");
    EXPECT_FALSE(dialog->IsTimerRunning());
    EXPECT_TRUE(Status().isEmpty());
}

}  // namespace
