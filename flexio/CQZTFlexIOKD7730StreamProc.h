#pragma once
// Cuts a KD7730 byte stream into frames (66 99, 16-bit big-endian id and length, payload, 16-bit
// big-endian CRC-16/XMODEM over everything before it). A frame's packet holds the frame without
// its CRC. Frames may be split across Feed calls at any byte. Bytes outside frames are handed out
// as raw packets at the end of every call; the bytes of an attempted frame that breaks are
// dropped, except the byte that broke it.

#include <cstdint>

#include "flexio/CQZTFlexIOPacket.h"
#include "flexio/CQZTFlexIOStreamProc.h"
#include "flexio/FlexIOTypes.h"

class CQZTFlexIOKD7730StreamProc : public CQZTFlexIOStreamProc {
  public:
    static constexpr int kHeaderSize = 6;
    // Length fields of 1 to kMaxPayload announce a payload; 0 and larger values are taken as
    // header and CRC alone.
    static constexpr int kMaxPayload = 1039;
    static constexpr int kFrameCapacity = 1048;
    static constexpr int kRawCapacity = CQZTFlexIOPacket::kCapacity;

    explicit CQZTFlexIOKD7730StreamProc(int sourceId);

    // Runs count bytes through the framer. FLEXIO_PACKETS_READY when at least one packet was
    // finished during the call, else 0.
    int Feed(const char* bytes, int count) override;
    // Drops the finished packets and any frame being gathered.
    void Clear() override;
    // The frame being gathered (its CRC's first byte too, once read) as one raw packet; the bytes
    // of a broken attempt stay dropped.
    void Flush() override;

  private:
    enum class State : uint8_t {
        kResync,  // after a failure; behaves as idle
        kIdle,
        kSync,
        kIdHigh,
        kIdLow,
        kLengthHigh,
        kLengthLow,
        kPayload,
        kCrcHigh,
        kCrcLow,
    };

    // One step of the byte machine; true when b completed a frame with a matching CRC.
    bool FeedByte(uint8_t b);
    // Clears every assembly field and both buffers; the state becomes idle.
    void Reset();
    // Appends a packet of the bytes; FLEXIO_PACKETS_READY, or 0 for no bytes.
    int EmitPacket(const uint8_t* bytes, int length, int type);
    void AppendToFrame(uint8_t b);

    bool frameDone_ = false;
    int id_ = 0;
    int remaining_ = 0;
    int crc_ = 0;
    int frameBytes_ = 0;
    uint8_t frame_[kFrameCapacity];
    State state_ = State::kIdle;
    uint8_t raw_[kRawCapacity];
    uint16_t rawLength_ = 0;
};
