// The input terminal on the real I/O layer, talking to the simulated receiver on a pseudo-terminal.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <functional>
#include <string>
#include <vector>

#include "flexio/FlexIODeviceFactory.h"
#include "shell/CInputByFile.h"
#include "shell/CPaneTrafficList.h"
#include "shell/CTerminalWnd.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/support/TempFile.h"
#include "tests/supportqt/MessageViewFixture.h"
#include "tests/supportqt/PumpEvents.h"

namespace {

// The terminal runs on the real device factory, with a pseudo-terminal receiver. receiver is
// declared before terminal, so it is built first and destroyed last.
class CTerminalWndTest : public MessageViewFixture {
  protected:
    // terminal takes the base class's services, which already exist because the base is built
    // before the members.
    CTerminalWndTest() : MessageViewFixture(CreateFlexIODevice), terminal(services) {}

    void SetUp() override {
        // The probe is registered for I/O events so that SetUp can wait until it hears that the
        // port opened.
        ASSERT_TRUE(configurator->Events().RegisterEventWindow(probe.Handle()));
        // Opens the receiver channel on the pseudo-terminal's slave path at 115200 baud.
        ASSERT_TRUE(
            configurator->Channel(kPort).OpenSerialInput(receiver.SlavePath() + ",115200,N,ZEPH,0,0", true));
        // Once the probe has heard of the opened port, so has the terminal, which subscribed its replies.
        ASSERT_TRUE(Spin([&] {
            for (const auto& connection : probe.connections)
                if (connection.event == FLEXIO_SERIAL_OPENED) return true;
            return false;
        }));
    }
    // TearDown runs before the members are destroyed, so the channel is closed while the receiver
    // still exists.
    void TearDown() override { configurator->Channel(kPort).CloseSerialInput(); }

    // Collects the output tree's rows, top to bottom, as plain strings.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        CPaneTrafficList* tree = terminal.GetOutputTree();
        for (int i = 0; i < tree->RowCount(); ++i) lines.push_back(tree->RowText(i).toStdString());
        return lines;
    }
    bool Shows(const std::string& line) const {
        for (const std::string& shown : Lines())
            if (shown == line) return true;
        return false;
    }

    // The whole command is set at once and only the final key is sent. Return and Enter both
    // submit.
    void Type(const QString& text, int key) {
        terminal.GetCommandEdit()->setText(text);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(terminal.GetCommandEdit(), &press);
    }

    PtyReceiver receiver;
    CTerminalWnd terminal;
};

TEST_F(CTerminalWndTest, TypedPingReachesTheReceiverAndItsReplyIsShown) {
    Type(QStringLiteral("[PING]"), Qt::Key_Return);
    // Submitting clears the edit and subscribes the keyword for replies from the serial source.
    EXPECT_TRUE(terminal.GetCommandEdit()->text().isEmpty());
    EXPECT_EQ(terminal.ReplyKeywords(ReceiverSubscriptions::kSerialSource),
              std::vector<std::string>{"[PING]"});
    ASSERT_TRUE(Spin([&] { return Shows("[PING]1"); }));
    // The command itself is the first row, and its reply follows it.
    EXPECT_EQ(Lines().front(), "[PING]");

    // A profile setting queried by hand is answered through the standing subscription.
    Type(QStringLiteral("[DYNAMICS]"), Qt::Key_Enter);
    ASSERT_TRUE(Spin([&] { return Shows("[DYNAMICS]8"); }));
    // An unknown keyword is refused with the general reply.
    Type(QStringLiteral("[NOSUCH]"), Qt::Key_Return);
    ASSERT_TRUE(Spin([&] { return Shows("[??]NOSUCH"); }));
}

TEST_F(CTerminalWndTest, CopyPutsTheLineWithTheKeyboardFocusOnTheClipboard) {
    Type(QStringLiteral("[PING]"), Qt::Key_Return);
    ASSERT_TRUE(Spin([&] { return Shows("[PING]1"); }));
    CPaneTrafficList* tree = terminal.GetOutputTree();
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // Nothing has the focus yet: the clipboard keeps what it held.
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QCoreApplication::sendEvent(tree, &copy);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    int reply = -1;
    for (int i = 0; i < tree->RowCount(); ++i)
        if (tree->RowText(i) == QStringLiteral("[PING]1")) reply = i;
    ASSERT_GE(reply, 0);
    // setCurrentIndex gives the reply row the keyboard focus, which is the row copy takes.
    tree->setCurrentIndex(tree->model()->index(reply, 0));
    QCoreApplication::sendEvent(tree, &copy);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("[PING]1"));
}

TEST_F(CTerminalWndTest, ArrowKeysWalkTheHistory) {
    for (const char* command : {"A", "B", "C"}) Type(QString::fromLatin1(command), Qt::Key_Return);
    QLineEdit* edit = terminal.GetCommandEdit();
    std::vector<std::string> shown;
    // After A, B and C, Down walks from the newest back to the oldest and then wraps to C; Up from
    // C goes to A.
    for (int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &press);
        shown.push_back(edit->text().toStdString());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"C", "B", "A", "C", "A"}));
}

TEST_F(CTerminalWndTest, ScriptDelayWaitsWithoutBlockingAndStopEndsIt) {
    // Lines of the script: a % line shown as text without the %, a query, a $ delay of 60000, and
    // a query that the delay holds back.
    TempFile script("%first a query\n[DATUM]\n$60000\n[DYNAMICS]\n");
    terminal.RunScriptFile(script.Path().string());
    ASSERT_TRUE(terminal.IsScriptRunning());
    // Only the lines up to the delay are shown so far.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"first a query", "[DATUM]"}));

    // While the script waits, the event loop runs and the reply comes in.
    ASSERT_TRUE(Spin([&] { return Shows("[DATUM]WGS84"); }));
    EXPECT_TRUE(terminal.IsScriptRunning());

    terminal.OnRunScript();  // the script button stops a running script
    EXPECT_FALSE(terminal.IsScriptRunning());
    Spin([] { return false; }, std::chrono::milliseconds(100));  // room for a stopped script to go on
    // Waiting until the tree has caught up makes the missing [DYNAMICS] lines truly absent, rather
    // than only not shown yet.
    ASSERT_TRUE(Spin([&] { return !terminal.GetOutputTree()->IsBehind(); }));
    EXPECT_FALSE(Shows("[DYNAMICS]"));
    EXPECT_FALSE(Shows("[DYNAMICS]8"));
}

TEST_F(CTerminalWndTest, ScriptRunsToItsEndAfterAShortDelay) {
    // CR LF ends work as well. The delay line is shown as 30, without its $, before the query.
    TempFile script("$30\r\n[DYNAMICS]\r\n");
    terminal.RunScriptFile(script.Path().string());
    ASSERT_TRUE(Spin([&] { return Shows("[DYNAMICS]8"); }));
    EXPECT_FALSE(terminal.IsScriptRunning());
    EXPECT_EQ(Lines().front(), "30");
}

TEST_F(CTerminalWndTest, TheScriptButtonAsksForTheFileAndSendsIt) {
    TempFile script("[DATUM]\r\n");
    terminal.OnRunScript();
    // With no script running, OnRunScript opens the Input By File dialog as a child of the
    // terminal.
    auto* dialog = terminal.findChild<CInputByFile*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Input By File");
    dialog->GetFileEdit()->setText(QString::fromStdString(script.Path().string()));
    dialog->accept();
    ASSERT_TRUE(Spin([&] { return Shows("[DATUM]WGS84"); }));

    // Asked again, the edit starts empty, and Send without a name says so.
    terminal.OnRunScript();
    // Accepting with an empty name asks exactly one question through the prompter and starts no
    // script.
    EXPECT_TRUE(dialog->GetFileEdit()->text().isEmpty());
    dialog->accept();
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text,
              "Could not find a file name. Please enter a file name and try again.");
    EXPECT_FALSE(terminal.IsScriptRunning());
}

TEST_F(CTerminalWndTest, AMissingScriptFileIsReported) {
    // A file that cannot be opened is reported once, with its path, and no script starts.
    terminal.RunScriptFile("/nonexistent/script.txt");
    EXPECT_FALSE(terminal.IsScriptRunning());
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text,
              "Could not open file /nonexistent/script.txt. Please select another file name and try again.");
}

TEST_F(CTerminalWndTest, PausedTerminalShowsNothingAndClosingThePortDropsTypedKeywords) {
    // The first toggle pauses listening, and the second one at the end of the block resumes it.
    terminal.OnToggleListening();
    Type(QStringLiteral("[PING]"), Qt::Key_Return);
    Spin([] { return false; },
         std::chrono::milliseconds(200));  // room for a paused terminal to show something
    ASSERT_TRUE(Spin([&] { return !terminal.GetOutputTree()->IsBehind(); }));
    EXPECT_TRUE(Lines().empty());
    terminal.OnToggleListening();

    // A keyword typed while paused is still subscribed.
    ASSERT_EQ(terminal.ReplyKeywords(ReceiverSubscriptions::kSerialSource),
              std::vector<std::string>{"[PING]"});
    ASSERT_TRUE(configurator->Channel(kPort).CloseSerialInput());
    // The keywords are dropped after the port closes, not during the call, so the test waits for
    // it.
    ASSERT_TRUE(Spin([&] { return terminal.ReplyKeywords(ReceiverSubscriptions::kSerialSource).empty(); }));
}

}  // namespace
