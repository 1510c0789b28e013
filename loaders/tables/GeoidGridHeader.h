#pragma once
// The 44-byte little-endian header of a user height map (".bin" grid) and its acceptance rules.

#include <cstddef>
#include <cstdint>
#include <string>

class GeoidGridHeader {
  public:
    static constexpr size_t kBytes = 44;
    static constexpr int64_t kMaxPoints = 262000;

    double southLatitude = 0;
    double westLongitude = 0;
    double latitudeSpacing = 0;
    double longitudeSpacing = 0;
    int32_t rows = 0;
    int32_t columns = 0;
    int32_t kind = 0;  // 1: 4-byte heights in metres

    // False when fewer than kBytes are given.
    bool Parse(const uint8_t* bytes, size_t size);

    int64_t Points() const { return int64_t(rows) * columns; }
    // Empty when the header is acceptable, else the text the dialog shows.
    std::string Problem() const;
};
