#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "logtools/rinex/GlassbrookBlockLog.h"
#include "logtools/rinex/RinexControl.h"
#include "logtools/rinex/RinexReporter.h"
#include "tests/support/TempFile.h"

namespace {

// A block as the log holds it: sync, id, length, payload, check byte.
std::string Block(uint8_t id, const std::string& payload, uint8_t checkFlip = 0) {
    const size_t length = 1 + 2 + payload.size() + 1;
    std::string block = "\x02\x99\x66";
    block += char(id);
    block += char(length & 0xFF);
    block += char(length >> 8);
    block += payload;
    uint8_t check = 0;
    for (size_t i = 3; i < block.size(); ++i) check ^= uint8_t(block[i]);
    block += char(check ^ checkFlip);
    return block;
}

// Bytes that hold no 0x02, so they never start a sync.
std::string Filler(size_t size, int seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = char(0x10 + (i * 13 + size_t(seed)) % 0x60);
    return bytes;
}

// Between blocks where the first might end in 0x02: 02 02 99 66 is no sync.
const std::string kSeparator = "\x10";

class RecordingReporter : public RinexReporter {
  public:
    void Progress(int64_t bytes, int percent) override {
        progress.push_back(bytes);
        percents.push_back(percent);
        if (onProgress) onProgress();
    }
    void Status(const std::string&) override {}
    void LeapSeconds(const std::string&) override {}
    void Notice(const std::string&) override {}
    void Result(int) override {}

    std::vector<int64_t> progress;
    std::vector<int> percents;
    std::function<void()> onProgress;
};

// A block buffer of exactly the documented size, so the sanitizer build sees any write past it.
std::unique_ptr<uint8_t[]> BlockBuffer() { return std::make_unique<uint8_t[]>(kGlassbrookBlockSize); }

std::string BufferPayload(const uint8_t* block) {
    return std::string(reinterpret_cast<const char*>(block) + kGlassbrookPayloadOffset,
                       size_t(GlassbrookPayloadSize(block)));
}

}  // namespace

TEST(GlassbrookBlockReader, BadCheckIsReportedThenTheNextGoodBlockRead) {
    const std::string bad = Block(0xB0, Filler(20, 1), 0x01);
    const std::string good = Block(0x83, Filler(30, 2));
    TempFile file(Filler(7, 3) + bad + Filler(5, 4) + good + Filler(3, 5));
    FILE* in = file.OpenForReading();
    GlassbrookBlockReader reader(nullptr, nullptr);
    auto block = BlockBuffer();

    EXPECT_EQ(reader.ReadGlassbrookBlock(in, block.get()), kGlassbrookBadCheck);
    EXPECT_EQ(ftello(in), 7 + long(bad.size()));
    ASSERT_EQ(reader.ReadGlassbrookBlock(in, block.get()), kGlassbrookGoodBlock);
    EXPECT_EQ(block[0], 0x83);
    EXPECT_EQ(GlassbrookPayloadSize(block.get()), 30);
    EXPECT_EQ(BufferPayload(block.get()), Filler(30, 2));
    EXPECT_EQ(reader.ReadGlassbrookBlock(in, block.get()), kGlassbrookEndOfFile);
    EXPECT_EQ(reader.BytesRead(), 7 + long(bad.size()) + 5 + long(good.size()) + 3);
}

TEST(GlassbrookBlockReader, SyncWithARepeatedFirstByteIsNoBlock) {
    const std::string fake = "\x02" + Block(0x81, Filler(12, 6));  // 02 02 99 66 ...
    const std::string real = Block(0x85, Filler(28, 7));
    TempFile file(fake + kSeparator + real);
    FILE* in = file.OpenForReading();
    GlassbrookBlockReader reader(nullptr, nullptr);
    auto block = BlockBuffer();

    ASSERT_EQ(reader.ReadGlassbrookBlock(in, block.get()), kGlassbrookGoodBlock);
    EXPECT_EQ(block[0], 0x85);
    EXPECT_EQ(BufferPayload(block.get()), Filler(28, 7));
    EXPECT_EQ(reader.ReadGlassbrookBlock(in, block.get()), kGlassbrookEndOfFile);
}

TEST(GlassbrookBlockReader, LengthMustLieBetween7And1023) {
    struct Case {
        size_t payloadSize;
        bool isBlock;
    };
    // Length = payload + 4.
    for (const Case& c : {Case{2, false}, Case{3, true}, Case{1019, true}, Case{1020, false}}) {
        SCOPED_TRACE(c.payloadSize);
        const std::string candidate = Block(0xB0, Filler(c.payloadSize, 8));
        const std::string marker = Block(0x83, Filler(25, 9));
        TempFile file(candidate + kSeparator + marker);
        FILE* in = file.OpenForReading();
        GlassbrookBlockReader reader(nullptr, nullptr);
        auto block = BlockBuffer();

        ASSERT_EQ(reader.ReadGlassbrookBlock(in, block.get()), kGlassbrookGoodBlock);
        if (c.isBlock) {
            EXPECT_EQ(block[0], 0xB0);
            EXPECT_EQ(GlassbrookPayloadSize(block.get()), int(c.payloadSize));
            EXPECT_EQ(BufferPayload(block.get()), Filler(c.payloadSize, 8));
            ASSERT_EQ(reader.ReadGlassbrookBlock(in, block.get()), kGlassbrookGoodBlock);
        }
        EXPECT_EQ(block[0], 0x83);
        EXPECT_EQ(reader.ReadGlassbrookBlock(in, block.get()), kGlassbrookEndOfFile);
    }
}

TEST(GlassbrookBlockReader, EndOfFileInsideABlockIsTheEnd) {
    const std::string whole = Block(0xB0, Filler(40, 10));
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        TempFile file(whole.substr(0, cut));
        GlassbrookBlockReader reader(nullptr, nullptr);
        auto block = BlockBuffer();
        EXPECT_EQ(reader.ReadGlassbrookBlock(file.OpenForReading(), block.get()), kGlassbrookEndOfFile);
        EXPECT_EQ(reader.BytesRead(), int64_t(cut));
    }
}

TEST(GlassbrookBlockReader, ProgressEvery100000BytesOverTheReadersLife) {
    RecordingReporter reporter;
    GlassbrookBlockReader reader(&reporter, nullptr);
    auto block = BlockBuffer();
    TempFile first(std::string(250000, '\0'));
    TempFile second(std::string(50000, '\x01'));

    EXPECT_EQ(reader.ReadGlassbrookBlock(first.OpenForReading(), block.get()), kGlassbrookEndOfFile);
    EXPECT_EQ(reporter.progress, (std::vector<int64_t>{100000, 200000}));
    EXPECT_EQ(reader.ReadGlassbrookBlock(second.OpenForReading(), block.get()), kGlassbrookEndOfFile);
    EXPECT_EQ(reporter.progress, (std::vector<int64_t>{100000, 200000, 300000}));
    EXPECT_EQ(reporter.percents, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(reader.BytesRead(), 300000);
}

TEST(GlassbrookBlockReader, CancelStopsBeforeTheNextByte) {
    RinexControl control;
    RecordingReporter reporter;
    reporter.onProgress = [&control] { control.Cancel(); };
    GlassbrookBlockReader reader(&reporter, &control);
    auto block = BlockBuffer();
    TempFile file(std::string(150000, '\0'));
    FILE* in = file.OpenForReading();

    EXPECT_THROW(reader.ReadGlassbrookBlock(in, block.get()), RinexCancelled);
    EXPECT_EQ(reader.BytesRead(), 100000);
    EXPECT_EQ(ftello(in), 100000);
}

TEST(GlassbrookBlockReader, CancelledControlThrowsAtTheFirstByte) {
    RinexControl control;
    control.Cancel();
    GlassbrookBlockReader reader(nullptr, &control);
    auto block = BlockBuffer();
    TempFile file(Block(0x83, Filler(25, 11)));
    EXPECT_THROW(reader.ReadGlassbrookBlock(file.OpenForReading(), block.get()), RinexCancelled);
    EXPECT_EQ(reader.BytesRead(), 0);
}

TEST(GlassbrookBaseId, HighBitIdsReadAsTheirBaseIds) {
    const std::pair<uint8_t, uint8_t> cases[] = {{0xC1, 0x81}, {0xC3, 0x83}, {0xC5, 0x85}, {0x81, 0x81},
                                                 {0xB0, 0xB0}, {0xB1, 0xB1}, {0xC7, 0xC7}, {0x41, 0x41}};
    for (const auto& [id, base] : cases) EXPECT_EQ(GlassbrookBaseId(id), base) << int(id);
}
