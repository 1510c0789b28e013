#pragma once
// A loopback TCP port held by a listener of the test's for as long as it lives, for a server of
// the program's that must find it taken.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class BusyTcpPort {
  public:
    BusyTcpPort() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd_, 1) == 0 &&
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~BusyTcpPort() {
        if (fd_ >= 0) close(fd_);
    }
    BusyTcpPort(const BusyTcpPort&) = delete;
    BusyTcpPort& operator=(const BusyTcpPort&) = delete;
    // 0 when no port could be held.
    int Port() const { return port_; }

  private:
    const int fd_;
    int port_ = 0;
};
