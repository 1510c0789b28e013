#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "loaders/SRecordReader.h"
#include "tests/support/SRecordText.h"
#include "tests/support/TempFile.h"

namespace {

struct LineCase {
    const char* text;
    int result;
    int type;
    const char* error;
};

}  // namespace

TEST(SRecordReader, RecordLines) {
    const LineCase cases[] = {
        {"S1060000010203F3\r\n", SRecordReader::kRecord, 1, ""},
        {"s1060000010203F3\r\n", SRecordReader::kInvalid, -1, "Invalid first character: s"},
        {"S1060000010203F4\r\n", SRecordReader::kInvalid, -1, "Checksum error\n"},
        {"S1060000010203F3\n", SRecordReader::kInvalid, -1, "Length error !  Is 15, S/b 16\n"},
        {"S1060000010203f3\r\n", SRecordReader::kRecord, 1, ""},
        {"S10600000102G3F3\r\n", SRecordReader::kInvalid, -1, "Illegal character in input\n"},
        {"S10600000102G4F3\r\n", SRecordReader::kInvalid, -1, "Checksum error\n"},
        // A count too small for the address is refused, never given a negative length.
        {"S301FE\r\n", SRecordReader::kInvalid, -1, "Length error !  Count 1, S/b at least 5\n"},
        {"S5030001FB\r\n", SRecordReader::kRecord, 5, ""},
    };
    for (const LineCase& c : cases) {
        TempFile file(c.text);
        FILE* f = file.OpenForReading();
        SRecordReader reader;
        SRecord record;
        EXPECT_EQ(reader.ReadSRecord(f, record), c.result) << c.text;
        EXPECT_EQ(record.type, c.type) << c.text;
        EXPECT_EQ(reader.GetError(), c.error) << c.text;
        if (c.result == SRecordReader::kRecord) {
            EXPECT_EQ(reader.ReadSRecord(f, record), SRecordReader::kEndOfFile);
        }
    }
}

TEST(SRecordReader, ValidRecordFields) {
    TempFile file("S1060000010203F3\r\n" + SRecordText::Record(3, 0x1000, 4, {0xAA, 0xBB, 0xCC}));
    FILE* f = file.OpenForReading();
    SRecordReader reader;
    SRecord record;
    ASSERT_EQ(reader.ReadSRecord(f, record), SRecordReader::kRecord);
    EXPECT_EQ(record.address, 0u);
    ASSERT_EQ(record.length, 3);
    EXPECT_EQ(std::vector<uint8_t>(record.data, record.data + 4), (std::vector<uint8_t>{1, 2, 3, 0}));
    ASSERT_EQ(reader.ReadSRecord(f, record), SRecordReader::kRecord) << reader.GetError();
    EXPECT_EQ(record.type, 3);
    EXPECT_EQ(record.address, 0x1000u);
    EXPECT_EQ(record.length, 3);
}

TEST(SRecordReader, WhenSeveralChecksFailTheLastOneNamesTheError) {
    // 'G' fails the hex check, and the line is also one character short.
    TempFile file("S1060000010G03F3\n");
    SRecordReader reader;
    SRecord record;
    EXPECT_EQ(reader.ReadSRecord(file.OpenForReading(), record), SRecordReader::kInvalid);
    EXPECT_EQ(record.type, -1);
    EXPECT_EQ(reader.GetError(), "Length error !  Is 15, S/b 16\n");
}

TEST(SRecordReader, OverlongLineIsSplitAndFails) {
    std::string longLine = "S3" + std::string(130, '0') + "\r\n";
    TempFile file(longLine);
    SRecordReader reader;
    SRecord record;
    EXPECT_EQ(reader.ReadSRecord(file.OpenForReading(), record), SRecordReader::kInvalid);
    EXPECT_NE(reader.GetError().find("Length error"), std::string::npos);
}

struct BlockExpect {
    int result;
    uint32_t address;
    uint32_t count;
};

class SRecordBlocks : public ::testing::Test {
  protected:
    std::vector<BlockExpect> ReadAll(const std::string& text, int threshold) {
        file_ = std::make_unique<TempFile>(text);
        FILE* f = file_->OpenForReading();
        reader_.Reset();
        reader_.SetBlockThreshold(threshold);
        std::vector<BlockExpect> out;
        for (int i = 0; i < 200; ++i) {
            SRecordDataBlock block;
            const int r = reader_.ReadSRecordDataBlock(f, block);
            out.push_back({r, r == SRecordReader::RS_OK ? block.startAddress : 0,
                           r == SRecordReader::RS_OK ? block.count : 0});
            if (r == SRecordReader::RS_OK) {
                for (uint32_t k = 0; k < block.count; ++k)
                    EXPECT_EQ(block.data[k], SRecordText::PatternByte(block.startAddress + k));
            }
            if (r != SRecordReader::RS_OK) break;
        }
        return out;
    }

    SRecordReader reader_;
    std::unique_ptr<TempFile> file_;
};

bool operator==(const BlockExpect& a, const BlockExpect& b) {
    return a.result == b.result && a.address == b.address && a.count == b.count;
}

void PrintTo(const BlockExpect& b, std::ostream* os) {
    *os << "{" << b.result << ", 0x" << std::hex << b.address << ", " << std::dec << b.count << "}";
}

TEST_F(SRecordBlocks, ThresholdDecidesWhereBlocksEnd) {
    const std::string image = SRecordText::S3(0x1000, 16) + SRecordText::S3(0x1010, 16);
    EXPECT_EQ(ReadAll(image, 256), (std::vector<BlockExpect>{{0, 0x1000, 32}, {2, 0, 0}}));
    EXPECT_EQ(ReadAll(image, 16), (std::vector<BlockExpect>{{0, 0x1000, 16}, {0, 0x1010, 16}, {2, 0, 0}}));
}

TEST_F(SRecordBlocks, GapEndsABlock) {
    const std::string image = SRecordText::S3(0x1000, 16) + SRecordText::S3(0x1020, 8) + SRecordText::S7();
    EXPECT_EQ(ReadAll(image, 256), (std::vector<BlockExpect>{{0, 0x1000, 16}, {0, 0x1020, 8}, {2, 0, 0}}));
}

TEST_F(SRecordBlocks, OverlapIsAnError) {
    const std::string image = SRecordText::S3(0x1000, 16) + SRecordText::S3(0x0FF8, 8);
    EXPECT_EQ(ReadAll(image, 16), (std::vector<BlockExpect>{{0, 0x1000, 16}, {1, 0, 0}}));
    EXPECT_EQ(reader_.GetError(), "overlap in srecord at address ff8");
}

TEST_F(SRecordBlocks, HeaderRecordsBeforeDataAreSkippedAndAfterDataEndTheImage) {
    const std::string image = SRecordText::S0("HDR") + SRecordText::Line("S5030001FB") +
                              SRecordText::S3(0x2000, 20) + SRecordText::S7() + SRecordText::S0("NEXT") +
                              SRecordText::S3(0x9000, 4);
    EXPECT_EQ(ReadAll(image, 256), (std::vector<BlockExpect>{{0, 0x2000, 20}, {2, 0, 0}}));
}

TEST_F(SRecordBlocks, LargestThresholdStaysWithinOneBlock) {
    std::string image;
    for (uint32_t a = 0; a < 55 * 80; a += 55) image += SRecordText::S3(0x10000 + a, 55);
    const std::vector<BlockExpect> blocks = ReadAll(image, SRecordReader::kMaxThreshold);
    uint32_t total = 0;
    for (const BlockExpect& b : blocks) {
        EXPECT_LE(b.count, 2048u);
        total += b.count;
    }
    EXPECT_EQ(total, 55u * 80);
    EXPECT_EQ(blocks.back().result, SRecordReader::RS_EOF);
}

TEST_F(SRecordBlocks, BadRecordStopsWithItsError) {
    const std::string image = SRecordText::S3(0x1000, 4) + "S3050000\r\n";
    EXPECT_EQ(ReadAll(image, 256).back().result, SRecordReader::RS_ERR);
    EXPECT_EQ(reader_.GetError(), "Length error !  Is 8, S/b 14\n");
}
