/*
 * Drives CConfigureLoadFirmwareDlg against a receiver reached over a pseudo-terminal, with a fake
 * clock and a scripted prompter answering its questions. Widgets are found by control id, and
 * timer ticks are delivered by hand, so the one-second silence probe runs without real waiting.
 * The tests cover the default choices, the pings each target sends and how the port reply enables
 * the speed list. They also cover the force-load question, the load warning and how LoadOptions
 * gathers the choices. Tests that loop over cases close the port and drop the receiver before the
 * next case.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "connection/ReceiverPortSettings.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIODeviceFactory.h"
#include "loaders/qt/CConfigureLoadFirmwareDlg.h"
#include "model/ReceiverModelFeed.h"
#include "model/ReceiverWindowServices.h"
#include "platform/qt/QtMessageRouter.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeReceiverLink.h"
#include "tests/support/FakeReceiverPortControl.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestReceiverModel.h"
#include "tests/loadersqt/TestLoaderSession.h"

namespace {

// A firmware loader dialog on a simulated receiver whose port identity the test picks; the
// dialog's clock is a fake the test moves.
class FirmwareLoaderDialogTest : public ::testing::Test {
  protected:
    void Connect(const std::string& portIdentity) {
        // Each connection gets a fresh PtyReceiver, whose identity decides the port id the dialog
        // learns. The dialog reaches it by opening serial input on the pty's slave path at 115200.
        receiver = std::make_unique<PtyReceiver>(portIdentity);
        ASSERT_TRUE(configurator.Port().OpenSerialInput(receiver->SlavePath() + ",115200,N,ZEPH,0,0", true));
    }
    template <typename Widget>
    Widget* Control(int id) const {
        // qobject_cast returns null when the control is not of the requested type, so a wrong id
        // or type fails where the result is used.
        return qobject_cast<Widget*>(dialog->Control(id));
    }
    QComboBox* Target() const { return Control<QComboBox>(CConfigureLoadFirmwareDlg::kTargetList); }
    QComboBox* Baud() const { return Control<QComboBox>(CConfigureLoadFirmwareDlg::kBaudList); }
    QCheckBox* ForceLoadBox() const { return Control<QCheckBox>(CConfigureLoadFirmwareDlg::kForceLoad); }
    // Moves the fake clock, then fires the dialog's timer handler only while its timer runs, as a
    // real timer would.
    void Tick(int ms) {
        clock.Advance(std::chrono::milliseconds(ms));
        if (dialog->IsTimerRunning()) dialog->OnTimer(CConfigureLoadFirmwareDlg::kTemplateId);
    }
    bool WaitForPortId(uint8_t id) {
        // Drains queued router messages until the dialog has taken the port id from the receiver's
        // reply.
        return router.DrainUntil([&] { return dialog->ReceiverPortId() == id; });
    }

    // Members are built in declaration order. The router and configurator exist before the
    // services that refer to them, and the dialog comes last so that everything it uses already
    // exists; it is also destroyed first.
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
    std::unique_ptr<CConfigureLoadFirmwareDlg> dialog = std::make_unique<CConfigureLoadFirmwareDlg>(
        services, loader.session, receiverPort, clock, nullptr);
};

TEST_F(FirmwareLoaderDialogTest, StartsHiddenWithTheDefaultChoicesAndTheOptionsHidden) {
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Load Receiver Firmware");
    EXPECT_EQ(Baud()->currentText(), "115200");
    // Eight speeds are offered, with 115200 selected.
    EXPECT_EQ(Baud()->count(), 8);
    EXPECT_EQ(Target()->currentText(), "RED5");
    EXPECT_EQ(Control<QComboBox>(CConfigureLoadFirmwareDlg::kBufferList)->currentText(), "Auto");
    EXPECT_EQ(Control<QComboBox>(CConfigureLoadFirmwareDlg::kBootList)->currentText(), "Auto");
    EXPECT_EQ(ForceLoadBox()->text(), "Check To Force-Load a Non-Responsive Unit");
    dialog->show();
    // The options button and the window list stay hidden after showing, and the window size still
    // defaults to 3.
    EXPECT_TRUE(Control<QPushButton>(CConfigureLoadFirmwareDlg::kOptionsButton)->isHidden());
    EXPECT_TRUE(Control<QComboBox>(CConfigureLoadFirmwareDlg::kWindowList)->isHidden());
    EXPECT_EQ(dialog->LoadOptions().windowSize, 3);
}

TEST_F(FirmwareLoaderDialogTest, ShowingPingsForTheTargetsBoards) {
    struct Case {
        const char* target;
        const char* expected;
    };
    for (const Case& c : {Case{"RED5", "[PING]\r\n"}, Case{"GNSS", "[PING]\r\n[PIOPING]\r\n"},
                          Case{"PIO", "[PING]\r\n[PIOPING]\r\n"}}) {
        // Chosen before the port opens: a target change pings too.
        Target()->setCurrentText(c.target);
        Connect("1");
        // Only bytes sent after this point are compared, so traffic from opening the port is
        // excluded.
        const size_t before = receiver->Protocol().ReceivedBytes().size();
        dialog->show();
        const std::string expected = c.expected;
        ASSERT_TRUE(receiver->Protocol().WaitForReceived(before + expected.size(), 5000)) << c.target;
        EXPECT_EQ(receiver->Protocol().ReceivedBytes().substr(before), expected) << c.target;
        dialog->hide();
        // Closing the port and dropping the receiver give the next case a fresh link.
        configurator.Port().CloseSerialInput();
        receiver.reset();
    }
}

TEST_F(FirmwareLoaderDialogTest, ThePortReplyDecidesWhetherTheSpeedMayBeChosen) {
    struct Case {
        const char* identity;
        const char* target;
        uint8_t portId;
        bool baudEnabled;
    };
    // Identity USB1 yields port id 7. The speed is locked for PIO on port 3 and for GNSS on port
    // 7. PIO on 4, GNSS on 3 and RED5 on 7 leave it free, and force load stays enabled in every
    // case.
    const Case cases[] = {
        {"3", "PIO", 3, false},    {"4", "PIO", 4, true},      {"3", "GNSS", 3, true},
        {"USB1", "RED5", 7, true}, {"USB1", "GNSS", 7, false},
    };
    for (const Case& c : cases) {
        Connect(c.identity);
        Target()->setCurrentText(c.target);
        dialog->show();
        ASSERT_TRUE(WaitForPortId(c.portId)) << c.identity;
        // The second ping's answer may still be on its way.
        router.DrainUntil([] { return false; }, 100);
        EXPECT_EQ(Baud()->isEnabled(), c.baudEnabled) << c.identity << " " << c.target;
        EXPECT_TRUE(ForceLoadBox()->isEnabled());
        dialog->hide();
        configurator.Port().CloseSerialInput();
        receiver.reset();
    }
}

TEST_F(FirmwareLoaderDialogTest, TargetChangePingsAgainAndPicksTheBufferSize) {
    Connect("1");
    dialog->show();
    ASSERT_TRUE(receiver->Protocol().WaitForLine("[PING]\r\n", 5000));
    const size_t before = receiver->Protocol().ReceivedBytes().size();
    Target()->setCurrentText("PIO");
    // 19 is the length of "[PING]\r\n[PIOPING]\r\n", which is 8 plus 11 bytes.
    ASSERT_TRUE(receiver->Protocol().WaitForReceived(before + 19, 5000));
    EXPECT_EQ(receiver->Protocol().ReceivedBytes().substr(before), "[PING]\r\n[PIOPING]\r\n");
    // Choosing PIO sets the buffer list to Long, and going back to RED5 restores Auto.
    EXPECT_EQ(Control<QComboBox>(CConfigureLoadFirmwareDlg::kBufferList)->currentText(), "Long");
    Target()->setCurrentText("RED5");
    EXPECT_EQ(Control<QComboBox>(CConfigureLoadFirmwareDlg::kBufferList)->currentText(), "Auto");
}

TEST_F(FirmwareLoaderDialogTest, SilenceForAWholeSecondAsksOnceAndYesArmsForceLoadOnPortTwo) {
    prompter.QueueAnswer(PromptAnswer::Yes);
    dialog->show();
    // 999 ms of silence is not yet enough; the question comes exactly at 1000 ms.
    Tick(999);
    EXPECT_TRUE(prompter.questions.empty());
    Tick(1);
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text, CConfigureLoadFirmwareDlg::kForceLoadQuestion);
    EXPECT_EQ(prompter.questions[0].buttons, PromptButtons::YesNo);
    // The timer stops once the question is asked, so later ticks cannot ask again.
    EXPECT_FALSE(dialog->IsTimerRunning());
    Tick(1000);
    EXPECT_EQ(prompter.questions.size(), 1u);
    EXPECT_TRUE(dialog->isVisible());
    // Yes keeps the dialog open, checks and locks the force-load box, and switches to port id 2.
    EXPECT_TRUE(dialog->ForceLoad());
    EXPECT_TRUE(ForceLoadBox()->isChecked());
    EXPECT_FALSE(ForceLoadBox()->isEnabled());
    EXPECT_EQ(dialog->ReceiverPortId(), 2);
    EXPECT_TRUE(dialog->LoadOptions().forceLoad);
}

TEST_F(FirmwareLoaderDialogTest, AnsweringNoHidesTheDialogAndStillArmsForceLoadOnPortTwo) {
    prompter.QueueAnswer(PromptAnswer::No);
    dialog->show();
    Tick(1000);
    ASSERT_EQ(prompter.questions.size(), 1u);
    // No hides the dialog, yet force load is armed just as after Yes.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->ForceLoad());
    EXPECT_TRUE(ForceLoadBox()->isChecked());
    EXPECT_FALSE(ForceLoadBox()->isEnabled());
    EXPECT_EQ(dialog->ReceiverPortId(), 2);
    EXPECT_TRUE(dialog->LoadOptions().forceLoad);
    EXPECT_EQ(dialog->LoadOptions().receiverPortId, 2);
}

TEST_F(FirmwareLoaderDialogTest, HidingStopsTheTimerSoAHiddenDialogAsksNothing) {
    dialog->show();
    EXPECT_TRUE(dialog->IsTimerRunning());
    dialog->hide();
    // Hiding stops the timer, and Tick fires only while it runs, so 5 s pass with no question.
    EXPECT_FALSE(dialog->IsTimerRunning());
    Tick(5000);
    EXPECT_TRUE(prompter.questions.empty());
    // The next showing probes again.
    dialog->show();
    EXPECT_TRUE(dialog->IsTimerRunning());
}

TEST_F(FirmwareLoaderDialogTest, LoadWithEmptyFieldsWarnsOnceWithEveryMissingItem) {
    // Index -1 empties the target, and the file path is empty too, so one warning lists both lines
    // in that order.
    Target()->setCurrentIndex(-1);
    dialog->OnLoad();
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text, "Please select loading software\nPlease select target\n");
    EXPECT_EQ(prompter.questions[0].caption, "Warning");
    EXPECT_EQ(prompter.questions[0].icon, PromptIcon::Warning);
}

TEST_F(FirmwareLoaderDialogTest, LoadOfAMissingFileOpensTheProgressWindowWhichRefusesIt) {
    // The progress window reads the image on its worker, whose report comes back through the
    // GUI's router while the window runs modally: a dialog on that router, with no receiver.
    QtMessageRouter guiRouter;
    // The fake link and port record what would be sent or reconfigured, so the test can show that
    // a refused image touches neither.
    FakeReceiverLink link;
    FakeReceiverPortControl port;
    TestReceiverModel guiModel;
    const ReceiverWindowServices guiServices{guiRouter, link, link, prompter, guiModel};
    TestLoaderSession guiLoader{guiServices, port, receiverPort};
    CConfigureLoadFirmwareDlg guiDialog(guiServices, guiLoader.session, receiverPort, clock, nullptr);
    qobject_cast<QLineEdit*>(guiDialog.Control(CConfigureLoadFirmwareDlg::kFileEdit))
        ->setText("/nonexistent/image.s19");
    guiDialog.show();
    guiDialog.OnLoad();
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text, "Image file has wrong software type or corrupted!");
    EXPECT_EQ(prompter.questions[0].icon, PromptIcon::Error);
    // The progress window ended with OK, so this dialog hid itself.
    EXPECT_FALSE(guiDialog.isVisible());
    // The image is refused before anything reaches the link or the port.
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(port.reconfigures.empty());
}

TEST_F(FirmwareLoaderDialogTest, OptionsButtonTogglesTheWindowSizeControls) {
    dialog->show();
    auto* options = Control<QPushButton>(CConfigureLoadFirmwareDlg::kOptionsButton);
    auto* windowList = Control<QComboBox>(CConfigureLoadFirmwareDlg::kWindowList);
    // Each call flips the button text and the window list's visibility.
    dialog->OnOptions();
    EXPECT_EQ(options->text(), "Less Option");
    EXPECT_FALSE(windowList->isHidden());
    windowList->setCurrentText("2");
    // windowSize follows the window list's text.
    EXPECT_EQ(dialog->LoadOptions().windowSize, 2);
    dialog->OnOptions();
    EXPECT_EQ(options->text(), "More Option");
    EXPECT_TRUE(windowList->isHidden());
}

TEST_F(FirmwareLoaderDialogTest, LoadOptionsCarryTheChoicesAndTheConnectedPort) {
    // The port name and parity come from receiverPort rather than from the dialog; the parity
    // letter is its first character.
    receiverPort.portName = "/dev/ttyUSB4";
    receiverPort.parity = "e";
    Control<QLineEdit>(CConfigureLoadFirmwareDlg::kFileEdit)->setText("/tmp/x.s19");
    Target()->setCurrentText("GNSS");
    Baud()->setCurrentText("38400");
    Control<QComboBox>(CConfigureLoadFirmwareDlg::kBufferList)->setCurrentText("Short");
    Control<QComboBox>(CConfigureLoadFirmwareDlg::kBootList)->setCurrentText("Boot2");
    const FirmwareLoadOptions options = dialog->LoadOptions();
    EXPECT_EQ(options.path, "/tmp/x.s19");
    EXPECT_EQ(options.targetText, "GNSS");
    EXPECT_EQ(options.chosenBaud, 38400);
    // The chosen entries come back as numbers: Short gives buffer choice 2 and Boot2 gives boot
    // choice 2.
    EXPECT_EQ(options.bufferChoice, 2);
    EXPECT_EQ(options.bootChoice, 2);
    EXPECT_EQ(options.portName, "/dev/ttyUSB4");
    EXPECT_EQ(options.parityLetter, 'e');
}

}  // namespace
