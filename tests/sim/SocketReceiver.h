#pragma once
// A simulated receiver on loopback TCP or UDP: it listens on 127.0.0.1 at a port the system picks,
// and a thread of this object answers through SimulatedReceiverProtocol. TCP serves one connection
// at a time (a new one replaces the old); UDP answers the sender of the last datagram it received,
// in datagrams of at most kDatagramSize bytes. Test hooks inject bytes and bursts and drop the
// connection.

#include <netinet/in.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "platform/Event.h"
#include "platform/WorkerThread.h"
#include "tests/sim/SimulatedReceiverProtocol.h"

class SocketReceiver {
  public:
    enum class Transport { kTcp, kUdp };
    static constexpr size_t kDatagramSize = 1024;

    // Throws std::runtime_error when the socket cannot be made.
    explicit SocketReceiver(Transport transport, std::string portIdentity = "ETH1");
    ~SocketReceiver();  // stops the thread and closes every socket
    SocketReceiver(const SocketReceiver&) = delete;
    SocketReceiver& operator=(const SocketReceiver&) = delete;

    Transport GetTransport() const { return transport_; }
    uint16_t Port() const { return port_; }
    // The connection string of a network device that talks to this receiver.
    std::string ConnectionString() const;
    SimulatedReceiverProtocol& Protocol() { return protocol_; }

    // Queues bytes to send after everything queued before. With UDP they wait for a peer.
    void Send(std::string bytes);
    // count frames of a binary output (see SimulatedReceiverProtocol::BuildOutput).
    void SendBurst(const std::string& name, int count);

    // True once a TCP connection is accepted, or a UDP datagram has named its sender.
    bool WaitForPeer(int timeoutMs) const;
    // True once everything queued has been sent.
    bool WaitUntilSent(int timeoutMs) const;
    // Every byte sent so far, replies included, in order.
    std::string SentBytes() const;

    // Closes the TCP connection as a receiver that goes away would. True once done within timeoutMs.
    bool DropConnection(int timeoutMs = 2000);

  private:
    void Run(const Event& stop);
    void Accept();
    // Reads what the peer sent and queues the replies; false when the TCP peer has gone.
    bool ReceiveFromPeer();
    // Sends what the socket takes now; false when the TCP connection failed.
    bool SendPending();
    int PeerFd() const;
    void ClosePeer();

    const Transport transport_;
    SimulatedReceiverProtocol protocol_;
    int socket_ = -1;      // listening (TCP) or bound (UDP)
    int connection_ = -1;  // the accepted TCP connection
    uint16_t port_ = 0;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::deque<std::string> queue_;
    size_t frontOffset_ = 0;
    std::string sent_;
    bool havePeer_ = false;
    sockaddr_in peer_{};
    bool dropRequested_ = false;
    bool dropped_ = false;

    Event wake_{EventReset::Auto};
    // Declared last so it stops before the members its body uses go away.
    WorkerThread thread_;
};
