#pragma once
// What the two serial port devices share: the settings and parser keyword a serial connection
// string gives, the port's descriptor, the queue of bytes to write and the framers. Each device
// keeps its own thread, its own way of serving the port and its own error codes.

#include <deque>
#include <vector>

#include "flexio/CQZTFlexIODevice.h"
#include "flexio/CQZTFlexIOPacket.h"
#include "flexio/SerialFramerSet.h"
#include "flexio/SerialPortSettings.h"
#include "platform/WorkerThread.h"

class CQZTFlexIODeviceSerial : public CQZTFlexIODevice {
  public:
    // Fields of the connection string: port, baud, parity letter, parser keyword, DTR, RTS.
    static constexpr int kFieldCount = SerialPortSettings::kFieldCount;

    explicit CQZTFlexIODeviceSerial(FlexIOErrorLog& errorLog) : CQZTFlexIODevice(errorLog) {}

    int WritePacket(CQZTFlexIOPacket packet, int* written) override;

    // A copy of the settings, taken under the state lock so it is never half of a reconfigure.
    SerialPortSettings GetSettings() const;

  protected:
    // Takes the serial settings and the parser keyword of a split connection string. False when
    // either is refused; what is accepted is still taken.
    bool TakeSerialFields(const std::vector<CQZTFlexIODataBlock>& fields);
    // Opens the port with the settings: the descriptor, or -1 after logging the code of the step
    // that failed.
    int OpenPort(int errGetSettings, int errSetSettings, int errOpen);
    // Takes fd as the port and starts thread on body; false, with no port taken, when the thread
    // does not start.
    bool StartService(WorkerThread& thread, int fd, WorkerThread::Body body);
    // Feeds bytes read from the port to the framer of the parser kind and delivers what it
    // finishes; errBadParserKind is logged when that framer does not exist.
    void FrameAndDeliver(const char* bytes, int count, int errBadParserKind);
    // Queues the bytes in packets of up to blockSize, in order.
    void QueueWrite(const char* bytes, int length, int blockSize);
    // Closes fd_ if open and sets the state DEVICE_CLOSED, or DEVICE_ERROR after logging errClose.
    void CloseDescriptor(int errClose);
    // Hands out what every framer holds, as PACKET_RAW packets delivered the device's way; the
    // device thread calls it as it ends, so a log gets every byte read.
    void FlushFramers();
    // Delivers the packets the framer of kind has finished, the device's way.
    virtual void DeliverFinished(int kind, CQZTFlexIOStreamProc& framer) = 0;
    // Takes the oldest finished packet out under readLock; false when none waits. The lock is
    // never held while a packet is delivered, since delivery may wait for room in the manager.
    bool TakeFinished(CQZTFlexIOStreamProc& framer, CQZTFlexIOPacket* packet);

    SerialPortSettings settings_;
    int fd_ = -1;
    std::deque<CQZTFlexIOPacket> writeQueue_;
    SerialFramerSet framers_;
};
