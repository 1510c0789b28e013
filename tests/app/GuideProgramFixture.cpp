/*
 * Starts the whole program beside the pseudo-terminal receiver and drives it as a user would.
 * SetUp installs a simulated I/O board on the receiver's protocol before the program is built, so
 * firmware and product queries are answered from the first command. The program gets a profile
 * file inside the test's temporary folder, and its frame is shown at a fixed size. The helpers
 * connect through the frame's own dialog, open views through the view catalog, push one second of
 * receiver output and search what the receiver was sent. TearDown closes the receiver channel's
 * serial input, then exits and destroys the program.
 */
#include "tests/app/GuideProgramFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "app/TessaviewProgram.h"
#include "connection/qt/CConfigureCOMPortDlg.h"
#include "frameapi/TabbedView.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "platform/qt/QtProfileStore.h"
#include "shell/CDockBarTools.h"
#include "shell/CMainFrame.h"
#include "app/TessaviewViews.h"
#include "shell/ViewToolCatalog.h"
#include "tests/sim/SharedSteadyClock.h"
#include "tests/sim/SimIdentityCommands.h"
#include "tests/supportqt/MainFrameTestProbe.h"
#include "tests/supportqt/PumpEvents.h"

void GuideProgramFixture::SetUp() {
    // The board runs on the shared steady clock.
    ioBoard = std::make_shared<SimIoBoard>(SharedSteadyClock());
    ioBoard->SetProduct("VERIDON", "4711");
    // Installed before TessaviewProgram exists, so the board answers whatever the program sends
    // once connected.
    SimIoBoard::Install(receiver.Protocol(), ioBoard);
    AnswerVersionsByComponent(receiver.Protocol());
    app = std::make_unique<TessaviewProgram>(
        services.Windows(), services.Io(), parts.Sessions(),
        std::make_unique<QtProfileStore>(dir.filePath(QStringLiteral("Tessaview.ini"))), &parts);
    // A failed InitInstance ends SetUp here with frame still null, and gtest then skips the test
    // body.
    ASSERT_TRUE(app->InitInstance());
    frame = app->GetMainWnd();
    frame->resize(1200, 850);
    frame->show();
}

void GuideProgramFixture::TearDown() {
    services.Io().Channel(CQZTFlexIOConfigurator::kReceiverChannel).CloseSerialInput();
    app->ExitInstance();
    app.reset();
}

CConfigureCOMPortDlg& GuideProgramFixture::ConnectionDialog() const {
    return *qobject_cast<CConfigureCOMPortDlg*>(
        MainFrameTestProbe(*frame).GetToolsBand()->GetConnectionDialog());
}

void GuideProgramFixture::ConnectThroughDialog(bool keepOpen) {
    CConfigureCOMPortDlg& dialog = ConnectionDialog();
    // Shows the dialog the way the "Connections" command does.
    frame->OnConnections();
    ASSERT_TRUE(dialog.isVisible());
    qobject_cast<QComboBox*>(dialog.Control(CConfigureCOMPortDlg::kPortList))
        ->setEditText(QString::fromStdString(receiver.SlavePath()));
    if (keepOpen)
        qobject_cast<QCheckBox*>(dialog.Control(CConfigureCOMPortDlg::kCloseOnConnect))->setChecked(false);
    qobject_cast<QPushButton*>(dialog.Control(CConfigureCOMPortDlg::kConnect))->click();
    // PumpUntil keeps Qt events flowing while the dialog's connect completes; a false result fails
    // the calling test.
    ASSERT_TRUE(PumpUntil([&] { return dialog.IsConnected(); }));
    // The windows subscribe on the connection event, queued with the dialog's.
    PumpEvents();
}

TabbedView* GuideProgramFixture::OpenView(int viewId) {
    // The view's menu command comes from the catalog; a view with no catalog row gives null
    // without touching the frame.
    const ViewToolCatalog::Row* row = TessaviewViews::Catalog().FindByTarget(ViewToolCatalog::Kind::View, viewId);
    if (row == nullptr) return nullptr;
    frame->OnCommand(row->menuCommand);
    TabbedView* view = frame->FindView(viewId);
    // Null also when the frame made no view or its widget did not become visible while PumpUntil
    // waited.
    if (view == nullptr || !PumpUntil([&] { return view->ViewWidget()->isVisible(); })) return nullptr;
    return view;
}

void GuideProgramFixture::StreamSecond() {
    SimulatedReceiverProtocol& rx = receiver.Protocol();
    // All seven outputs go out as one send, so the program receives a whole second of data at
    // once.
    receiver.Send(rx.BuildBurst("PVT1B", 11) + rx.BuildOutput("HRSTATUS1B") + rx.BuildOutput("HRSATLIST1B") +
                  rx.BuildBurst("CHNLSTATUS1B", 11) + rx.BuildBurst("MEAS1B", 11) +
                  rx.BuildOutput("NMEAGGA") + rx.BuildOutput("NMEARMC"));
    // Waits up to kWaitMs, ten seconds, for the pseudo-terminal to take every byte.
    ASSERT_TRUE(receiver.WaitUntilSent(kWaitMs));
}

bool GuideProgramFixture::ReceiverHeard(const std::string& text) {
    // Searches all bytes the protocol reports as received, so the text may match any earlier
    // command as well.
    return receiver.Protocol().ReceivedBytes().find(text) != std::string::npos;
}

std::string GuideProgramFixture::TempPath(const char* name) const {
    return dir.filePath(QString::fromUtf8(name)).toStdString();
}
