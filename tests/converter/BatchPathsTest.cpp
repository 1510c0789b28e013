#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logtools/rinex/obsforge/BatchPaths.h"
#include "converter/TextFileLines.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TempFile.h"

namespace {

TEST(InputFileTitle, IsThePartAfterTheLastSlashOrBackslash) {
    const std::vector<std::pair<std::string, std::string>> cases = {{"/home/user/logs/ab.dat", "ab.dat"},
                                                                    {"C:\\logs\\site1.dat", "site1.dat"},
                                                                    {"ab.dat", "ab.dat"},
                                                                    {"logs/sub\\x.log", "x.log"},
                                                                    {"logs\\sub/y.log", "y.log"},
                                                                    {"logs/", ""},
                                                                    {"", ""}};
    for (const auto& [path, title] : cases) EXPECT_EQ(InputFileTitle(path), title) << path;
}

TEST(WithTrailingSeparator, AddsASlashOnlyWhenMissing) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/data/out", "/data/out/"}, {"/data/out/", "/data/out/"}, {"out", "out/"}, {"", ""}, {"/", "/"}};
    for (const auto& [directory, expected] : cases)
        EXPECT_EQ(WithTrailingSeparator(directory), expected) << directory;
}

struct LinesCase {
    std::string bytes;
    std::vector<std::string> lines;
};

class TextFileLinesTable : public ::testing::TestWithParam<LinesCase> {};

TEST_P(TextFileLinesTable, SplitAtLfAndDropOneCrBeforeIt) {
    TempFile file(GetParam().bytes);
    std::vector<std::string> lines = {"left over"};
    ASSERT_TRUE(ReadTextFileLines(file.Path().string(), lines));
    EXPECT_EQ(lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Batch, TextFileLinesTable,
                         ::testing::Values(LinesCase{"", {}}, LinesCase{"a\r\nb\r\n", {"a", "b"}},
                                           LinesCase{"a\nb", {"a", "b"}},
                                           LinesCase{"a\r\n\r\nb\n", {"a", "", "b"}}, LinesCase{"\r\n", {""}},
                                           LinesCase{"a\rb\n", {"a\rb"}}, LinesCase{"x\r\r\n", {"x\r"}},
                                           LinesCase{" p \n", {" p "}},
                                           LinesCase{std::string("n\0l\n", 4), {std::string("n\0l", 3)}}));

TEST(TextFileLines, FailForAMissingFileOrAFolder) {
    std::vector<std::string> lines;
    EXPECT_FALSE(ReadTextFileLines("/nonexistent/list.txt", lines));
    TempDirectory folder;
    EXPECT_FALSE(ReadTextFileLines(folder.Path().string(), lines));
    EXPECT_FALSE(ReadTextFileLines(std::string("/tmp\0/x", 7), lines));
}

}  // namespace
