#pragma once
// A message view on the real I/O layer with the simulated receiver on a pseudo-terminal: the
// port is opened through the configurator, and SendAndDeliver hands everything the receiver
// sent to the windows before it returns. SavePicture keeps an offscreen grab of a view when
// TESSAVIEW_VIEW_PICTURES names a folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QPixmap>
#include <QWidget>
#include <string>

#include "flexio/FlexIODeviceFactory.h"
#include "frameapi/MessageViewMessages.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/supportqt/PumpEvents.h"
#include "tests/supportqt/MessageViewFixture.h"
#include "views/CMessageViewBase.h"
#include "tests/support/InputSubscriptions.h"

class SimulatedReceiverViewFixture : public MessageViewFixture {
  protected:
    SimulatedReceiverViewFixture() : MessageViewFixture(CreateFlexIODevice) {}
    ~SimulatedReceiverViewFixture() override { configurator->Channel(kPort).CloseSerialInput(); }

    // Shows the view as a tab of the given size, then opens the receiver's port.
    void ShowAndConnect(CMessageViewBase& shown, int width, int height) {
        host.resize(width, height);
        shown.setGeometry(0, 0, width, height);
        ASSERT_EQ(router.Router().SendMessage(shown.GetWindowHandle(), WM_SHOW_MESSAGE_VIEW, 0, 1), 0);
        // On screen, as its tab in front would be: a hidden view fills its controls as it is shown.
        shown.show();
        host.show();
        const std::string connection = receiver.SlavePath() + ",115200,N,ZEPH,0,0";
        ASSERT_TRUE(configurator->Channel(kPort).OpenSerialInput(connection, true));
        // The view subscribes on the connection event. The probe hears every packet after the
        // view's own copies have been posted: a packet goes to its name's subscribers first, then
        // to those of every packet in the order they subscribed.
        router.Router().Drain();
        ASSERT_TRUE(SubscribeToSerialInput(*configurator, "ALL", probe.Handle(), kPort));
    }

    // The receiver sends bytes; returns once every packet they make has been delivered.
    void SendAndDeliver(const std::string& bytes) {
        const size_t syncs = SyncsSeen();
        receiver.Send(bytes + "[SYNC]\r\n");
        ASSERT_TRUE(receiver.WaitUntilSent(10000));
        ASSERT_TRUE(router.DrainUntil([&] { return SyncsSeen() > syncs; }));
        PumpEvents();
    }

    size_t SyncsSeen() const {
        size_t count = 0;
        for (const auto& packet : probe.packets) count += packet.name == "[SYNC]";
        return count;
    }

    static void SavePicture(QWidget& widget, const QString& name) {
        const QString folder = qEnvironmentVariable("TESSAVIEW_VIEW_PICTURES");
        if (folder.isEmpty()) return;
        PumpEvents();
        EXPECT_TRUE(widget.grab().save(QDir(folder).filePath(name)));
    }

    PtyReceiver receiver;
};
