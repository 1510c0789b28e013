#include "tests/daemon/NotifySocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <stdexcept>

NotifySocket::NotifySocket(const std::string& path) : path_(path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) throw std::runtime_error("notify socket path too long");
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // An abstract name: a zero byte first, none at the end.
    const bool abstract = path.starts_with('@');
    if (abstract) address.sun_path[0] = '\0';
    const socklen_t length =
        abstract ? socklen_t(offsetof(sockaddr_un, sun_path) + path.size()) : sizeof address;
    fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0 || bind(fd_, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        const std::string error = std::strerror(errno);
        if (fd_ >= 0) close(fd_);
        throw std::runtime_error("cannot bind the notify socket: " + error);
    }
    reader_ = std::thread([this] { Read(); });
}

NotifySocket::~NotifySocket() {
    stop_ = true;
    reader_.join();
    close(fd_);
    if (!path_.starts_with('@')) unlink(path_.c_str());
}

void NotifySocket::Read() {
    char buffer[4096];
    while (!stop_) {
        pollfd waiting{fd_, POLLIN, 0};
        if (poll(&waiting, 1, 50) <= 0) continue;
        const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
        if (got < 0) continue;
        const std::lock_guard lock(mutex_);
        datagrams_.emplace_back(buffer, size_t(got));
    }
}

size_t NotifySocket::CountHolding(const std::string& text) const {
    const std::lock_guard lock(mutex_);
    size_t count = 0;
    for (const std::string& datagram : datagrams_)
        if (datagram.find(text) != std::string::npos) ++count;
    return count;
}

std::vector<std::string> NotifySocket::Datagrams() const {
    const std::lock_guard lock(mutex_);
    return datagrams_;
}
