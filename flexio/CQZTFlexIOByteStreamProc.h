#pragma once
// Cuts the byte stream of the older receiver families (QUILLSTON, TARVOSK) into block frames
// (02 99 66, id, 16-bit little-endian length, payload, XOR check byte, 03) and runs of raw bytes.
// Frames may be split across Feed calls at any byte; pending raw bytes are handed out at the end
// of every call. A block that breaks gives out only its 02 as raw and the rest is lexed again.
// The check byte is not tested here: the block codec's Decode does that.

#include <cstddef>
#include <cstdint>

#include "flexio/BinaryFrameStreamProc.h"

class CQZTFlexIOByteStreamProc : public BinaryFrameStreamProc {
  public:
    // The length field counts the id, itself, the payload and the check byte; the frame is that
    // plus 02 99 66 and 03, and must fit the buffer.
    static constexpr unsigned kMinLengthField = 4;
    static constexpr unsigned kMaxLengthField = kBufferSize - 4;

    explicit CQZTFlexIOByteStreamProc(int sourceId);

  private:
    enum class State : uint8_t {
        kSync1,
        kSync2,
        kId,
        kLengthLow,
        kLengthHigh,
        kEnd,
    };

    bool Step(uint8_t b) override;
    void RestartFrame() override { state_ = State::kSync1; }

    State state_ = State::kSync1;
};
