// How a conversion dialog's log is opened for its job, and each way it is refused.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "logtools/rinex/RinexInputFile.h"
#include "tests/support/TempDirectory.h"

namespace {

using Refusal = RinexInputFile::Refusal;

TEST(RinexInputFileTest, ALogIsOpenedForReadingWithItsSize) {
    TempDirectory folder;
    const std::string log = folder.Write("ROVER.DAT", "[PVT1B]payload");
    RinexInputFile input = RinexInputFile::Open(log);
    EXPECT_EQ(input.refusal, Refusal::kNone);
    EXPECT_EQ(input.size, 14u);
    ASSERT_TRUE(input.file);
    char first[6] = {};
    ASSERT_EQ(std::fread(first, 1, 5, input.file.get()), 5u);
    EXPECT_EQ(std::string(first), "[PVT1");
}

TEST(RinexInputFileTest, AMissingFileAFolderAndAnEmptyFileAreRefusedWithNothingOpen) {
    TempDirectory folder;
    const struct {
        std::string path;
        Refusal refusal;
        bool sizeError;
    } cases[] = {
        {folder.PathOf("missing.dat"), Refusal::kNoSize, true},
        {folder.Path().string(), Refusal::kNoSize, true},
        {folder.Write("empty.dat", ""), Refusal::kEmpty, false},
    };
    for (const auto& c : cases) {
        const RinexInputFile input = RinexInputFile::Open(c.path);
        EXPECT_EQ(input.refusal, c.refusal) << c.path;
        EXPECT_EQ(bool(input.sizeError), c.sizeError) << c.path;
        EXPECT_EQ(input.size, 0u) << c.path;
        EXPECT_FALSE(input.file) << c.path;
    }
}

TEST(RinexInputFileTest, ALogThatCannotBeReadIsRefusedOnceItsSizeIsKnown) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    TempDirectory folder;
    const std::string log = folder.Write("locked.dat", "[PVT1B]");
    ASSERT_EQ(chmod(log.c_str(), 0), 0);
    const RinexInputFile input = RinexInputFile::Open(log);
    EXPECT_EQ(input.refusal, Refusal::kNotOpened);
    EXPECT_FALSE(input.file);
}

TEST(RinexInputFileTest, TheOutputDirectoryEndsWithOneSlash) {
    EXPECT_EQ(RinexOutputDirectory("/data/rinex"), "/data/rinex/");
    EXPECT_EQ(RinexOutputDirectory("/data/rinex/"), "/data/rinex/");
    EXPECT_EQ(RinexOutputDirectory("/"), "/");
}

}  // namespace
