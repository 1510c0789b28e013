#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "message/CZephMEAS1B.h"
#include "message/FileByteWindow.h"
#include "message/GlonassChannelTable.h"
#include "message/StreamLock.h"
#include "tests/support/MixedFrameLog.h"
#include "tests/support/NoiseBytes.h"
#include "tests/support/TempFile.h"

namespace {

// Chunks from a byte to the default: every frame and every read meets a chunk's end somewhere.
const size_t kChunks[] = {1, 2, 7, 64, 1000, FileByteWindow::kDefaultChunk};

}  // namespace

// The window against stdio, operation by operation on the same file: the same results, the same
// bytes and the same position after each, from the start and from the middle of the file.
TEST(FileByteWindow, TakesTheBytesStdioWould) {
    const std::string contents = NoiseBytes(20000);
    for (const size_t chunk : kChunks) {
        for (const long start : {0L, 12345L}) {
            SCOPED_TRACE("chunk " + std::to_string(chunk) + ", start " + std::to_string(start));
            TempFile a(contents), b(contents);
            FILE* direct = a.OpenForReading();
            FILE* windowed = b.OpenForReading();
            ASSERT_EQ(fseek(direct, start, SEEK_SET), 0);
            ASSERT_EQ(fseek(windowed, start, SEEK_SET), 0);
            StreamLock lock(direct);
            LockedFileBytes expected(direct);
            FileByteWindow window(windowed, chunk);
            ASSERT_EQ(window.Position(), start);
            std::mt19937 random{uint32_t(chunk)};
            for (int step = 0; step < 3000; ++step) {
                switch (random() % 3) {
                    case 0:
                        ASSERT_EQ(window.Get(), expected.Get()) << "step " << step;
                        break;
                    case 1: {
                        // Sizes past a chunk and, near the end, past the file.
                        const size_t count = random() % 3000;
                        std::string want(count, '\0'), got(count, '\0');
                        ASSERT_EQ(window.Read(got.data(), count), expected.Read(want.data(), count)) << "step " << step;
                        ASSERT_EQ(got, want) << "step " << step;
                        break;
                    }
                    default: {
                        const char byte = char(random());
                        ASSERT_EQ(window.SkipThrough(byte), expected.SkipThrough(byte)) << "step " << step;
                        break;
                    }
                }
                ASSERT_EQ(window.Position(), ftello(direct)) << "step " << step;
            }
            EXPECT_EQ(window.Get(), EOF) << "the script reads through the end";
        }
    }
}

// The frame search through a window finds what it finds in the file: each result, frame and
// position, whatever the chunk, with the scan unlimited and limited.
TEST(FileByteWindow, FrameSearchFindsTheSameFrames) {
    const std::string log = MixedFrameLog(71, 400);
    for (const size_t chunk : kChunks) {
        for (const int maxScan : {-1, 50}) {
            SCOPED_TRACE("chunk " + std::to_string(chunk) + ", scan " + std::to_string(maxScan));
            TempFile a(log), b(log);
            FILE* direct = a.OpenForReading();
            FileByteWindow window(b.OpenForReading(), chunk);
            std::vector<char> want(kMaxFrameSize), got(kMaxFrameSize);
            int frames = 0;
            for (int call = 0;; ++call) {
                const int expected = CZephMessageBase::ReadFrame(direct, "[MEAS1B]", want.data(), maxScan);
                ASSERT_EQ(CZephMessageBase::ReadFrame(window, "[MEAS1B]", got.data(), maxScan), expected)
                    << "call " << call;
                ASSERT_EQ(window.Position(), ftello(direct)) << "call " << call;
                if (expected > 0) {
                    ++frames;
                    ASSERT_EQ(std::string(got.data(), size_t(expected)), std::string(want.data(), size_t(expected)));
                }
                if (expected == kReadFrameEndOfFile) break;
            }
            EXPECT_GT(frames, 10);
        }
    }
    // The decoding reader on top: the same results.
    TempFile a(log), b(log);
    FILE* direct = a.OpenForReading();
    FileByteWindow window(b.OpenForReading(), 64);
    GlonassChannelTable channels;
    CZephMEAS1B fromFile(channels), fromWindow(channels);
    for (int result = 0; result != kReadFrameEndOfFile;) {
        result = fromFile.ReadFromFile(direct, -1);
        ASSERT_EQ(fromWindow.ReadFromWindow(window, -1), result);
        if (result == 0) {
            ASSERT_EQ(fromWindow.GetTowMs(), fromFile.GetTowMs());
        }
    }
}
