#include <gtest/gtest.h>

#include <filesystem>

#include "logging/FileDeviceConfig.h"

TEST(FileDeviceConfig, WritesAbsolutePathsWithStarsForCommas) {
    EXPECT_EQ(FileDeviceConfig::LogWriter("/logs/a,b/X,1.DAT"), "/logs/a*b/X*1.DAT,0,w,b,ZEPH,0");
    EXPECT_EQ(FileDeviceConfig::LogAppender("/logs/X.DAT"), "/logs/X.DAT,0,a,b,ZEPH,0");
    EXPECT_EQ(FileDeviceConfig::Playback("/logs/X.DAT", 25), "/logs/X.DAT,0,r,b,ZEPH,25");
    // A relative path is completed, never handed on as it stands.
    EXPECT_EQ(FileDeviceConfig::Playback("X.DAT", 50),
              (std::filesystem::current_path() / "X.DAT").string() + ",0,r,b,ZEPH,50");
}
