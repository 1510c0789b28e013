#pragma once
// Cuts a KD7730 byte stream into frames (66 99, 16-bit big-endian id and length, payload, 16-bit
// big-endian CRC-16/XMODEM over everything before it). A frame's packet holds the frame without
// its CRC. Frames may be split across Feed calls at any byte; bytes outside frames are handed out
// as raw packets at the end of every call. A frame that breaks gives out only its 66 as raw and
// the rest is lexed again.

#include <cstddef>
#include <cstdint>

#include "flexio/RescanningStreamProc.h"

class CQZTFlexIOKD7730StreamProc : public RescanningStreamProc {
  public:
    static constexpr int kHeaderSize = 6;
    // Length fields of 1 to kMaxPayload announce a payload; 0 and larger values are taken as
    // header and CRC alone.
    static constexpr int kMaxPayload = 1039;
    static constexpr int kCrcSize = 2;

    explicit CQZTFlexIOKD7730StreamProc(int sourceId);

  private:
    enum class State : uint8_t {
        kGround,
        kSync,
        kHeader,
        kPayload,
        kCrc,
    };

    size_t Lex(const uint8_t* begin, const uint8_t* end, bool* rejected) override;
    void Restart() override { state_ = State::kGround; }
    // One byte outside the payload, already appended; false when it breaks the frame.
    bool Step(uint8_t b);

    State state_ = State::kGround;
    // Header and payload: the bytes the CRC covers and the packet holds.
    int covered_ = 0;
};
