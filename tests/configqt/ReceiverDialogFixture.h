#pragma once
// A receiver dialog over the real configurator with the simulated receiver on a pseudo-terminal
// opened as the receiver port, a created main frame as the dialog's parent, a queue router the
// test drains and a scripted prompter. SavePicture keeps an offscreen grab when
// TESSAVIEW_DIALOG_PICTURES names a folder.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>

#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/ConfiguratorLogFileDevice.h"
#include "flexio/FlexIODeviceFactory.h"
#include "platform/qt/QtProfileStore.h"
#include "shell/AppState.h"
#include "shell/CMainFrame.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/WaitUntil.h"

class QWidget;

class ReceiverDialogFixture : public ::testing::Test {
  protected:
    static constexpr int kWaitMs = int(kGenerousDeadline.count());
    static constexpr int kPort = CQZTFlexIOConfigurator::kReceiverChannel;

    void SetUp() override;
    void TearDown() override;

    // Opens the receiver port and delivers the connection events.
    void Connect();
    bool DrainUntil(const std::function<bool()>& done) { return router.DrainUntil(done); }
    // Delivers everything the router holds now.
    void Deliver();
    // Hands a reply line to a window as the I/O layer would, and delivers it.
    void PostLine(WindowHandle window, const std::string& line);
    static void SavePicture(QWidget& widget, const QString& name);

    QTemporaryDir dir;
    ScopedQueueRouter router;
    ScriptedPrompter prompter;
    std::unique_ptr<QtProfileStore> store;
    AppState state;
    CQZTFlexIOConfigurator configurator{router, CreateFlexIODevice};
    ConfiguratorLogFileDevice receiverLog{configurator};
    const ReceiverWindowServices services{router, configurator, configurator, prompter};
    std::unique_ptr<CMainFrame> frame;
    PtyReceiver receiver;
};
