#pragma once
// A simulated receiver on loopback TCP or UDP: it listens on 127.0.0.1 at a given port or one the system
// picks, and a SimLink thread answers through SimulatedReceiverProtocol. TCP serves one connection at a time
// (a new one replaces the old); UDP answers the sender of the last datagram it received, in datagrams of at
// most kDatagramSize bytes. Test hooks inject bytes and bursts and drop the connection.

#include <netinet/in.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/Clock.h"
#include "tests/sim/SharedSteadyClock.h"
#include "tests/sim/SimLink.h"
#include "tests/sim/SimTransport.h"
#include "tests/sim/SimulatedReceiverProtocol.h"

class SocketReceiver : private SimTransport {
  public:
    enum class Transport { kTcp, kUdp };
    static constexpr size_t kDatagramSize = 1024;

    // Throws std::runtime_error when the socket cannot be made. port 0 lets the system pick one.
    // The clock must outlive the receiver.
    explicit SocketReceiver(Transport transport, std::string portIdentity = "ETH1",
                            const Clock& clock = SharedSteadyClock(), uint16_t port = 0);
    ~SocketReceiver() override;  // stops the thread and closes every socket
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
    // Paces what goes out to rate bytes per second; 0 (the start) sends as fast as the socket takes.
    void SetBytesPerSecond(int rate) { link_.SetBytesPerSecond(rate); }
    // Makes the thread look at its clock again (after a test advanced a fake one).
    void Wake() { link_.Wake(); }

    // True once a TCP connection is accepted, or a UDP datagram has named its sender.
    bool WaitForPeer(int timeoutMs) const;
    // True once everything queued has been sent.
    bool WaitUntilSent(int timeoutMs) const;
    // Every byte sent so far, replies included, in order.
    std::string SentBytes() const;

    // Closes the TCP connection as a receiver that goes away would. True once done within timeoutMs.
    bool DropConnection(int timeoutMs = 2000);

  private:
    // SimTransport, on the link's thread.
    void AddWaitables(std::vector<Waitable>& list, bool wantRoom) override;
    void Read(std::string& bytes) override;
    ssize_t Write(std::string_view bytes) override;
    bool HasPeer() const override;
    bool SpeedMatches() const override { return true; }
    void CloseLine() override;

    void Accept();
    int PeerFd() const;
    void ClosePeer();

    const Transport transport_;
    SimulatedReceiverProtocol protocol_;
    int socket_ = -1;      // listening (TCP) or bound (UDP)
    int connection_ = -1;  // the accepted TCP connection
    uint16_t port_ = 0;

    mutable std::mutex mutex_;  // the peer
    mutable std::condition_variable changed_;
    bool havePeer_ = false;
    sockaddr_in peer_{};

    // Declared last so its thread stops before the members it uses go away.
    SimLink link_;
};
