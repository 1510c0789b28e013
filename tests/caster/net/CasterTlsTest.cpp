#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

#include "tests/caster/net/CasterTestPeers.h"
#include "tests/supportnet/TestCertificates.h"

namespace {

class CasterTlsTest : public CasterFixture {
  protected:
    static void SetUpTestSuite() { certificates = std::make_unique<TestCertificates>(); }
    static void TearDownTestSuite() { certificates.reset(); }
    void SetUp() override { ASSERT_EQ(certificates->Error(), ""); }

    static CasterSettings Tls(CasterSettings settings = WithUser()) {
        settings.tlsCertificateFile = certificates->Server().certificateFile;
        settings.tlsKeyFile = certificates->Server().keyFile;
        return settings;
    }
    static NtripSocketTransport::Options TrustingTestCa() {
        NtripSocketTransport::Options options;
        options.extraCaFile = certificates->CaFile();
        return options;
    }
    static NtripClientSettings TlsClient(int port, int version, const std::string& password = "s3cret") {
        NtripClientSettings settings = ClientSettings(port, version, "rover", password);
        settings.caster.tls = true;
        return settings;
    }

    static std::unique_ptr<TestCertificates> certificates;
};

std::unique_ptr<TestCertificates> CasterTlsTest::certificates;

// A TCP connection that says nothing: a TLS handshake that never starts.
class SilentSocket {
  public:
    explicit SilentSocket(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~SilentSocket() {
        if (fd_ >= 0) close(fd_);
    }
    bool Connected() const { return connected_; }
    // The caster closed it; what it sent before (a TLS alert at most) is passed over.
    bool ClosedByPeer() {
        pollfd item{fd_, POLLIN, 0};
        if (poll(&item, 1, 0) != 1) return false;
        char buffer[256];
        return recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT) == 0;
    }

  private:
    int fd_;
    bool connected_ = false;
};

TEST_F(CasterTlsTest, OurClientGetsEveryFrameByteForByteOverTlsWithNtrip1And2) {
    Start(Tls());
    EXPECT_TRUE(caster.Status().tls);
    ExpectOurClientGetsEveryFrame([this](int version) { return TlsClient(caster.Port(), version); },
                                  TrustingTestCa());
}

TEST_F(CasterTlsTest, OurClientRefusesTheCasterWhoseCertificateNoCaItTrustsSigned) {
    Start(Tls());
    OurClient client(TlsClient(caster.Port(), 2));
    ASSERT_TRUE(client.DrainUntil([&] { return client.State() == NtripClientState::kFailed; }));
    EXPECT_NE(client.session.Status().lastError.find("certificate"), std::string::npos)
        << client.session.Status().lastError;
    EXPECT_EQ(StreamingClients(), 0);
}

TEST_F(CasterTlsTest, AWrongPasswordOverTlsGets401WithNtrip1And2) {
    Start(Tls());
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        OurClient client(TlsClient(caster.Port(), version, "guess"), TrustingTestCa());
        ASSERT_TRUE(client.DrainUntil([&] { return client.State() == NtripClientState::kFailed; }));
        EXPECT_EQ(client.session.Status().lastError, "wrong user or password");
    }
    EXPECT_EQ(caster.Status().clientsUnauthorized, 2u);
}

TEST_F(CasterTlsTest, APlainRequestOnTheTlsPortGetsNoAnswer) {
    Start(Tls(CasterSettings{}));
    RawCasterClient plain(caster.Port(), StreamRequest(1));
    ASSERT_TRUE(plain.DrainUntil([&] { return plain.Closed(); }));
    EXPECT_EQ(plain.events.data.find("200 OK"), std::string::npos);
    EXPECT_EQ(StreamingClients(), 0);
}

TEST_F(CasterTlsTest, AStalledHandshakeHoldsNoOneUpAndIsClosedInTime) {
    Start(Tls());
    SilentSocket stalled(caster.Port());
    ASSERT_TRUE(stalled.Connected());
    OurClient v1(TlsClient(caster.Port(), 1), TrustingTestCa());
    OurClient v2(TlsClient(caster.Port(), 2), TrustingTestCa());
    ASSERT_TRUE(v1.DrainUntil([&] { return v1.State() == NtripClientState::kReceiving; }));
    ASSERT_TRUE(v2.DrainUntil([&] { return v2.State() == NtripClientState::kReceiving; }));
    ASSERT_TRUE(WaitForStreamingClients(2));
    const std::string early = BaseFrames(20);
    caster.Push(kMount, early);
    ASSERT_TRUE(v1.DrainUntil([&] { return v1.receiver.All().size() >= early.size(); }));
    ASSERT_TRUE(v2.DrainUntil([&] { return v2.receiver.All().size() >= early.size(); }));
    EXPECT_FALSE(stalled.ClosedByPeer());

    clock.Advance(std::chrono::milliseconds(CasterServer::kRequestTimeoutMs));
    const std::string late = Rtcm3MessageFrame(1077, 150);
    caster.Push(kMount, late);
    EXPECT_TRUE(WaitUntil([&] { return stalled.ClosedByPeer(); }));
    ASSERT_TRUE(v1.DrainUntil([&] { return v1.receiver.All().size() >= early.size() + late.size(); }));
    ASSERT_TRUE(v2.DrainUntil([&] { return v2.receiver.All().size() >= early.size() + late.size(); }));
    EXPECT_TRUE(v1.receiver.All() == early + late);
    EXPECT_TRUE(v2.receiver.All() == early + late);
    EXPECT_EQ(caster.Status().clients, 2);
}

struct RefusalCase {
    const char* name;
    std::string certificate;
    std::string key;
    std::string error;
};

TEST_F(CasterTlsTest, RefusesToStartWithTlsFilesItCannotUse) {
    const TestNtripCaster::TlsFiles server = certificates->Server();
    const TestNtripCaster::TlsFiles other = certificates->OtherNameServer();
    const std::string missing = server.certificateFile + ".missing";
    const std::vector<RefusalCase> cases = {
        {"no file", missing, server.keyFile,
         "The caster cannot use TLS: Cannot read the certificate file " + missing +
             ": No such file or directory."},
        {"key for a certificate", server.keyFile, server.keyFile,
         "The caster cannot use TLS: " + server.keyFile + " holds no PEM certificate."},
        {"certificate for a key", server.certificateFile, server.certificateFile,
         "The caster cannot use TLS: " + server.certificateFile +
             " holds no PEM private key without a pass phrase."},
        {"another's key", server.certificateFile, other.keyFile,
         "The caster cannot use TLS: The private key in " + other.keyFile +
             " does not belong to the certificate in " + server.certificateFile + "."},
        {"no key", server.certificateFile, "", "TLS needs both a certificate file and its private key file."},
    };
    for (const RefusalCase& row : cases) {
        SCOPED_TRACE(row.name);
        CasterSettings settings = WithUser();
        settings.port = 0;
        settings.tlsCertificateFile = row.certificate;
        settings.tlsKeyFile = row.key;
        std::string error;
        EXPECT_FALSE(caster.Start(settings, &error));
        EXPECT_EQ(error, row.error);
        EXPECT_FALSE(caster.IsRunning());
    }
}

}  // namespace
