#pragma once
// The receiver link over the network, TCP or UDP, from an EthernetConfigString "address,port,type"
// (type 1 TCP, 2 UDP). Its thread serves the socket: every received block is relayed when a relay is
// set, queued, then framed with the ZEPH framer and delivered, in arrival order. Commands are sent
// on the caller's thread.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "flexio/CQZTFlexIODevice.h"
#include "flexio/CQZTFlexIOZephStreamProc.h"
#include "flexio/CUDPSocket.h"
#include "platform/Event.h"
#include "platform/WorkerThread.h"

class CQZTFlexIODeviceEthernet : public CQZTFlexIODevice {
  public:
    static constexpr int kStream = CUDPSocket::kStream;
    static constexpr int kDatagram = CUDPSocket::kDatagram;
    // Open gives up on a TCP connection not made within this.
    static constexpr int kConnectTimeoutMs = 3000;
    // A send gives up when the socket takes no bytes for this long.
    static constexpr int kSendRoomWaitMs = 2000;

    CQZTFlexIODeviceEthernet();
    ~CQZTFlexIODeviceEthernet() override;
    CQZTFlexIODeviceEthernet(const CQZTFlexIODeviceEthernet&) = delete;
    CQZTFlexIODeviceEthernet& operator=(const CQZTFlexIODeviceEthernet&) = delete;

    int WritePacket(CQZTFlexIOPacket packet, int* written) override;
    // Sends every byte before it returns: 3, or -4 when there is no socket or the send failed.
    int Write(const char* bytes, int length, int* written) override;
    // A string with a bad field is refused whole (DEVICE_BAD_CONFIG) and changes nothing. On an
    // open device the state is left alone and the settings take effect at the next Open.
    int Configure(const char* connection, int reconfigure) override;
    // Makes and connects the socket and starts the thread: DEVICE_OPEN, or DEVICE_ERROR when the
    // socket cannot be made, bound or connected. From DEVICE_OPEN it connects again.
    int Open() override;
    void Close() override;

    // Queues a received block for the thread to frame; blocks never replace one another. 3, or
    // -4 when the device is not open or the block is empty.
    int DeliverReceived(const char* bytes, int length);

    std::string GetAddress() const;
    int GetPort() const;
    int GetSocketType() const;
    // The local port of the open socket; 0 while there is none.
    int GetLocalPort() const;
    // Passes of the service loop so far; lets a caller see that a lost connection does not keep
    // the thread busy.
    uint64_t GetServicePasses() const { return servicePasses_; }

    // Splits an EthernetConfigString. The address is a dotted IPv4 address or a host name, the port
    // 1-65535 in digits, the type 1 or 2; text after a third ',' is ignored. False when a field is
    // missing or not one of these.
    static bool ParseConfig(const std::string& text, std::string* address, int* port, int* socketType);

  private:
    void ServiceLoop(const Event& stop, CUDPSocket* socket);
    void FrameQueued();
    bool HasSocket() const;

    std::string address_;
    int port_ = 0;
    int socketType_ = 0;
    int localPort_ = 0;

    // Guards the socket's life against a send on another thread.
    mutable std::mutex socketLock_;
    std::unique_ptr<CUDPSocket> socket_;
    // Received blocks not framed yet, oldest first; under readLock.
    std::deque<std::string> received_;
    Event dataReady_{EventReset::Auto};
    CQZTFlexIOZephStreamProc zephFramer_{0};
    std::atomic<uint64_t> servicePasses_{0};
    // Declared last so it stops before the members its body uses go away.
    WorkerThread thread_;
};
