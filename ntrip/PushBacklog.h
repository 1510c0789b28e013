#pragma once
// The frames an NTRIP server holds while its caster is away, so a short outage loses nothing a
// rover can still use: the newest frames of the last kMaxAgeMs, at most kMaxBytes of them. Older
// frames, and the oldest ones when the bytes would pass the bound, are dropped and counted.
// Whole frames only, in order. Qt-free; the clock's milliseconds are the caller's.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

class PushBacklog {
  public:
    static constexpr int64_t kMaxAgeMs = 10'000;
    static constexpr size_t kMaxBytes = 64 * 1024;

    void Add(std::string_view frame, int64_t nowMs);
    // The frames still young enough, oldest first; the backlog is empty after.
    std::vector<std::string> Take(int64_t nowMs);
    void Clear();

    size_t Bytes() const { return bytes_; }
    uint64_t DroppedBytes() const { return droppedBytes_; }
    uint64_t DroppedFrames() const { return droppedFrames_; }

  private:
    void DropOldest();
    void DropOlderThan(int64_t nowMs);

    struct Held {
        std::string frame;
        int64_t atMs = 0;
    };
    std::deque<Held> held_;
    size_t bytes_ = 0;
    uint64_t droppedBytes_ = 0;
    uint64_t droppedFrames_ = 0;
};
