#include <gtest/gtest.h>

#include <string>

#include "shell/PaneImages.h"
#include "shell/TerminalOutput.h"

namespace {

TEST(TerminalOutput, ABurstLeavesTheNewest501Lines) {
    TerminalOutput output;
    for (int i = 0; i < 600; ++i) {
        const std::string reply = "[OK]" + std::to_string(i) + "\r\n";
        ASSERT_EQ(output.AddReceived(reply.data(), reply.size()), i > 500 ? 1 : 0) << i;
    }
    const auto& lines = output.Journal().Lines();
    ASSERT_EQ(lines.size(), 501u);
    EXPECT_EQ(lines.front().text, "[OK]99");
    EXPECT_EQ(lines.back().text, "[OK]599");
}

TEST(TerminalOutput, LinesLoseTheirLineEndsAndCarryTheirDirection) {
    TerminalOutput output;
    output.AddLine("[PING]\r\n", false);
    const std::string reply("[PING]OK\r\n\0junk", 15);
    output.AddReceived(reply.data(), reply.size());
    output.AddLine("a\rb\nc", true);
    const auto& lines = output.Journal().Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "[PING]");
    EXPECT_EQ(lines[0].image, kPaneImageOutgoing);
    EXPECT_EQ(lines[0].selectedImage, kPaneImageOutgoingSelected);
    EXPECT_EQ(lines[1].text, "[PING]OK");
    EXPECT_EQ(lines[1].image, kPaneImageIncoming);
    EXPECT_EQ(lines[1].selectedImage, kPaneImageIncomingSelected);
    EXPECT_EQ(lines[2].text, "abc");
}

TEST(TerminalOutput, PausedAddsNothing) {
    TerminalOutput output;
    output.ToggleListening();
    EXPECT_EQ(output.AddLine("[PING]", false), -1);
    EXPECT_EQ(output.AddReceived("[OK]", 4), -1);
    EXPECT_TRUE(output.Journal().Lines().empty());
    output.ToggleListening();
    EXPECT_EQ(output.AddLine("[PING]", false), 0);
    output.Clear();
    EXPECT_TRUE(output.Journal().Lines().empty());
}

}  // namespace
