#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "accounts/HtpasswdFile.h"
#include "accounts/UsersFileWatch.h"
#include "tests/support/TempDirectory.h"

namespace {

std::vector<std::string> Names(const UsersFileWatch::Users& users) {
    std::vector<std::string> names;
    for (const UserAccount& account : users.accounts) names.push_back(account.name);
    return names;
}

TEST(UsersFileWatchTest, TakesEachChangeOnceAndKeepsTheLastUsersWhileTheFileIsBrokenOrGone) {
    TempDirectory folder;
    const std::string path = folder.PathOf("users");
    std::string error;
    ASSERT_TRUE(HtpasswdFile::SetUser(path, "rover", "s3cret pass", PasswordHash::Scheme::kSha512, &error)) << error;
    UsersFileWatch watch;
    ASSERT_TRUE(watch.Open(path, &error)) << error;
    const auto first = watch.Current();
    EXPECT_EQ(Names(*first), std::vector<std::string>{"rover"});
    EXPECT_EQ(watch.Current(), first);  // unchanged: the very same users, nothing read

    ASSERT_TRUE(HtpasswdFile::SetUser(path, "survey", "an0ther", PasswordHash::Scheme::kSha512, &error)) << error;
    const auto second = watch.Current();
    EXPECT_EQ(Names(*second), (std::vector<std::string>{"rover", "survey"}));
    EXPECT_GT(second->generation, first->generation);
    EXPECT_EQ(watch.Error(), "");

    const std::string good = ReadFileBytes(path);
    std::ofstream(path) << "rover:Plain-Typed-Pw\n";
    EXPECT_EQ(watch.Current(), second);
    EXPECT_TRUE(watch.Error().starts_with(path + ":1: user 'rover' has no hash")) << watch.Error();
    EXPECT_EQ(watch.Error().find("Plain-Typed"), std::string::npos);
    EXPECT_EQ(watch.Current(), second);

    std::filesystem::remove(path);
    EXPECT_EQ(watch.Current(), second);
    EXPECT_TRUE(watch.Error().starts_with("cannot read " + path)) << watch.Error();

    std::ofstream(path) << good;
    const auto back = watch.Current();
    EXPECT_EQ(Names(*back), (std::vector<std::string>{"rover", "survey"}));
    EXPECT_GT(back->generation, second->generation);
    EXPECT_EQ(watch.Error(), "");
}

TEST(UsersFileWatchTest, RefusesToOpenAFileItCannotTrust) {
    TempDirectory folder;
    UsersFileWatch watch;
    std::string error;
    EXPECT_FALSE(watch.Open(folder.Write("users", "rover:Plain-Typed-Pw\n"), &error));
    EXPECT_NE(error.find("user 'rover' has no hash"), std::string::npos) << error;
    EXPECT_FALSE(watch.Open(folder.PathOf("missing"), &error));
    EXPECT_TRUE(error.starts_with("cannot read ")) << error;
}

}  // namespace
