#pragma once
// Cuts the byte stream of the older receiver families (QUILLSTON, TARVOSK) into block frames
// (02 99 66, id, 16-bit little-endian length, payload, XOR check byte, 03) and runs of raw bytes.
// Frames may be split across Feed calls at any byte; pending raw bytes are handed out at the end
// of every call. A block that breaks gives out only its 02 as raw and the rest is lexed again.
// The check byte is not tested here: the block codec's Decode does that.

#include <cstddef>
#include <cstdint>

#include "flexio/RescanningStreamProc.h"

class CQZTFlexIOByteStreamProc : public RescanningStreamProc {
  public:
    // The length field counts the id, itself, the payload and the check byte; the frame is that
    // plus 02 99 66 and 03, and must fit the buffer.
    static constexpr unsigned kMinLengthField = 4;
    static constexpr unsigned kMaxLengthField = kBufferSize - 4;

    explicit CQZTFlexIOByteStreamProc(int sourceId);

  private:
    enum class State : uint8_t {
        kGround,
        kSync1,
        kSync2,
        kId,
        kLengthLow,
        kLengthHigh,
        kBody,
        kEnd,
    };

    size_t Lex(const uint8_t* begin, const uint8_t* end, bool* rejected) override;
    void Restart() override { state_ = State::kGround; }
    // One header or end byte, already appended; false when it breaks the block.
    bool Step(uint8_t b);

    State state_ = State::kGround;
    // The whole block's size once its length field is read.
    unsigned target_ = 0;
};
