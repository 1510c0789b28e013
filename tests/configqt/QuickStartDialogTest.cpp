// The quick-start dialogs against the simulated receiver: the current solution fills the
// position, Start opens the status dialog, which is subscribed before the start goes out and
// polls until the run completes; a receiver that stays idle runs it into the time-out.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "receiversetup/QuickStartSession.h"
#include "receiversetup/qt/CConfigureQJVQuickStartDlg.h"
#include "receiversetup/qt/CConfigureQJVQuickStartStatusDlg.h"
#include "platform/qt/DialogControl.h"
#include "tests/sim/SimQuickStartCommands.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeRepeatingTimer.h"
#include "tests/supportqt/ReceiverDialogFixture.h"
#include "widgets/CQZTLatLonControl.h"

namespace {

using QuickStartDlg = CConfigureQJVQuickStartDlg;
using StatusDlg = CConfigureQJVQuickStartStatusDlg;

// Fixture for the quick-start dialog, built on a QuickStartSession with a fake timer and clock. A
// poll goes out only when the test fires the timer, and the end delay passes only when the clock
// is advanced.
class QuickStartDialogTest : public ReceiverDialogFixture {
  protected:
    void SetUp() override {
        ReceiverDialogFixture::SetUp();
        dialog = std::make_unique<QuickStartDlg>(services, session, &window);
    }
    void TearDown() override {
        dialog.reset();
        ReceiverDialogFixture::TearDown();
    }
    // The status dialog is null before Start and after the run has ended. The helpers below
    // dereference it, so they are called only while it is open.
    StatusDlg* Status() const { return dialog->StatusDialog(); }
    QString StatusText() const { return FindControl<QLineEdit>(*Status(), StatusDlg::kStatus)->text(); }
    int Progress() const { return FindControl<QProgressBar>(*Status(), StatusDlg::kProgress)->value(); }
    size_t Polls() {
        size_t count = 0;
        // Counts only exact poll lines among all the lines the receiver has seen so far.
        for (const std::string& line : receiver.Protocol().Lines()) count += line == "[QJVQUICKSTART]\r\n";
        return count;
    }
    // One tick of the poll timer and the answer it brings, delivered: every answer changes the
    // idle count, the status text or the progress.
    void Poll() {
        // The state is captured before the tick, so that both the poll and its answer can be
        // checked against it.
        const size_t before = Polls();
        const size_t received = receiver.Protocol().ReceivedBytes().size();
        const int idle = session.State().idlePolls;
        const QString text = StatusText();
        const int progress = Progress();
        timer.Fire();
        // This waits until the received bytes have grown by one poll line's length, so the count
        // below sees the new poll.
        ASSERT_TRUE(receiver.Protocol().WaitForReceived(received + std::string("[QJVQUICKSTART]\r\n").size(),
                                                        kWaitMs));
        ASSERT_EQ(Polls(), before + 1);
        // Draining stops at the first visible change. An answer that changes none of the three
        // fails the step.
        ASSERT_TRUE(DrainUntil([&] {
            return session.State().idlePolls != idle || StatusText() != text || Progress() != progress;
        }));
    }
    // Starts from the shown dialog and waits for the acknowledgement to start the polling.
    void StartRun() {
        FindControl<QPushButton>(*dialog, QuickStartDlg::kStart)->click();
        ASSERT_NE(Status(), nullptr);
        EXPECT_TRUE(Status()->isVisible());
        // Polling starts only once the start is acknowledged, which shows as an active timer.
        ASSERT_TRUE(DrainUntil([&] { return timer.IsActive(); }));
    }
    // Ticks the ending run until the status dialog has gone.
    void EndRun() {
        // The first tick leaves the status dialog open. Only after the clock passes kEndDelayMs
        // does the next tick remove it.
        timer.Fire();
        ASSERT_NE(Status(), nullptr);
        clock.Advance(std::chrono::milliseconds(QuickStartSession::kEndDelayMs));
        timer.Fire();
        EXPECT_EQ(Status(), nullptr);
    }

    FakeClock clock;
    FakeRepeatingTimer timer;
    // The session is declared after the timer and clock it takes, so they are built first.
    QuickStartSession session{services, timer, clock};
    std::unique_ptr<QuickStartDlg> dialog;
};

TEST_F(QuickStartDialogTest, CurrentSolutionFillsThePositionAndTheRunCompletes) {
    Connect();
    dialog->show();
    FindControl<QPushButton>(*dialog, QuickStartDlg::kUseCurrentSolution)->click();
    // A nonzero height is taken as the sign that the solution's answer has arrived.
    ASSERT_TRUE(DrainUntil([&] { return dialog->LatLon().GetHeight() != 0; }));
    EXPECT_DOUBLE_EQ(dialog->LatLon().GetLatitude(), -33.5);
    EXPECT_DOUBLE_EQ(dialog->LatLon().GetLongitude(), 151.25);
    EXPECT_DOUBLE_EQ(dialog->LatLon().GetHeight(), 42.5);
    SavePicture(*dialog, QStringLiteral("dialogs3-quickstart.png"));

    StartRun();
    // The position goes out as degrees, minutes and seconds. -33.5 becomes -33,30,0.000000 and
    // 151.25 becomes 151,15,0.000000, followed by the height 42.500000 and ITRF.
    EXPECT_TRUE(receiver.Protocol().WaitForLine(
        "[QJVQUICKSTART]START,-33,30,0.000000,151,15,0.000000,42.500000,ITRF\r\n", kWaitMs));
    Poll();
    EXPECT_EQ(StatusText(), QStringLiteral("Waiting for sufficient measurements..."));
    // Close stays disabled while the run is in progress.
    EXPECT_FALSE(FindControl<QPushButton>(*Status(), StatusDlg::kClose)->isEnabled());
    Poll();
    EXPECT_EQ(StatusText(), QStringLiteral("Quick start in progress..."));
    EXPECT_EQ(Progress(), 25);
    Poll();
    EXPECT_EQ(Progress(), 75);
    SavePicture(*Status(), QStringLiteral("dialogs3-quickstart-status.png"));
    Poll();
    EXPECT_EQ(StatusText(), QStringLiteral("Quick start completed!"));
    EXPECT_EQ(Progress(), 100);
    // A completed run stops the poll timer.
    EXPECT_FALSE(timer.IsActive());
    QPushButton* close = FindControl<QPushButton>(*Status(), StatusDlg::kClose);
    ASSERT_TRUE(close->isEnabled());
    close->click();
    EndRun();
    // Ending the run removes only the status dialog; the quick-start dialog stays open.
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(QuickStartDialogTest, AReceiverThatStaysIdleRunsIntoTheTimeOut) {
    // Every poll is answered with the same single status of six zero fields.
    AddQuickStartCommands(receiver.Protocol(), {"0,0,0,0,0,0"});
    Connect();
    dialog->show();
    StartRun();
    // Each of the kMaxIdlePolls polls shows "Idling...". The one after them ends the run as timed
    // out, with the progress at 100.
    for (int poll = 0; poll < QuickStartSession::kMaxIdlePolls; ++poll) {
        Poll();
        ASSERT_EQ(StatusText(), QStringLiteral("Idling...")) << poll;
    }
    Poll();
    EXPECT_EQ(StatusText(), QStringLiteral("Quick start timed out"));
    EXPECT_EQ(Progress(), 100);
    EndRun();
}

TEST_F(QuickStartDialogTest, StartWithoutALinkOpensNoStatusDialog) {
    // Without Connect no port is open, so Start asks one question and creates no status dialog.
    dialog->show();
    FindControl<QPushButton>(*dialog, QuickStartDlg::kStart)->click();
    EXPECT_EQ(Status(), nullptr);
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text, "Port is not open!");
}

}  // namespace
