#pragma once
// A framer: cuts a device's byte stream into packets. Each device owns the one its connection
// string names.

#include "flexio/CQZTFlexIOPacket.h"

class CQZTFlexIOStreamProc {
  public:
    virtual ~CQZTFlexIOStreamProc() = default;
    // Runs the bytes through the framer; FLEXIO_PACKETS_READY when a packet was finished, else 0.
    virtual int Feed(const char* bytes, int count) = 0;
    virtual bool HasPacket() = 0;
    virtual void PopPacket(CQZTFlexIOPacket& out) = 0;
    // Forgets finished packets and any frame being assembled.
    virtual void Clear() = 0;
    // Hands out whatever the framer holds of a frame not yet finished, or pending raw bytes, as
    // PACKET_RAW packets, and goes back to waiting for a frame. Bytes already discarded by the
    // framer's own rules are not brought back.
    virtual void Flush() = 0;
};
