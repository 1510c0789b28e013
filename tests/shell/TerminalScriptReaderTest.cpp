#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/TerminalScriptReader.h"
#include "tests/support/TempDirectory.h"

namespace {

// One line as "send:TEXT", "wait:N:TEXT" or "show:TEXT".
std::vector<std::string> Describe(const TerminalScript& script) {
    std::vector<std::string> lines;
    for (const TerminalScript::Line& line : script.lines) {
        if (line.send)
            lines.push_back("send:" + line.shown);
        else if (line.delayMs > 0)
            lines.push_back("wait:" + std::to_string(line.delayMs) + ":" + line.shown);
        else
            lines.push_back("show:" + line.shown);
    }
    return lines;
}

TEST(TerminalScriptReader, SortsLinesByTheirFlags) {
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::string> lines;
        int passes;
    };
    const Case cases[] = {
        {"comment, delay, command, repeat",
         "%comment\r\n$500\r\n[PING]\r\n#2\r\n",
         {"show:comment", "wait:500:500", "send:[PING]", "show:2", "show:"},
         2},
        {"no line end at the end", "[PING]", {"send:[PING]"}, 1},
        {"empty file", "", {"show:"}, 1},
        {"flags anywhere in the line",
         "[PI%NG]\n10$0\n[OK#]\n",
         {"show:[PING]", "wait:100:100", "show:[OK]", "show:"},
         1},
        {"delay wins over repeat", "#$3\n", {"wait:3:3", "show:"}, 1},
        {"comment wins over both", "%$#7\n", {"show:7", "show:"}, 1},
        {"CR dropped outside comments", "[PI\rNG]\r\r\n", {"send:[PING]", "show:"}, 1},
        {"comment CRs count but are not shown", "a\r%b\rc\r\n", {"show:abc", "show:"}, 1},
        {"delay and repeat read as integers",
         "$ -5\n$ 20ms\n$x\n#0\n#-3\n",
         {"show: -5", "wait:20: 20ms", "show:x", "show:0", "show:-3", "show:"},
         1},
        {"first positive repeat counts", "#3\n#5\n", {"show:3", "show:5", "show:"}, 3},
        {"repeat after nonpositive", "#0\n#4\n", {"show:0", "show:4", "show:"}, 4},
        {"huge delay held at the 32-bit limit",
         "$99999999999\n",
         {"wait:2147483647:99999999999", "show:"},
         1},
        {"0xFF ends the file", "[A]\n[B]\xff[C]\n", {"send:[A]", "send:[B]"}, 1},
        {"0xFF at a line start", "[A]\n\xff", {"send:[A]", "show:"}, 1},
        {"empty lines are shown", "\n\n", {"show:", "show:", "show:"}, 1},
        {"flag only lines are empty", "$\n#\n%\n", {"show:", "show:", "show:", "show:"}, 1},
    };
    for (const Case& c : cases) {
        const TerminalScript script = TerminalScriptReader::Parse(c.content);
        EXPECT_EQ(Describe(script), c.lines) << c.name;
        EXPECT_EQ(script.passes, c.passes) << c.name;
    }
}

TEST(TerminalScriptReader, SplitsAnOverlongLineLosingTheCharacterAfter2046) {
    std::string line;
    for (int i = 0; i < 2050; ++i) line += static_cast<char>('a' + i % 26);
    const TerminalScript script = TerminalScriptReader::Parse(line + "\n");
    ASSERT_EQ(script.lines.size(), 3u);
    EXPECT_EQ(script.lines[0].shown, line.substr(0, 2046));
    EXPECT_EQ(script.lines[1].shown, line.substr(2047));
    EXPECT_TRUE(script.lines[0].send);
    EXPECT_TRUE(script.lines[1].send);
    EXPECT_EQ(script.lines[2].shown, "");
}

TEST(TerminalScriptReader, ALineOfExactly2046CharactersStaysWhole) {
    const std::string line(2046, 'x');
    const TerminalScript script = TerminalScriptReader::Parse(line + "\n[A]");
    ASSERT_EQ(script.lines.size(), 2u);
    EXPECT_EQ(script.lines[0].shown, line);
    EXPECT_EQ(script.lines[1].shown, "[A]");
}

TEST(TerminalScriptReader, ACommentCountsItsCRsTowardTheLineLength) {
    const std::string body(2045, 'x');
    // In a comment the CR fills the line, so the 'y' after it ends the line and is lost.
    const TerminalScript comment = TerminalScriptReader::Parse("%" + body + "\ry\n");
    EXPECT_EQ(Describe(comment), (std::vector<std::string>{"show:" + body, "show:", "show:"}));
    // Elsewhere the CR is dropped and the 'y' still fits.
    const TerminalScript command = TerminalScriptReader::Parse(body + "\ry\n");
    EXPECT_EQ(Describe(command), (std::vector<std::string>{"send:" + body + "y", "show:"}));
}

TEST(TerminalScriptReader, ReadsAFileOrSaysWhyNot) {
    TempDirectory folder;
    const std::string path = folder.Write("script.txt", "%set up\r\n[PING]\r\n");
    const TerminalScriptReader::FileResult read = TerminalScriptReader::ReadFile(path);
    ASSERT_TRUE(read.ok) << read.errorText;
    EXPECT_EQ(Describe(read.script), (std::vector<std::string>{"show:set up", "send:[PING]", "show:"}));

    const TerminalScriptReader::FileResult unnamed = TerminalScriptReader::ReadFile("");
    EXPECT_FALSE(unnamed.ok);
    EXPECT_EQ(unnamed.errorText, "Could not find a file name. Please enter a file name and try again.");

    const std::string missing = folder.PathOf("missing.txt");
    const TerminalScriptReader::FileResult absent = TerminalScriptReader::ReadFile(missing);
    EXPECT_FALSE(absent.ok);
    EXPECT_EQ(absent.errorText,
              "Could not open file " + missing + ". Please select another file name and try again.");

    const TerminalScriptReader::FileResult folderRead =
        TerminalScriptReader::ReadFile(folder.Path().string());
    EXPECT_FALSE(folderRead.ok);
    EXPECT_NE(folderRead.errorText.find("Could not open file"), std::string::npos);
}

}  // namespace
