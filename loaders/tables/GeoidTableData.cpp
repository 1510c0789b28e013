#include "loaders/tables/GeoidTableData.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "message/Crc.h"

GeoidTableData::GeoidTableData(uint8_t tableType, std::string name, std::string description)
    : tableType_(tableType), name_(std::move(name)), description_(std::move(description)) {}

void GeoidTableData::Fold(uint64_t value, int size) {
    uint8_t bigEndian[8];
    for (int i = 0; i < size; ++i) {
        bigEndian[i] = uint8_t(value >> (8 * (size - 1 - i)));
        bytes_.push_back(uint8_t(value >> (8 * i)));
    }
    crc_ = UpdateCrc32(crc_, bigEndian, size_t(size));
}

void GeoidTableData::AddHeaderDouble(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Fold(bits, 8);
}

void GeoidTableData::AddHeaderInt32(int32_t value) { Fold(uint32_t(value), 4); }

void GeoidTableData::AddHeightCm(int16_t value) { Fold(uint16_t(value), 2); }

std::span<const uint8_t> GeoidTableData::Frame(int frameNumber) const {
    if (frameNumber < 1 || frameNumber > FrameCount()) return {};
    size_t start = size_t(frameNumber - 1) * kFrameBytes;
    size_t end = std::min(bytes_.size(), start + kFrameBytes);
    return std::span<const uint8_t>(bytes_).subspan(start, end - start);
}
