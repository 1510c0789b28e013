#pragma once
// A created main frame with a connection session and its dialog over the real configurator, a
// queue router the test drains, a scripted prompter, a profile store in a temporary folder, an
// empty machine (no discovered ports), a handshake clock the test moves and the receiver port
// record the session keeps. The test ticks the session's timer.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "connection/ConnectionSession.h"
#include "connection/ReceiverPortSettings.h"
#include "connection/qt/CConfigureCOMPortDlg.h"
#include "connection/qt/ConnectionPanes.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIODeviceFactory.h"
#include "model/ReceiverModelFeed.h"
#include "platform/qt/QtProfileStore.h"
#include "shell/AppState.h"
#include "shell/CMainFrame.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeRepeatingTimer.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestReceiverModel.h"
#include "tests/support/WaitUntil.h"
#include "tests/supportqt/RecordingSessionShutdown.h"

class ConnectionDialogFixture : public ::testing::Test {
  protected:
    static constexpr int kWaitMs = int(kGenerousDeadline.count());

    void SetUp() override {
        store = std::make_unique<QtProfileStore>(dir.filePath(QStringLiteral("Tessaview.ini")));
        Restart();
    }
    void TearDown() override {
        dialog.reset();
        frame.reset();
        session.reset();
    }

    // A new session, frame and dialog on the same profile store, as after a restart of the program.
    void Restart() {
        dialog.reset();
        frame.reset();
        session.reset();
        session =
            std::make_unique<ConnectionSession>(services, configurator.Port(), timer, clock, receiverPort);
        frame = std::make_unique<CMainFrame>(services, sessions, *store, state);
        ASSERT_TRUE(frame->Create());
        new ConnectionPanes(*session, *frame, frame.get());
        // The device folder is there before the dialog, as /dev is, so the dialog watches it.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("dev")));
        dialog = std::make_unique<CConfigureCOMPortDlg>(services, *session, *store, *frame, frame.get(),
                                                        Machine());
    }
    SerialPortRoots Machine() const {
        return {dir.filePath(QStringLiteral("sys")).toStdString(),
                dir.filePath(QStringLiteral("dev")).toStdString()};
    }

    template <typename Widget>
    Widget* Control(int id) const {
        return qobject_cast<Widget*>(dialog->Control(id));
    }
    // One second of the handshake: the clock moves and the timer ticks when it runs.
    void Tick() {
        clock.Advance(std::chrono::seconds(1));
        timer.Fire();
    }
    bool DrainUntil(const std::function<bool()>& done) { return router.DrainUntil(done); }
    // The texts of the port list's entries.
    QStringList PortEntries() const;
    QString PaneText() const;
    // A failure event as the I/O layer posts it to its event windows.
    void PostFailure(int event, int deviceId, int channel);

    QTemporaryDir dir;
    ScopedQueueRouter router;
    ScriptedPrompter prompter;
    std::unique_ptr<QtProfileStore> store;
    AppState state;
    CQZTFlexIOConfigurator configurator{router, CreateFlexIODevice};
    LogFileDevice& receiverLog = configurator.Log();
    TestReceiverModel model;
    const ReceiverWindowServices services{router, configurator.Link(), configurator.Events(), prompter,
                                          model};
    ReceiverModelFeed modelFeed{services, model};
    FakeClock clock;
    FakeRepeatingTimer timer;
    ReceiverPortSettings receiverPort;
    RecordingSessionShutdown sessions;
    std::unique_ptr<ConnectionSession> session;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CConfigureCOMPortDlg> dialog;
};
