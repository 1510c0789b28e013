#include "streamshare/ShareTcpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/BrokenPipeSignal.h"
#include "platform/WaitAny.h"
#include "streamshare/ShareAddress.h"
#include "streamshare/ShareSocketLink.h"

namespace {

// The most sent to a socket in one call, and read from one.
constexpr size_t kSendChunk = 64 * 1024;
constexpr size_t kReadChunk = 4096;
constexpr int kReadChunksPerPass = 16;
constexpr int kSocketSendBuffer = 64 * 1024;

std::string PeerName(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        return FormatShareEndpoint(text, ntohs(v4.sin_port));
    }
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    return FormatShareEndpoint(text, ntohs(v6.sin6_port));
}

std::string ListenFailure(const std::string& address, int port, int error) {
    const std::string portText = std::to_string(port);
    switch (error) {
        case EADDRINUSE:
            return "Port " + portText + " on " + address + " is in use by another program: choose another port.";
        case EACCES:
            return "Port " + portText + " needs administrator rights: choose a port from 1024 up.";
        case EADDRNOTAVAIL:
            return address + " is not an address of this computer.";
        default:
            return "Cannot listen on " + FormatShareEndpoint(address, port) + ": " + std::strerror(error);
    }
}

}  // namespace

std::unique_ptr<ShareClientLink> ShareTcpServer::Hooks::OpenLink(int fd) {
    return std::make_unique<ShareSocketLink>(fd);
}

ShareTcpServer::ShareTcpServer(size_t clientQueueBytes, int maxClients, Sending sending)
    : clientQueueBytes_(clientQueueBytes), maxClients_(maxClients), sending_(sending) {}

ShareTcpServer::~ShareTcpServer() { Stop(); }

int ShareTcpServer::OpenListener(const std::string& address, int port, int* boundPort, std::string* error) {
    sockaddr_storage socketAddress{};
    socklen_t length = 0;
    auto& v4 = reinterpret_cast<sockaddr_in&>(socketAddress);
    auto& v6 = reinterpret_cast<sockaddr_in6&>(socketAddress);
    if (port < 0 || port > 65535) {
        *error = "The port must be a number from 1 to 65535.";
        return -1;
    }
    if (inet_pton(AF_INET, address.c_str(), &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        v4.sin_port = htons(uint16_t(port));
        length = sizeof v4;
    } else if (inet_pton(AF_INET6, address.c_str(), &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(uint16_t(port));
        length = sizeof v6;
    } else {
        *error = "\"" + address + "\" is not a numeric IPv4 or IPv6 address.";
        return -1;
    }
    const int fd = socket(socketAddress.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = ListenFailure(address, port, errno);
        return -1;
    }
    const int on = 1;
    const int off = 0;
    // A server started again at once finds its port free, though old connections linger.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // "::" takes IPv4 clients too.
    if (socketAddress.ss_family == AF_INET6) setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    if (bind(fd, reinterpret_cast<sockaddr*>(&socketAddress), length) != 0 || listen(fd, 16) != 0) {
        *error = ListenFailure(address, port, errno);
        close(fd);
        return -1;
    }
    sockaddr_storage bound{};
    socklen_t boundLength = sizeof bound;
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &boundLength);
    *boundPort = bound.ss_family == AF_INET ? ntohs(reinterpret_cast<sockaddr_in&>(bound).sin_port)
                                            : ntohs(reinterpret_cast<sockaddr_in6&>(bound).sin6_port);
    return fd;
}

bool ShareTcpServer::CanListen(const std::string& address, int port, std::string* error) {
    int boundPort = 0;
    const int fd = OpenListener(address, port, &boundPort, error);
    if (fd < 0) return false;
    close(fd);
    return true;
}

bool ShareTcpServer::Start(const std::string& address, int port, Hooks* hooks, std::string* error) {
    if (IsRunning()) {
        *error = "The server is running already.";
        return false;
    }
    listenFd_ = OpenListener(address, port, &port_, error);
    if (listenFd_ < 0) return false;
    hooks_ = hooks;
    {
        std::lock_guard lock(lock_);
        totals_ = {};
        totals_.listening = true;
        totals_.endpoint = FormatShareEndpoint(address, port_);
    }
    if (!thread_.Start([this](const Event& stop) { Run(stop); })) {
        *error = "The server's thread could not start.";
        Stop();
        return false;
    }
    return true;
}

void ShareTcpServer::Stop() {
    thread_.Stop();
    CloseClients();
    std::lock_guard lock(lock_);
    if (listenFd_ >= 0) close(listenFd_);
    listenFd_ = -1;
    port_ = 0;
    totals_.listening = false;
}

bool ShareTcpServer::HasClients() const {
    std::lock_guard lock(lock_);
    return !clients_.empty();
}

void ShareTcpServer::PushToAll(const char* bytes, size_t length) {
    bool queued = false;
    {
        std::lock_guard lock(lock_);
        for (const auto& client : clients_) queued = Push(*client, bytes, length) || queued;
    }
    if (queued) wake_.Set();
}

void ShareTcpServer::PushTo(ClientId id, const char* bytes, size_t length) {
    bool queued = false;
    {
        std::lock_guard lock(lock_);
        auto it = std::find_if(clients_.begin(), clients_.end(), [id](const auto& c) { return c->id == id; });
        if (it == clients_.end()) return;
        queued = Push(**it, bytes, length);
    }
    if (queued) wake_.Set();
}

void ShareTcpServer::PushToEach(std::span<const ClientId> ids, const char* bytes, size_t length) {
    if (ids.empty()) return;
    bool queued = false;
    {
        std::lock_guard lock(lock_);
        for (const auto& client : clients_) {
            if (std::find(ids.begin(), ids.end(), client->id) != ids.end())
                queued = Push(*client, bytes, length) || queued;
        }
    }
    if (queued) wake_.Set();
}

void ShareTcpServer::CloseWhenSent(ClientId id) {
    {
        std::lock_guard lock(lock_);
        auto it = std::find_if(clients_.begin(), clients_.end(), [id](const auto& c) { return c->id == id; });
        if (it == clients_.end()) return;
        (*it)->closing = true;
    }
    wake_.Set();
}

bool ShareTcpServer::Push(Client& client, const char* bytes, size_t length) {
    if (client.overflowed || client.closing) return false;
    if (sending_ == Sending::kAtOnceWhereFree && client.queue.Size() == 0 && client.link->WritesAsIs()) {
        const size_t sent = SendAtOnce(client, bytes, length);
        bytes += sent;
        length -= sent;
        if (length == 0) return false;
    }
    if (client.queue.Push(bytes, length)) return true;
    // The server's thread counts what it never sent of the queue as it disconnects the client.
    client.overflowed = true;
    ++totals_.clientsDropped;
    totals_.bytesDropped += length;
    return true;
}

size_t ShareTcpServer::SendAtOnce(Client& client, const char* bytes, size_t length) {
    // A failure is the thread's to find and handle: the bytes wait in the queue meanwhile.
    const ssize_t n = send(client.fd, bytes, length, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n <= 0) return 0;
    client.bytesSent += uint64_t(n);
    totals_.bytesSent += uint64_t(n);
    return size_t(n);
}

StreamShareStatus ShareTcpServer::Snapshot() const {
    std::lock_guard lock(lock_);
    StreamShareStatus status = totals_;
    for (const auto& client : clients_) {
        if (!client->overflowed)
            status.clients.push_back({client->peer, client->bytesSent, client->queue.Size(), client->id});
    }
    return status;
}

void ShareTcpServer::CloseClients() {
    std::lock_guard lock(lock_);
    for (const auto& client : clients_)
        if (client->overflowed) totals_.bytesDropped += client->queue.Size();
    clients_.clear();
}

void ShareTcpServer::Run(const Event& stop) {
    BlockBrokenPipeSignal();
    std::vector<Waitable> items;
    bool buffered = false;
    for (;;) {
        items.clear();
        items.emplace_back(&stop);
        items.emplace_back(&wake_);
        items.emplace_back(listenFd_, short(POLLIN));
        {
            std::lock_guard lock(lock_);
            for (const auto& client : clients_) {
                const bool pending = client->queue.Size() > 0 || client->overflowed || client->closing;
                items.emplace_back(client->fd, short(POLLIN | (pending || client->wantsWrite ? POLLOUT : 0)));
            }
        }
        // Bytes a link holds already are read at once.
        const WaitResult woken = WaitAny(items, buffered ? 0 : (tickPeriodMs_ > 0 ? tickPeriodMs_ : -1), &ready_);
        if (woken.index == 0 || woken.index == WaitResult::kFailed) {
            // The clients' links close on this thread, where a write cannot raise SIGPIPE.
            CloseClients();
            return;
        }
        // A wait that timed out (the tick, or bytes a link holds) names no socket ready.
        if (woken.index == WaitResult::kTimedOut) ready_.assign(items.size(), 0);
        if (ready_[kListenItem] != 0) AcceptClients();
        // A socket is read only when poll named it or its link holds bytes; each is written until its
        // queue is empty or it would block. A client accepted just now was not polled yet.
        std::vector<Client*> gone;
        buffered = false;
        for (size_t i = 0; i < clients_.size(); ++i) {
            Client& client = *clients_[i];
            const size_t item = kFirstClientItem + i;
            const bool ready = item >= ready_.size() || ready_[item] != 0 || client.link->HasBuffered();
            // A link left unread keeps asking for POLLOUT: its handshake may wait to write.
            if (ready) client.wantsWrite = false;
            if ((ready && !ReadFrom(client)) || !WriteTo(client)) {
                gone.push_back(&client);
                continue;
            }
            buffered = buffered || client.link->HasBuffered();
        }
        for (Client* client : gone) Remove(client);
        if (hooks_) hooks_->OnTick();
    }
}

void ShareTcpServer::AcceptClients() {
    for (;;) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        const int fd =
            accept4(listenFd_, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;  // none waiting, or one that left before it was taken
        {
            std::lock_guard lock(lock_);
            if (int(clients_.size()) >= maxClients_) {
                close(fd);
                ++totals_.clientsRefused;
                continue;
            }
        }
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // A fixed send buffer: left to grow, the system would hold megabytes for a client that
        // stopped reading, and its queue here would fill only minutes later.
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &kSocketSendBuffer, sizeof kSocketSendBuffer);
        std::unique_ptr<ShareClientLink> link =
            hooks_ ? hooks_->OpenLink(fd) : std::make_unique<ShareSocketLink>(fd);
        if (!link) continue;
        ClientId joined = 0;
        {
            std::lock_guard lock(lock_);
            joined = nextId_++;
            clients_.push_back(
                std::make_unique<Client>(joined, fd, std::move(link), PeerName(address), clientQueueBytes_));
        }
        if (hooks_) hooks_->OnClientJoined(joined);
    }
}

bool ShareTcpServer::ReadFrom(Client& client) {
    char buffer[kReadChunk];
    // A client that sends without end still lets the others be served: the rest waits for the
    // next pass.
    for (int chunk = 0; chunk < kReadChunksPerPass; ++chunk) {
        const ShareLinkIo io = client.link->Read(buffer, sizeof buffer);
        if (io.gone) return false;
        client.wantsWrite = client.wantsWrite || io.wantsWrite;
        if (io.bytes == 0) return true;
        if (hooks_) hooks_->OnClientBytes(client.id, std::string(buffer, io.bytes));
    }
    return true;
}

bool ShareTcpServer::WriteTo(Client& client) {
    for (;;) {
        {
            std::lock_guard lock(lock_);
            if (client.overflowed) return false;
            if (client.queue.Size() == 0) return !client.closing;
            client.queue.Peek(kSendChunk, &sendBuffer_);
        }
        // A write that would block comes again with the same bytes at its front, as TLS needs.
        const ShareLinkIo io = client.link->Write(sendBuffer_.data(), sendBuffer_.size());
        if (io.gone) return false;
        client.wantsWrite = client.wantsWrite || io.wantsWrite;
        if (io.bytes == 0) return true;
        std::lock_guard lock(lock_);
        client.queue.Consume(io.bytes);
        client.bytesSent += uint64_t(io.bytes);
        totals_.bytesSent += uint64_t(io.bytes);
    }
}

void ShareTcpServer::Remove(Client* client) {
    const ClientId id = client->id;
    {
        std::lock_guard lock(lock_);
        auto it = std::find_if(clients_.begin(), clients_.end(),
                               [client](const auto& c) { return c.get() == client; });
        if (it == clients_.end()) return;
        if (client->overflowed) totals_.bytesDropped += client->queue.Size();
        clients_.erase(it);
    }
    if (hooks_) hooks_->OnClientLeft(id);
}
