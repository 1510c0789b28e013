// The guarded close of the main frame: its three questions and the bounded wait.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QTimer>

#include "app/ConnectionStateAdapter.h"
#include "flexio/FlexIOMessages.h"
#include "shell/CMainFrame.h"
#include "tests/shell/FrameTestFixture.h"
#include "tests/supportqt/MainFrameTestProbe.h"
#include "tests/supportqt/PumpEvents.h"

namespace {

// The three expected questions. The buttons check below compares pointers, so a case must use
// these constants themselves.
const char* const kFirmwareText = "A Firmware Downline Load is in progress.\nPlease Stop It Before Exiting";
const char* const kLoggingText = "Logging is in progress.\nAre you sure you want to exit?";
const char* const kPortText = "The data communications port is active.\nAre you sure you want to exit?";

// Records the stop and disconnect requests; the flags clear after a delay (ms), at once (0), or
// never (-1). The port is opened and closed by the I/O layer's events, as in the program.
class GuardedFrame : public CMainFrame {
  public:
    // The adapter gets the frame's router and state, so the connection events it is sent change
    // the frame's port flag the way the program's I/O events do.
    GuardedFrame(const ReceiverWindowServices& services, SessionShutdown& sessions, ProfileStore& profile,
                 AppState& state, MainFrameParts* parts)
        : CMainFrame(services, sessions, profile, state, parts), events{services.router, state} {}

    // Sends the serial-opened event, which marks the port active.
    void OpenPort() { events.OnConnectionEvent(FLEXIO_SERIAL_OPENED, nullptr); }

    // Delays in milliseconds for StopLogging and DisconnectPort to clear their flags: 0 at once,
    // above 0 by a single-shot timer, and below 0 never.
    int stopDelay = 0;
    int disconnectDelay = 0;
    int stops = 0;
    int disconnects = 0;
    int closesAccepted = 0;
    // Set in closeEvent to whether logging and the port were both off when the close was accepted.
    bool flagsClearAtClose = false;

  protected:
    // Counts the stop request; clearing the log file later is what turns logging off.
    void StopLogging() override {
        ++stops;
        Clear(stopDelay, [this] { SetLogFile(QString()); });
    }
    void DisconnectPort() override {
        ++disconnects;
        // The serial-closed event, sent after the delay, marks the port inactive.
        Clear(disconnectDelay, [this] { events.OnConnectionEvent(FLEXIO_SERIAL_CLOSED, nullptr); });
    }
    void closeEvent(QCloseEvent* event) override {
        // The base class decides the close; this override only records what it decided.
        CMainFrame::closeEvent(event);
        if (event->isAccepted()) {
            ++closesAccepted;
            flagsClearAtClose =
                !MainFrameTestProbe(*this).IsLogging() && !MainFrameTestProbe(*this).IsPortActive();
        }
    }

  private:
    ConnectionStateAdapter events;

    // With a negative delay neither branch runs and the flag is never cleared. Because the timer
    // is given this as its context, it does not fire after the frame is gone.
    template <typename F>
    void Clear(int delay, F clear) {
        if (delay == 0) clear();
        if (delay > 0) QTimer::singleShot(delay, this, clear);
    }
};

using CMainFrameCloseTest = FrameTestFixture<GuardedFrame>;

struct CloseCase {
    const char* name;
    bool firmware;
    bool logging;
    bool port;
    // Answers are queued in order and used one per question; questions lists the texts expected,
    // also in order.
    std::vector<PromptAnswer> answers;
    std::vector<const char*> questions;
    int stops;
    int disconnects;
    bool closes;
};

class CloseAnswerTest : public CMainFrameCloseTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseAnswerTest, QuestionsAndAnswersDecideTheClose) {
    const CloseCase& c = GetParam();
    frame->show();
    frame->SetFirmwareLoadActive(c.firmware);
    if (c.logging) frame->SetLogFile(QStringLiteral("/tmp/run.DAT"));
    if (c.port) frame->OpenPort();
    // The flags are set before close so that the guard sees them; answers are queued ahead of its
    // questions.
    for (PromptAnswer answer : c.answers) prompter.QueueAnswer(answer);

    frame->close();
    // When a close is expected it may finish only after the flags clear, so the events are pumped
    // until closeEvent accepts.
    if (c.closes) {
        EXPECT_TRUE(PumpUntil([&] { return frame->closesAccepted > 0; }));
    }

    ASSERT_EQ(prompter.questions.size(), c.questions.size());
    for (size_t i = 0; i < c.questions.size(); ++i) {
        EXPECT_EQ(prompter.questions[i].text, c.questions[i]);
        EXPECT_EQ(prompter.questions[i].caption, "Tessaview");
        // Only the firmware question offers just OK; the logging and port questions offer Yes and
        // No.
        EXPECT_EQ(prompter.questions[i].buttons,
                  c.questions[i] == kFirmwareText ? PromptButtons::Ok : PromptButtons::YesNo);
    }
    EXPECT_EQ(frame->stops, c.stops);
    EXPECT_EQ(frame->disconnects, c.disconnects);
    EXPECT_EQ(frame->closesAccepted, c.closes ? 1 : 0);
    EXPECT_EQ(frame->isVisible(), !c.closes);
    // The frame's timer stops only when the frame really closes.
    EXPECT_EQ(MainFrameTestProbe(*frame).IsTimerRunning(), !c.closes);
}

using A = PromptAnswer;
// Each case's name becomes the suffix of its test name. With a firmware load active, the close is
// refused after one OK whatever else runs; No to logging asks nothing more; Cancel on the port
// question counts as No.
INSTANTIATE_TEST_SUITE_P(
    Paths, CloseAnswerTest,
    ::testing::Values(
        CloseCase{"NothingActiveClosesWithoutAsking", false, false, false, {}, {}, 0, 0, true},
        CloseCase{
            "FirmwareLoadRefusesWhateverElseRuns", true, true, true, {A::Ok}, {kFirmwareText}, 0, 0, false},
        CloseCase{"LoggingNoKeepsLoggingAndAsksNothingMore",
                  false,
                  true,
                  true,
                  {A::No},
                  {kLoggingText},
                  0,
                  0,
                  false},
        CloseCase{"LoggingYesPortNoKeepsLoggingAndTheLink",
                  false,
                  true,
                  true,
                  {A::Yes, A::No},
                  {kLoggingText, kPortText},
                  0,
                  0,
                  false},
        CloseCase{"LoggingYesPortCancelKeepsLoggingAndTheLink",
                  false,
                  true,
                  true,
                  {A::Yes, A::Cancel},
                  {kLoggingText, kPortText},
                  0,
                  0,
                  false},
        CloseCase{"LoggingYesPortYesCloses",
                  false,
                  true,
                  true,
                  {A::Yes, A::Yes},
                  {kLoggingText, kPortText},
                  1,
                  1,
                  true},
        CloseCase{"LoggingYesCloses", false, true, false, {A::Yes}, {kLoggingText}, 1, 0, true},
        CloseCase{"PortNoKeepsTheLink", false, false, true, {A::No}, {kPortText}, 0, 0, false},
        CloseCase{"PortCancelCountsAsNo", false, false, true, {A::Cancel}, {kPortText}, 0, 0, false},
        CloseCase{"PortYesCloses", false, false, true, {A::Yes}, {kPortText}, 0, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CMainFrameCloseTest, CloseWaitsForAFlagThatClearsLaterWithoutBlocking) {
    frame->show();
    frame->disconnectDelay = 300;
    // Far beyond the test's time-out: only the cleared flag can end this wait in time.
    MainFrameTestProbe(*frame).SetCloseWaitLimit(600000);
    frame->OpenPort();
    // Yes to the port question calls DisconnectPort, whose flag clears after 300 ms.
    prompter.QueueAnswer(PromptAnswer::Yes);

    EXPECT_FALSE(frame->close());
    // close() came back with the port still active: the wait polls instead of blocking.
    EXPECT_TRUE(MainFrameTestProbe(*frame).IsPortActive());
    EXPECT_TRUE(MainFrameTestProbe(*frame).IsWaitingToClose());
    EXPECT_TRUE(frame->isVisible());
    // A second close request while waiting asks nothing again.
    frame->close();
    // Only the one port question was asked.
    EXPECT_EQ(prompter.questions.size(), 1u);

    // The timer clears the port, the frame closes, and both flags are off at that moment.
    ASSERT_TRUE(PumpUntil([&] { return frame->closesAccepted > 0; }));
    EXPECT_TRUE(frame->flagsClearAtClose);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(frame->disconnects, 1);
}

TEST_F(CMainFrameCloseTest, CloseGivesUpWaitingOnAFlagThatNeverClears) {
    frame->show();
    // Logging never clears, so the wait can end only at the frame's own limit.
    frame->stopDelay = -1;
    frame->SetLogFile(QStringLiteral("/tmp/run.DAT"));
    prompter.QueueAnswer(PromptAnswer::Yes);

    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(MainFrameTestProbe(*frame).IsWaitingToClose());
    ASSERT_TRUE(PumpUntil([&] { return frame->closesAccepted > 0; }));
    // The frame closed anyway, with logging still on.
    EXPECT_FALSE(frame->flagsClearAtClose);
    EXPECT_TRUE(MainFrameTestProbe(*frame).IsLogging());
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(CMainFrameCloseTest, ExitCommandRunsTheSameGuard) {
    frame->show();
    frame->OpenPort();
    prompter.QueueAnswer(PromptAnswer::No);
    // Runs the same port question as close(); No leaves the frame open.
    frame->OnCommand(57665);
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text, kPortText);
    EXPECT_TRUE(frame->isVisible());
}

}  // namespace
