#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "logtools/dump/DumpLogScan.h"
#include "tests/support/FrameMutation.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/TempFile.h"

namespace {

std::string Pvt(uint16_t week, uint32_t towMs, const std::string& payload = std::string(91, '\0')) {
    return BuildFrame("[PVT1B]", {week, towMs, 0, 1}, payload);
}

// Bytes without any '[' that pad the log to the given size.
void PadTo(std::string& log, size_t size) { log.append(size - log.size(), 'x'); }

DumpTimeSpan Scan(const std::string& log, const std::string& key, DumpScanOptions options = {}) {
    TempFile file(log);
    DumpTimeSpan span;
    EXPECT_TRUE(ScanLogTimeSpan(file.OpenForReading(), key, options, &span));
    return span;
}

TEST(ScanLogTimeSpan, FindsFirstAndLastFrameOfTheNameAndCountsThem) {
    std::string log = Pvt(0, 5000);  // week 0 never becomes the first
    log += BuildFrame("[MEAS1B]", {2210, 100, 0, 1}, std::string(5, '\0'));
    log += "[VERSION]text\r\n";
    log += Pvt(2200, 345600000);
    log += WithWrongCrc(Pvt(2200, 345601000));  // counted anyway: the scan does not check frames
    log += "[PVT1B";                            // a cut-off name at the end
    const DumpTimeSpan span = Scan(log, "PVT1B");
    EXPECT_EQ(span.count, 3u);
    EXPECT_EQ(span.firstWeek, 2200u);
    EXPECT_EQ(span.firstMs, 345600000u);
    EXPECT_EQ(span.lastWeek, 2200u);
    EXPECT_EQ(span.lastMs, 345601000u);
    EXPECT_EQ(span.StartText(), "2200 : 345600000");
    EXPECT_EQ(span.EndText(), "2200 : 345601000");
    EXPECT_EQ(span.EpochsText(), "3");

    const DumpTimeSpan meas = Scan(log, "MEAS1B");
    EXPECT_EQ(meas.count, 1u);
    EXPECT_EQ(meas.StartText(), "2210 : 00000100");
}

TEST(ScanLogTimeSpan, CountsAFrameWhoseHeadCrossesAChunkBoundary) {
    // Offsets of the frame's '[' from the first chunk boundary; its head needs 15 bytes.
    for (const long offset : {-1L, -2L, -8L, -14L, -15L, -16L, 0L, 1L}) {
        SCOPED_TRACE(offset);
        std::string log = Pvt(2200, 1000);
        PadTo(log, size_t(long(kScanChunkSize) + offset));
        log += Pvt(2200, 2000);
        log += Pvt(2200, 3000);
        const DumpTimeSpan span = Scan(log, "PVT1B");
        EXPECT_EQ(span.count, 3u);
        EXPECT_EQ(span.firstMs, 1000u);
        EXPECT_EQ(span.lastMs, 3000u);
    }
}

TEST(ScanLogTimeSpan, AFrameBodyCrossingAChunkBoundaryIsNotSearched) {
    // The payload holds what looks like a frame head, lying behind the boundary.
    std::string fake = "[PVT1B]";
    fake += std::string("\x09\x00\x99\x09\x40\x42\x0f\x00", 8);
    const std::string payload = std::string(40, 'p') + fake + std::string(43, 'p');
    const std::string frame = Pvt(2200, 2000, payload);
    const size_t fakeAt = frame.find(fake, 1);
    ASSERT_NE(fakeAt, std::string::npos);
    std::string log = Pvt(2200, 1000);
    PadTo(log, kScanChunkSize - fakeAt + 3);
    log += frame;
    log += Pvt(2200, 3000);
    const DumpTimeSpan span = Scan(log, "PVT1B");
    EXPECT_EQ(span.count, 3u);
    EXPECT_EQ(span.lastMs, 3000u);
}

// A head whose length field no frame can have (a name written in a text line, line noise) is not
// counted and does not make the scan jump over the frames behind it.
TEST(ScanLogTimeSpan, AHeadWithALengthNoFrameHasIsNeitherCountedNorSkipped) {
    const std::vector<std::string> heads = {
        std::string("[PVT1B]\xFF\xFF\x98\x08\x00\x00\x00\x00", 15),  // longer than any frame
        std::string("[PVT1B]\x05\x00\x98\x08\x00\x00\x00\x00", 15),  // shorter than the header
        std::string("[[PVT1B]\xFF\xFF\x98\x08\x00\x00\x00\x00", 16),
    };
    for (const std::string& head : heads) {
        const DumpTimeSpan span = Scan(head + Pvt(2200, 1000) + Pvt(2200, 2000), "PVT1B");
        EXPECT_EQ(span.count, 2u);
        EXPECT_EQ(span.firstWeek, 2200u);
        EXPECT_EQ(span.firstMs, 1000u);
        EXPECT_EQ(span.lastMs, 2000u);
    }
}

TEST(ScanLogTimeSpan, EmptyLogShowsNothingFoundAndCountsAsAllRead) {
    std::vector<int> shown;
    DumpScanOptions options;
    options.update = [&](int percent, const DumpTimeSpan& span) {
        shown.push_back(percent);
        EXPECT_EQ(span.count, 0u);
    };
    const DumpTimeSpan span = Scan("", "PVT1B", options);
    EXPECT_EQ(span.StartText(), "0000 : 00000000");
    EXPECT_EQ(span.EndText(), "0000 : 00000000");
    EXPECT_EQ(span.EpochsText(), "0");
    EXPECT_EQ(shown, std::vector<int>{100});
}

TEST(ScanLogTimeSpan, UpdatesEveryThreePointsAndOnceAtTheEnd) {
    // Ten chunks, a frame in each.
    std::string log;
    for (uint32_t chunk = 0; chunk < 10; ++chunk) {
        log += Pvt(2200, chunk * 1000);
        PadTo(log, (chunk + 1) * kScanChunkSize);
    }
    std::vector<int> shown;
    std::vector<uint32_t> counts;
    DumpScanOptions options;
    options.update = [&](int percent, const DumpTimeSpan& span) {
        shown.push_back(percent);
        counts.push_back(span.count);
    };
    const DumpTimeSpan span = Scan(log, "PVT1B", options);
    EXPECT_EQ(span.count, 10u);
    EXPECT_EQ(shown, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100}));
    EXPECT_EQ(counts, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10}));
}

TEST(ScanLogTimeSpan, StopsWhenCancelled) {
    std::string log;
    for (uint32_t chunk = 0; chunk < 3; ++chunk) {
        log += Pvt(2200, chunk * 1000);
        PadTo(log, (chunk + 1) * kScanChunkSize);
    }
    std::atomic<bool> cancel{false};
    DumpScanOptions options;
    options.cancel = &cancel;
    options.update = [&](int, const DumpTimeSpan&) { cancel = true; };
    const DumpTimeSpan span = Scan(log, "PVT1B", options);
    EXPECT_EQ(span.count, 1u);
}

}  // namespace
