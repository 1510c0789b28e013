#pragma once
// A large stdio buffer for a stream that a conversion reads or writes from start to end: a day of
// data takes a few hundred system calls rather than tens of thousands.

#include <cstddef>
#include <cstdio>
#include <memory>

class RinexFileBuffer {
  public:
    static constexpr size_t kSize = size_t{1} << 20;

    // Gives the stream this buffer; call before the stream's first read or write, and keep the
    // buffer until the stream is closed. Should stdio refuse, the stream keeps its own buffer and
    // works as before, only with more system calls.
    void Attach(FILE* stream);

  private:
    std::unique_ptr<char[]> bytes_;
};
