#include <gtest/gtest.h>

#include "accounts/PasswordHash.h"

namespace {

TEST(PasswordHashTest, MakesSaltedHashesThatTakeTheRightPasswordOnly) {
    struct Case {
        PasswordHash::Scheme scheme;
        const char* prefix;
    };
    for (const Case& row : {Case{PasswordHash::Scheme::kSha512, "$6$"}, Case{PasswordHash::Scheme::kBcrypt, "$2b$"}}) {
        SCOPED_TRACE(row.prefix);
        const auto first = PasswordHash::Make("s3cret pass", row.scheme);
        const auto second = PasswordHash::Make("s3cret pass", row.scheme);
        ASSERT_TRUE(first && second);
        EXPECT_TRUE(first->starts_with(row.prefix)) << *first;
        EXPECT_EQ(first->find("s3cret"), std::string::npos);
        // A fresh salt each time: the same password never gives the same line twice.
        EXPECT_NE(*first, *second);
        EXPECT_FALSE(PasswordHash::Refusal(*first));
        EXPECT_TRUE(PasswordHash::Matches("s3cret pass", *first));
        EXPECT_TRUE(PasswordHash::Matches("s3cret pass", *second));
        for (const char* wrong : {"", "s3cret", "s3cret pass ", "S3cret pass", "s3cret pas"})
            EXPECT_FALSE(PasswordHash::Matches(wrong, *first)) << wrong;
    }
}

TEST(PasswordHashTest, TakesHashesMadeByOtherTools) {
    struct Case {
        const char* password;
        const char* hash;
    };
    // Made by `openssl passwd -6 -salt abcdefgh s3cret` and by Python's crypt with the salt "abc".
    for (const Case& row :
         {Case{"s3cret", "$6$abcdefgh$Z7KfoKnKTSZrzo5VZ0YubGLQOj9ov6sHo9TmE3zIU/LHKhpE30zCnZ0mcIXYf9r9rQ4DYaXoxAFSPFlcWdxjB."},
          Case{"pw", "$6$abc$MtSdWSZbhct2oe.SOqOUM2M/GA/uj5.vyVtJgRHgKi9uqXuWuJqOYE7H/YlsYGVg/YYzDV0xt3fEIwYt580.5."}}) {
        EXPECT_FALSE(PasswordHash::Refusal(row.hash));
        EXPECT_TRUE(PasswordHash::Matches(row.password, row.hash)) << row.hash;
        EXPECT_FALSE(PasswordHash::Matches("wrong", row.hash));
    }
}

TEST(PasswordHashTest, RefusesPlainAndWeakEntriesAndNeverMatchesThem) {
    struct Case {
        const char* hash;
        const char* reason;
    };
    const Case cases[] = {
        {"$apr1$eYqAxt4Y$0fYXMCX0qOtQn/2AwpmOU/", "MD5 (apr1)"},
        {"$1$abc$A5y5Qp1pWFSrBXC5n1mGm0", "MD5 crypt"},
        {"{SHA}W6ph5Mm5Pz8GgiULbPgzG37mj9g=", "unsalted SHA-1"},
        {"abJnggxhB/yWI", "DES crypt"},
        {"s3cret", "plain password"},
        {"", "plain password"},
        {"$6$", "damaged"},
        {"$y$j9T$abc$def", "scheme not taken"},
    };
    for (const Case& row : cases) {
        const auto refusal = PasswordHash::Refusal(row.hash);
        ASSERT_TRUE(refusal) << row.hash;
        EXPECT_NE(refusal->find(row.reason), std::string::npos) << *refusal;
        EXPECT_FALSE(PasswordHash::Matches(row.hash, row.hash));
        EXPECT_FALSE(PasswordHash::Matches("s3cret", row.hash));
    }
}

}  // namespace
