#pragma once
// The network device's socket: TCP or UDP to one IPv4 peer. Made by the device at Open and served
// by the device's thread, which calls OnReceive whenever the socket is readable; sends go out on
// the caller's thread. A UDP socket is connected to its peer, so the kernel drops datagrams from
// any other sender.

#include <atomic>
#include <cstddef>
#include <string>

class CQZTFlexIODeviceEthernet;

class CUDPSocket {
  public:
    static constexpr int kStream = 1;
    static constexpr int kDatagram = 2;
    // The largest block one receive takes; a longer datagram is cut to it.
    static constexpr int kReceiveSize = 4096;

    enum class Failure { kNone, kResolve, kCreate, kBind, kConnect };

    // Opens nothing yet; Create does.
    CUDPSocket(CQZTFlexIODeviceEthernet* owner, std::string address);
    ~CUDPSocket();  // closes the socket
    CUDPSocket(const CUDPSocket&) = delete;
    CUDPSocket& operator=(const CUDPSocket&) = delete;

    // Resolves the address, makes a non-blocking socket of socketType bound to localPort (0: the
    // system picks) and connects it to port, a stream within connectTimeoutMs. False, with errno
    // and *failure saying which step failed, when one does; the socket is then closed.
    bool Create(int localPort, int socketType, int port, int connectTimeoutMs, Failure* failure);

    // Sends every byte, waiting up to roomWaitMs at a time for room in the socket's buffer.
    // False, errno set, when they did not all go out.
    bool Send(const char* bytes, size_t length, int roomWaitMs);

    // Reads one block and hands it to the owner, through the owner's relay first when one is set.
    // A failed receive is logged by its error. False when the socket is finished and must not be
    // polled again: a stream whose peer closed it or that failed.
    bool OnReceive();

    int Fd() const { return fd_; }
    // The local port the socket is bound to; 0 while it is not.
    int LocalPort() const;
    // A stream whose peer closed it or that failed: nothing more can be sent or received.
    bool IsConnectionLost() const { return lost_; }

  private:
    bool ConnectStream(const void* address, unsigned length, int timeoutMs);
    void CloseSocket();

    CQZTFlexIODeviceEthernet* const owner_;
    const std::string address_;
    int fd_ = -1;
    int socketType_ = 0;
    std::atomic<bool> lost_{false};
    char buffer_[kReceiveSize];
};
