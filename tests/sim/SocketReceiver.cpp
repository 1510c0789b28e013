#include "tests/sim/SocketReceiver.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

constexpr size_t kSocketReadSize = 65536;

std::runtime_error SocketError(const char* what) {
    return std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

SocketReceiver::SocketReceiver(Transport transport, std::string portIdentity, const Clock& clock,
                               uint16_t port)
    : transport_(transport), protocol_(std::move(portIdentity), clock), link_(protocol_, *this, clock) {
    const int type = transport == Transport::kTcp ? SOCK_STREAM : SOCK_DGRAM;
    socket_ = socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket_ < 0) throw SocketError("socket");
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    local.sin_port = htons(port);
    socklen_t size = sizeof local;
    // A receiver started again on its port finds it free although its last connection lingers.
    const int reuse = 1;
    if (transport == Transport::kTcp) setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    if (bind(socket_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        (transport == Transport::kTcp && listen(socket_, 4) != 0) ||
        getsockname(socket_, reinterpret_cast<sockaddr*>(&local), &size) != 0) {
        const std::runtime_error error = SocketError("loopback socket set-up");
        close(socket_);
        throw error;
    }
    port_ = ntohs(local.sin_port);
    try {
        link_.Start();
    } catch (...) {
        close(socket_);
        throw;
    }
}

SocketReceiver::~SocketReceiver() {
    link_.Stop();
    ClosePeer();
    if (socket_ >= 0) close(socket_);
}

std::string SocketReceiver::ConnectionString() const {
    return "127.0.0.1," + std::to_string(port_) + (transport_ == Transport::kTcp ? ",1" : ",2");
}

void SocketReceiver::Send(std::string bytes) {
    if (!bytes.empty()) link_.Send(std::move(bytes));
}

void SocketReceiver::SendBurst(const std::string& name, int count) {
    Send(protocol_.BuildBurst(name, count));
}

bool SocketReceiver::WaitForPeer(int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return havePeer_; });
}

bool SocketReceiver::WaitUntilSent(int timeoutMs) const { return link_.WaitUntilSent(timeoutMs); }

std::string SocketReceiver::SentBytes() const { return link_.SentBytes(); }

bool SocketReceiver::DropConnection(int timeoutMs) {
    return transport_ == Transport::kTcp && link_.HangUp(timeoutMs);
}

int SocketReceiver::PeerFd() const { return transport_ == Transport::kTcp ? connection_ : socket_; }

void SocketReceiver::ClosePeer() {
    if (connection_ >= 0) close(connection_);
    connection_ = -1;
    std::lock_guard lock(mutex_);
    if (transport_ == Transport::kTcp) havePeer_ = false;
}

void SocketReceiver::CloseLine() {
    // A datagram socket has no connection to close.
    if (transport_ == Transport::kTcp) ClosePeer();
}

void SocketReceiver::AddWaitables(std::vector<Waitable>& list, bool wantRoom) {
    if (transport_ == Transport::kTcp) list.emplace_back(socket_, short(POLLIN));
    list.emplace_back(PeerFd(), short(POLLIN | (wantRoom ? POLLOUT : 0)));
}

bool SocketReceiver::HasPeer() const {
    std::lock_guard lock(mutex_);
    return havePeer_;
}

void SocketReceiver::Accept() {
    for (;;) {
        const int fd = accept4(socket_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        // The newest connection is the one the program uses now.
        ClosePeer();
        connection_ = fd;
        std::lock_guard lock(mutex_);
        havePeer_ = true;
        changed_.notify_all();
    }
}

void SocketReceiver::Read(std::string& bytes) {
    if (transport_ == Transport::kTcp) Accept();
    char buffer[kSocketReadSize];
    while (PeerFd() >= 0) {
        sockaddr_in from{};
        socklen_t size = sizeof from;
        const ssize_t n =
            recvfrom(PeerFd(), buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
        if (n < 0) {
            if (errno == EINTR) continue;
            // A datagram socket's errors concern single datagrams; it stays usable.
            if (errno != EAGAIN && errno != EWOULDBLOCK && transport_ == Transport::kTcp) ClosePeer();
            return;
        }
        if (n == 0 && transport_ == Transport::kTcp) {
            ClosePeer();
            return;
        }
        if (transport_ == Transport::kUdp) {
            std::lock_guard lock(mutex_);
            peer_ = from;
            havePeer_ = true;
            changed_.notify_all();
        }
        bytes.append(buffer, size_t(n));
    }
}

ssize_t SocketReceiver::Write(std::string_view bytes) {
    if (PeerFd() < 0) return -1;
    ssize_t n;
    size_t count = bytes.size();
    if (transport_ == Transport::kTcp) {
        n = send(connection_, bytes.data(), count, MSG_NOSIGNAL);
    } else {
        count = std::min(count, kDatagramSize);
        sockaddr_in peer;
        {
            std::lock_guard lock(mutex_);
            peer = peer_;
        }
        n = sendto(socket_, bytes.data(), count, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&peer),
                   sizeof peer);
    }
    if (n >= 0) return n;
    // EAGAIN: the socket is full; the next wait asks for room.
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return 0;
    if (transport_ == Transport::kTcp) {
        ClosePeer();
        return -1;
    }
    // A datagram that cannot go is lost, as on a real network; the rest still goes.
    return ssize_t(count);
}
