#pragma once
// A created main frame with its application state, a test router, an I/O layer on it, a scripted
// prompter, a profile store in a temporary folder, sessions that record what the close asks, and the
// program's views described but not made.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIODeviceFactory.h"
#include "model/ReceiverModelFeed.h"
#include "platform/qt/QtProfileStore.h"
#include "shell/AppState.h"
#include "shell/CMainFrame.h"
#include "tests/shell/DescribedViewsParts.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestReceiverModel.h"
#include "tests/supportqt/RecordingSessionShutdown.h"

template <typename Frame = CMainFrame>
class FrameTestFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        store = std::make_unique<QtProfileStore>(dir.filePath(QStringLiteral("Tessaview.ini")));
        frame = std::make_unique<Frame>(services, sessions, *store, state, &parts);
        ASSERT_TRUE(frame->Create());
    }
    void TearDown() override { frame.reset(); }

    QTemporaryDir dir;
    ScopedQueueRouter router;
    ScriptedPrompter prompter;
    std::unique_ptr<QtProfileStore> store;
    AppState state;
    CQZTFlexIOConfigurator configurator{router, CreateFlexIODevice};
    LogFileDevice& logFile = configurator.Log();
    TestReceiverModel model;
    const ReceiverWindowServices services{router, configurator.Link(), configurator.Events(), prompter,
                                          model};
    ReceiverModelFeed modelFeed{services, model};
    RecordingSessionShutdown sessions;
    DescribedViewsParts parts;
    std::unique_ptr<Frame> frame;
};
