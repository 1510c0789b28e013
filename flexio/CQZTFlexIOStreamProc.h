#pragma once
// A framer: cuts a device's byte stream into packets. Each device owns the one its connection
// string names.

#include <deque>

#include "flexio/CQZTFlexIOPacket.h"
#include "flexio/CQZTLockableObject.h"

class CQZTFlexIOStreamProc {
  public:
    virtual ~CQZTFlexIOStreamProc();
    CQZTFlexIOStreamProc(const CQZTFlexIOStreamProc&) = delete;
    CQZTFlexIOStreamProc& operator=(const CQZTFlexIOStreamProc&) = delete;

    // Runs the bytes through the framer; FLEXIO_PACKETS_READY when a packet was finished, else 0.
    virtual int Feed(const char* bytes, int count) = 0;
    virtual bool HasPacket();
    // Moves the oldest finished packet into out; out is left alone when none waits.
    virtual void PopPacket(CQZTFlexIOPacket& out);
    // The source id stamped on the packets finished from now on.
    void SetSourceId(int id);
    // Forgets finished packets and any frame being assembled.
    virtual void Clear() = 0;
    // Ends the input: a frame not yet finished counts as cut short, any frame inside its bytes is
    // still handed out, the rest and the pending raw bytes come out as PACKET_RAW packets, and the
    // framer goes back to waiting for a frame.
    virtual void Flush() = 0;

  protected:
    explicit CQZTFlexIOStreamProc(int sourceId) : sourceId_(sourceId) {}

    // Guards all a framer holds: a device's thread feeds while another pops.
    CQZTCriticalSection lock_;
    std::deque<CQZTFlexIOPacket> finished_;
    int sourceId_;
};
