/*
 * Runs the web server from WebServerFixture with a certificate and key made by TestCertificates,
 * and checks its TLS behaviour through curl processes. SetUp only points the settings at the
 * server's certificate pair. Each test calls StartServer itself, so a test can change
 * settings.keyFile before starting. Trusting adds the test CA, so curl verifies the server's
 * chain; CurlRaw is used where a test builds its own URL. The tests cover serving with HSTS,
 * refusing plain HTTP, old TLS and clients that do not trust the server, failing to start on a bad
 * key without echoing it, and ending an event stream on Stop.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/RunningChildProcess.h"
#include "tests/support/WaitUntil.h"
#include "tests/supportnet/TestCertificates.h"
#include "tests/web/WebServerFixture.h"

namespace {

class WebServerTlsTest : public WebServerFixture {
  protected:
    void SetUp() override {
        // An ASSERT here ends the test before its body runs, so no test starts a server without
        // certificates.
        ASSERT_TRUE(certificates.Error().empty()) << certificates.Error();
        settings.certificateFile = certificates.Server().certificateFile;
        settings.keyFile = certificates.Server().keyFile;
    }

    // curl trusting only the test CA.
    CurlReply Trusting(const std::string& path, std::vector<std::string> arguments = {}) {
        // The CA goes in front, so the caller's arguments still follow it. With --cacert, curl
        // checks the server against that file instead of its usual store.
        arguments.insert(arguments.begin(), {"--cacert", certificates.CaFile()});
        return Curl(path, arguments);
    }

    TestCertificates certificates;
};

TEST_F(WebServerTlsTest, ServesOverTlsWithHstsToAClientThatChecksTheCertificate) {
    ASSERT_TRUE(StartServer()) << startError;
    const CurlReply page = Trusting("/");
    EXPECT_EQ(page.exitCode, 0) << page.log;
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, "<!doctype html><title>Tessaview</title>");
    EXPECT_EQ(page.Header("strict-transport-security"), "max-age=31536000");

    const CurlReply api = Trusting("/api/v1/echo");
    EXPECT_EQ(api.status, 200) << api.log;
    // The echo reply says whether the request came over TLS. It is searched as raw text, not
    // parsed.
    EXPECT_NE(api.body.find("\"tls\":\"yes\""), std::string::npos) << api.body;
    // By name too: the certificate names localhost.
    const CurlReply byName = CurlRaw({"--cacert", certificates.CaFile(),
                                      "https://localhost:" + std::to_string(server.Port()) + "/api/v1/echo"});
    // curl matches the host name in the URL against the certificate, so this passes only if the
    // certificate covers localhost.
    EXPECT_EQ(byName.status, 200) << byName.log;
}

TEST_F(WebServerTlsTest, RefusesPlainHttpOldTlsAndAClientThatDoesNotTrustItsCertificate) {
    ASSERT_TRUE(StartServer()) << startError;
    const std::string port = std::to_string(server.Port());
    // Plain HTTP on the TLS port gets no page.
    const CurlReply plain = CurlRaw({"http://127.0.0.1:" + port + "/"});
    // curl fails because what the TLS port sends back is not an HTTP reply. Whatever bytes came
    // back, they must not contain the page.
    EXPECT_NE(plain.exitCode, 0);
    EXPECT_NE(plain.status, 200);
    EXPECT_EQ(plain.body.find("Tessaview"), std::string::npos);
    // TLS 1.1 and older are not spoken.
    const CurlReply old = Trusting("/", {"--tlsv1.0", "--tls-max", "1.1"});
    EXPECT_NE(old.exitCode, 0);
    EXPECT_EQ(old.status, 0) << old.log;
    // A client that trusts another certificate refuses the handshake.
    const CurlReply untrusted = Curl("/", {"--cacert", certificates.SelfSigned().certificateFile});
    // Curl is given only the self-signed certificate as trusted, so the server's chain cannot be
    // verified. 60 is curl's exit code for a peer certificate it could not verify.
    EXPECT_EQ(untrusted.exitCode, 60) << untrusted.log;
    EXPECT_EQ(untrusted.status, 0);
    // The server goes on serving those who trust it.
    EXPECT_EQ(Trusting("/").status, 200);
}

TEST_F(WebServerTlsTest, DoesNotStartWithAKeyThatIsNotTheCertificatesNorShowsTheKey) {
    // The key text is read first, so the start error can be searched for pieces of it.
    const std::string keyText = ReadFileBytes(certificates.SelfSigned().keyFile);
    settings.keyFile = certificates.SelfSigned().keyFile;
    EXPECT_FALSE(StartServer());
    EXPECT_FALSE(server.IsRunning());
    EXPECT_FALSE(startError.empty());
    EXPECT_EQ(startError.find("PRIVATE KEY"), std::string::npos) << startError;
    // Not a line of the key's body either.
    const std::string keyLine = keyText.substr(keyText.find('\n') + 1, 40);
    EXPECT_EQ(startError.find(keyLine), std::string::npos) << startError;

    settings.keyFile = files.PathOf("missing.key");
    EXPECT_FALSE(StartServer());
    // A missing file is named by its path, which holds no secret.
    EXPECT_NE(startError.find("missing.key"), std::string::npos) << startError;

    // A file that is not PEM: its bytes stay out of the message.
    settings.keyFile = files.Write("not-a-key.pem", "hunter2-is-not-a-key");
    EXPECT_FALSE(StartServer());
    EXPECT_NE(startError.find("not a PEM file"), std::string::npos) << startError;
    EXPECT_EQ(startError.find("hunter2"), std::string::npos) << startError;

    settings.keyFile = certificates.Server().keyFile;
    // The same fixture starts after three failed starts, so a failed start does not block a later
    // one.
    EXPECT_TRUE(StartServer()) << startError;
    EXPECT_EQ(Trusting("/").status, 200);
}

TEST_F(WebServerTlsTest, StreamsEventsOverTlsAndEndsThemProperlyOnStop) {
    ASSERT_TRUE(StartServer()) << startError;
    TempDirectory errors;
    // --no-buffer makes curl print each event line as it arrives. Errors go to curl.log, which is
    // shown if the final check fails.
    RunningChildProcess curl({"curl", "--silent", "--show-error", "--no-buffer", "--cacert",
                              certificates.CaFile(), Origin() + "/api/v1/events"},
                             errors.PathOf("curl.log"));
    ASSERT_TRUE(curl.Started()) << curl.Error();
    std::string line;
    // Reads line by line until the wanted line arrives. Each read waits at most kHangGuardMs, so a
    // stalled stream returns false instead of hanging.
    const auto readUntil = [&](const std::string& wanted) {
        while (curl.ReadLine(&line, kHangGuardMs))
            if (line == wanted) return true;
        return false;
    };
    // Publishing only after this line has arrived keeps the event from being sent before curl is
    // on the stream.
    ASSERT_TRUE(readUntil("retry: 2000"));
    hub.Publish("state", "{\"fix\":{\"mode\":3}}");
    EXPECT_TRUE(readUntil("data: {\"fix\":{\"mode\":3}}"));
    server.Stop();
    // Exit 0 means Stop ended the stream as a finished transfer. An exit code from a cut
    // connection would fail the check.
    EXPECT_EQ(curl.Wait(kHangGuardMs), 0) << ReadFileBytes(errors.PathOf("curl.log"));
}

}  // namespace
