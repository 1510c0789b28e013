#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "converter/BatchOutputGuard.h"
#include "tests/support/TempDirectory.h"

namespace {

namespace fs = std::filesystem;

class OutputGuard : public ::testing::Test {
  protected:
    // Starts a file and writes the named files into its work folder.
    void ConvertInto(BatchOutputGuard& guard, const std::vector<std::pair<std::string, std::string>>& files) {
        std::string work, error;
        ASSERT_TRUE(guard.BeginFile(work, error)) << error;
        for (const auto& [name, bytes] : files) {
            ASSERT_EQ(fs::path(work).parent_path().parent_path(), folder_.Path());
            const std::string path = work + name;
            FILE* out = std::fopen(path.c_str(), "wb");
            ASSERT_NE(out, nullptr) << path;
            ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
            ASSERT_EQ(std::fclose(out), 0);
        }
    }

    TempDirectory folder_;
};

TEST_F(OutputGuard, MovesTheFilesOfEachConversionIntoTheOutputDirectory) {
    BatchOutputGuard guard(folder_.OutputDirectory());
    std::string work, error;
    ASSERT_TRUE(guard.BeginFile(work, error)) << error;
    EXPECT_EQ(work.back(), '/');
    EXPECT_TRUE(fs::is_empty(work));
    EXPECT_EQ(fs::path(work).parent_path().parent_path(), folder_.Path());

    ConvertInto(guard, {{"site0360.10O", "obs"}, {"site0360.10N", "nav"}});
    std::vector<std::string> refused;
    ASSERT_TRUE(guard.FinishFile(refused, error)) << error;
    EXPECT_TRUE(refused.empty());
    EXPECT_EQ(folder_.FileNames(), (std::set<std::string>{"site0360.10N", "site0360.10O"}));
    EXPECT_EQ(ReadFileBytes(folder_.PathOf("site0360.10O")), "obs");
}

TEST_F(OutputGuard, RefusesANameWrittenEarlierInTheBatchAndKeepsTheEarlierFile) {
    BatchOutputGuard guard(folder_.OutputDirectory());
    std::vector<std::string> refused;
    std::string error;
    ConvertInto(guard, {{"site0360.10O", "first"}});
    ASSERT_TRUE(guard.FinishFile(refused, error)) << error;

    ConvertInto(guard, {{"site0360.10O", "second"}, {"site0370.10O", "next day"}});
    ASSERT_TRUE(guard.FinishFile(refused, error)) << error;
    EXPECT_EQ(refused, std::vector<std::string>{folder_.PathOf("site0360.10O")});
    EXPECT_EQ(ReadFileBytes(folder_.PathOf("site0360.10O")), "first");
    EXPECT_EQ(ReadFileBytes(folder_.PathOf("site0370.10O")), "next day");
    EXPECT_EQ(folder_.FileNames(), (std::set<std::string>{"site0360.10O", "site0370.10O"}));
}

TEST_F(OutputGuard, ReplacesAFileFromBeforeTheBatch) {
    folder_.Write("site0360.10O", "old run");
    BatchOutputGuard guard(folder_.OutputDirectory());
    ConvertInto(guard, {{"site0360.10O", "this run"}});
    std::vector<std::string> refused;
    std::string error;
    ASSERT_TRUE(guard.FinishFile(refused, error)) << error;
    EXPECT_TRUE(refused.empty());
    EXPECT_EQ(ReadFileBytes(folder_.PathOf("site0360.10O")), "this run");
}

TEST_F(OutputGuard, AMissingOutputDirectoryIsReported) {
    const std::string missing = folder_.PathOf("missing") + "/";
    BatchOutputGuard guard(missing);
    std::string work, error;
    EXPECT_FALSE(guard.BeginFile(work, error));
    EXPECT_NE(error.find("Unable to create a work folder in the output directory " + missing),
              std::string::npos)
        << error;
    std::vector<std::string> refused;
    EXPECT_TRUE(guard.FinishFile(refused, error));
    EXPECT_TRUE(refused.empty());
}

TEST_F(OutputGuard, RemovesAnUnfinishedWorkFolder) {
    {
        BatchOutputGuard guard(folder_.OutputDirectory());
        ConvertInto(guard, {{"site0360.10O", "left"}});
        ConvertInto(guard, {{"site0370.10O", "again"}});
        EXPECT_EQ(folder_.FileNames().size(), 1u);  // only the second work folder
    }
    EXPECT_TRUE(folder_.FileNames().empty());
}

}  // namespace
