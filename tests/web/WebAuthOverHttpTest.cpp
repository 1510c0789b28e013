// The gate behind the real web server, with curl as the browser: its cookie jar keeps the session
// cookie as the server set it, and the CSRF token goes in the header a page's script would send.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "accounts/HtpasswdFile.h"
#include "tests/support/FakeClock.h"
#include "tests/supportnet/TestCertificates.h"
#include "tests/web/WebAuthBrowser.h"
#include "tests/web/WebServerFixture.h"
#include "web/WebAuth.h"

namespace {

class WebAuthOverHttpTest : public WebServerFixture {
  protected:
    // The server stops before the gate it calls goes.
    void TearDown() override { server.Stop(); }

    bool StartWithAuth(const std::string& usersFile) {
        WebAuthSettings authSettings;
        authSettings.usersFile = usersFile;
        if (!auth.Open(authSettings, &startError)) return false;
        auth.AddRoutes(routes);
        return server.Start(settings, routes, auth, hub, &startError);
    }

    std::string MakeUsersFile() {
        const std::string path = files.PathOf("users");
        std::string error;
        EXPECT_TRUE(HtpasswdFile::SetUser(path, "rover", "s3cret pass", PasswordHash::Scheme::kBcrypt, &error)) << error;
        return path;
    }

    // curl with the test's cookie jar, read and written as a browser keeps its cookies.
    CurlReply WithJar(const std::string& path, std::vector<std::string> arguments = {}) {
        arguments.insert(arguments.end(), {"--cookie", jar, "--cookie-jar", jar});
        if (!settings.certificateFile.empty()) arguments.insert(arguments.end(), {"--cacert", certificates->CaFile()});
        return Curl(path, arguments);
    }
    CurlReply Login(const std::string& password) {
        return WithJar("/api/v1/login", {"--header", "Content-Type: application/json", "--data",
                                         "{\"user\":\"rover\",\"password\":" + WebJsonString(password) + "}"});
    }
    CurlReply Change(const std::string& csrf) {
        std::vector<std::string> arguments = {"--data", "{}", "--header", "Content-Type: application/json"};
        if (!csrf.empty()) arguments.insert(arguments.end(), {"--header", "X-CSRF-Token: " + csrf});
        return WithJar("/api/v1/echo", arguments);
    }
    // The jar's line for the session cookie (Netscape form: host, subdomains, path, secure, expiry,
    // name, value; "#HttpOnly_" before the host of an HttpOnly cookie); empty when it holds none.
    std::string JarLine(const std::string& cookie = "tessaview_session") {
        std::ifstream in(jar);
        std::string line;
        while (std::getline(in, line))
            if (line.find("\t" + cookie + "\t") != std::string::npos) return line;
        return {};
    }

    FakeClock clock;
    WebAuth auth{clock};
    const std::string jar = files.PathOf("cookies.txt");
    std::unique_ptr<TestCertificates> certificates;
};

TEST_F(WebAuthOverHttpTest, AUserLogsInOverTlsAndChangesOnlyWithTheSessionsToken) {
    certificates = std::make_unique<TestCertificates>();
    ASSERT_TRUE(certificates->Error().empty()) << certificates->Error();
    settings.certificateFile = certificates->Server().certificateFile;
    settings.keyFile = certificates->Server().keyFile;
    ASSERT_TRUE(StartWithAuth(MakeUsersFile())) << startError;

    EXPECT_EQ(WithJar("/api/v1/echo").status, 401);
    EXPECT_EQ(Login("guess").status, 401);
    const CurlReply login = Login("s3cret pass");
    ASSERT_EQ(login.status, 200) << login.body << login.log;
    const std::string csrf = JsonMember(login.body, "csrf");
    const std::string line = JarLine();
    EXPECT_TRUE(line.starts_with("#HttpOnly_127.0.0.1\tFALSE\t/\tTRUE\t0\ttessaview_session\t")) << line;

    // The device cookie is kept a month and goes with logins only.
    EXPECT_TRUE(std::regex_search(JarLine("tessaview_device"),
                                  std::regex("^#HttpOnly_127\\.0\\.0\\.1\tFALSE\t/api/v1/login\tTRUE\t[1-9][0-9]+\t")))
        << JarLine("tessaview_device");

    const CurlReply read = WithJar("/api/v1/echo");
    EXPECT_EQ(read.status, 200) << read.body;
    EXPECT_EQ(JsonMember(read.body, "user"), "rover");
    EXPECT_NE(JsonMember(read.body, "cookie").find("tessaview_session="), std::string::npos) << read.body;
    EXPECT_EQ(JsonMember(read.body, "cookie").find("tessaview_device"), std::string::npos) << read.body;
    EXPECT_EQ(Change("").status, 403);
    EXPECT_EQ(Change(std::string(64, '0')).status, 403);
    const CurlReply change = Change(csrf);
    EXPECT_EQ(change.status, 200) << change.body;
    EXPECT_EQ(JsonMember(change.body, "user"), "rover");

    const CurlReply logout = WithJar("/api/v1/logout", {"--data", "", "--header", "X-CSRF-Token: " + csrf});
    EXPECT_EQ(logout.status, 200) << logout.body;
    EXPECT_EQ(JarLine(), "");
    EXPECT_EQ(WithJar("/api/v1/echo").status, 401);
}

TEST_F(WebAuthOverHttpTest, LoginsFromOnePeerAreSlowedWithRetryAfter) {
    ASSERT_TRUE(StartWithAuth(MakeUsersFile())) << startError;
    for (int i = 0; i < LoginThrottle::kFreeFailures; ++i) EXPECT_EQ(Login("guess" + std::to_string(i)).status, 401);
    const CurlReply slowed = Login("s3cret pass");
    EXPECT_EQ(slowed.status, 429) << slowed.body;
    EXPECT_EQ(slowed.Header("retry-after"), "1");
    EXPECT_EQ(JarLine(), "");
    clock.Advance(std::chrono::seconds(1));
    EXPECT_EQ(Login("s3cret pass").status, 200);
}

TEST_F(WebAuthOverHttpTest, AnOpenServiceOnTheLoopbackStillGuardsChangesWithTheCookieAndToken) {
    ASSERT_TRUE(StartWithAuth("")) << startError;
    EXPECT_EQ(Curl("/api/v1/echo").status, 200);
    EXPECT_EQ(Change("").status, 403);
    const CurlReply session = WithJar("/api/v1/session");
    ASSERT_EQ(session.status, 200) << session.body;
    const std::string line = JarLine();
    EXPECT_TRUE(line.starts_with("#HttpOnly_127.0.0.1\tFALSE\t/\tFALSE\t0\ttessaview_session\t")) << line;
    EXPECT_EQ(Change("").status, 403);
    EXPECT_EQ(Change(JsonMember(session.body, "csrf")).status, 200);
    // The token without the cookie, as another site's page could send it, changes nothing.
    EXPECT_EQ(Curl("/api/v1/echo", {"--data", "{}", "--header", "X-CSRF-Token: " + JsonMember(session.body, "csrf")})
                  .status,
              403);
}

}  // namespace
