// The gzip writer deflates blocks side by side: whatever the threads and however the bytes arrive,
// the file must test good with gzip and give back the bytes in order, zlib's reader (the one our
// RINEX readers use) must read the members as one stream, each block must come out as deflating it
// alone would make it, and a write that fails must be told.
#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "logtools/rinex/ParallelGzipWriter.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/NoiseBytes.h"
#include "tests/support/TempDirectory.h"

namespace {

// Several blocks of text that compress, with a block's worth of pattern changing along the way so
// that blocks swapped or repeated would show.
std::string ManyBlocks() {
    std::string text;
    for (int line = 0; text.size() < 3 * ParallelGzipWriter::kBlockBytes + 12345; ++line)
        text += "G" + std::to_string(line % 32) + "  " + std::to_string(20000000.0 + line * 0.125) + " line " +
                std::to_string(line) + "\n";
    return text;
}

bool WriteInPieces(const std::string& path, const std::string& bytes, unsigned threads, size_t piece) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = true;
    {
        ParallelGzipWriter writer(file, threads);
        for (size_t at = 0; at < bytes.size() && ok; at += piece)
            ok = writer.Put(std::string_view(bytes).substr(at, piece));
        ok = writer.Finish() && ok;
    }
    return std::fclose(file) == 0 && ok;
}

std::string GunzippedByGzip(const TempDirectory& dir, const std::string& path) {
    const ChildProcessResult test = RunChildProcess({"gzip", "-t", path});
    EXPECT_EQ(test.exitStatus, 0) << "gzip -t " << path << " " << test.error;
    const std::string out = dir.PathOf("gunzipped");
    EXPECT_EQ(RunChildProcess({"gzip", "-dc", path}, out).exitStatus, 0);
    return ReadFileBytes(out);
}

std::string ReadByZlib(const std::string& path) {
    gzFile file = gzopen(path.c_str(), "rb");
    std::string bytes;
    if (file == nullptr) return bytes;
    char buffer[65536];
    int got = 0;
    while ((got = gzread(file, buffer, sizeof buffer)) > 0) bytes.append(buffer, size_t(got));
    EXPECT_EQ(got, 0) << "gzread failed";
    gzclose(file);
    return bytes;
}

TEST(ParallelGzipWriter, GivesTheBytesBackInOrderWhateverTheThreadsAndPieces) {
    const TempDirectory dir;
    const std::string bytes = ManyBlocks();
    struct Case {
        unsigned threads;
        size_t piece;
    };
    // Seven-byte pieces cross every block edge at a new offset; one piece fills several blocks at once.
    for (const Case& c : {Case{1, 4096}, Case{3, 65536}, Case{4, 7}, Case{2, bytes.size()}}) {
        const std::string path = dir.PathOf("out" + std::to_string(c.threads) + "-" + std::to_string(c.piece) + ".gz");
        ASSERT_TRUE(WriteInPieces(path, bytes, c.threads, c.piece));
        EXPECT_EQ(GunzippedByGzip(dir, path), bytes) << c.threads << " threads, pieces of " << c.piece;
        EXPECT_EQ(ReadByZlib(path), bytes) << c.threads << " threads, pieces of " << c.piece;
    }
}

// The members deflating each block of the bytes alone, with room for the worst case, would make.
std::string DeflatedBlockByBlock(const std::string& bytes) {
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(ParallelGzipWriter::kLevel);
    std::string file;
    for (size_t at = 0; at < bytes.size(); at += ParallelGzipWriter::kBlockBytes) {
        const std::string_view block = std::string_view(bytes).substr(at, ParallelGzipWriter::kBlockBytes);
        std::string member(libdeflate_gzip_compress_bound(compressor, block.size()), '\0');
        member.resize(
            libdeflate_gzip_compress(compressor, block.data(), block.size(), member.data(), member.size()));
        EXPECT_FALSE(member.empty());
        file += member;
    }
    libdeflate_free_compressor(compressor);
    return file;
}

// Text, then a block of noise (it takes more room than text ever does), then a short last block:
// the file holds the same members whatever room the threads deflate them into.
TEST(ParallelGzipWriter, EachBlockComesOutAsDeflatingItAloneMakesIt) {
    const TempDirectory dir;
    const std::string bytes = ManyBlocks() + NoiseBytes(ParallelGzipWriter::kBlockBytes + 5000) + "last line\n";
    const std::string path = dir.PathOf("mixed.gz");
    ASSERT_TRUE(WriteInPieces(path, bytes, 3, 65536));
    EXPECT_EQ(ReadFileBytes(path), DeflatedBlockByBlock(bytes));
    EXPECT_EQ(ReadByZlib(path), bytes);
}

TEST(ParallelGzipWriter, NothingWrittenIsStillAGzipFile) {
    const TempDirectory dir;
    const std::string path = dir.PathOf("empty.gz");
    ASSERT_TRUE(WriteInPieces(path, "", 2, 1));
    EXPECT_EQ(GunzippedByGzip(dir, path), "");
}

TEST(ParallelGzipWriter, AFullDiskIsTold) {
    FILE* full = std::fopen("/dev/full", "wb");
    if (full == nullptr) GTEST_SKIP() << "no /dev/full";
    // Unbuffered, so the refusal comes with the write rather than at the close.
    std::setvbuf(full, nullptr, _IONBF, 0);
    bool ok = true;
    {
        ParallelGzipWriter writer(full, 2);
        ok = writer.Put(ManyBlocks());
        ok = writer.Finish() && ok;
    }
    std::fclose(full);
    EXPECT_FALSE(ok);
}

}  // namespace
