#pragma once
// The network device's socket: TCP or UDP to one IPv4 peer. Made, connected, read and written by
// the device's own thread, so no name lookup, connect or send ever runs on the caller's. A UDP
// socket is connected to its peer, so the kernel drops datagrams from any other sender.

#include <cstddef>
#include <string>

class Event;
class NetworkSocketOwner;

class CUDPSocket {
  public:
    static constexpr int kStream = 1;
    static constexpr int kDatagram = 2;
    // The largest block one receive takes; a longer datagram is cut to it.
    static constexpr int kReceiveSize = 4096;
    // Asked for as the receive buffer, so a burst waits in the kernel instead of being dropped.
    static constexpr int kReceiveBufferBytes = 4 * 1024 * 1024;
    // The most ReceiveAll reads in one call, so a peer that never pauses cannot keep the thread
    // from its stop and its sends; the socket is still readable and the thread comes straight back.
    static constexpr size_t kReceivePerCall = 1024 * 1024;

    enum class Failure { kNone, kResolve, kCreate, kBind, kConnect, kStopped };
    enum class ReceiveResult {
        kOpen,        // everything waiting was read (or a datagram error passed)
        kPeerClosed,  // the stream's peer closed it
        kFailed,      // the stream failed; errno says why
    };

    // Opens nothing yet; Open does.
    CUDPSocket(NetworkSocketOwner* owner, std::string address);
    ~CUDPSocket();  // closes the socket
    CUDPSocket(const CUDPSocket&) = delete;
    CUDPSocket& operator=(const CUDPSocket&) = delete;

    // Resolves the address, makes a non-blocking socket of socketType bound to localPort (0: the
    // system picks) and connects it to port, a stream within connectTimeoutMs. A set stop event
    // cuts the connect short (kStopped). False, with *failure saying which step failed and errno
    // why (for kResolve *lookupText says why), when one does; the socket is then closed.
    bool Open(const Event& stop, int localPort, int socketType, int port, int connectTimeoutMs,
              Failure* failure, std::string* lookupText);

    // Sends every byte, waiting up to roomWaitMs at a time for room in the socket's buffer; a set
    // stop event cuts the wait short. False, errno set, when they did not all go out.
    bool Send(const char* bytes, size_t length, const Event& stop, int roomWaitMs);

    // Reads every block waiting (up to kReceivePerCall bytes), handing each to the owner. A failed receive is logged by its error.
    ReceiveResult ReceiveAll();

    int Fd() const { return fd_; }
    int SocketType() const { return socketType_; }
    // The local port the socket is bound to; 0 while it is not.
    int LocalPort() const;

  private:
    bool ConnectStream(const Event& stop, const void* address, unsigned length, int timeoutMs,
                       Failure* failure);
    void CloseSocket();

    NetworkSocketOwner* const owner_;
    const std::string address_;
    int fd_ = -1;
    int socketType_ = 0;
    char buffer_[kReceiveSize];
};
