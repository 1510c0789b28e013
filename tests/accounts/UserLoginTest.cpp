#include <gtest/gtest.h>

#include <time.h>

#include <filesystem>
#include <functional>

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

// The processor time this thread spends in work, whatever else the machine runs meanwhile.
double ThreadCpuSeconds(const std::function<void()>& work) {
    timespec before{}, after{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
    work();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
    return double(after.tv_sec - before.tv_sec) + double(after.tv_nsec - before.tv_nsec) * 1e-9;
}

TEST(UserLoginTest, AnUnknownNameCostsAHashAsAKnownOneDoes) {
    // "s3cret pass" in bcrypt at cost 10.
    const std::vector<UserAccount> users = {{"rover", "$2b$10$312jFNC5GFq3rhsawX9yeeuAUzG1oxlH.JhuP.1pOBB0u6TC9T/OG"}};
    bool known = true;
    bool unknown = true;
    const double knownSeconds = ThreadCpuSeconds([&] { known = UserLoginMatches(users, "rover", "guess"); });
    const double unknownSeconds = ThreadCpuSeconds([&] { unknown = UserLoginMatches(users, "nobody", "guess"); });
    EXPECT_FALSE(known);
    EXPECT_FALSE(unknown);
    // The same work give or take: not the nothing a lookup alone would cost.
    EXPECT_GT(unknownSeconds, knownSeconds / 2) << unknownSeconds << " s against " << knownSeconds << " s";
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
