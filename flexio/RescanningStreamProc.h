#pragma once
// The part every framer shares: a start byte opens a candidate that the framer's own transitions
// grow byte by byte; a candidate that fails any test gives out only its first byte as raw and the
// rest is lexed again ahead of new input, so a good frame behind a stray start byte or behind a
// frame cut short is still found. Consecutive raw bytes are handed out together, up to a packet,
// before a frame and at the end of every Feed. Every byte fed comes out in exactly one packet.

#include <cstddef>
#include <cstdint>

#include "flexio/CQZTFlexIOPacket.h"
#include "flexio/CQZTFlexIOStreamProc.h"

class RescanningStreamProc : public CQZTFlexIOStreamProc {
  public:
    static constexpr int kBufferSize = CQZTFlexIOPacket::kCapacity;

    // Runs count bytes through the framer. FLEXIO_PACKETS_READY when at least one packet was
    // finished during the call, else 0.
    int Feed(const char* bytes, int count) final;
    // Drops the finished packets and any frame or raw bytes being gathered.
    void Clear() final;
    // Ends the input: a frame still open is cut short, so its bytes are lexed again for any frame
    // they hold, and every byte left comes out as raw.
    void Flush() final;

  protected:
    explicit RescanningStreamProc(int sourceId) : CQZTFlexIOStreamProc(sourceId) {}

    // Lexes from begin until end or until the open candidate fails (*rejected true); returns the
    // count of bytes taken. A byte that would not fit the candidate is left untaken and rejects it.
    virtual size_t Lex(const uint8_t* begin, const uint8_t* end, bool* rejected) = 0;
    // Back to looking for a start byte; called once the candidate is closed either way.
    virtual void Restart() = 0;

    void AppendRaw(const uint8_t* bytes, size_t length);
    // Opens a candidate with its start byte.
    void Open(uint8_t start);
    // The candidate's first length bytes become a packet of type, after the raw bytes before it.
    void Accept(int type, int length);

    uint8_t candidate_[kBufferSize];
    uint16_t candidateLength_ = 0;

  private:
    void LexAll(const uint8_t* in, const uint8_t* end);
    void Reject();
    void EmitRaw();
    void Emit(const uint8_t* bytes, int length, int type);

    uint8_t raw_[kBufferSize];
    uint16_t rawLength_ = 0;
    // Bytes of rejected candidates waiting to be lexed again, in front of any new input.
    uint8_t replay_[kBufferSize];
    uint16_t replayStart_ = 0;
    uint16_t replayEnd_ = 0;
};
