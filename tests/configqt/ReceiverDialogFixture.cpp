/*
 * Shared steps for the receiver dialog tests. SetUp builds the main frame on a profile store kept
 * in the test's folder, and Connect opens the simulated receiver's serial port on kPort. Deliver
 * drains the router and then pumps Qt events, and Connect and PostLine end with it so their
 * effects are visible on return.
 */
#include "tests/configqt/ReceiverDialogFixture.h"
#include "tests/supportqt/PumpEvents.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

#include "flexio/CQZTFlexIOPacket.h"
#include "flexio/FlexIOMessages.h"

void ReceiverDialogFixture::SetUp() {
    store = std::make_unique<QtProfileStore>(dir.filePath(QStringLiteral("Tessaview.ini")));
    frame = std::make_unique<CMainFrame>(services, configurator, receiverLog, *store, state);
    // The frame must be created before any dialog test runs, so a failure here stops the test.
    ASSERT_TRUE(frame->Create());
}

void ReceiverDialogFixture::TearDown() {
    configurator.CloseSerialInput(kPort);
    Deliver();
}

void ReceiverDialogFixture::Connect() {
    // The simulated receiver's slave device is opened at 115200 baud with parity N and protocol
    // ZEPH, on the same kPort that TearDown closes.
    ASSERT_TRUE(configurator.OpenSerialInput(receiver.SlavePath() + ",115200,N,ZEPH,0,0", true, kPort));
    Deliver();
}

void ReceiverDialogFixture::Deliver() {
    router.Router().Drain();
    PumpEvents();
}

void ReceiverDialogFixture::PostLine(WindowHandle window, const std::string& line) {
    auto packet = std::make_unique<CQZTFlexIOPacket>();
    packet->SetData(line.data(), unsigned(line.size()), PACKET_ZEPH);
    ASSERT_TRUE(router.Router().PostMessage(window, WM_FLEXIO_PACKET, 0, 0, std::move(packet)));
    Deliver();
}

void ReceiverDialogFixture::SavePicture(QWidget& widget, const QString& name) {
    const QString folder = qEnvironmentVariable("TESSAVIEW_DIALOG_PICTURES");
    // With the variable unset no picture is taken, so tests run the same with or without it.
    if (folder.isEmpty()) return;
    PumpEvents();
    EXPECT_TRUE(widget.grab().save(QDir(folder).filePath(name)));
}
