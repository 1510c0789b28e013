#pragma once
// Cuts the byte stream of a ZEPH receiver into packets: bracketed reply lines, binary frames,
// NMEA sentences, and runs of raw bytes that belong to none of them. Frames may be split across
// Feed calls at any byte; pending raw bytes are handed out at the end of every call.

#include <cstdint>

#include "flexio/CQZTFlexIOPacket.h"
#include "flexio/CQZTFlexIOStreamProc.h"
#include "flexio/FlexIOTypes.h"

class CQZTFlexIOZephStreamProc : public CQZTFlexIOStreamProc {
  public:
    static constexpr int kBufferSize = CQZTFlexIOPacket::kCapacity;

    explicit CQZTFlexIOZephStreamProc(int sourceId);

    // Runs count bytes through the framer. FLEXIO_PACKETS_READY when at least one packet was
    // finished during the call, else 0.
    int Feed(const char* bytes, int count) override;
    // Drops the finished packets and any frame or raw bytes being gathered.
    void Clear() override;
    // The bytes gathered so far, as one raw packet.
    void Flush() override;

    // Puts the first min(length, 2048) bytes into out as PACKET_ZEPH for sending; the framer's
    // state is not touched. 0 (out unchanged) for no bytes, else FLEXIO_PACKETS_READY.
    int WrapRawPacket(const char* bytes, uint16_t length, CQZTFlexIOPacket* out);

  private:
    enum class State : uint8_t {
        kIdle,
        kName,
        kLengthLow,
        kLengthHigh,
        kBody,
        kTrailer,
        kCrc1,
        kCrc2,
        kCrc3,
        kCrc4,
        kText,
        kLineEnd,
        kNmeaStart,
        kNmeaTalker,
        kNmeaBody,
        kNmeaSum1,
        kNmeaSum2,
    };

    int EmitPacket(const char* bytes, int length, int type);

    State state_ = State::kIdle;
    int frameType_ = PACKET_RAW;
    char buffer_[kBufferSize];
    uint16_t length_ = 0;
    bool binary_ = false;
    uint16_t nameLength_ = 0;
    uint16_t frameLength_ = 0;
    uint16_t crcValue_ = 0;
    int target_ = 0;
    uint8_t nmeaChecksum_ = 0;
};
