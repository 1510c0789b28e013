#pragma once
// Finds the first whole "[ALM1B]" frame in a stream of bytes (a saved almanac or a receiver log),
// fed one byte at a time. The frame is held in a buffer of kBufferSize bytes: a length field
// that would not fit is refused before anything past it is stored, and a candidate whose
// trailer or CRC is wrong is refused too; after a refusal the bytes behind its '[' are scanned
// again, so a frame that starts inside a refused candidate is still found, also when the input ends
// before the refused candidate would have.

#include <cstddef>
#include <deque>
#include <string>

class AlmanacFrameScanner {
  public:
    static constexpr size_t kBufferSize = 1024;
    static constexpr const char* kName = "[ALM1B]";
    static constexpr size_t kNameSize = 7;

    // Takes the next byte; true once a frame is complete (then Frame() holds it and further
    // bytes are ignored).
    bool Push(char byte);
    // The input has ended: a candidate still open is refused and the bytes behind its '[' are
    // scanned again. True once a frame is complete.
    bool Finish();
    bool HasFrame() const { return state_ == State::kDone; }
    // The frame through its four CRC digits, followed by CR LF: 7 + L + 7 bytes.
    const std::string& Frame() const { return frame_; }
    // Candidates refused for a length beyond the buffer, or for a bad trailer or CRC.
    int OversizeRefusals() const { return oversizeRefusals_; }
    int ChecksumRefusals() const { return checksumRefusals_; }

  private:
    enum class State { kSeek, kName, kLengthLow, kLengthHigh, kBody, kDone };

    // Steps through the bytes waiting to be scanned; true once a frame is complete.
    bool Replay();
    void Step(char byte);
    void Refuse();
    bool TrailerMatches() const;

    State state_ = State::kSeek;
    std::string frame_;
    size_t frameSize_ = 0;  // name through CRC digits
    std::deque<char> replay_;
    int oversizeRefusals_ = 0;
    int checksumRefusals_ = 0;
};
