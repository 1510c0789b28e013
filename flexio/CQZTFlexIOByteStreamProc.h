#pragma once
// Cuts the byte stream of the older receiver families (QUILLSTON, TARVOSK) into block frames
// (02 99 66, id, 16-bit little-endian length, payload, XOR check byte, 03) and runs of raw bytes.
// Every byte fed comes out in exactly one packet. Frames may be split across Feed calls at any
// byte; pending raw bytes are handed out at the end of every call. The check byte is not tested
// here: the block codec's Decode does that.

#include <cstdint>

#include "flexio/CQZTFlexIOPacket.h"
#include "flexio/CQZTFlexIOStreamProc.h"
#include "flexio/FlexIOTypes.h"

class CQZTFlexIOByteStreamProc : public CQZTFlexIOStreamProc {
  public:
    static constexpr int kBufferSize = CQZTFlexIOPacket::kCapacity;
    // The length field counts the id, itself, the payload and the check byte; the frame is that
    // plus 02 99 66 and 03, and must fit the buffer.
    static constexpr unsigned kMinLengthField = 4;
    static constexpr unsigned kMaxLengthField = kBufferSize - 4;

    explicit CQZTFlexIOByteStreamProc(int sourceId);

    // Runs count bytes through the framer. FLEXIO_PACKETS_READY when at least one packet was
    // finished during the call, else 0.
    int Feed(const char* bytes, int count) override;
    // Drops the finished packets and any frame or raw bytes being gathered.
    void Clear() override;
    // The bytes gathered so far, as one raw packet.
    void Flush() override;

  private:
    enum class State : uint8_t {
        kIdle,
        kSync1,
        kSync2,
        kId,
        kLengthLow,
        kLengthHigh,
        kBody,
        kEnd,
    };

    void EmitPacket(int type);

    State state_ = State::kIdle;
    uint8_t buffer_[kBufferSize];
    uint16_t position_ = 0;
    // The length field's low byte while it is read; then the bytes still to come before the 03.
    uint16_t remaining_ = 0;
};
