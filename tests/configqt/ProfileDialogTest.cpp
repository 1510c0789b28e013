// The receiver-profile dialog against the simulated receiver: the handshake on show, a save
// while the receiver also streams NMEA and binary output, loading the file back, Use and Delete
// with their lists, and a save that times out.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>

#include "profiles/qt/CConfigureUserProfileDlg.h"
#include "platform/qt/DialogControl.h"
#include "platform/qt/QtPrompter.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeReceiverConnection.h"
#include "tests/support/FakeReceiverPortControl.h"
#include "tests/support/FakeRepeatingTimer.h"
#include "tests/supportqt/ReceiverDialogFixture.h"

namespace {

using ProfileDlg = CConfigureUserProfileDlg;

// Fixture for the profile dialog, built on a ProfileSession whose port, connection, timer and
// clock are all fakes. Time passes only when a test advances the clock and fires the timer,
// usually through TickUntil.
class ProfileDialogTest : public ReceiverDialogFixture {
  protected:
    void SetUp() override {
        ReceiverDialogFixture::SetUp();
        // The dialog is built after the base SetUp because it takes the fixture's services. The
        // path points into the fixture's folder, so each test has its own base.kpf.
        dialog = std::make_unique<ProfileDlg>(services, session, &window);
        path = dir.filePath(QStringLiteral("base.kpf"));
    }
    void TearDown() override {
        // The dialog is destroyed first, so the base TearDown's closing of the port and its final
        // Deliver run without it.
        dialog.reset();
        ReceiverDialogFixture::TearDown();
    }

    template <typename Widget>
    Widget* Get(int id) const {
        return FindControl<Widget>(*dialog, id);
    }
    // Ticks the session's timer on the moved clock until done holds or the ticks run out.
    bool TickUntil(const std::function<bool()>& done, int stepMs, int ticks = 60) {
        for (int i = 0; i < ticks && !done(); ++i) {
            // Because the condition never holds, this is a plain wait of up to 20 ms for incoming
            // lines.
            DrainUntil([] { return false; }, 20);
            clock.Advance(std::chrono::milliseconds(stepMs));
            timer.Fire();
        }
        Deliver();
        return done();
    }
    bool DrainUntil(const std::function<bool()>& done, int timeoutMs = kWaitMs) {
        return router.DrainUntil(done, timeoutMs);
    }
    void ShowAndHandshake() {
        Connect();
        dialog->show();
        ASSERT_TRUE(TickUntil([&] { return !dialog->Session().HandshakeRunning(); }, 1000));
        ASSERT_TRUE(dialog->Session().ReceiverFound());
        ASSERT_TRUE(receiver.Protocol().WaitForLine("[OUTPUT]??,ONCHANGE\r\n", kWaitMs));
    }
    std::string FileBytes() const {
        QFile file(path);
        // A file that cannot be opened reads as an empty string.
        if (!file.open(QIODevice::ReadOnly)) return {};
        return file.readAll().toStdString();
    }
    void WriteFile(const std::string& bytes) {
        // Opening a QFile WriteOnly truncates it, so the file holds exactly these bytes.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), qint64(bytes.size()));
    }
    bool Asked(const std::string& text) const {
        // Only an exact match counts, against any question the fake prompter recorded, in any
        // order.
        for (const auto& question : prompter.questions)
            if (question.text == text) return true;
        return false;
    }
    void SaveCurrent() {
        // This fills in the file name and picks the Save option. The save-current control is
        // checked through its "checked" property on a plain QWidget, so the helper does not depend
        // on its concrete button class. Save is clicked last.
        Get<QLineEdit>(ProfileDlg::kFileName)->setText(path);
        Get<QRadioButton>(ProfileDlg::kSaveOption)->click();
        FindControl<QWidget>(*dialog, ProfileDlg::kSaveCurrent)->setProperty("checked", true);
        Get<QPushButton>(ProfileDlg::kSave)->click();
    }

    FakeClock clock;
    ReceiverPortSettings receiverPort;
    // The PC's port and the connection session the session leaves a new rate to.
    FakeReceiverPortControl port;
    FakeReceiverConnection connection;
    FakeRepeatingTimer timer;
    // The session is declared after the fakes and settings it takes by reference, so they are
    // constructed before it. Moving it above them would hand it unbuilt objects.
    ProfileSession session{services, port, connection, receiverPort, timer, clock};
    std::unique_ptr<ProfileDlg> dialog;
    QString path;
};

TEST_F(ProfileDialogTest, SaveAmidStreamingKeepsOnlyProfileLinesAndLoadsBackTheSameCommands) {
    // The listing arrives with NMEA and binary output in between.
    SimulatedReceiverProtocol& protocol = receiver.Protocol();
    // BuildOutput gives the receiver's own framing of these outputs. The asserts make sure both
    // exist; otherwise the interleaving would test nothing.
    const std::string nmea = protocol.BuildOutput("NMEAGGA");
    const std::string binary = protocol.BuildOutput("PVT1B");
    ASSERT_FALSE(nmea.empty());
    ASSERT_FALSE(binary.empty());
    // For "OUTPUT" the listing sits between PROFILE_BEGIN and PROFILE_END, with NMEA before,
    // between and after it and a binary packet inside. Any other PROFILE argument gets only the
    // OK.
    protocol.Handle("PROFILE", [nmea, binary](SimReceiverState&, const SimCommand& command) -> std::string {
        if (command.arguments == "OUTPUT")
            return "[OK] PROFILE\r\n" + nmea + "[PROFILE_BEGIN]\r\n[OUTPUT]PVT1B,ONTIME,1*5A3C\r\n" + nmea +
                   binary + "[PRDGPSMODE]WAASEGNOS,ON*1B2C\r\n" + nmea + "[PROFILE_END]\r\n" + nmea;
        return "[OK] PROFILE\r\n";
    });
    ShowAndHandshake();
    SaveCurrent();
    // Right after the click the save is still running; it ends only once the listing has been
    // received.
    EXPECT_EQ(dialog->Session().Operation(), PROFILE_SAVE);
    ASSERT_TRUE(DrainUntil([&] { return dialog->Session().Operation() == PROFILE_NONE; }));
    EXPECT_TRUE(Asked("Save Complete."));
    const std::string saved = FileBytes();
    // Only the two lines between the markers are kept, in their order, each ending in "\r\r\n".
    // None of the NMEA, the binary packet or the markers reach the file.
    EXPECT_EQ(saved, "[OUTPUT]PVT1B,ONTIME,1*5A3C\r\r\n[PRDGPSMODE]WAASEGNOS,ON*1B2C\r\r\n");
    // The save's taking of every packet is gone with it.
    EXPECT_FALSE(session.TakesEveryPacket());

    Get<QRadioButton>(ProfileDlg::kLoadOption)->click();
    Get<QPushButton>(ProfileDlg::kLoad)->click();
    // The name shown for the loaded base.kpf is BASE.
    EXPECT_EQ(Get<QComboBox>(ProfileDlg::kProfileList)->currentText(), QStringLiteral("BASE"));
    // The load's sending is driven by the session timer, here in 100 ms ticks.
    ASSERT_TRUE(TickUntil([&] { return dialog->Session().Operation() == PROFILE_NONE; }, 100));
    EXPECT_TRUE(Asked("Load completed!"));
    // The receiver gets each command back with a plain "\r\n" ending, plus a SAVEAS under the name
    // BASE.
    for (const char* line : {"[OUTPUT]PVT1B,ONTIME,1*5A3C\r\n", "[PRDGPSMODE]WAASEGNOS,ON*1B2C\r\n",
                             "[PROFILE]SAVEAS,\"BASE\"\r\n"})
        EXPECT_TRUE(protocol.WaitForLine(line, kWaitMs)) << line;
    // This takes a picture only when the pictures variable is set.
    SavePicture(*dialog, QStringLiteral("dialogs3-profiles.png"));
}

// The save listens to "ALL" on top of the dialog's own reply names: a listed line that also has one
// of those names ("[USEPROFILE]") still reaches the dialog, and the file, once.
TEST_F(ProfileDialogTest, AListedLineWithOneOfTheDialogsReplyNamesIsSavedOnce) {
    receiver.Protocol().Handle("PROFILE", [](SimReceiverState&, const SimCommand& command) -> std::string {
        if (command.arguments == "OUTPUT")
            return "[OK] PROFILE\r\n[PROFILE_BEGIN]\r\n[USEPROFILE]\"BASE\"*1A2B\r\n"
                   "[OUTPUT]PVT1B,ONTIME,1*5A3C\r\n[PROFILE_END]\r\n";
        return "[OK] PROFILE\r\n";
    });
    ShowAndHandshake();
    SaveCurrent();
    ASSERT_TRUE(DrainUntil([&] { return dialog->Session().Operation() == PROFILE_NONE; }));
    EXPECT_TRUE(Asked("Save Complete."));
    // The line appears exactly once, ahead of the OUTPUT line, just as the receiver listed them.
    EXPECT_EQ(FileBytes(), "[USEPROFILE]\"BASE\"*1A2B\r\r\n[OUTPUT]PVT1B,ONTIME,1*5A3C\r\r\n");
}

TEST_F(ProfileDialogTest, ASaveThatTimesOutLeavesTheOldFileIntact) {
    // The reply has no PROFILE_END, so this save can only end by timing out. Every PROFILE
    // argument gets this same reply.
    receiver.Protocol().Handle("PROFILE", [](SimReceiverState&, const SimCommand&) {
        return std::string("[OK] PROFILE\r\n[PROFILE_BEGIN]\r\n[OUTPUT]PVT1B,ONTIME,1*5A3C\r\n");
    });
    // The old contents end in a plain "\r\n", so any rewrite by the save would show up in the
    // comparison.
    WriteFile("[OUTPUT]MEAS1B,ONTIME,1\r\n");
    ShowAndHandshake();
    SaveCurrent();
    ASSERT_TRUE(receiver.Protocol().WaitForLine("[PROFILE]OUTPUT\r\n", kWaitMs));
    // The request and the partial listing are both through before the clock starts moving toward
    // the time-out.
    ASSERT_TRUE(receiver.WaitUntilSent(kWaitMs));
    // The time-out has to come within 20 ticks of 1 s each.
    ASSERT_TRUE(TickUntil([&] { return dialog->Session().Operation() == PROFILE_NONE; }, 1000, 20));
    EXPECT_EQ(FileBytes(), "[OUTPUT]MEAS1B,ONTIME,1\r\n");
    EXPECT_FALSE(Asked("Save Complete."));
    // The time-out also drops the save's taking of every packet, just as a completed save does.
    EXPECT_FALSE(session.TakesEveryPacket());
}

TEST_F(ProfileDialogTest, ListUseAndDeleteFollowTheReceiver) {
    ShowAndHandshake();
    FindControl<QPushButton>(*dialog, ProfileDlg::kShowList)->click();
    QComboBox* list = Get<QComboBox>(ProfileDlg::kProfileList);
    // The list is filled from the receiver's answer. The default simulated receiver holds BASE and
    // ROVER, in that order.
    ASSERT_TRUE(DrainUntil([&] { return list->count() == 2; }));
    EXPECT_EQ(list->itemText(0), QStringLiteral("BASE"));
    EXPECT_EQ(list->itemText(1), QStringLiteral("ROVER"));

    // Use works on the selected entry, ROVER. The profile-in-use field changes only after the
    // receiver answers.
    list->setCurrentIndex(1);
    Get<QRadioButton>(ProfileDlg::kUseOption)->click();
    Get<QPushButton>(ProfileDlg::kUse)->click();
    ASSERT_TRUE(DrainUntil(
        [&] { return Get<QLineEdit>(ProfileDlg::kProfileInUse)->text() == QStringLiteral("ROVER"); }));
    EXPECT_TRUE(Asked("Use Profile Complete."));

    // Delete works on the selected entry, BASE. The test waits for both the message box and the
    // end of the operation.
    list->setCurrentIndex(0);
    Get<QRadioButton>(ProfileDlg::kDeleteOption)->click();
    Get<QPushButton>(ProfileDlg::kDelete)->click();
    ASSERT_TRUE(DrainUntil(
        [&] { return Asked("Delete Succeeded") && dialog->Session().Operation() == PROFILE_NONE; }));
    EXPECT_TRUE(receiver.Protocol().WaitForLine("[PROFILE]DELETE,\"BASE\"\r\n", kWaitMs));
    // After the delete, a bare "[USEPROFILE]" line also reaches the receiver.
    EXPECT_TRUE(receiver.Protocol().WaitForLine("[USEPROFILE]\r\n", kWaitMs));
    FindControl<QPushButton>(*dialog, ProfileDlg::kShowList)->click();
    // A fresh list holds only ROVER, so the delete changed the receiver's own state.
    ASSERT_TRUE(DrainUntil([&] { return list->count() == 1; }));
    EXPECT_EQ(list->itemText(0), QStringLiteral("ROVER"));
}

// Closing the dialog stops nothing: a save started in it completes while it is hidden, with its
// box, and showing it again shows the session as it is.
TEST_F(ProfileDialogTest, ASaveGoesOnWhileTheDialogIsClosed) {
    receiver.Protocol().Handle("PROFILE", [](SimReceiverState&, const SimCommand& command) -> std::string {
        if (command.arguments == "OUTPUT")
            return "[OK] PROFILE\r\n[PROFILE_BEGIN]\r\n[OUTPUT]PVT1B,ONTIME,1*5A3C\r\n[PROFILE_END]\r\n";
        // The two names in this answer fill the list that is requested later through the session.
        return "[OK] PROFILE\r\n[PROFILE]\"BASE\",\"ROVER\"\r\n";
    });
    ShowAndHandshake();
    SaveCurrent();
    ASSERT_EQ(session.Operation(), PROFILE_SAVE);
    // Close hides the dialog without destroying it, so the dialog pointer and its session stay
    // usable.
    FindControl<QPushButton>(*dialog, CConfigureBaseDlg::kCloseButtonId)->click();
    ASSERT_FALSE(dialog->isVisible());
    ASSERT_TRUE(DrainUntil([&] { return session.Operation() == PROFILE_NONE; }));
    EXPECT_TRUE(Asked("Save Complete."));
    EXPECT_EQ(FileBytes(), "[OUTPUT]PVT1B,ONTIME,1*5A3C\r\r\n");

    // The list is requested through the session directly, while the dialog is still hidden.
    session.RequestProfileList();
    ASSERT_TRUE(DrainUntil([&] { return session.State().profiles.size() == 2; }));
    dialog->show();
    // Showing the dialog fills the list from the session's current state.
    EXPECT_EQ(Get<QComboBox>(ProfileDlg::kProfileList)->count(), 2);
}

struct EditFailureCase {
    const char* name;  // in the test's folder; "" for an empty edit
    const char* text;  // with %1 for the whole path
};

TEST_F(ProfileDialogTest, EditProfileFileSaysWhyTheFileCannotBeOpened) {
    // Writing base.kpf here makes the "base.kpf/rover.kpf" case use an existing file as its
    // folder.
    WriteFile("[DATUM]WGS84\r\n");
    // The cases run in order with exact texts. "." names the test's folder itself, which is
    // reported as a path that was not found.
    const EditFailureCase cases[] = {
        {"", "The Profile File Name is empty. Please choose a file and try again"},
        {"rover.kpf", "File %1 was not found."},
        {"absent/rover.kpf", "The specified path for %1 was not found."},
        {"base.kpf/rover.kpf", "The specified path for %1 was not found."},
        {".", "The specified path for %1 was not found."},
    };
    for (const EditFailureCase& c : cases) {
        // Clearing the questions makes each case prove exactly one box.
        prompter.questions.clear();
        // An empty name yields an empty QString rather than the folder's path.
        const QString file = *c.name != '\0' ? dir.filePath(QString::fromLatin1(c.name)) : QString();
        Get<QLineEdit>(ProfileDlg::kFileName)->setText(file);
        FindControl<QPushButton>(*dialog, ProfileDlg::kEditFile)->click();
        ASSERT_EQ(prompter.questions.size(), 1u) << c.name;
        EXPECT_EQ(prompter.questions[0].text, QString::fromLatin1(c.text).arg(file).toStdString());
    }
    // None of the failing names got as far as opening a document.
    EXPECT_TRUE(prompter.openedDocuments.empty());

    prompter.questions.clear();
    // For an existing file no box appears, and the fake prompter records the path once as opened.
    Get<QLineEdit>(ProfileDlg::kFileName)->setText(path);
    FindControl<QPushButton>(*dialog, ProfileDlg::kEditFile)->click();
    EXPECT_TRUE(prompter.questions.empty());
    EXPECT_EQ(prompter.openedDocuments, std::vector<std::string>{path.toStdString()});

    // The fake's open now fails. The edit still holds the existing path, so only the generic error
    // can show.
    prompter.SetOpenResult(false);
    FindControl<QPushButton>(*dialog, ProfileDlg::kEditFile)->click();
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text,
              "An unexpected error occurred trying to open file " + path.toStdString() + ".");
}

// The box as the program shows it, through the desktop's message box.
TEST_F(ProfileDialogTest, TheMissingFileBoxShowsTheNameAsPlainText) {
    QtPrompter desktop;
    // A real QtPrompter stands in for the fake one, so a real QMessageBox appears. The other
    // services are the fixture's own.
    ProfileDlg shown(
        ReceiverWindowServices{router, configurator.Link(), configurator.Events(), desktop, model}, session,
        &window);
    shown.show();
    // The name holds markup and an entity, which only plain text shows literally.
    const QString file = dir.filePath(QStringLiteral("<b>rover&amp;.kpf"));
    FindControl<QLineEdit>(shown, ProfileDlg::kFileName)->setText(file);
    QString boxText;
    bool plain = false;
    // The box is modal, so the click below returns only after the box closes. This zero-delay
    // timer runs inside the box's event loop, reads the box and accepts it. If no modal box is
    // active, nothing is read and both expectations fail.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        boxText = box->text();
        plain = box->textFormat() == Qt::PlainText;
        SavePicture(shown, QStringLiteral("profiles-edit-failure-dialog.png"));
        SavePicture(*box, QStringLiteral("profiles-edit-failure-box.png"));
        box->accept();
    });
    FindControl<QPushButton>(shown, ProfileDlg::kEditFile)->click();
    EXPECT_EQ(boxText.toStdString(), QStringLiteral("File %1 was not found.").arg(file).toStdString());
    EXPECT_TRUE(plain);
}

}  // namespace
