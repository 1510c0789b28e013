#pragma once
// The bytes a geoid table load sends in its Data frames (little-endian), split into frames, with
// the check value Data_End carries (reflected CRC-32 from 0xFFFFFFFF, no final inversion, over the
// same values taken most significant byte first).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class GeoidTableData {
  public:
    static constexpr size_t kFrameBytes = 1000;

    GeoidTableData(uint8_t tableType, std::string name, std::string description);

    void AddHeaderDouble(double value);
    void AddHeaderInt32(int32_t value);
    void AddHeightCm(int16_t value);

    uint8_t TableType() const { return tableType_; }
    // Setup's table name and description fields.
    const std::string& Name() const { return name_; }
    const std::string& Description() const { return description_; }

    uint32_t TotalBytes() const { return uint32_t(bytes_.size()); }
    uint16_t FrameCount() const { return uint16_t((bytes_.size() + kFrameBytes - 1) / kFrameBytes); }
    // Table bytes of Data frame frameNumber (1 = first); empty outside 1..FrameCount().
    std::span<const uint8_t> Frame(int frameNumber) const;
    uint32_t CheckValue() const { return crc_; }

  private:
    void Fold(uint64_t value, int size);

    uint8_t tableType_;
    std::string name_;
    std::string description_;
    std::vector<uint8_t> bytes_;
    uint32_t crc_ = 0xFFFFFFFF;
};
