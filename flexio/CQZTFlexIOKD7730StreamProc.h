#pragma once
// Cuts a KD7730 byte stream into frames (66 99, 16-bit big-endian id and length, payload, 16-bit
// big-endian CRC-16/XMODEM over everything before it). A frame's packet holds the frame without
// its CRC. Frames may be split across Feed calls at any byte; bytes outside frames are handed out
// as raw packets at the end of every call. A frame that breaks gives out only its 66 as raw and
// the rest is lexed again.

#include <cstddef>
#include <cstdint>

#include "flexio/BinaryFrameStreamProc.h"

class CQZTFlexIOKD7730StreamProc : public BinaryFrameStreamProc {
  public:
    static constexpr int kHeaderSize = 6;
    // Length fields of 1 to kMaxPayload announce a payload; 0 and larger values are taken as
    // header and CRC alone.
    static constexpr int kMaxPayload = 1039;
    static constexpr int kCrcSize = 2;

    explicit CQZTFlexIOKD7730StreamProc(int sourceId);

  private:
    enum class State : uint8_t {
        kSync,
        kHeader,
        kCrc,
    };

    bool Step(uint8_t b) override;
    void RestartFrame() override { state_ = State::kSync; }

    State state_ = State::kSync;
    // Header and payload: the bytes the CRC covers and the packet holds.
    int covered_ = 0;
};
