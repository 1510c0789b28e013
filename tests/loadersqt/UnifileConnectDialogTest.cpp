#include <gtest/gtest.h>

#include <QPushButton>
#include <memory>

#include "connection/ReceiverPortSettings.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIODeviceFactory.h"
#include "loaders/qt/CConfigureUnifileDlg.h"
#include "tests/loadersqt/TestUnifileSession.h"
#include "model/ReceiverModelFeed.h"
#include "model/ReceiverWindowServices.h"
#include "platform/SteadyClock.h"
#include "platform/qt/QtMessageRouter.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/sim/SharedSteadyClock.h"
#include "tests/sim/SimBootLoaderTarget.h"
#include "tests/sim/SimIoBoard.h"
#include "tests/support/FakeReceiverConnection.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestReceiverModel.h"
#include "tests/supportqt/FakeFrame.h"
#include "tests/supportqt/PumpEvents.h"

namespace {

// The connect window on the program's multi-image session, searching a simulated receiver on
// port 1 with its I/O board in real time (one step a second).
class UnifileConnectDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        io->SetProduct("VERIDON", "4711");
        SimIoBoard::Install(receiver.Protocol(), io);
        ASSERT_TRUE(configurator.Port().OpenSerialInput(receiver.SlavePath() + ",115200,N,ZEPH,0,0", true));
    }

    ScriptedPrompter prompter;
    QtMessageRouter router;
    PtyReceiver receiver{"1"};
    std::shared_ptr<SimIoBoard> io = std::make_shared<SimIoBoard>(SharedSteadyClock());
    CQZTFlexIOConfigurator configurator{router, CreateFlexIODevice};
    ReceiverPortSettings receiverPort{receiver.SlavePath(), 115200, "N"};
    SteadyClock clock;
    FakeFrame frame;
    FakeReceiverConnection connection;
    TestReceiverModel model;
    const ReceiverWindowServices services{router, configurator.Link(), configurator.Events(), prompter, model};
    ReceiverModelFeed modelFeed{services, model};
    TestUnifileSession unifile{services, configurator.Port(), connection, receiverPort, clock};
};

TEST_F(UnifileConnectDialogTest, FindsThePortProductSerialAndIoBoardVersionsOfTheReceiver) {
    CConfigureUnifileDlg dialog(services, "/tmp/firmware.uni", connection, frame,
                                receiverPort, unifile.session, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Unifile Loader: /tmp/firmware.uni");
    dialog.show();
    ASSERT_TRUE(PumpUntil([&] { return dialog.Search().SerialKnown(); })) << dialog.LogText().toStdString();
    EXPECT_EQ(dialog.Search().PortKind(), 1);
    EXPECT_EQ(dialog.Search().ProductType(), 2);
    EXPECT_EQ(dialog.Search().SerialNumber(), 4711);
    ASSERT_TRUE(PumpUntil([&] { return !dialog.Search().Versions().pioApp.empty(); }));
    EXPECT_EQ(dialog.Search().Versions().pioApp, "PIOAPP, 2.3.4");
    const QString log = dialog.LogText();
    EXPECT_TRUE(log.contains("Received PING for Serial Port : 1")) << log.toStdString();
    EXPECT_TRUE(log.contains("...at 115200 baud")) << log.toStdString();
    dialog.grab().save("/tmp/unifile25-connect-search.png");

    // Stop Search ends the search and leaves the log on screen; the button then closes the dialog.
    auto* button = qobject_cast<QPushButton*>(dialog.Control(CConfigureUnifileDlg::kStopButton));
    button->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(button->text(), "Close");
    EXPECT_EQ(dialog.Search().CurrentState(), UnifileConnectSearch::kStopped);
    const size_t sentBeforeWait = receiver.Protocol().Lines().size();
    PumpFor(std::chrono::milliseconds(1100));  // longer than a search step
    EXPECT_EQ(receiver.Protocol().Lines().size(), sentBeforeWait) << "the search sent on after its stop";
    dialog.grab().save("/tmp/unifile25-connect-closed.png");
    button->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// The search belongs to the session: the window closed after the receiver's ping answer leaves it
// asking on, and the next window shows the search so far and stops it.
TEST_F(UnifileConnectDialogTest, AClosedWindowStopsNothingAndTheNextShowsTheSearch) {
    {
        CConfigureUnifileDlg first(services, "/tmp/firmware.uni", connection, frame, receiverPort, unifile.session,
                                   nullptr);
        first.show();
        ASSERT_TRUE(PumpUntil([&] { return first.LogText().contains("Received PING for Serial Port : 1"); }))
            << first.LogText().toStdString();
        ASSERT_EQ(receiver.Protocol().ReceivedBytes().find("[PRODUCTINFO]"), std::string::npos);
        first.reject();
    }
    ASSERT_TRUE(PumpUntil(
        [&] { return receiver.Protocol().ReceivedBytes().find("[PRODUCTINFO]") != std::string::npos; }));

    CConfigureUnifileDlg next(services, "/tmp/firmware.uni", connection, frame, receiverPort, unifile.session,
                              nullptr);
    next.show();
    EXPECT_TRUE(next.LogText().contains("Received PING for Serial Port : 1")) << next.LogText().toStdString();
    EXPECT_EQ(next.LogText().count("Connecting To Receiver"), 1) << "a second search started";
    auto* button = qobject_cast<QPushButton*>(next.Control(CConfigureUnifileDlg::kStopButton));
    ASSERT_EQ(button->text(), "Stop Search");
    button->click();
    EXPECT_EQ(button->text(), "Close");
    EXPECT_EQ(next.Search().CurrentState(), UnifileConnectSearch::kStopped);
}

}  // namespace
