#pragma once
// The receiver link over the network, TCP or UDP, from an EthernetConfigString "address,port,type"
// (type 1 TCP, 2 UDP). Everything that can take time runs on the device's own thread: Open returns
// DEVICE_OPENING at once and the thread looks the name up, connects and reports CONNECTED or
// CONNECT_FAILED; then it reads every block waiting at each wake-up (relayed when a relay is set),
// frames it with the ZEPH framer and delivers the packets in arrival order, and writes the queued
// commands. A link that goes away is reported once: PEER_CLOSED, READ_FAILED or WRITE_FAILED.

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "flexio/CQZTFlexIODevice.h"
#include "flexio/CQZTFlexIOZephStreamProc.h"
#include "flexio/CUDPSocket.h"
#include "flexio/NetworkSocketOwner.h"
#include "platform/Event.h"
#include "platform/WorkerThread.h"

class CQZTFlexIODeviceEthernet : public CQZTFlexIODevice, private NetworkSocketOwner {
  public:
    static constexpr int kStream = CUDPSocket::kStream;
    static constexpr int kDatagram = CUDPSocket::kDatagram;
    // The connect gives up on a TCP connection not made within this (SetConnectTimeoutMs).
    static constexpr int kConnectTimeoutMs = 3000;
    // A send gives up when the socket takes no bytes for this long.
    static constexpr int kSendRoomWaitMs = 2000;
    // The texts a socket that cannot be made is reported with.
    static constexpr const char* kSocketInUseText = "Socket was already created.";
    static constexpr const char* kSocketNotCreatedText = "Socket cannot be created.";

    explicit CQZTFlexIODeviceEthernet(FlexIOErrorLog& errorLog);
    ~CQZTFlexIODeviceEthernet() override;
    CQZTFlexIODeviceEthernet(const CQZTFlexIODeviceEthernet&) = delete;
    CQZTFlexIODeviceEthernet& operator=(const CQZTFlexIODeviceEthernet&) = delete;

    int WritePacket(CQZTFlexIOPacket packet, int* written) override;
    // Queues the bytes for the thread to send, in order (also while the link is still connecting):
    // 3 and *written the whole length; -4 when there is no link (never opened, failed or closed).
    int Write(const char* bytes, int length, int* written) override;
    // A string with a bad field is refused whole (DEVICE_BAD_CONFIG) and changes nothing. On an
    // open device the state is left alone and the settings take effect at the next Open.
    int Configure(const char* connection, int reconfigure) override;
    // Starts the thread that connects: DEVICE_OPENING at once, from DEVICE_CONFIGURED or
    // DEVICE_CLOSED; from an open link it closes it and connects again. CONNECTED (state
    // DEVICE_OPEN) or CONNECT_FAILED (state DEVICE_ERROR) follows from the thread.
    int Open() override;
    // Stops the thread (cutting a connect short; a name lookup under way is waited for), which
    // delivers the framer's held bytes as PACKET_RAW and closes the socket.
    void Close() override;

    // Frames a received block and delivers its packets, on the device's thread. 3, or -4 when the
    // device is not open or the block is empty.
    int DeliverReceived(const char* bytes, int length);

    // How long the thread waits for a TCP connection; takes effect at the next Open.
    void SetConnectTimeoutMs(int timeoutMs);
    // How long a send waits for the socket to take bytes before the link counts as failed;
    // takes effect at the next Open.
    void SetSendRoomWaitMs(int waitMs);

    std::string GetAddress() const;
    int GetPort() const;
    int GetSocketType() const;
    // The local port of the connected socket; 0 while there is none.
    int GetLocalPort() const;
    // Passes of the service loop so far; lets a caller see that a lost connection does not keep
    // the thread busy.
    uint64_t GetServicePasses() const { return servicePasses_; }

    // Splits an EthernetConfigString. The address is a dotted IPv4 address or a host name, the port
    // 1-65535 in digits, the type 1 or 2; text after a third ',' is ignored. False when a field is
    // missing or not one of these.
    static bool ParseConfig(const std::string& text, std::string* address, int* port, int* socketType);

  private:
    void OnSocketBytes(const char* bytes, int length) override;
    void OnSocketError(int code) override;
    struct Link {
        std::string address;
        int port = 0;
        int socketType = 0;
        int localPort = 0;
        int connectTimeoutMs = kConnectTimeoutMs;
        int sendRoomWaitMs = kSendRoomWaitMs;
    };

    void RunLink(const Event& stop, const Link& link);
    bool Connect(const Event& stop, const Link& link, CUDPSocket* socket);
    void ServiceLoop(const Event& stop, CUDPSocket* socket, int sendRoomWaitMs);
    // False when the link failed and the socket is no longer to be served.
    bool SendQueued(const Event& stop, CUDPSocket* socket, int roomWaitMs);
    bool Receive(CUDPSocket* socket);
    void DeliverFinished();
    void FlushFramer();
    // The link is no longer usable; the failure is reported once, with text.
    void FailLink(FlexIODeviceEventKind kind, int error, const std::string& text);
    void ClearWriteQueue();

    std::string address_;
    int port_ = 0;
    int socketType_ = 0;
    int localPort_ = 0;
    int connectTimeoutMs_ = kConnectTimeoutMs;
    int sendRoomWaitMs_ = kSendRoomWaitMs;

    // True from Open until the link fails or closes: Write queues only then.
    std::atomic<bool> linkUsable_{false};
    // Guards socket_, the connected socket the thread owns, for GetLocalPort.
    mutable std::mutex socketLock_;
    CUDPSocket* socket_ = nullptr;
    // Commands not sent yet, oldest first; under writeQueueLock.
    std::deque<CQZTFlexIOPacket> writeQueue_;
    // Auto-reset: each Write wakes the thread once, and the thread sends the whole queue.
    Event writeEvent_{EventReset::Auto};
    // Under readLock.
    CQZTFlexIOZephStreamProc zephFramer_{0};
    std::atomic<uint64_t> servicePasses_{0};
    // Declared last so it stops before the members its body uses go away.
    WorkerThread thread_;
};
