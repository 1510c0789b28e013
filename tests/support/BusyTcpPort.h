#pragma once
// A loopback port another program holds: a socket listening on a port of the system's choice
// for as long as the object lives.

class BusyTcpPort {
  public:
    BusyTcpPort();
    ~BusyTcpPort();
    BusyTcpPort(const BusyTcpPort&) = delete;
    BusyTcpPort& operator=(const BusyTcpPort&) = delete;

    // 0 when no port could be had.
    int Port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};
