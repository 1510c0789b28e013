#include <gtest/gtest.h>

#include "accounts/HtpasswdFile.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDirectory.h"
#include "web/WebSecurityRule.h"

namespace {

TEST(WebSecurityRuleTest, AnAddressOtherComputersReachNeedsUsersAndTls) {
    TempDirectory folder;
    const std::string users = folder.PathOf("users");
    // This file holds only a comment line, so it exists but names no user.
    const std::string nobody = folder.Write("nobody", "# nobody yet\n");
    std::string error;
    // SetUser creates the users file holding one user, rover.
    ASSERT_TRUE(HtpasswdFile::SetUser(users, "rover", "s3cret pass", PasswordHash::Scheme::kSha512, &error)) << error;

    struct Case {
        std::string address;
        std::string usersFile;
        bool tls;
        std::string refusal;  // how it starts; empty: it may start
    };
    const std::string reached = "The web page on 0.0.0.0 would be reached by other computers: ";
    // Rows with no users file and with TLS show the users-file reason is given first; rows with
    // users but no TLS get the TLS reason. The message names the address as it was given.
    const Case cases[] = {
        {"127.0.0.1", "", false, ""},
        {"127.0.0.2", "", false, ""},
        {"::1", "", false, ""},
        {"localhost", "", false, ""},
        {"127.0.0.1", users, false, ""},
        {"0.0.0.0", users, true, ""},
        {"192.168.1.20", users, true, ""},
        {"0.0.0.0", "", false, reached + "give it a users file first"},
        {"0.0.0.0", "", true, reached + "give it a users file first"},
        {"0.0.0.0", users, false, reached + "give it TLS first"},
        {"0.0.0.0", nobody, true, reached + "its users file names no user yet."},
        {"::", "", true, "The web page on :: would be reached by other computers: give it a users file first"},
        {"192.168.1.20", users, false, "The web page on 192.168.1.20 would be reached by other computers: give it TLS"},
    };
    FakeClock clock;
    for (const Case& row : cases) {
        WebAuth auth(clock);
        WebAuthSettings settings;
        settings.usersFile = row.usersFile;
        // An empty users-file path also opens, which the loopback rows depend on.
        ASSERT_TRUE(auth.Open(settings, &error)) << error;
        WebServerSettings server;
        server.address = row.address;
        if (row.tls) {
            // Both paths are set together here; the next test shows one alone counts as no TLS.
            server.certificateFile = "/etc/tessaview/web.pem";
            server.keyFile = "/etc/tessaview/web.key";
        }
        const std::optional<std::string> refusal = WebSecurityRule::Refusal(server, auth);
        if (row.refusal.empty()) {
            EXPECT_FALSE(refusal) << row.address << " " << row.usersFile << " " << *refusal;
        } else {
            ASSERT_TRUE(refusal) << row.address << " " << row.usersFile;
            EXPECT_TRUE(refusal->starts_with(row.refusal)) << *refusal;
        }
    }
}

TEST(WebSecurityRuleTest, HalfTheTlsFilesIsNoTls) {
    TempDirectory folder;
    const std::string users = folder.PathOf("users");
    std::string error;
    ASSERT_TRUE(HtpasswdFile::SetUser(users, "rover", "s3cret pass", PasswordHash::Scheme::kSha512, &error)) << error;
    FakeClock clock;
    WebAuth auth(clock);
    WebAuthSettings settings;
    settings.usersFile = users;
    ASSERT_TRUE(auth.Open(settings, &error)) << error;
    WebServerSettings server;
    server.address = "0.0.0.0";
    server.certificateFile = "/etc/tessaview/web.pem";
    // A certificate without a key is refused.
    EXPECT_TRUE(WebSecurityRule::Refusal(server, auth));
    server.certificateFile.clear();
    server.keyFile = "/etc/tessaview/web.key";
    // A key without a certificate is refused as well.
    EXPECT_TRUE(WebSecurityRule::Refusal(server, auth));
}

}  // namespace
