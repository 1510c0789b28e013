#include <gtest/gtest.h>

#include <filesystem>

#include "accounts/HtpasswdFile.h"
#include "accounts/PasswordHash.h"
#include "accounts/UserLogin.h"
#include "accounts/UsersFileStamp.h"
#include "tests/support/TempDirectory.h"

namespace {

UserAccount Account(const std::string& name, const std::string& password) {
    const auto hash = PasswordHash::Make(password, PasswordHash::Scheme::kSha512);
    EXPECT_TRUE(hash);
    return {name, hash.value_or("")};
}

TEST(UserLoginTest, LetsInOnlyAKnownNameWithItsOwnPassword) {
    const std::vector<UserAccount> users = {Account("rover", "first pass"), Account("survey", "second pass")};
    struct Case {
        const char* name;
        const char* password;
        bool matches;
    };
    const Case cases[] = {
        {"rover", "first pass", true},
        {"survey", "second pass", true},
        {"rover", "second pass", false},  // another user's password
        {"Rover", "first pass", false},   // names are exact
        {"rover", "first pas", false},
        {"rover", "", false},
        // A name nobody has is checked against the first user's hash only to take the same time:
        // that user's own password must not let it in.
        {"nobody", "first pass", false},
        {"", "first pass", false},
    };
    for (const Case& row : cases)
        EXPECT_EQ(UserLoginMatches(users, row.name, row.password), row.matches) << row.name << " / " << row.password;
    EXPECT_FALSE(UserLoginMatches({}, "rover", "first pass"));
}

TEST(UsersFileStampTest, ChangesWhenTheFileIsReplacedAndIsEmptyWhenItIsGone) {
    TempDirectory folder;
    const std::string path = folder.PathOf("users");
    EXPECT_EQ(UsersFileStamp(path), "");
    std::string error;
    const UserAccount rover = Account("rover", "first pass");
    ASSERT_TRUE(HtpasswdFile::Save(path, {rover}, &error)) << error;
    const std::string first = UsersFileStamp(path);
    EXPECT_NE(first, "");
    EXPECT_EQ(UsersFileStamp(path), first);
    // Saved again with the same bytes: the file is a new one put in its place, so it is seen to change.
    ASSERT_TRUE(HtpasswdFile::Save(path, {rover}, &error)) << error;
    EXPECT_NE(UsersFileStamp(path), first);
    std::filesystem::remove(path);
    EXPECT_EQ(UsersFileStamp(path), "");
}

}  // namespace
