#include "flexio/CUDPSocket.h"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "flexio/FlexIOErrorLog.h"
#include "flexio/NetworkSocketOwner.h"
#include "platform/Deadline.h"
#include "platform/Event.h"
#include "platform/WaitAny.h"

namespace {

// Receive failures by error.
constexpr int kErrNetworkDown = 23;
constexpr int kErrNotConnected = 24;
constexpr int kErrShutDown = 25;
constexpr int kErrMessageSize = 26;
constexpr int kErrAborted = 27;
constexpr int kErrReset = 28;
constexpr int kErrReceiveOther = 30;

int ReceiveErrorCode(int error) {
    switch (error) {
        case ENETDOWN:
            return kErrNetworkDown;
        case ENOTCONN:
            return kErrNotConnected;
        case ESHUTDOWN:
        case EPIPE:
            return kErrShutDown;
        case EMSGSIZE:
            return kErrMessageSize;
        case ECONNABORTED:
            return kErrAborted;
        case ECONNRESET:
            return kErrReset;
        default:
            return kErrReceiveOther;
    }
}

// Waits until the socket is ready for events, the deadline passes (errno ETIMEDOUT) or stop is
// set (errno ECANCELED). False on the last two and when the wait fails.
bool WaitForSocket(const Event& stop, int fd, short events, const Deadline& deadline) {
    const WaitResult ready = WaitAny({&stop, {fd, events}}, deadline.RemainingMs());
    switch (ready.index) {
        case 1:
            // Errors and hang-ups are reported by the call the caller makes next.
            return true;
        case 0:
            errno = ECANCELED;
            return false;
        case WaitResult::kTimedOut:
            errno = ETIMEDOUT;
            return false;
        default:
            errno = ready.error;
            return false;
    }
}

// A larger receive buffer, best effort: the privileged call passes the system's cap, the plain
// one is held to it; neither failing is an error.
void AskForLargeReceiveBuffer(int fd) {
    const int size = CUDPSocket::kReceiveBufferBytes;
    if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) == 0) return;
    (void)setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
}

}  // namespace

CUDPSocket::CUDPSocket(NetworkSocketOwner* owner, std::string address)
    : owner_(owner), address_(std::move(address)) {}

CUDPSocket::~CUDPSocket() { CloseSocket(); }

void CUDPSocket::CloseSocket() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

bool CUDPSocket::Open(const Event& stop, int localPort, int socketType, int port, int connectTimeoutMs,
                      Failure* failure, std::string* lookupText) {
    CloseSocket();
    if (socketType != kStream && socketType != kDatagram) {
        *failure = Failure::kCreate;
        errno = EPROTOTYPE;
        return false;
    }
    socketType_ = socketType;
    const int type = socketType == kStream ? SOCK_STREAM : SOCK_DGRAM;

    // On the device's thread: a name that takes long to look up holds up nobody else.
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = type;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int lookup = getaddrinfo(address_.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (lookup != 0 || found == nullptr) {
        const int error = errno;
        if (found != nullptr) freeaddrinfo(found);
        *failure = Failure::kResolve;
        *lookupText = lookup == EAI_SYSTEM ? FlexIOSystemErrorText(error) : gai_strerror(lookup);
        errno = lookup == EAI_SYSTEM ? error : 0;
        return false;
    }
    sockaddr_in peer{};
    const bool usable = found->ai_addrlen == sizeof peer;
    if (usable) peer = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    freeaddrinfo(found);
    if (!usable) {
        *failure = Failure::kResolve;
        *lookupText = FlexIOSystemErrorText(EAFNOSUPPORT);
        errno = EAFNOSUPPORT;
        return false;
    }

    fd_ = socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        *failure = Failure::kCreate;
        return false;
    }
    auto fail = [&](Failure step) {
        const int saved = errno;
        CloseSocket();
        errno = saved;
        *failure = step;
        return false;
    };
    AskForLargeReceiveBuffer(fd_);

    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(uint16_t(localPort));
    if (bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) return fail(Failure::kBind);

    if (socketType == kDatagram) {
        // Connecting a datagram socket only fixes its peer: no packet is sent.
        if (connect(fd_, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
            return fail(Failure::kConnect);
        }
    } else {
        Failure step = Failure::kConnect;
        if (!ConnectStream(stop, &peer, sizeof peer, connectTimeoutMs, &step)) return fail(step);
    }
    *failure = Failure::kNone;
    return true;
}

bool CUDPSocket::ConnectStream(const Event& stop, const void* address, unsigned length, int timeoutMs,
                               Failure* failure) {
    if (connect(fd_, static_cast<const sockaddr*>(address), socklen_t(length)) == 0) return true;
    if (errno != EINPROGRESS && errno != EINTR) return false;
    // The connection goes on in the background; writable means it is made or has failed.
    if (!WaitForSocket(stop, fd_, POLLOUT, Deadline(timeoutMs))) {
        if (errno == ECANCELED) *failure = Failure::kStopped;
        return false;
    }
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return false;
    if (error != 0) {
        errno = error;
        return false;
    }
    return true;
}

int CUDPSocket::LocalPort() const {
    if (fd_ < 0) return 0;
    sockaddr_in local{};
    socklen_t size = sizeof local;
    if (getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &size) != 0) return 0;
    return ntohs(local.sin_port);
}

bool CUDPSocket::Send(const char* bytes, size_t length, const Event& stop, int roomWaitMs) {
    if (fd_ < 0) {
        errno = ENOTCONN;
        return false;
    }
    while (length > 0) {
        // MSG_NOSIGNAL: a peer that went away gives EPIPE, not a signal that ends the program.
        const ssize_t n = send(fd_, bytes, length, MSG_NOSIGNAL);
        if (n > 0) {
            bytes += n;
            length -= size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (WaitForSocket(stop, fd_, POLLOUT, Deadline(roomWaitMs))) continue;
            return false;
        }
        if (n == 0) errno = EIO;
        return false;
    }
    return true;
}

CUDPSocket::ReceiveResult CUDPSocket::ReceiveAll() {
    if (fd_ < 0) {
        errno = ENOTCONN;
        return ReceiveResult::kFailed;
    }
    // MSG_TRUNC makes a datagram socket report the datagram's whole length.
    const int flags = MSG_DONTWAIT | (socketType_ == kDatagram ? MSG_TRUNC : 0);
    // Everything waiting is read at each wake-up: a burst that waited for the next one could
    // overflow the kernel's buffer and be dropped.
    for (size_t total = 0; total < kReceivePerCall;) {
        const ssize_t n = recv(fd_, buffer_, sizeof buffer_, flags);
        if (n > 0) {
            int length = int(n);
            if (n > ssize_t(sizeof buffer_)) {
                errno = EMSGSIZE;
                owner_->OnSocketError(kErrMessageSize);
                length = int(sizeof buffer_);
            }
            owner_->OnSocketBytes(buffer_, length);
            total += size_t(length);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return ReceiveResult::kOpen;
        if (n == 0) {
            // An empty datagram carries nothing; on a stream it is the peer closing.
            if (socketType_ == kDatagram) continue;
            errno = 0;
            owner_->OnSocketError(kErrReceiveOther);
            return ReceiveResult::kPeerClosed;
        }
        owner_->OnSocketError(ReceiveErrorCode(errno));
        // A datagram socket's error (an ICMP refusal of an earlier send) is reported once and gone.
        return socketType_ == kDatagram ? ReceiveResult::kOpen : ReceiveResult::kFailed;
    }
    return ReceiveResult::kOpen;
}
