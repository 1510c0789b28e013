#include <gtest/gtest.h>

#include <sys/stat.h>

#include "accounts/HtpasswdFile.h"
#include "accounts/PasswordHash.h"
#include "tests/support/TempDirectory.h"

namespace {

const std::string kSha512 = "$6$abcdefgh$Z7KfoKnKTSZrzo5VZ0YubGLQOj9ov6sHo9TmE3zIU/LHKhpE30zCnZ0mcIXYf9r9rQ4DYaXoxAFSPFlcWdxjB.";
const std::string kBcrypt = "$2y$05$abcdefghijklmnopqrstuuLK7U1u6pVRmL7L1BBM2aS35PSZnDXlK";

TEST(HtpasswdFileTest, ReadsUsersSkippingCommentsBlankLinesAndLineEnds) {
    const std::string text = "# roof base users\r\nrover:" + kSha512 + "\r\n\n   \nsurvey team:" + kBcrypt + "\n";
    const HtpasswdFile::Result result = HtpasswdFile::Parse(text, "users");
    ASSERT_TRUE(result.users) << result.error;
    EXPECT_EQ(*result.users, (std::vector<UserAccount>{{"rover", kSha512}, {"survey team", kBcrypt}}));
}

TEST(HtpasswdFileTest, RefusesTheFileForAnyPlainWeakOrBrokenLineAndSaysWhereWithoutTheSecret) {
    struct Case {
        std::string line;
        std::string error;
    };
    const Case cases[] = {
        {"rover:s3cret", "users:2: user 'rover' has no hash (a plain password?); make it with `htpasswd -B`"},
        {"rover:$apr1$eYqAxt4Y$0fYXMCX0qOtQn/2AwpmOU/", "users:2: user 'rover' has an MD5 (apr1) hash, which is too weak"},
        {"rover:abJnggxhB/yWI", "users:2: user 'rover' has a DES crypt hash"},
        {"rover", "users:2: a line is USER:HASH"},
        {":" + kSha512, "users:2: a user needs a name"},
        {"first:" + kBcrypt, "users:2: user 'first' is there twice"},
    };
    for (const Case& row : cases) {
        const HtpasswdFile::Result result = HtpasswdFile::Parse("first:" + kSha512 + "\n" + row.line + "\n", "users");
        EXPECT_FALSE(result.users) << row.line;
        EXPECT_TRUE(result.error.starts_with(row.error)) << result.error;
        EXPECT_EQ(result.error.find("s3cret"), std::string::npos);
        EXPECT_EQ(result.error.find("$apr1$"), std::string::npos);
    }
}

TEST(HtpasswdFileTest, SavesWhatItLoadsBackReadableByItsOwnerOnly) {
    TempDirectory folder;
    const std::string path = folder.PathOf("users");
    const auto hash = PasswordHash::Make("n3w pass", PasswordHash::Scheme::kSha512);
    ASSERT_TRUE(hash);
    const std::vector<UserAccount> users = {{"rover", kSha512}, {"second", *hash}};
    std::string error;
    ASSERT_TRUE(HtpasswdFile::Save(path, users, &error)) << error;
    const HtpasswdFile::Result loaded = HtpasswdFile::Load(path);
    ASSERT_TRUE(loaded.users) << loaded.error;
    EXPECT_EQ(*loaded.users, users);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A file a service's group was let read stays so; everyone else stays out.
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    ASSERT_TRUE(HtpasswdFile::Save(path, {users[1]}, &error)) << error;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(folder.FileNames(), std::set<std::string>{"users"});
}

TEST(HtpasswdFileTest, SaysWhyAFileCannotBeReadOrWritten) {
    TempDirectory folder;
    const HtpasswdFile::Result missing = HtpasswdFile::Load(folder.PathOf("none"));
    EXPECT_FALSE(missing.users);
    EXPECT_EQ(missing.error, "cannot read " + folder.PathOf("none") + ": No such file or directory");
    std::string error;
    EXPECT_FALSE(HtpasswdFile::Save(folder.PathOf("no/such/users"), {}, &error));
    EXPECT_EQ(error, "cannot write " + folder.PathOf("no/such/users.new") + ": No such file or directory");
}

}  // namespace

namespace {

TEST(HtpasswdFileTest, SetsAndRemovesUsersWithFreshSaltsAndNeverWritesAPassword) {
    TempDirectory folder;
    const std::string path = folder.PathOf("caster-users");
    std::string error;
    ASSERT_TRUE(HtpasswdFile::SetUser(path, "rover", "first pw", PasswordHash::Scheme::kSha512, &error)) << error;
    ASSERT_TRUE(HtpasswdFile::SetUser(path, "mast", "mast pw", PasswordHash::Scheme::kBcrypt, &error)) << error;
    const std::string before = ReadFileBytes(path);
    // A new password for a user replaces its line, the others as they were.
    ASSERT_TRUE(HtpasswdFile::SetUser(path, "rover", "second pw", PasswordHash::Scheme::kSha512, &error)) << error;
    const std::string text = ReadFileBytes(path);
    EXPECT_EQ(text.find(" pw"), std::string::npos) << text;
    const HtpasswdFile::Result loaded = HtpasswdFile::Load(path);
    ASSERT_TRUE(loaded.users) << loaded.error;
    ASSERT_EQ(loaded.users->size(), 2u);
    EXPECT_EQ((*loaded.users)[0].name, "rover");
    EXPECT_TRUE((*loaded.users)[0].passwordHash.starts_with("$6$"));
    EXPECT_TRUE(PasswordHash::Matches("second pw", (*loaded.users)[0].passwordHash));
    EXPECT_FALSE(PasswordHash::Matches("first pw", (*loaded.users)[0].passwordHash));
    EXPECT_TRUE((*loaded.users)[1].passwordHash.starts_with("$2b$"));
    EXPECT_NE(before.find("mast:" + (*loaded.users)[1].passwordHash + "\n"), std::string::npos);

    ASSERT_TRUE(HtpasswdFile::RemoveUser(path, "rover", &error)) << error;
    EXPECT_EQ(ReadFileBytes(path), "mast:" + (*loaded.users)[1].passwordHash + "\n");
    struct Case {
        bool remove;
        std::string name;
        std::string password;
        std::string error;
    };
    for (const Case& row : {Case{true, "rover", "", "no user 'rover' in " + path},
                            Case{false, "a:b", "pw", "a user's name has no ':' and no control characters"},
                            Case{false, "new", "", "a user needs a password"}}) {
        const bool done = row.remove ? HtpasswdFile::RemoveUser(path, row.name, &error)
                                     : HtpasswdFile::SetUser(path, row.name, row.password,
                                                             PasswordHash::Scheme::kSha512, &error);
        EXPECT_FALSE(done) << row.name;
        EXPECT_EQ(error, row.error);
    }
    // A file with a weak entry is not rewritten around it.
    folder.Write("weak", "old:$apr1$eYqAxt4Y$0fYXMCX0qOtQn/2AwpmOU/\n");
    EXPECT_FALSE(HtpasswdFile::SetUser(folder.PathOf("weak"), "new", "pw", PasswordHash::Scheme::kSha512, &error));
    EXPECT_TRUE(error.starts_with(folder.PathOf("weak") + ":1: user 'old' has an MD5 (apr1) hash")) << error;
    EXPECT_EQ(ReadFileBytes(folder.PathOf("weak")), "old:$apr1$eYqAxt4Y$0fYXMCX0qOtQn/2AwpmOU/\n");
}

}  // namespace
