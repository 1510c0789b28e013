#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "shell/TerminalScriptReader.h"
#include "shell/TerminalScriptRunner.h"

namespace {

// A window with a fake single-shot timer on a fake clock; records what the runner did and when.
class FakeScriptWindow : public TerminalScriptHost {
  public:
    void SendScriptLine(const std::string& text) override {
        events.push_back(Stamp("send:" + text));
        if (stopOnSend && runner != nullptr) runner->Stop();
    }
    void ShowScriptLine(const std::string& text) override {
        events.push_back(Stamp("show:" + text));
        if (runner != nullptr) runningAtShow.push_back(runner->IsRunning());
    }
    void StartScriptTimer(int milliseconds) override { dueMs = nowMs + milliseconds; }
    void CancelScriptTimer() override {
        dueMs.reset();
        ++cancels;
    }

    // Lets the timer fire until the runner stops asking for it; false if it never stops.
    bool RunTimers(int limit = 100000) {
        for (int i = 0; i < limit && dueMs; ++i) {
            nowMs = *dueMs;
            dueMs.reset();
            runner->OnTimer();
        }
        return !dueMs;
    }

    std::vector<std::string> events;
    std::vector<bool> runningAtShow;  // what the runner said while each line was shown
    std::optional<long> dueMs;
    long nowMs = 0;
    int cancels = 0;
    bool stopOnSend = false;
    TerminalScriptRunner* runner = nullptr;

  private:
    std::string Stamp(const std::string& event) const { return std::to_string(nowMs) + " " + event; }
};

class TerminalScriptRunnerTest : public ::testing::Test {
  protected:
    TerminalScriptRunnerTest() { window.runner = &runner; }

    FakeScriptWindow window;
    TerminalScriptRunner runner{window};
};

TEST_F(TerminalScriptRunnerTest, DelaysBecomeTimerWaitsInFileOrderAndTheFileRepeats) {
    runner.Start(TerminalScriptReader::Parse("%comment\r\n$500\r\n[PING]\r\n#2\r\n"));
    // Nothing blocks: the start returns at the first wait.
    EXPECT_TRUE(runner.IsRunning());
    EXPECT_EQ(window.events, (std::vector<std::string>{"0 show:comment"}));
    EXPECT_EQ(window.dueMs, 500);

    ASSERT_TRUE(window.RunTimers());
    EXPECT_FALSE(runner.IsRunning());
    const std::vector<std::string> expected = {
        "0 show:comment",       "500 show:500",     "500 send:[PING]\r\n", "500 show:[PING]",
        "500 show:2",           "500 show:",        "500 show:comment",    "1000 show:500",
        "1000 send:[PING]\r\n", "1000 show:[PING]", "1000 show:2",         "1000 show:",
    };
    EXPECT_EQ(window.events, expected);
}

TEST_F(TerminalScriptRunnerTest, StopEndsTheRunDuringAWait) {
    runner.Start(TerminalScriptReader::Parse("[A]\n$1000\n[B]\n"));
    ASSERT_TRUE(window.dueMs.has_value());
    runner.Stop();
    EXPECT_FALSE(runner.IsRunning());
    EXPECT_FALSE(window.dueMs.has_value());
    EXPECT_EQ(window.cancels, 1);
    // A late tick of a timer that was already due changes nothing.
    runner.OnTimer();
    EXPECT_EQ(window.events, (std::vector<std::string>{"0 send:[A]\r\n", "0 show:[A]"}));
}

TEST_F(TerminalScriptRunnerTest, AStopFromTheWindowEndsTheRunAtOnce) {
    window.stopOnSend = true;
    runner.Start(TerminalScriptReader::Parse("[A]\n[B]\n"));
    EXPECT_FALSE(runner.IsRunning());
    EXPECT_EQ(window.events, (std::vector<std::string>{"0 send:[A]\r\n"}));
    EXPECT_FALSE(window.dueMs.has_value());
}

TEST_F(TerminalScriptRunnerTest, ALongScriptYieldsBetweenSlicesWithoutReordering) {
    std::string content;
    const int count = 3 * TerminalScriptRunner::kLinesPerSlice + 5;
    for (int i = 0; i < count; ++i) content += "[L" + std::to_string(i) + "]\n";
    runner.Start(TerminalScriptReader::Parse(content));
    // One slice: a send and a show per line.
    EXPECT_EQ(window.events.size(), 2u * TerminalScriptRunner::kLinesPerSlice);
    EXPECT_EQ(window.dueMs, 0);

    ASSERT_TRUE(window.RunTimers());
    ASSERT_EQ(window.events.size(), 2u * count + 1);  // and the empty last line
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(window.events[2 * i], "0 send:[L" + std::to_string(i) + "]\r\n");
        EXPECT_EQ(window.events[2 * i + 1], "0 show:[L" + std::to_string(i) + "]");
    }
    EXPECT_FALSE(runner.IsRunning());
}

TEST_F(TerminalScriptRunnerTest, StartingAgainEndsTheRunUnderWay) {
    runner.Start(TerminalScriptReader::Parse("$1000\n[OLD]\n"));
    runner.Start(TerminalScriptReader::Parse("[NEW]"));
    EXPECT_EQ(window.cancels, 1);
    EXPECT_FALSE(runner.IsRunning());
    EXPECT_EQ(window.events, (std::vector<std::string>{"0 send:[NEW]\r\n", "0 show:[NEW]"}));
}

TEST_F(TerminalScriptRunnerTest, ATimerItDidNotAskForIsIgnored) {
    runner.Start(TerminalScriptReader::Parse("[A]\n$20\n[B]"));
    ASSERT_TRUE(window.RunTimers());
    const size_t shown = window.events.size();
    runner.OnTimer();
    EXPECT_EQ(window.events.size(), shown);
    EXPECT_EQ(window.events.back(), "20 show:[B]");
}

TEST_F(TerminalScriptRunnerTest, TheRunIsOverWhenItsLastLineIsShown) {
    // With and without a wait before the end, one pass and two.
    for (const char* script : {"[A]\n[B]\n", "[A]\n$20\n[B]", "[A]\n#2\n"}) {
        window.runningAtShow.clear();
        runner.Start(TerminalScriptReader::Parse(script));
        ASSERT_TRUE(window.RunTimers()) << script;
        ASSERT_GE(window.runningAtShow.size(), 2u) << script;
        EXPECT_FALSE(window.runningAtShow.back()) << script;
        for (size_t i = 0; i + 1 < window.runningAtShow.size(); ++i)
            EXPECT_TRUE(window.runningAtShow[i]) << script << " line " << i;
    }
}

TEST_F(TerminalScriptRunnerTest, AnEmptyScriptDoesNotRun) {
    runner.Start(TerminalScript{});
    EXPECT_FALSE(runner.IsRunning());
    EXPECT_TRUE(window.events.empty());
    EXPECT_FALSE(window.dueMs.has_value());
}

}  // namespace
