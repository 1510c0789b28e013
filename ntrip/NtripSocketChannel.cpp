#include "ntrip/NtripSocketChannel.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "ntrip/TlsServerContext.h"
#include "platform/Deadline.h"
#include "platform/Event.h"
#include "platform/OpenSslLibrary.h"
#include "platform/WaitAny.h"

namespace {

using Kind = NtripTransportFailure::Kind;

NtripSocketIo Failed(Kind kind, std::string text) {
    return {0, 0, NtripTransportFailure{kind, std::move(text)}};
}

NtripSocketIo PeerClosed() { return Failed(Kind::kPeerClosed, "the caster closed the connection"); }

// The oldest error OpenSSL queued on this thread, or fallback when it queued none.
std::string TlsErrorText(const OpenSslLibrary& tls, const char* fallback) {
    const unsigned long code = tls.ERR_get_error();
    tls.ERR_clear_error();
    if (code == 0) return fallback;
    char text[256];
    tls.ERR_error_string_n(code, text, sizeof text);
    return text;
}

bool IsAddressLiteral(const std::string& host) {
    unsigned char address[sizeof(in6_addr)];
    return inet_pton(AF_INET, host.c_str(), address) == 1 || inet_pton(AF_INET6, host.c_str(), address) == 1;
}

int Clamp(size_t size) { return size > size_t(INT_MAX) ? INT_MAX : int(size); }

}  // namespace

NtripSocketChannel::NtripSocketChannel(int fd) : fd_(fd) {}

NtripSocketChannel::~NtripSocketChannel() {
    if (ssl_) {
        // One try at close_notify; the socket closes whatever the caster makes of it.
        if (tls_->SSL_is_init_finished(ssl_)) tls_->SSL_shutdown(ssl_);
        tls_->SSL_free(ssl_);
        tls_->ERR_clear_error();
    }
    close(fd_);
}

std::optional<NtripTransportFailure> NtripSocketChannel::StartTls(const std::string& host,
                                                                  const std::string& extraCaFile,
                                                                  const Event& stop, const Deadline& deadline,
                                                                  bool& stopped) {
    stopped = false;
    std::string loadError;
    tls_ = LoadOpenSsl(&loadError);
    if (!tls_) return NtripTransportFailure{Kind::kTls, loadError};
    tls_->ERR_clear_error();
    SSL_CTX* context = tls_->SSL_CTX_new(tls_->TLS_client_method());
    if (!context) return NtripTransportFailure{Kind::kTls, TlsErrorText(*tls_, "no TLS context")};
    tls_->SetContextMinimumVersion(context, TLS1_2_VERSION);
    tls_->SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    // Casters often close without a close_notify; that is the end of the stream, not an attack on it.
    tls_->SSL_CTX_set_options(context, SSL_OP_IGNORE_UNEXPECTED_EOF);
    tls_->SetContextMode(context, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    bool trusted = tls_->SSL_CTX_set_default_verify_paths(context) == 1;
    if (trusted && !extraCaFile.empty())
        trusted = tls_->SSL_CTX_load_verify_locations(context, extraCaFile.c_str(), nullptr) == 1;
    if (trusted) ssl_ = tls_->SSL_new(context);
    tls_->SSL_CTX_free(context);  // the connection holds its own reference
    if (!ssl_) return NtripTransportFailure{Kind::kTls, TlsErrorText(*tls_, "no trusted certificates")};

    // Without the name (or address) to check, any trusted certificate would do: no handshake then.
    bool named = false;
    if (IsAddressLiteral(host)) {
        // No server name for an address; the certificate must name the address itself.
        named = tls_->X509_VERIFY_PARAM_set1_ip_asc(tls_->SSL_get0_param(ssl_), host.c_str()) == 1;
    } else {
        tls_->SSL_set_hostflags(ssl_, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        named = tls_->SetServerName(ssl_, host.c_str()) == 1 && tls_->SSL_set1_host(ssl_, host.c_str()) == 1;
    }
    if (!named)
        return NtripTransportFailure{Kind::kTls, TlsErrorText(*tls_, "cannot check the caster's name")};
    if (tls_->SSL_set_fd(ssl_, fd_) != 1)
        return NtripTransportFailure{Kind::kTls, TlsErrorText(*tls_, "TLS setup failed")};

    for (;;) {
        tls_->ERR_clear_error();
        const int returned = tls_->SSL_connect(ssl_);
        if (returned == 1) break;
        const int error = tls_->SSL_get_error(ssl_, returned);
        if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
            const long verified = tls_->SSL_get_verify_result(ssl_);
            if (verified != X509_V_OK)
                return NtripTransportFailure{Kind::kCertificate,
                                             tls_->X509_verify_cert_error_string(verified)};
            if (error == SSL_ERROR_SYSCALL && tls_->ERR_peek_error() == 0)
                return NtripTransportFailure{
                    Kind::kTls,
                    errno != 0 ? std::strerror(errno) : "the caster closed the connection in the handshake"};
            return NtripTransportFailure{Kind::kTls, TlsErrorText(*tls_, "TLS handshake failed")};
        }
        const short waitFor = error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT;
        const WaitResult waited = WaitAny({&stop, Waitable(fd_, waitFor)}, deadline.RemainingMs());
        if (waited.index == 0) {
            stopped = true;
            return std::nullopt;
        }
        if (waited.index == WaitResult::kTimedOut)
            return NtripTransportFailure{Kind::kTls, "TLS handshake timed out"};
        if (waited.index == WaitResult::kFailed)
            return NtripTransportFailure{Kind::kIo, std::strerror(waited.error)};
    }
    // The handshake cannot succeed otherwise with peer verification on; checked all the same.
    const long verified = tls_->SSL_get_verify_result(ssl_);
    if (verified != X509_V_OK)
        return NtripTransportFailure{Kind::kCertificate, tls_->X509_verify_cert_error_string(verified)};
    return std::nullopt;
}

std::optional<NtripTransportFailure> NtripSocketChannel::AcceptTls(const TlsServerContext& context) {
    // The context's load opened the library.
    tls_ = &context.Tls();
    tls_->ERR_clear_error();
    ssl_ = tls_->SSL_new(context.Get());
    if (!ssl_ || tls_->SSL_set_fd(ssl_, fd_) != 1)
        return NtripTransportFailure{Kind::kTls, TlsErrorText(*tls_, "TLS setup failed")};
    tls_->SSL_set_accept_state(ssl_);
    return std::nullopt;
}

NtripSocketIo NtripSocketChannel::Read(char* buffer, size_t size) {
    if (ssl_) {
        tls_->ERR_clear_error();
        const int returned = tls_->SSL_read(ssl_, buffer, Clamp(size));
        return returned > 0 ? NtripSocketIo{size_t(returned), 0, std::nullopt} : TlsResult(returned);
    }
    for (;;) {
        const ssize_t got = recv(fd_, buffer, size, 0);
        if (got > 0) return {size_t(got), 0, std::nullopt};
        if (got == 0) return PeerClosed();
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return {0, POLLIN, std::nullopt};
        return Failed(Kind::kIo, std::strerror(errno));
    }
}

NtripSocketIo NtripSocketChannel::Write(const char* bytes, size_t size) {
    if (ssl_) {
        tls_->ERR_clear_error();
        const int returned = tls_->SSL_write(ssl_, bytes, Clamp(size));
        return returned > 0 ? NtripSocketIo{size_t(returned), 0, std::nullopt} : TlsResult(returned);
    }
    for (;;) {
        const ssize_t sent = send(fd_, bytes, size, MSG_NOSIGNAL);
        if (sent >= 0) return {size_t(sent), 0, std::nullopt};
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return {0, POLLOUT, std::nullopt};
        return Failed(Kind::kIo, std::strerror(errno));
    }
}

bool NtripSocketChannel::HasBuffered() const { return ssl_ && tls_->SSL_pending(ssl_) > 0; }

NtripSocketIo NtripSocketChannel::TlsResult(int returned) {
    const int savedErrno = errno;
    switch (tls_->SSL_get_error(ssl_, returned)) {
        case SSL_ERROR_WANT_READ:
            return {0, POLLIN, std::nullopt};
        case SSL_ERROR_WANT_WRITE:
            return {0, POLLOUT, std::nullopt};
        case SSL_ERROR_ZERO_RETURN:
            return PeerClosed();
        case SSL_ERROR_SYSCALL:
            if (tls_->ERR_peek_error() == 0)
                return savedErrno != 0 ? Failed(Kind::kIo, std::strerror(savedErrno)) : PeerClosed();
            break;
        default:
            break;
    }
    return Failed(Kind::kTls, TlsErrorText(*tls_, "TLS failure"));
}
