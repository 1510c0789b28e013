#pragma once
// Splits a byte stream into RTCM 3 frames: preamble 0xD3, 6 reserved bits, a 10-bit payload
// length, the payload and its CRC-24Q. Pieces may split a frame anywhere. A frame whose CRC fails
// is counted and dropped, and the search goes on from the byte after its preamble, so a good frame
// hidden behind a false preamble is still found.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class Rtcm3Framer {
  public:
    static constexpr size_t kHeaderBytes = 3;
    static constexpr size_t kCrcBytes = 3;
    // frame: the whole frame, header and CRC included; messageNumber: the payload's first 12 bits.
    using FrameHandler = std::function<void(std::string_view frame, int messageNumber)>;

    void Feed(std::string_view bytes, const FrameHandler& onFrame);
    // Drops a partial frame; from a handler, also the rest of the bytes being fed.
    void Reset();

    uint64_t BrokenFrames() const { return brokenFrames_; }
    // Bytes outside any frame: before a preamble, or not one at all.
    uint64_t SkippedBytes() const { return skippedBytes_; }

  private:
    std::string pending_;
    uint64_t generation_ = 0;  // counts resets, so a feed sees one made by its handler
    uint64_t brokenFrames_ = 0;
    uint64_t skippedBytes_ = 0;
};
