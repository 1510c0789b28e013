#include <gtest/gtest.h>

#include <vector>

#include "loaders/SRecordFileSource.h"
#include "loaders/tables/UnifileParser.h"
#include "tests/support/RecordingTraceOutput.h"
#include "tests/support/UnifileFileWriter.h"
#include "tests/support/WrittenLineSource.h"
#include "tests/support/TempFile.h"

namespace {

UnifileImageSpec Image(uint32_t address, size_t bytes) {
    UnifileImageSpec spec;
    spec.address = address;
    spec.dataBytes = bytes;
    return spec;
}

TEST(SRecordFileSourceTest, EveryLineComesBackWithItsOffsetAndNumber) {
    UnifileFileWriter writer;
    writer.AddImage(Image(0x10000, 70));
    writer.AddRecord(2, 0x123456, {1, 2, 3});
    writer.AddImage(Image(0x800000, 33));
    TempFile file(writer.Text());
    SRecordFileSource source(file.OpenForReading());

    for (size_t i = 0; i < writer.Lines().size(); ++i) {
        UnifileRecord record;
        ASSERT_EQ(source.Next(record), UnifileRecordSource::Result::Record) << i;
        const UnifileRecord& written = writer.Lines()[i].record;
        EXPECT_EQ(record.type, written.type) << i;
        EXPECT_EQ(record.address, written.address) << i;
        EXPECT_EQ(record.data, written.data) << i;
        EXPECT_EQ(source.LineOffset(), writer.OffsetOf(i)) << i;
        EXPECT_EQ(source.LineNumber(), int(i) + 1) << i;
    }
    UnifileRecord record;
    EXPECT_EQ(source.Next(record), UnifileRecordSource::Result::End);
}

TEST(SRecordFileSourceTest, MalformedLineGivesTheReadersReasonAndItsLine) {
    UnifileFileWriter writer;
    writer.AddRecord(0, 0, {'h'});
    writer.AddMalformedLine("S1050000FF00FF");  // wrong checksum
    TempFile file(writer.Text());
    SRecordFileSource source(file.OpenForReading());

    UnifileRecord record;
    ASSERT_EQ(source.Next(record), UnifileRecordSource::Result::Record);
    ASSERT_EQ(source.Next(record), UnifileRecordSource::Result::Malformed);
    EXPECT_EQ(source.LineNumber(), 2);
    EXPECT_EQ(source.LineOffset(), writer.OffsetOf(1));
    EXPECT_EQ(source.LastError(), "Checksum error\n");
}

TEST(SRecordFileSourceTest, ParsedFromDiskLikeTheWrittenLines) {
    UnifileFileWriter writer;
    writer.AddImage(Image(0x10000, 300));
    writer.AddImage(Image(0x900000, 17));
    writer.AddMalformedLine("S3zz");
    const std::string badLine = " at line " + std::to_string(writer.Lines().size()) + ",";
    writer.AddImage(Image(0xA00000, 8));
    TempFile file(writer.Text());

    UnifileTraceSettings settings;
    RecordingTraceOutput diskOutput, writtenOutput;
    UnifileTrace diskTrace{settings, diskOutput, [] { return std::tm{}; }};
    UnifileTrace writtenTrace{settings, writtenOutput, [] { return std::tm{}; }};
    SRecordFileSource disk(file.OpenForReading());
    WrittenLineSource written(writer);
    const UnifileImageTable fromDisk = UnifileParser::Parse(disk, diskTrace);
    const UnifileImageTable expected = UnifileParser::Parse(written, writtenTrace);

    ASSERT_EQ(fromDisk.count, 2);
    ASSERT_EQ(fromDisk.count, expected.count);
    for (int i = 0; i < fromDisk.count; ++i) {
        EXPECT_EQ(fromDisk.images[i].seekOffset, expected.images[i].seekOffset) << i;
        EXPECT_EQ(fromDisk.images[i].minAddress, expected.images[i].minAddress) << i;
        EXPECT_EQ(fromDisk.images[i].maxAddress, expected.images[i].maxAddress) << i;
    }
    ASSERT_EQ(diskOutput.lines.size(), 1u);
    EXPECT_NE(diskOutput.lines[0].find(badLine), std::string::npos) << diskOutput.lines[0];
}

}  // namespace
