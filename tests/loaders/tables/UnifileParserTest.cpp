/*
 * Checks that UnifileParser turns a stream of S-records into a table of images. The fixture writes
 * records with UnifileFileWriter, replays them as lines and parses them, while a recording trace
 * collects every error line the parser writes. Each image runs from its first S0 record to an S7
 * record. The tests cover the eight-image limit, the header slots, address ranges, records out of
 * place and malformed lines.
 */
#include <gtest/gtest.h>

#include <vector>

#include "loaders/tables/UnifileImageTexts.h"
#include "loaders/tables/UnifileParser.h"
#include "tests/support/RecordingTraceOutput.h"
#include "tests/support/WrittenLineSource.h"

namespace {

struct UnifileParserFixture : testing::Test {
    UnifileImageTable Parse() {
        WrittenLineSource source(writer);
        return UnifileParser::Parse(source, trace);
    }
    // Offset of the line at which the n-th image (0-based) starts: its first S0 line.
    int64_t ImageStart(int n) const {
        // A second S0 inside an image is more header, not a new image, so inImage stays set until
        // an S7 clears it. With fewer than n+1 images this returns -1.
        int seen = -1;
        bool inImage = false;
        for (size_t i = 0; i < writer.Lines().size(); ++i) {
            int type = writer.Lines()[i].record.type;
            if (type == 0 && !inImage && ++seen == n) return writer.OffsetOf(i);
            if (type == 0) inImage = true;
            if (type == 7) inImage = false;
        }
        return -1;
    }
    UnifileFileWriter writer;
    UnifileTraceSettings settings;
    RecordingTraceOutput output;
    UnifileTrace trace{settings, output, [] { return std::tm{}; }};
};

TEST_F(UnifileParserFixture, NineImagesKeepTheFirstEightWithOffsetsAndRanges) {
    for (int i = 0; i < 9; ++i) {
        UnifileImageSpec spec;
        // Image i starts at 0x100000 * (i + 1) and holds 40 + i bytes, so image 0 spans 0x100000
        // to 0x100027.
        spec.address = 0x100000u * uint32_t(i + 1);
        spec.dataBytes = 40 + size_t(i);
        spec.productRest = "APP" + std::to_string(i);
        writer.AddImage(spec);
    }
    UnifileImageTable table = Parse();
    // The ninth image is dropped without writing any trace line.
    ASSERT_EQ(table.count, 8);
    for (int i = 0; i < 8; ++i) {
        const UnifileImage& image = table.images[i];
        // seekOffset is the byte offset of the image's first S0 line, computed from the writer by
        // ImageStart.
        EXPECT_EQ(image.seekOffset, ImageStart(i)) << i;
        EXPECT_EQ(image.minAddress, 0x100000u * uint32_t(i + 1)) << i;
        EXPECT_EQ(image.maxAddress, image.minAddress + 40 + uint32_t(i) - 1) << i;
        EXPECT_EQ(UnifileImageTexts::From(image).productRest, "APP" + std::to_string(i));
    }
    EXPECT_TRUE(output.lines.empty());
}

TEST_F(UnifileParserFixture, ImageWithoutS7IsNotStored) {
    UnifileImageSpec spec;
    spec.endRecord = false;
    writer.AddImage(spec);
    EXPECT_EQ(Parse().count, 0);
}

TEST_F(UnifileParserFixture, SeventhHeaderRecordIsSkipped) {
    UnifileImageSpec spec;
    spec.extraHeaderRecords = 3;  // four written by the writer, then X0, X1, X2
    writer.AddImage(spec);
    UnifileImageTable table = Parse();
    ASSERT_EQ(table.count, 1);
    // X0 and X1 land in slots 4 and 5, after the four header records the writer always emits.
    EXPECT_EQ(table.images[0].header[4].data, (std::vector<uint8_t>{'X', '0'}));
    EXPECT_EQ(table.images[0].header[5].data, (std::vector<uint8_t>{'X', '1'}));
}

TEST_F(UnifileParserFixture, RangeUsesEachRecordsOwnLengthInAnyOrder) {
    writer.AddRecord(0, 0, {'h'});
    writer.AddRecord(3, 0x2000, std::vector<uint8_t>(16, 1));
    writer.AddRecord(3, 0x0800, std::vector<uint8_t>(4, 2));
    writer.AddRecord(3, 0x1000, std::vector<uint8_t>(55, 3));
    // 0xFFFFFFF0 plus 16 bytes ends exactly at 0xFFFFFFFF, so maxAddress reaches the top of the
    // 32-bit range.
    writer.AddRecord(3, 0xFFFFFFF0, std::vector<uint8_t>(16, 4));
    // This empty record at 0x10 lies below 0x800, yet it does not lower minAddress, so zero-length
    // data adds nothing to the range.
    writer.AddRecord(3, 0x0010, {});
    writer.AddRecord(7, 0, {});
    UnifileImageTable table = Parse();
    ASSERT_EQ(table.count, 1);
    // The records arrive out of address order; the minimum is the lowest start among the records
    // that hold data.
    EXPECT_EQ(table.images[0].minAddress, 0x0800u);
    EXPECT_EQ(table.images[0].maxAddress, 0xFFFFFFFFu);
}

TEST_F(UnifileParserFixture, DataAfterS4AndS6CountsOnlyOnceS6IsSeen) {
    writer.AddRecord(5, 0, {});  // before any image: skipped quietly
    writer.AddRecord(0, 0, {'h'});
    writer.AddRecord(4, 0, {});
    writer.AddRecord(3, 0x100, std::vector<uint8_t>(8, 0));  // skipped: S6 not yet seen
    writer.AddRecord(6, 0, {});
    writer.AddRecord(3, 0x400, std::vector<uint8_t>(8, 0));
    writer.AddRecord(1, 0x0, {1});  // skipped quietly after S6
    writer.AddRecord(3, 0x408, std::vector<uint8_t>(8, 0));
    writer.AddRecord(7, 0, {});
    UnifileImageTable table = Parse();
    ASSERT_EQ(table.count, 1);
    EXPECT_EQ(table.images[0].minAddress, 0x400u);
    // Only the two S3 records after S6 count, so the maximum is 0x408 + 8 - 1 = 0x40F.
    EXPECT_EQ(table.images[0].maxAddress, 0x40Fu);
    EXPECT_TRUE(output.lines.empty());
}

TEST_F(UnifileParserFixture, RecordsOutOfPlaceAreTracedAndSkipped) {
    writer.AddRecord(0, 0, {'h'});
    writer.AddRecord(5, 0, {});
    // S3 data straight after S0 is accepted without any S4 or S6.
    writer.AddRecord(3, 0x100, std::vector<uint8_t>(8, 0));
    writer.AddRecord(1, 0x200, {1});
    writer.AddRecord(0, 0, {'z'});
    writer.AddRecord(7, 0, {});
    UnifileImageTable table = Parse();
    ASSERT_EQ(table.count, 1);
    EXPECT_EQ(table.images[0].maxAddress, 0x107u);
    // The second S0 is traced and skipped, so its 'z' never becomes header record 1.
    EXPECT_EQ(table.images[0].header[1].data, std::vector<uint8_t>{});
    // The zeroed tm from the fixture clock gives the 00:00:00 stamps.
    EXPECT_EQ(output.lines,
              (std::vector<std::string>{
                  "00:00:00: [er] After finding the first S0 record, found an unknown S-Record Type 5\r\n",
                  "00:00:00: [er] Looking for S-Record Type 3 or 7, found an unknown S-Record Type 1\r\n",
                  "00:00:00: [er] Looking for S-Record Type 3 or 7, found an unknown S-Record Type 0\r\n"}));
}

TEST_F(UnifileParserFixture, MalformedLineEndsTheParseNamingTheLine) {
    writer.AddImage({});
    writer.AddImage({});
    size_t before = writer.Lines().size();
    writer.AddRecord(0, 0, {'h'});
    // Its checksum byte is 3F, not F3, the one's complement of 06+00+00+01+02+03 = 0x0C, so the
    // parser reports a checksum error.
    writer.AddMalformedLine("S10600000102033F");
    writer.AddRecord(3, 0x100, {1});
    writer.AddRecord(7, 0, {});
    writer.AddImage({});
    UnifileImageTable table = Parse();
    // The two complete images before the bad line survive; the open image and the one after it are
    // lost.
    EXPECT_EQ(table.count, 2);
    // Line numbers are 1-based: the S0 is line before+1 and the bad line is before+2.
    EXPECT_EQ(output.lines, (std::vector<std::string>{"00:00:00: [er] Malformed S-Record at line " +
                                                      std::to_string(before + 2) +
                                                      ", parsing stopped: Checksum error\r\n"}));
}

TEST_F(UnifileParserFixture, WriterLinesAreValidSRecords) {
    writer.AddRecord(1, 0x0000, {1, 2, 3});
    writer.AddRecord(3, 0x00001000, {0xAB});
    // S1 carries a 2-byte address and S3 a 4-byte one. The count 06 covers address, data and
    // checksum. For the S3 line the checksum is ~(06+00+00+10+00+AB) = ~0xC1 = 0x3E.
    EXPECT_EQ(writer.Text(), "S1060000010203F3\r\nS30600001000AB3E\r\n");
}

}  // namespace
