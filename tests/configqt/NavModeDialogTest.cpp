// The navigation mode dialog against the simulated receiver: Retrieve shows the receiver's
// settings, Apply sends one command per row, and a second Retrieve shows what Apply set.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>

#include "receiversetup/qt/CConfigureNavModeDlg.h"
#include "platform/qt/DialogControl.h"
#include "tests/supportqt/ReceiverDialogFixture.h"

namespace {

using NavModeDlg = CConfigureNavModeDlg;

class NavModeDialogTest : public ReceiverDialogFixture {
  protected:
    void SetUp() override {
        ReceiverDialogFixture::SetUp();
        dialog = std::make_unique<NavModeDlg>(services, &window);
    }
    void TearDown() override {
        dialog.reset();
        ReceiverDialogFixture::TearDown();
    }
    QRadioButton* Button(int id) const { return FindControl<QRadioButton>(*dialog, id); }
    void Click(int id) const { FindControl<QPushButton>(*dialog, id)->click(); }
    bool AnyChecked() const {
        for (int id : {NavModeDlg::kRtcmOn, NavModeDlg::kRtcmOff, NavModeDlg::kSbasOn, NavModeDlg::kSbasOff,
                       NavModeDlg::kHelioOn, NavModeDlg::kHelioOff})
            if (Button(id)->isChecked()) return true;
        return false;
    }
    void Post(const std::string& line) { PostLine(line); }

    std::unique_ptr<NavModeDlg> dialog;
};

TEST_F(NavModeDialogTest, RetrieveApplyRetrieveRoundTrip) {
    Connect();
    dialog->show();
    EXPECT_FALSE(AnyChecked());
    // Opening sends nothing.
    Deliver();
    EXPECT_TRUE(receiver.Protocol().Lines().empty());

    Click(NavModeDlg::kRetrieve);
    ASSERT_TRUE(DrainUntil([&] {
        return Button(NavModeDlg::kRtcmOn)->isChecked() && Button(NavModeDlg::kSbasOff)->isChecked() &&
               Button(NavModeDlg::kHelioOff)->isChecked();
    }));
    EXPECT_FALSE(Button(NavModeDlg::kRtcmOff)->isChecked());
    SavePicture(*dialog, QStringLiteral("dialogs3-navmode.png"));

    Button(NavModeDlg::kRtcmOff)->setChecked(true);
    Button(NavModeDlg::kSbasOn)->setChecked(true);
    Click(NavModeDlg::kApply);
    for (const char* line :
         {"[PRDGPSMODE]RTCM1,OFF\r\n", "[PRDGPSMODE]WAASEGNOS,ON\r\n", "[PRDGPSMODE]HRQJV,OFF\r\n"})
        EXPECT_TRUE(receiver.Protocol().WaitForLine(line, kWaitMs)) << line;

    Click(NavModeDlg::kRetrieve);
    EXPECT_FALSE(AnyChecked());
    ASSERT_TRUE(DrainUntil([&] {
        return Button(NavModeDlg::kRtcmOff)->isChecked() && Button(NavModeDlg::kSbasOn)->isChecked() &&
               Button(NavModeDlg::kHelioOff)->isChecked();
    }));
    EXPECT_FALSE(Button(NavModeDlg::kRtcmOn)->isChecked());
    EXPECT_FALSE(Button(NavModeDlg::kSbasOff)->isChecked());
}

TEST_F(NavModeDialogTest, ReplyLinesSetTheirRowOnlyAndUnselectedRowsApplyAsOff) {
    Connect();
    dialog->show();
    Post("[PRDGPSMODE] waasegnos , on\r\n");
    EXPECT_TRUE(Button(NavModeDlg::kSbasOn)->isChecked());
    EXPECT_FALSE(Button(NavModeDlg::kSbasOff)->isChecked());
    Post("[PRDGPSMODE]RTCM2,ON\r\n");
    EXPECT_FALSE(Button(NavModeDlg::kRtcmOn)->isChecked());
    EXPECT_FALSE(Button(NavModeDlg::kRtcmOff)->isChecked());
    Post("[PRDGPSMODE]HRQJV,\r\n");
    EXPECT_TRUE(Button(NavModeDlg::kHelioOff)->isChecked());

    Click(NavModeDlg::kApply);
    for (const char* line :
         {"[PRDGPSMODE]RTCM1,OFF\r\n", "[PRDGPSMODE]WAASEGNOS,ON\r\n", "[PRDGPSMODE]HRQJV,OFF\r\n"})
        EXPECT_TRUE(receiver.Protocol().WaitForLine(line, kWaitMs)) << line;
}

}  // namespace
