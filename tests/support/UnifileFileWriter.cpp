#include "tests/support/UnifileFileWriter.h"

#include <algorithm>
#include <cstdio>

#include "loaders/SRecord.h"

namespace {

std::string Hex(uint32_t value, int bytes) {
    char text[9];
    std::snprintf(text, sizeof text, "%0*X", bytes * 2, unsigned(value));
    return text;
}

void PutText(std::vector<uint8_t>& bytes, size_t offset, const std::string& text, size_t field) {
    std::copy_n(text.begin(), std::min(text.size(), field), bytes.begin() + long(offset));
}

}  // namespace

std::map<uint32_t, uint8_t> UnifileImageBytes(const UnifileImageSpec& image) {
    std::map<uint32_t, uint8_t> bytes;
    for (size_t i = 0; i < image.dataBytes; ++i) bytes[image.address + uint32_t(i)] = uint8_t(i);
    return bytes;
}

void UnifileFileWriter::AddRecord(int type, uint32_t address, std::vector<uint8_t> data) {
    int addressBytes = SRecordAddressBytes(type);
    unsigned count = unsigned(addressBytes + data.size() + 1);
    unsigned sum = count;
    std::string text = "S" + std::to_string(type) + Hex(count, 1) + Hex(address, addressBytes);
    for (int i = addressBytes - 1; i >= 0; --i) sum += (address >> (8 * i)) & 0xFF;
    for (uint8_t byte : data) {
        text += Hex(byte, 1);
        sum += byte;
    }
    text += Hex(~sum & 0xFF, 1) + "\r\n";
    lines_.push_back({UnifileRecord{type, addressBytes ? address : 0, std::move(data)}, text, false});
}

void UnifileFileWriter::AddMalformedLine(const std::string& text) {
    lines_.push_back({{}, text + "\r\n", true});
}

void UnifileFileWriter::AddImage(const UnifileImageSpec& image) {
    std::string tag = "QZT SWINFO VER 1";
    AddRecord(0, 0, std::vector<uint8_t>(tag.begin(), tag.end() + 1));

    std::vector<uint8_t> info(64, 0);
    std::copy_n(image.version, 3, info.begin() + 4);
    PutText(info, 8, image.buildDate, 12);
    PutText(info, 20, image.buildTime, 12);
    info[32] = 2;
    info[33] = image.version[3];
    PutText(info, 36, image.productFirst, 8);
    PutText(info, 44, image.productRest, 19);
    AddRecord(0, 0, std::vector<uint8_t>(info.begin(), info.begin() + 22));
    AddRecord(0, 0, std::vector<uint8_t>(info.begin() + 22, info.begin() + 44));
    AddRecord(0, 0, std::vector<uint8_t>(info.begin() + 44, info.end()));
    for (int i = 0; i < image.extraHeaderRecords; ++i) AddRecord(0, 0, {uint8_t('X'), uint8_t('0' + i)});

    for (size_t done = 0; done < image.dataBytes; done += 32) {
        std::vector<uint8_t> data(std::min<size_t>(32, image.dataBytes - done));
        for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(done + i);
        AddRecord(3, image.address + uint32_t(done), std::move(data));
    }
    if (image.endRecord) AddRecord(7, image.address, {});
}

int64_t UnifileFileWriter::OffsetOf(size_t index) const {
    int64_t offset = 0;
    for (size_t i = 0; i < index; ++i) offset += int64_t(lines_[i].text.size());
    return offset;
}

std::string UnifileFileWriter::Text() const {
    std::string text;
    for (const WrittenLine& line : lines_) text += line.text;
    return text;
}
