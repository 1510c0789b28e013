// Hashing passwords is slow on purpose: the gate hashes a few at a time and asks the others to come
// back, so a burst of logins cannot take every core.

#include <gtest/gtest.h>

#include <thread>

#include "tests/support/FakeClock.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"
#include "tests/web/WebAuthBrowser.h"

namespace {

// "s3cret pass" in bcrypt at cost 14: about a second per check, time enough to see checks side by side.
constexpr char kSlowHash[] = "$2b$14$n4tX3i70BlgaWBVeJVdBFediZdbdogiubUHlc3gG1OMqduvEw9rF6";

TEST(WebAuthHashingTest, AtMostAFewPasswordsAreHashedAtOnceTheOthersToldToComeBack) {
    TempDirectory folder;
    FakeClock clock;
    WebAuth auth(clock);
    WebAuthSettings settings;
    settings.usersFile = folder.Write("users", std::string("rover:") + kSlowHash + "\n");
    std::string error;
    ASSERT_TRUE(auth.Open(settings, &error)) << error;
    WebAuthSite site(auth);

    std::vector<int> statuses(WebAuth::kMaxChecksAtOnce);
    std::vector<std::thread> checks;
    for (int i = 0; i < WebAuth::kMaxChecksAtOnce; ++i) {
        checks.emplace_back([&, i] {
            WebAuthBrowser browser(site, "198.51.100." + std::to_string(i + 1) + ":5000");
            statuses[size_t(i)] = browser.Login("rover", "guess" + std::to_string(i)).status;
        });
    }
    const bool allChecking = WaitUntil([&] { return auth.Status().checking == WebAuth::kMaxChecksAtOnce; });
    WebAuthBrowser late(site, "198.51.100.99:5000");
    const WebReply refused = late.Login("rover", "s3cret pass");
    for (std::thread& check : checks) check.join();
    ASSERT_TRUE(allChecking);
    EXPECT_EQ(refused.status, 429) << refused.body;
    EXPECT_EQ(HeaderOf(refused, "Retry-After"), "1");
    EXPECT_NE(refused.body.find("Too many logins at once."), std::string::npos) << refused.body;
    for (const int status : statuses) EXPECT_EQ(status, 401);
    EXPECT_EQ(auth.Status().checking, 0);
    // Once they are done the same login goes through.
    EXPECT_EQ(late.Login("rover", "s3cret pass").status, 200);
}

}  // namespace
