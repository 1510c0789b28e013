#include "tests/sim/SocketReceiver.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/WaitAny.h"

namespace {

// The thread wakes at least this often even with nothing to do.
constexpr int kIdleWaitMs = 1000;
constexpr size_t kReadSize = 65536;

std::runtime_error SocketError(const char* what) {
    return std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

SocketReceiver::SocketReceiver(Transport transport, std::string portIdentity)
    : transport_(transport), protocol_(std::move(portIdentity)) {
    const int type = transport == Transport::kTcp ? SOCK_STREAM : SOCK_DGRAM;
    socket_ = socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket_ < 0) throw SocketError("socket");
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    local.sin_port = 0;
    socklen_t size = sizeof local;
    if (bind(socket_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        (transport == Transport::kTcp && listen(socket_, 4) != 0) ||
        getsockname(socket_, reinterpret_cast<sockaddr*>(&local), &size) != 0) {
        const std::runtime_error error = SocketError("loopback socket set-up");
        close(socket_);
        throw error;
    }
    port_ = ntohs(local.sin_port);
    if (!thread_.Start([this](const Event& stop) { Run(stop); })) {
        close(socket_);
        throw std::runtime_error("simulated receiver thread did not start");
    }
}

SocketReceiver::~SocketReceiver() {
    thread_.Stop();
    ClosePeer();
    if (socket_ >= 0) close(socket_);
}

std::string SocketReceiver::ConnectionString() const {
    return "127.0.0.1," + std::to_string(port_) + (transport_ == Transport::kTcp ? ",1" : ",2");
}

void SocketReceiver::Send(std::string bytes) {
    if (bytes.empty()) return;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(bytes));
    }
    wake_.Set();
}

void SocketReceiver::SendBurst(const std::string& name, int count) {
    Send(protocol_.BuildBurst(name, count));
}

bool SocketReceiver::WaitForPeer(int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return havePeer_; });
}

bool SocketReceiver::WaitUntilSent(int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return queue_.empty(); });
}

std::string SocketReceiver::SentBytes() const {
    std::lock_guard lock(mutex_);
    return sent_;
}

bool SocketReceiver::DropConnection(int timeoutMs) {
    if (transport_ != Transport::kTcp) return false;
    std::unique_lock lock(mutex_);
    dropRequested_ = true;
    dropped_ = false;
    wake_.Set();
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return dropped_; });
}

int SocketReceiver::PeerFd() const { return transport_ == Transport::kTcp ? connection_ : socket_; }

void SocketReceiver::ClosePeer() {
    if (connection_ >= 0) close(connection_);
    connection_ = -1;
    std::lock_guard lock(mutex_);
    if (transport_ == Transport::kTcp) havePeer_ = false;
}

void SocketReceiver::Run(const Event& stop) {
    for (;;) {
        int timeout = kIdleWaitMs;
        const int nextOutput = protocol_.MsUntilNextOutput(SimulatedReceiverProtocol::Clock::now());
        if (nextOutput >= 0) timeout = std::min(timeout, nextOutput);
        bool wantRoom;
        {
            std::lock_guard lock(mutex_);
            wantRoom = havePeer_ && !queue_.empty();
        }
        const short peerEvents = short(POLLIN | (wantRoom ? POLLOUT : 0));
        const int listening = transport_ == Transport::kTcp ? socket_ : -1;
        const WaitResult wake =
            WaitAny({&stop, &wake_, {listening, POLLIN}, {PeerFd(), peerEvents}}, timeout);
        if (wake.index == 0) break;

        bool drop;
        {
            std::lock_guard lock(mutex_);
            drop = dropRequested_;
        }
        if (drop) {
            ClosePeer();
            std::lock_guard lock(mutex_);
            dropRequested_ = false;
            dropped_ = true;
            changed_.notify_all();
        }

        // Every call below is non-blocking, so each pass simply tries them all.
        if (transport_ == Transport::kTcp) Accept();
        if (PeerFd() >= 0 && !ReceiveFromPeer()) ClosePeer();
        const std::string due = protocol_.Poll(SimulatedReceiverProtocol::Clock::now());
        if (!due.empty()) {
            std::lock_guard lock(mutex_);
            queue_.push_back(due);
        }
        if (PeerFd() >= 0 && !SendPending()) ClosePeer();
    }
}

void SocketReceiver::Accept() {
    for (;;) {
        const int fd = accept4(socket_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        // The newest connection is the one the program uses now.
        ClosePeer();
        connection_ = fd;
        std::lock_guard lock(mutex_);
        frontOffset_ = 0;
        havePeer_ = true;
        changed_.notify_all();
    }
}

bool SocketReceiver::ReceiveFromPeer() {
    char buffer[kReadSize];
    for (;;) {
        sockaddr_in from{};
        socklen_t size = sizeof from;
        const ssize_t n =
            recvfrom(PeerFd(), buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
        if (n < 0) {
            if (errno == EINTR) continue;
            // A datagram socket's errors concern single datagrams; it stays usable.
            return errno == EAGAIN || errno == EWOULDBLOCK || transport_ == Transport::kUdp;
        }
        if (n == 0 && transport_ == Transport::kTcp) return false;
        if (transport_ == Transport::kUdp) {
            std::lock_guard lock(mutex_);
            peer_ = from;
            havePeer_ = true;
            changed_.notify_all();
        }
        std::string replies = protocol_.Receive(std::string_view(buffer, size_t(n)));
        if (!replies.empty()) {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(replies));
        }
    }
}

bool SocketReceiver::SendPending() {
    std::lock_guard lock(mutex_);
    if (!havePeer_) return true;
    while (!queue_.empty()) {
        const std::string& chunk = queue_.front();
        if (frontOffset_ < chunk.size()) {
            size_t count = chunk.size() - frontOffset_;
            ssize_t n;
            if (transport_ == Transport::kTcp) {
                n = send(connection_, chunk.data() + frontOffset_, count, MSG_NOSIGNAL);
            } else {
                count = std::min(count, kDatagramSize);
                n = sendto(socket_, chunk.data() + frontOffset_, count, MSG_NOSIGNAL,
                           reinterpret_cast<const sockaddr*>(&peer_), sizeof peer_);
            }
            if (n < 0) {
                // EAGAIN: the socket is full; the next wait asks for room.
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return true;
                if (transport_ == Transport::kTcp) return false;
                // A datagram that cannot go is lost, as on a real network; the rest still goes.
                frontOffset_ += count;
                continue;
            }
            sent_.append(chunk, frontOffset_, size_t(n));
            frontOffset_ += size_t(n);
            continue;
        }
        queue_.pop_front();
        frontOffset_ = 0;
        changed_.notify_all();
    }
    return true;
}
