#pragma once
// Holds a stdio stream's lock, so a reader can go byte by byte with the unlocked calls.

#include <cstdio>

class StreamLock {
  public:
    explicit StreamLock(FILE* file) : file_(file) { flockfile(file_); }
    ~StreamLock() { funlockfile(file_); }
    StreamLock(const StreamLock&) = delete;
    StreamLock& operator=(const StreamLock&) = delete;

  private:
    FILE* file_;
};
