#pragma once
// gzip to a file on several threads: the bytes are cut into blocks, each deflated on a pool of
// threads as a gzip member of its own, and the members are written to the file in order, so the
// file is a valid gzip file (a series of members, which gzip, zlib and every reader built on them
// read as one stream). Memory stays bounded: a Put waits while a few blocks per thread are in
// flight. Put and Finish on one thread.

#include <cstdio>
#include <memory>
#include <string_view>

class ParallelGzipWriter {
  public:
    static constexpr size_t kBlockBytes = size_t{1} << 20;
    // libdeflate's 5: a day of 1 Hz Compact RINEX comes out smaller than "gzip -6" makes of it (6 is
    // another 0.4 % smaller for half again the time; 4 is larger than "gzip -6") and deflates faster
    // than zlib's 3 did.
    static constexpr int kLevel = 5;

    // The file outlives the writer; threads 0 takes the cores the process may run on, at most four.
    explicit ParallelGzipWriter(FILE* file, unsigned threads = 0);
    ~ParallelGzipWriter();
    ParallelGzipWriter(const ParallelGzipWriter&) = delete;
    ParallelGzipWriter& operator=(const ParallelGzipWriter&) = delete;

    // False once a block could not be compressed or written; nothing more is written then.
    bool Put(std::string_view bytes);
    // Compresses and writes what is left, waiting for every block.
    bool Finish();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
