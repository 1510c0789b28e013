#pragma once
// Two ways for a frame reader to take a stream's bytes, each with Get (a byte or EOF), Read
// (count bytes; false, having taken what there was, at the end) and SkipThrough (past the next
// byte equal to the one given; false at the end). Readers written against either consume the
// same bytes in the same order.
//   LockedFileBytes: straight from stdio, the caller holding the stream's lock, so the stream's
//   position is always behind the last byte taken (for readers that share the stream).
//   FileByteWindow: large reads into a window of its own, the bytes then taken from memory; the
//   stream is left wherever the window's last read ended, so one reader owns it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

class LockedFileBytes {
  public:
    explicit LockedFileBytes(FILE* file) : file_(file) {}
    int Get() { return getc_unlocked(file_); }
    bool Read(char* out, size_t count) { return fread_unlocked(out, 1, count, file_) == count; }
    bool SkipThrough(char wanted) {
        for (int c = Get(); c != EOF; c = Get()) {
            if (c == static_cast<unsigned char>(wanted)) return true;
        }
        return false;
    }

  private:
    FILE* file_;
};

class FileByteWindow {
  public:
    static constexpr size_t kDefaultChunk = size_t{1} << 20;

    // Reads the stream from where it stands, chunk bytes at a time: a multiple of the stream's
    // buffer size goes past that buffer, straight into the window.
    explicit FileByteWindow(FILE* file, size_t chunk = kDefaultChunk);

    int Get() {
        if (next_ == end_ && !Fill(1)) return EOF;
        return static_cast<unsigned char>(*next_++);
    }
    bool Read(char* out, size_t count) {
        if (size_t(end_ - next_) < count) return ReadAcross(out, count);
        std::memcpy(out, next_, count);
        next_ += count;
        return true;
    }
    bool SkipThrough(char wanted);

    // Offset in the stream of the next byte to be taken.
    int64_t Position() const { return endOffset_ - (end_ - next_); }

  private:
    // Room kept for the bytes left from one chunk when the next is read.
    static constexpr size_t kCarryRoom = size_t{1} << 17;

    // Read's way when the window holds fewer than count bytes.
    bool ReadAcross(char* out, size_t count);
    // Moves what is left to the front and reads behind it until count bytes are there; false
    // when the stream ended first.
    bool Fill(size_t count);

    FILE* file_;
    size_t chunk_;
    size_t capacity_;
    std::unique_ptr<char[]> bytes_;
    const char* next_ = nullptr;
    const char* end_ = nullptr;
    int64_t endOffset_ = 0;  // the stream's offset of end_
    bool ended_ = false;
};
