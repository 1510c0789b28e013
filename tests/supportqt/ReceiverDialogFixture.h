#pragma once
// A receiver dialog over the real configurator with the simulated receiver on a pseudo-terminal
// opened as the receiver port, a stand-in frame the dialog reports to, a window as the dialog's
// parent, a queue router the test drains and a scripted prompter. SavePicture keeps an offscreen
// grab when TESSAVIEW_DIALOG_PICTURES names a folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/CQZTFlexIOPacket.h"
#include "flexio/FlexIODeviceFactory.h"
#include "flexio/FlexIOMessages.h"
#include "model/ReceiverModelFeed.h"
#include "model/ReceiverWindowServices.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestReceiverModel.h"
#include "tests/support/WaitUntil.h"
#include "tests/supportqt/FakeFrame.h"
#include "tests/supportqt/PumpEvents.h"

class ReceiverDialogFixture : public ::testing::Test {
  protected:
    static constexpr int kWaitMs = int(kGenerousDeadline.count());
    static constexpr int kPort = CQZTFlexIOConfigurator::kReceiverChannel;

    void TearDown() override {
        configurator.Channel(kPort).CloseSerialInput();
        Deliver();
    }

    // Opens the receiver port and delivers the connection events.
    void Connect() {
        ASSERT_TRUE(
            configurator.Channel(kPort).OpenSerialInput(receiver.SlavePath() + ",115200,N,ZEPH,0,0", true));
        Deliver();
    }
    bool DrainUntil(const std::function<bool()>& done) { return router.DrainUntil(done); }
    // Delivers everything the router holds now.
    void Deliver() {
        router.Router().Drain();
        PumpEvents();
    }
    // Hands a reply line to the receiver model as its feed would, and delivers what follows.
    void PostLine(const std::string& line) {
        CQZTFlexIOPacket packet;
        packet.SetData(line.data(), unsigned(line.size()), PACKET_ZEPH);
        model.Take(packet.GetName(), packet.GetSourceId(), packet.GetType(), packet.GetData(),
                   packet.GetLength());
        Deliver();
    }
    static void SavePicture(QWidget& widget, const QString& name) {
        const QString folder = qEnvironmentVariable("TESSAVIEW_DIALOG_PICTURES");
        if (folder.isEmpty()) return;
        PumpEvents();
        EXPECT_TRUE(widget.grab().save(QDir(folder).filePath(name)));
    }

    QTemporaryDir dir;
    ScopedQueueRouter router;
    ScriptedPrompter prompter;
    CQZTFlexIOConfigurator configurator{router, CreateFlexIODevice};
    TestReceiverModel model;
    const ReceiverWindowServices services{router, configurator.Link(), configurator.Events(), prompter,
                                          model};
    ReceiverModelFeed modelFeed{services, model};
    // What the dialog tells the frame, and the window it is shown over.
    FakeFrame frame;
    QWidget window;
    PtyReceiver receiver;
};
