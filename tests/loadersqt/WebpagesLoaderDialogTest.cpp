#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <memory>

#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIODeviceFactory.h"
#include "loaders/qt/CConfigureLoadWebpagesDlg.h"
#include "model/ReceiverModelFeed.h"
#include "model/ReceiverWindowServices.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestReceiverModel.h"

namespace {

class WebpagesLoaderDialogTest : public ::testing::Test {
  protected:
    void Connect(const std::string& portIdentity) {
        receiver = std::make_unique<PtyReceiver>(portIdentity);
        ASSERT_TRUE(configurator.Port().OpenSerialInput(receiver->SlavePath() + ",115200,N,ZEPH,0,0", true));
    }
    void Tick(int ms) {
        clock.Advance(std::chrono::milliseconds(ms));
        if (dialog->IsTimerRunning()) dialog->OnTimer(CConfigureLoadWebpagesDlg::kTemplateId);
    }
    void SetFolder(const std::string& folder) {
        qobject_cast<QLineEdit*>(dialog->Control(CConfigureLoadWebpagesDlg::kFolderEdit))
            ->setText(QString::fromStdString(folder));
    }

    ScopedQueueRouter router;
    ScriptedPrompter prompter;
    FakeClock clock;
    CQZTFlexIOConfigurator configurator{router, CreateFlexIODevice};
    TestReceiverModel model;
    const ReceiverWindowServices services{router, configurator.Link(), configurator.Events(), prompter,
                                          model};
    ReceiverModelFeed modelFeed{services, model};
    ReceiverPortSettings receiverPort;
    TestLoaderSession loader{services, configurator.Port(), receiverPort};
    std::unique_ptr<PtyReceiver> receiver;
    std::unique_ptr<CConfigureLoadWebpagesDlg> dialog = std::make_unique<CConfigureLoadWebpagesDlg>(
        services, loader.session, receiverPort, clock, nullptr);
};

TEST_F(WebpagesLoaderDialogTest, ShowingPingsBothBoardsAndTheReplyNamesThePortByTheWebTable) {
    Connect("USB2");
    EXPECT_EQ(dialog->windowTitle(), "Load Receiver Webpages");
    dialog->show();
    ASSERT_TRUE(receiver->Protocol().WaitForReceived(19, 5000));
    EXPECT_EQ(receiver->Protocol().ReceivedBytes(), "[PING]\r\n[PIOPING]\r\n");
    ASSERT_TRUE(router.DrainUntil([&] { return dialog->ReceiverPortId() == 7; }));
    Tick(1000);
    EXPECT_FALSE(dialog->IsTimerRunning());
    EXPECT_TRUE(prompter.questions.empty());
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(WebpagesLoaderDialogTest, SilenceForAWholeSecondSaysSoAndHides) {
    dialog->show();
    Tick(999);
    EXPECT_TRUE(dialog->isVisible());
    Tick(1);
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text, "No response from receiver!");
    EXPECT_EQ(prompter.questions[0].icon, PromptIcon::Error);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->IsTimerRunning());
}

TEST_F(WebpagesLoaderDialogTest, HidingStopsTheTimer) {
    dialog->show();
    dialog->hide();
    EXPECT_FALSE(dialog->IsTimerRunning());
    Tick(3000);
    EXPECT_TRUE(prompter.questions.empty());
}

TEST_F(WebpagesLoaderDialogTest, LoadWithoutAFolderWarns) {
    dialog->OnLoad();
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text, "Please select either QZT or OEM directory\n");
    EXPECT_EQ(prompter.questions[0].caption, "Warning");
    EXPECT_EQ(prompter.questions[0].icon, PromptIcon::Warning);
}

TEST_F(WebpagesLoaderDialogTest, AFolderOutsideBothTreesIsRefusedByTheProgressWindowAtOnce) {
    TempDirectory dir;
    dir.Write("pages/index.htm", "x");
    SetFolder(dir.PathOf("pages"));
    dialog->show();
    dialog->OnLoad();
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text, "Please specify either an QZT or an OEM directory!");
    EXPECT_EQ(prompter.questions[0].icon, PromptIcon::Error);
    EXPECT_FALSE(dialog->isVisible());
}

}  // namespace
