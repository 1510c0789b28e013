// The connection, logging and playback dialogs and the receiver dialogs as a user meets them: each
// opened from its menu or toolbar command in the whole program, working with the simulated
// receiver. TESSAVIEW_GUIDE_PICTURES keeps a picture of each.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QString>
#include <filesystem>
#include <ostream>
#include <string>

#include "receiversetup/qt/CConfigureAlm1BDlg.h"
#include "receiversetup/qt/CConfigureBrasketBattery.h"
#include "receiversetup/qt/CConfigureBrasketRadio.h"
#include "connection/qt/CConfigureCOMPortDlg.h"
#include "logging/qt/CConfigureLoggingDlg.h"
#include "receiversetup/qt/CConfigureNavModeDlg.h"
#include "receiversetup/qt/CConfigureQJVQuickStartDlg.h"
#include "playback/qt/CConfigureSimulationDlg.h"
#include "profiles/qt/CConfigureUserProfileDlg.h"
#include "streamshare/qt/CGpsdShareBox.h"
#include "streamshare/qt/CStreamShareDlg.h"
#include "frameapi/CatalogIds.h"
#include "platform/qt/DialogControl.h"
#include "shell/CCommunicationWnd.h"
#include "shell/CDockBarTools.h"
#include "shell/CMainFrame.h"
#include "shell/CPaneTrafficList.h"
#include "app/TessaviewViews.h"
#include "shell/ViewToolCatalog.h"
#include "tests/app/GuidePicture.h"
#include "tests/app/GuideProgramFixture.h"
#include "tests/support/FreeTcpPort.h"
#include "tests/support/ShareTestClient.h"
#include "tests/support/rinex/RinexFixtureLog.h"
#include "tests/supportqt/MainFrameTestProbe.h"
#include "tests/supportqt/PumpEvents.h"

namespace {

namespace fs = std::filesystem;

// Adds nothing to GuideProgramFixture. The tests below reach the whole program through its frame,
// and the simulated receiver through receiver, parts and prompter.
class GuideDialogPicturesTest : public GuideProgramFixture {};

TEST_F(GuideDialogPicturesTest, TheConnectionDialogConnectsToTheReceiverAndShowsTheConnectedLook) {
    // At the simulator's own speed, which the dialog offers first.
    ASSERT_TRUE(receiver.SetLineSpeed(57600));
    // The connection dialog is expected to still be shown after connecting, so that it can be
    // pictured in its connected state.
    ConnectThroughDialog(true);
    CConfigureCOMPortDlg& dialog = ConnectionDialog();
    EXPECT_TRUE(dialog.isVisible());
    // The receiver must have heard the program's "[PING]" line while the connection was made.
    EXPECT_TRUE(ReceiverHeard("[PING]\r\n"));
    // Once connected, the main window's title ends with the receiver's SlavePath.
    EXPECT_TRUE(frame->windowTitle().endsWith(QString::fromStdString(receiver.SlavePath())));
    EXPECT_TRUE(dialog.Control(CConfigureCOMPortDlg::kDisconnect)->isEnabled());
    SaveGuidePicture(dialog, QStringLiteral("connection.png"));
}

// The share server hands out every byte the receiver sends, to each client. bytesSent counts per
// client, so with two clients it reaches twice the streamed size. For example, 3000 streamed bytes
// give each client 3000 and bytesSent 6000.
TEST_F(GuideDialogPicturesTest, ShareGivesTheReceiversStreamToOtherProgramsWhileTessaviewShowsIt) {
    ConnectThroughDialog(true);
    CConfigureCOMPortDlg& connection = ConnectionDialog();
    // The Share button belongs to the connection dialog and opens the share dialog, which is then
    // reached through ShareDialog().
    qobject_cast<QPushButton*>(connection.Control(CConfigureCOMPortDlg::kShare))->click();
    CStreamShareDlg* share = connection.ShareDialog();
    ASSERT_NE(share, nullptr);
    ASSERT_TRUE(share->isVisible());
    const int port = FreeTcpPort();
    qobject_cast<QSpinBox*>(share->Control(CStreamShareDlg::kPortSpin))->setValue(port);
    qobject_cast<QPushButton*>(share->Control(CStreamShareDlg::kStart))->click();
    auto* status = qobject_cast<QLabel*>(share->Control(CStreamShareDlg::kStatusLine));
    // On failure, the status line tells why the server did not start.
    ASSERT_TRUE(parts.Sessions().Share().IsRunning()) << status->text().toStdString();

    // Two programs read the stream, as RTKLIB and gpsd would.
    ShareTestClient first(port);
    ShareTestClient second(port);
    auto* clients = qobject_cast<QListWidget*>(share->Control(CStreamShareDlg::kClientList));
    // Both clients must be listed before anything is streamed. A byte sent earlier would miss a
    // client, and the exact size checks below would never hold.
    ASSERT_TRUE(PumpUntil([&] { return clients->count() == 2; }));
    // The receiver's byte count is taken here, so that only the two seconds streamed next are
    // expected at the clients.
    const size_t before = receiver.SentBytes().size();
    StreamSecond();
    StreamSecond();
    const size_t streamed = receiver.SentBytes().size() - before;
    ASSERT_TRUE(PumpUntil([&] {
        first.Pump();
        second.Pump();
        return first.Received().size() == streamed && second.Received().size() == streamed &&
               parts.Sessions().Share().Status().bytesSent == 2 * streamed;
    }));
    // Only the first client is compared byte for byte. The second is held to the same size in the
    // wait above.
    EXPECT_TRUE(first.Received() == receiver.SentBytes().substr(before));
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("Listening on 127.0.0.1:%1: 2 clients").arg(port)));

    // And a gpsd client, as xgps or cgps would be, watching the receiver's solutions.
    const int gpsdPort = FreeTcpPort();
    // The gpsd controls are looked up through the share dialog, though their ids come from
    // CGpsdShareBox.
    qobject_cast<QSpinBox*>(share->Control(CGpsdShareBox::kGpsdPortSpin))->setValue(gpsdPort);
    qobject_cast<QPushButton*>(share->Control(CGpsdShareBox::kGpsdStart))->click();
    auto* gpsdStatus = qobject_cast<QLabel*>(share->Control(CGpsdShareBox::kGpsdStatusLine));
    ASSERT_TRUE(parts.Sessions().Gpsd().IsRunning()) << gpsdStatus->text().toStdString();
    ShareTestClient watcher(gpsdPort);
    // A gpsd ?WATCH request enabling JSON reports. The watcher only counts as a client in the
    // status line after it has sent this.
    watcher.Send("?WATCH={\"enable\":true,\"json\":true};\n");
    ASSERT_TRUE(PumpUntil([&] {
        // Pumping the watcher drains whatever the gpsd server sends it while the status is
        // awaited.
        watcher.Pump();
        return gpsdStatus->text().startsWith(
            QStringLiteral("Listening on 127.0.0.1:%1: 1 client").arg(gpsdPort));
    })) << gpsdStatus->text().toStdString();
    SaveGuidePicture(*share, QStringLiteral("share.png"));
    // Both servers are stopped explicitly once the picture is taken.
    parts.Sessions().Share().Stop();
    parts.Sessions().Gpsd().Stop();
}

// Logging starts as soon as Start is pressed, but the file only opens at the first position. The
// test streams a second, waits for the file, then streams another second before checking.
TEST_F(GuideDialogPicturesTest, DataLoggingRecordsTheReceiversStreamIntoAFile) {
    ConnectThroughDialog();
    frame->OnCommand(CommandId::kDataLogging);
    auto* dialog =
        qobject_cast<CConfigureLoggingDlg*>(MainFrameTestProbe(*frame).GetToolsBand()->GetLoggingDialog());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    qobject_cast<QLineEdit*>(dialog->Control(CConfigureLoggingDlg::kNameEdit))
        ->setText(QStringLiteral("ROVER.DAT"));
    qobject_cast<QLineEdit*>(dialog->Control(CConfigureLoggingDlg::kDirectoryEdit))
        ->setText(QString::fromStdString(TempPath("logs")));
    // The log folder is created before Start is pressed.
    fs::create_directory(TempPath("logs"));
    // With this box cleared, the dialog stays open while logging, so that it can be queried and
    // pictured.
    qobject_cast<QCheckBox*>(dialog->Control(CConfigureLoggingDlg::kCloseWhenLogging))->setChecked(false);
    qobject_cast<QAbstractButton*>(dialog->Control(CConfigureLoggingDlg::kStart))->click();
    // Start must not have raised any question box.
    EXPECT_TRUE(prompter.questions.empty());
    StreamSecond();
    // The file opens on the first position, at whose GPS date its folder is named.
    ASSERT_TRUE(PumpUntil([&] { return dialog->IsLoggingActive(); }));
    // A second of the stream into the open file; the line after it has passed the log once the
    // "Communication" pane shows it.
    StreamSecond();
    // "[SYNC]" marks the end of the second streamed just before it. Once the Communication pane
    // lists it, everything before it has passed the log.
    receiver.Send("[SYNC]\r\n");
    const CPaneTrafficList* traffic = MainFrameTestProbe(*frame).GetCommunicationWnd()->GetTree();
    ASSERT_TRUE(PumpUntil([&] {
        // The search starts at the pane's first row, stops at one hit, and matches rows that
        // contain the text.
        return !traffic->model()
                    ->match(traffic->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("[SYNC]"), 1,
                            Qt::MatchContains)
                    .empty();
    }));
    EXPECT_TRUE(MainFrameTestProbe(*frame).IsLogging());
    const fs::path file = dialog->CurrentFile();
    // The folder is named by GPS date, but the file keeps the name typed into the dialog.
    EXPECT_EQ(file.filename(), "ROVER.DAT");
    SaveGuidePicture(*dialog, QStringLiteral("logging.png"));
    // Logging is stopped, and the wait for it to end comes before the file size is read.
    dialog->StopLogging();
    ASSERT_TRUE(PumpUntil([&] { return !dialog->IsLoggingActive(); }));
    // The burst of frames went into the file.
    EXPECT_GT(fs::file_size(file), 1000u);
}

// A fixture log is written and then played through the simulation dialog. The picture is taken
// while playback is under way, and the test then stops it.
TEST_F(GuideDialogPicturesTest, PlaybackPlaysALogThroughTheViewsAsIfAReceiverSentIt) {
    const std::string log = TempPath("day.dat");
    std::string error;
    ASSERT_TRUE(WriteFixtureLogFile(log, {}, &error)) << error;
    frame->OnCommand(CommandId::kToolSimulation);
    auto* dialog = qobject_cast<CConfigureSimulationDlg*>(
        MainFrameTestProbe(*frame).FindConfigDialog(ToolId::kSimulation));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    qobject_cast<QLineEdit*>(dialog->Control(CConfigureSimulationDlg::kFileEdit))
        ->setText(QString::fromStdString(log));
    // From the stopped state this starts playback.
    dialog->OnPlayPause();
    // Waits until playback has moved past position 10000, so that the picture shows it running.
    ASSERT_TRUE(PumpUntil([&] { return parts.Sessions().Playback().Status().position > 10000; }));
    EXPECT_EQ(frame->GetSimulationState(), PlaybackState::Playing);
    SaveGuidePicture(*dialog, QStringLiteral("playback.png"));
    dialog->StopPlayback();
    EXPECT_EQ(frame->GetSimulationState(), PlaybackState::Stopped);
}

// One receiver dialog to open, optionally press a button in, and picture.
struct ReceiverDialogCase {
    // File name of the picture, which also names the test case.
    const char* picture;
    // The command of its menu item or toolbar button.
    int command;
    // The button the user presses first, 0 for none, and the request the receiver then hears.
    int press;
    // Text looked for in what the receiver heard; empty skips the wait.
    const char* request;
    // What the receiver was told before, by the user or its maker.
    const char* earlier = "";
};

// Named by its picture in the test's output.
void PrintTo(const ReceiverDialogCase& c, std::ostream* out) { *out << c.picture; }

// The almanac dialog is only opened and pictured. The radio case alone feeds the receiver an
// earlier line.
const ReceiverDialogCase kReceiverDialogs[] = {
    {"profiles.png", CommandId::kViewEditProfile, CConfigureUserProfileDlg::kShowList, "[PROFILE]"},
    {"almanac.png", CommandId::kToolAlmanac, 0, ""},
    {"quick-start.png", CommandId::kToolQuickStart, CConfigureQJVQuickStartDlg::kUseCurrentSolution,
     "[SETPOSITION]"},
    {"navigation-modes.png", CommandId::kToolNavigationModes, CConfigureNavModeDlg::kRetrieve,
     "[PRDGPSMODE]"},
    {"radio.png", CommandId::kToolRadio, CConfigureBrasketRadio::kRetrieve, "RADIOSTAT",
     "[RADIO]ON,450.125,500,-100,12,25.0,1\r\n"},
    {"batteries.png", CommandId::kToolBatteries, CConfigureBrasketBattery::kRequestStatus, "BATSTAT"},
};

class GuideReceiverDialogPictureTest : public GuideProgramFixture,
                                       public ::testing::WithParamInterface<ReceiverDialogCase> {
  protected:
    // Finds the dialog a command opened. The profile dialog lives on the tools band; every other
    // dialog is found through the catalog row's targetId. Returns null for a command without a
    // catalog row.
    QDialog* Shown(int command) const {
        if (command == CommandId::kViewEditProfile)
            return MainFrameTestProbe(*frame).GetToolsBand()->GetProfileDialog();
        const ViewToolCatalog::Row* row = TessaviewViews::Catalog().FindByCommand(command);
        return row != nullptr ? MainFrameTestProbe(*frame).FindConfigDialog(row->targetId) : nullptr;
    }
};

TEST_P(GuideReceiverDialogPictureTest, TheDialogOpensFromItsCommandAndAsksTheReceiver) {
    const ReceiverDialogCase& c = GetParam();
    // Fed to the simulated receiver before connecting, so its state is already set when the
    // program first talks to it.
    receiver.Protocol().Receive(c.earlier);
    ConnectThroughDialog();
    // A second of the stream reaches the program before the dialog opens.
    StreamSecond();
    frame->OnCommand(c.command);
    QDialog* dialog = Shown(c.command);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return dialog->isVisible(); }));
    EXPECT_FALSE(dialog->windowTitle().isEmpty());
    if (c.press != 0) {
        auto* button = FindControl<QAbstractButton>(*dialog, c.press);
        ASSERT_NE(button, nullptr);
        // The button must already be usable when the dialog first shows.
        ASSERT_TRUE(button->isEnabled());
        button->click();
    }
    if (*c.request != '\0') {
        ASSERT_TRUE(PumpUntil([&] { return ReceiverHeard(c.request); })) << c.request;
    }
    // The pause lets replies reach the dialog before the picture is taken.
    PumpFor(std::chrono::milliseconds(300));  // replies settle into what is shown
    SaveGuidePicture(*dialog, QString::fromUtf8(c.picture));
}

// One test per table row, each named from its picture by GuidePictureTestName.
INSTANTIATE_TEST_SUITE_P(EachReceiverDialog, GuideReceiverDialogPictureTest,
                         ::testing::ValuesIn(kReceiverDialogs),
                         [](const ::testing::TestParamInfo<ReceiverDialogCase>& info) {
                             return GuidePictureTestName(info.param.picture);
                         });

}  // namespace
