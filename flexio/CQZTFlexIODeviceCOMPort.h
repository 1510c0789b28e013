#pragma once
// The receiver link over a serial port (/dev/ttyUSB0, /dev/ttyACM0, ...). Its own thread reads the
// port in blocks, frames the bytes with the framer the connection string names, delivers the
// packets and writes the queued command bytes. A port that hangs up or fails a write is reported
// once (HUNG_UP, WRITE_FAILED); on Close the framer's held bytes go out as PACKET_RAW.

#include <atomic>
#include <cstdint>

#include "flexio/CQZTFlexIODeviceSerial.h"
#include "platform/Event.h"
#include "platform/WorkerThread.h"

class CQZTFlexIODeviceCOMPort : public CQZTFlexIODeviceSerial {
  public:
    static constexpr int kReadBlockSize = 2048;
    // Also the largest packet a write is queued in.
    static constexpr int kWriteBlockSize = CQZTFlexIOPacket::kCapacity;
    // The loop wakes at least this often; only the stop and write events matter otherwise.
    static constexpr int kServiceWaitMs = 5000;
    // How long one queued packet may wait for room in the port's output buffer.
    static constexpr int kWriteRoomWaitMs = 5000;

    // writeRoomWaitMs is how long a queued packet may wait for room; anything but
    // kWriteRoomWaitMs is for tests.
    explicit CQZTFlexIODeviceCOMPort(FlexIOErrorLog& errorLog, int writeRoomWaitMs = kWriteRoomWaitMs);
    ~CQZTFlexIODeviceCOMPort() override;
    CQZTFlexIODeviceCOMPort(const CQZTFlexIODeviceCOMPort&) = delete;
    CQZTFlexIODeviceCOMPort& operator=(const CQZTFlexIODeviceCOMPort&) = delete;

    // Queues the bytes in packets of up to kWriteBlockSize, in order; *written is the whole length.
    int Write(const char* bytes, int length, int* written) override;
    int Configure(const char* connection, int reconfigure) override;
    int Open() override;
    void Close() override;

    // Passes of the service loop so far; lets a caller see that an idle or hung-up port
    // does not keep the thread busy.
    uint64_t GetServicePasses() const { return servicePasses_; }

  private:
    void ServiceLoop(const Event& stop, int fd);
    void DrainWriteQueue(const Event& stop, int* pollFd);
    int WriteQueuedPacket(const CQZTFlexIOPacket& packet, const Event& stop, int* pollFd);
    void ReadPort(int* pollFd);
    // Raw runs of the block framer are not passed on; delivery problems are logged.
    void DeliverFinished(int kind, CQZTFlexIOStreamProc& framer) override;
    // error is the errno that showed the hang-up, or 0 when poll did.
    void HangUp(int* pollFd, int error);
    // Applies the settings to the open port; false when tcsetattr refuses them.
    bool ApplySettings(int fd, bool flush);

    const int writeRoomWaitMs_;
    // Auto-reset: each Write wakes the thread once, and the thread drains the whole queue.
    Event writeEvent_{EventReset::Auto};
    char readBuffer_[kReadBlockSize];
    std::atomic<uint64_t> servicePasses_{0};
    // Declared last so it stops before the members its body uses go away.
    WorkerThread thread_;
};
