#pragma once
// The real I/O layer on a pseudo-terminal with the simulated receiver, the GUI's router (the
// modal progress window runs its own event loop) and the real clock: a connection as the
// connection dialog leaves it, for uploads through the loader dialogs from end to end. The
// configurator is every role the dialogs are given.

#include <gtest/gtest.h>

#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "connection/ReceiverPortSettings.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIODeviceFactory.h"
#include "loaders/qt/CLoaderProgressDlg.h"
#include "model/ReceiverModelFeed.h"
#include "model/ReceiverWindowServices.h"
#include "platform/SteadyClock.h"
#include "platform/qt/QtMessageRouter.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestReceiverModel.h"
#include "tests/support/WaitUntil.h"
#include "tests/loadersqt/TestLoaderSession.h"
#include "tests/supportqt/PumpEvents.h"

inline constexpr int kEndToEndBaud = 115200;
// Long enough for the web loader's restart wait, which pings the unit only after 5 s.
inline constexpr int kEndToEndGiveUpMs = 30000;

class LoaderEndToEndFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(configurator.Port().OpenSerialInput(receiver.SlavePath() + ",115200,N,ZEPH,0,0", true));
        receiverPort = {receiver.SlavePath(), kEndToEndBaud, "N"};
    }

    // Ends a progress window still running after kEndToEndGiveUpMs, so a hung upload fails the test.
    static void GuardModalRun(QWidget* owner) {
        QTimer::singleShot(kEndToEndGiveUpMs, owner, [owner] {
            if (auto* progress = owner->findChild<CLoaderProgressDlg*>()) progress->done(QDialog::Rejected);
        });
    }
    // What the receiver has been sent, once everything sent so far has arrived: a marker sent now
    // comes in behind it.
    std::string ReceivedSoFar() {
        const std::string marker = "[PING]MARK" + std::to_string(++markers_) + "\r\n";
        EXPECT_TRUE(configurator.Link().SendCommand(marker, 0));
        EXPECT_TRUE(receiver.Protocol().WaitForLine(marker, int(kGenerousDeadline.count())));
        return receiver.Protocol().ReceivedBytes();
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& question : prompter.questions) texts.push_back(question.text);
        return texts;
    }

    ScriptedPrompter prompter;
    QtMessageRouter router;
    PtyReceiver receiver{"1"};
    CQZTFlexIOConfigurator configurator{router, CreateFlexIODevice};
    TestReceiverModel model;
    const ReceiverWindowServices services{router, configurator.Link(), configurator.Events(), prompter,
                                          model};
    ReceiverModelFeed modelFeed{services, model};
    SteadyClock clock;
    ReceiverPortSettings receiverPort;
    TestLoaderSession loader{services, configurator.Port(), receiverPort};

  private:
    int markers_ = 0;
};

