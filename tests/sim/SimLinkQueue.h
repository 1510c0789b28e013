#pragma once
// The bytes a simulated receiver has yet to send, in order, with the pauses a test asked for
// and, when a rate is set, paced to that many bytes per second (a serial line at B baud carries
// B / 10 bytes per second with 8 data bits, no parity, 1 stop bit). Not locked: its owner guards it.

#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

class SimLinkQueue {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // Nothing queued after bytes goes out until pauseAfterMs after their last byte.
    void Push(std::string bytes, int pauseAfterMs = 0);
    // 0: as fast as the transport takes them.
    void SetBytesPerSecond(int rate);

    bool Empty() const { return chunks_.empty(); }
    // The bytes that may go out at now: the rest of the front chunk, cut to about 10 ms of line
    // time when paced; empty while a pause or the pace holds them back.
    std::string_view Ready(TimePoint now) const;
    // The first count bytes of Ready went out at now.
    void Consumed(size_t count, TimePoint now);
    // Milliseconds until Ready has bytes: 0 now, -1 when nothing is queued.
    int MsUntilReady(TimePoint now) const;

  private:
    struct Chunk {
        std::string bytes;
        int pauseAfterMs = 0;
    };

    std::deque<Chunk> chunks_;
    size_t frontOffset_ = 0;
    int rate_ = 0;
    TimePoint notBefore_{};
};
