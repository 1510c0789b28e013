#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "loaders/SoftwareInfoRecord.h"
#include "tests/support/SRecordText.h"
#include "tests/support/TempFile.h"

namespace {

std::vector<uint8_t> InfoBytes(const char* product, uint8_t gate) {
    std::vector<uint8_t> info(64, 0);
    info[0] = 0x80;
    info[3] = 0x10;
    info[4] = 2;
    info[5] = 3;
    info[6] = 4;
    info[7] = 9;
    std::memcpy(&info[8], "Mar 01 2024", 11);
    std::memcpy(&info[20], "12:00:00", 8);
    info[32] = 6;
    info[33] = 5;
    info[35] = gate;
    std::strncpy(reinterpret_cast<char*>(&info[36]), product, 27);
    return info;
}

std::string Tag() {
    std::string tag = "QZT SWINFO VER 1";
    std::vector<uint8_t> data(tag.begin(), tag.end());
    data.push_back(0);
    return SRecordText::Record(0, 0, 2, data);
}

// The record split over two S0 records after the tag.
std::string InfoImage(const char* product, uint8_t gate = 0) {
    const std::vector<uint8_t> info = InfoBytes(product, gate);
    return Tag() + SRecordText::Record(0, 0, 2, std::vector<uint8_t>(info.begin(), info.begin() + 32)) +
           SRecordText::Record(0, 0, 2, std::vector<uint8_t>(info.begin() + 32, info.end())) +
           SRecordText::S3(0x1000, 8) + SRecordText::S7();
}

std::string Printed(const std::string& image, bool* found) {
    TempFile file(image);
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    SRecordReader reader;
    SoftwareInfoRecord record;
    *found = record.FindSoftwareInfo(reader, file.OpenForReading(), true, out);
    std::fclose(out);
    std::string printed(text, size);
    std::free(text);
    return printed;
}

}  // namespace

TEST(SoftwareInfoRecord, FoundAfterTagAndPrinted) {
    bool found = false;
    const std::string printed = Printed(InfoImage("QZT GNSS RX"), &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(printed,
              "\nQZT SWINFO VER 1\nProduct String: QZT GNSS RX\nVersion: 2.3.4.5, Mar 01 2024 12:00:00\n"
              "Product Type: 6\nSoftware Type: 9\nCrc Ptr: 0x80000010\n\n");
}

TEST(SoftwareInfoRecord, RecordBytesAreTheConcatenatedDataWithTheLastByteCleared) {
    std::vector<uint8_t> info = InfoBytes("QZT GNSS RX", 0);
    info[63] = 'Z';
    std::string tag = "QZT SWINFO VER 1";
    std::vector<uint8_t> tagData(tag.begin(), tag.end());
    tagData.push_back(0);
    TempFile file(SRecordText::Record(0, 0, 2, tagData) +
                  SRecordText::Record(0, 0, 2, std::vector<uint8_t>(info.begin(), info.begin() + 40)) +
                  SRecordText::Record(0, 0, 2, std::vector<uint8_t>(info.begin() + 40, info.end())));
    SRecordReader reader;
    SoftwareInfoRecord record;
    ASSERT_TRUE(record.FindSoftwareInfo(reader, file.OpenForReading(), false, nullptr));
    info[63] = 0;
    EXPECT_EQ(std::vector<uint8_t>(record.Bytes().begin(), record.Bytes().end()), info);
    EXPECT_EQ(record.CrcPointer(), 0x80000010u);
}

TEST(SoftwareInfoRecord, PrintGateAndMissingRecord) {
    bool found = false;
    EXPECT_EQ(Printed(InfoImage("QZT GNSS RX", 2), &found), "");
    EXPECT_TRUE(found);
    EXPECT_EQ(Printed(Tag() + SRecordText::S3(0x1000, 4), &found), "");
    EXPECT_FALSE(found);
    EXPECT_EQ(Printed(SRecordText::S0("HDR") + SRecordText::S0("MORE"), &found), "");
    EXPECT_FALSE(found);
    // Only S0 records: the search ends at the end of the file.
    Printed(Tag() + SRecordText::S0("abc"), &found);
    EXPECT_TRUE(found);
}

TEST(SoftwareInfoRecord, TextFromTheFileIsNeverAFormat) {
    bool found = false;
    const std::string printed = Printed(InfoImage("%s%n%x"), &found);
    EXPECT_NE(printed.find("Product String: %s%n%x\n"), std::string::npos);
}

TEST(SoftwareInfoRecord, BoardOfAnImage) {
    const struct {
        std::string image;
        bool pio;
        bool gnss;
    } cases[] = {{InfoImage("QZT PIO APP"), true, false},
                 {InfoImage("QZT GNSS NAV"), false, true},
                 {SRecordText::S3(0x1000, 8), false, false}};
    FILE* sink = std::fopen("/dev/null", "w");
    for (const auto& c : cases) {
        TempFile file(c.image);
        FILE* f = file.OpenForReading();
        EXPECT_EQ(IsPioImage(f, sink), c.pio);
        EXPECT_EQ(IsGnssImage(f, sink), c.gnss);
        EXPECT_EQ(std::ftell(f), 0);
    }
    std::fclose(sink);
}
