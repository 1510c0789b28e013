#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "shell/TerminalHistory.h"

namespace {

std::vector<std::string> Walk(TerminalHistory& history, bool up, int steps) {
    std::vector<std::string> shown;
    for (int i = 0; i < steps; ++i) {
        const std::optional<std::string> entry = up ? history.Up() : history.Down();
        shown.push_back(entry.value_or("<none>"));
    }
    return shown;
}

TerminalHistory Sent(const std::vector<std::string>& commands) {
    TerminalHistory history;
    for (const std::string& command : commands) history.Add(command);
    return history;
}

TEST(TerminalHistory, DownGoesFromTheNewestToOlderAndWraps) {
    TerminalHistory history = Sent({"A", "B", "C"});
    EXPECT_EQ(Walk(history, false, 5), (std::vector<std::string>{"C", "B", "A", "C", "B"}));
}

TEST(TerminalHistory, UpGoesFromTheOldestToNewerAndWraps) {
    TerminalHistory history = Sent({"A", "B", "C"});
    EXPECT_EQ(Walk(history, true, 5), (std::vector<std::string>{"A", "B", "C", "A", "B"}));
}

TEST(TerminalHistory, DirectionsMixFromWhereTheWalkStands) {
    TerminalHistory history = Sent({"A", "B", "C"});
    EXPECT_EQ(history.Down(), "C");
    EXPECT_EQ(history.Down(), "B");
    EXPECT_EQ(history.Up(), "C");
    EXPECT_EQ(history.Up(), "A");
    // Sending starts the walk again after the newest.
    history.Add("D");
    EXPECT_EQ(history.Down(), "D");
}

TEST(TerminalHistory, AnEmptyHistoryShowsNothing) {
    TerminalHistory history;
    EXPECT_EQ(history.Up(), std::nullopt);
    EXPECT_EQ(history.Down(), std::nullopt);
    history.Add("");
    EXPECT_TRUE(history.Entries().empty());
    EXPECT_EQ(history.Down(), std::nullopt);
}

TEST(TerminalHistory, ARepeatedCommandMovesToTheNewestPlace) {
    TerminalHistory history = Sent({"A", "B", "A", "[ping]", "[PING]"});
    EXPECT_EQ(history.Entries(), (std::vector<std::string>{"B", "A", "[ping]", "[PING]"}));
}

TEST(TerminalHistory, KeepsTheLast25) {
    std::vector<std::string> commands;
    for (int i = 0; i < 26; ++i) commands.push_back("C" + std::to_string(i));
    TerminalHistory history = Sent(commands);
    ASSERT_EQ(history.Entries().size(), 25u);
    EXPECT_EQ(history.Entries().front(), "C1");
    EXPECT_EQ(history.Entries().back(), "C25");
    EXPECT_EQ(history.Down(), "C25");
    EXPECT_EQ(history.Up(), "C1");
}

TEST(TerminalHistory, AnEmptySendRestartsTheWalk) {
    TerminalHistory history = Sent({"A", "B", "C"});
    EXPECT_EQ(history.Down(), "C");
    EXPECT_EQ(history.Down(), "B");
    history.Add("");
    EXPECT_EQ(history.Down(), "C");
}

}  // namespace
