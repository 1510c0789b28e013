#pragma once
// Cuts the byte stream of a ZEPH receiver into packets: bracketed reply lines, binary frames,
// NMEA sentences, and runs of raw bytes that belong to none of them. Frames may be split across
// Feed calls at any byte; pending raw bytes are handed out at the end of every call.
// A '[' or '$' opens a candidate that one transition function per kind (bracketed frame, NMEA
// sentence) grows byte by byte; the rescanning base lexes a failed candidate again.

#include <cstddef>
#include <cstdint>

#include "flexio/CQZTFlexIOPacket.h"
#include "flexio/FlexIOTypes.h"
#include "flexio/RescanningStreamProc.h"

class CQZTFlexIOZephStreamProc : public RescanningStreamProc {
  public:
    explicit CQZTFlexIOZephStreamProc(int sourceId);

    // Puts the first min(length, 2048) bytes into out as PACKET_ZEPH for sending; the framer's
    // state is not touched. 0 (out unchanged) for no bytes, else FLEXIO_PACKETS_READY.
    int WrapRawPacket(const char* bytes, uint16_t length, CQZTFlexIOPacket* out);

  private:
    // The states of bracketed candidates come before those of NMEA sentences; text and line end
    // serve both.
    enum class State : uint8_t {
        kGround,
        kName,
        kLengthLow,
        kLengthHigh,
        kBody,
        kTrailer,
        kCrcDigits,
        kText,
        kLineEnd,
        kNmeaStart,
        kNmeaTalker,
        kNmeaBody,
        kNmeaSum,
    };
    enum class Verdict : uint8_t { kMore, kAccept, kReject };

    size_t Lex(const uint8_t* begin, const uint8_t* end, bool* rejected) override;
    void Restart() override { state_ = State::kGround; }

    // Raw bytes up to the next start byte; opens a candidate there. Returns where it stopped.
    const uint8_t* LexGround(const uint8_t* p, const uint8_t* end);
    // Transition functions: the candidate's newest byte b is already appended.
    Verdict StepBracketed(uint8_t b);
    Verdict StepNmea(uint8_t b);
    // The runs inside a candidate that need no per-byte transition call.
    const uint8_t* CopyBody(const uint8_t* p, const uint8_t* end);
    const uint8_t* LexText(const uint8_t* p, const uint8_t* end, Verdict* verdict);
    const uint8_t* LexNmeaBody(const uint8_t* p, const uint8_t* end, Verdict* verdict);

    State state_ = State::kGround;
    int frameType_ = PACKET_RAW;
    uint16_t nameLength_ = 0;
    uint16_t lengthField_ = 0;
    // Binary frame: name and length field, where the trailer starts. Sentence: where its checksum
    // digits start.
    int target_ = 0;
    uint8_t nmeaChecksum_ = 0;
};
