#pragma once
// The firmware information record an image carries in its S0 records: a tag record whose data
// begins "QZT SWINFO VER " and ends in NUL, followed by S0 records that together hold the
// 64-byte record.

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "loaders/SRecordReader.h"

class SoftwareInfoRecord {
  public:
    static constexpr size_t kSize = 64;

    // Reads S0 records from the file's position; true when a record followed the tag. With
    // print set and the record's print gate 0 or 1 it is printed to out.
    bool FindSoftwareInfo(SRecordReader& reader, FILE* file, bool print, FILE* out);
    void PrintSoftwareInfo(FILE* out) const;

    const std::array<uint8_t, kSize>& Bytes() const { return bytes_; }
    uint32_t CrcPointer() const;
    std::string ProductString() const;

  private:
    std::array<uint8_t, kSize> bytes_{};
    std::string tag_;
};

// The image is for the I/O board ("PIO" in its product string) or the navigation board ("GNSS");
// both print the record to out. The file is rewound before.
bool IsPioImage(FILE* file, FILE* out);
bool IsGnssImage(FILE* file, FILE* out);
