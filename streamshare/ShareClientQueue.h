#pragma once
// The bytes waiting for one client of the sharing server, bounded: a push that would take it over
// its cap is refused whole, so the producer never waits for a slow client. Once a backlog is sent
// it gives back the memory it grew to, beyond a little kept for the next one. Not locked; the
// server guards it.

#include <cstddef>
#include <string>

class ShareClientQueue {
  public:
    // Memory an empty queue keeps for the next backlog.
    static constexpr size_t kKeptBytes = 16 * 1024;

    explicit ShareClientQueue(size_t capBytes) : capBytes_(capBytes) {}

    // False, keeping none of them, when the bytes do not fit.
    bool Push(const char* bytes, size_t length);
    size_t Size() const { return bytes_.size() - head_; }
    // Copies up to max of the oldest bytes into *out, which it replaces.
    void Peek(size_t max, std::string* out) const;
    // Drops the n oldest bytes (at most what is queued).
    void Consume(size_t n);
    void Clear();
    // The memory it holds now.
    size_t CapacityBytes() const { return bytes_.capacity(); }

  private:
    size_t capBytes_;
    std::string bytes_;
    size_t head_ = 0;  // bytes_ before it are sent
};
